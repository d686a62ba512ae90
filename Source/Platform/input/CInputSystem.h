#pragma once
// The input service of the platform: it starts SDL's event and joystick services,
// watches every SDL event (whoever pumps the queue) and hands key, mouse and
// joystick events to the devices it made. One exists at a time.

#include <cstdint>
#include <vector>

#include "CInputDevice.h"

union SDL_Event;

namespace PYX {

class CInputSystem {
public:
    // Null when SDL's event or joystick service cannot be started.
    static CInputSystem* Create();
    // The system made by Create, or null.
    static CInputSystem* GetCurrent();
    // Frees the devices still open and the system itself.
    void Release();

    CInputDevice* CreateKeyboard();
    CInputDevice* CreateMouse();
    // Joysticks attached now, in SDL's order; CreateJoystick takes an index below it.
    int GetJoystickCount() const;
    // Null when the joystick cannot be opened.
    CInputDevice* CreateJoystick(int nIndex);

    // Lets SDL deliver the events waiting for it.
    void Pump();
    uint32_t NextSequence() { return ++m_nSequence; }

    void HandleEvent(const SDL_Event& event);
    // Called by a device's Release.
    void Forget(CInputDevice* pDevice);
    // The device that has the joystick of this SDL instance id open, or null.
    CInputDevice* FindJoystick(int32_t nId) const;

    ~CInputSystem() = default;
    CInputSystem(const CInputSystem&) = delete;
    CInputSystem& operator=(const CInputSystem&) = delete;

private:
    CInputSystem() = default;

    CInputDevice* AddDevice(CInputDevice::Kind kind, struct _SDL_Joystick* pJoystick);

    std::vector<CInputDevice*> m_Devices;
    uint32_t m_nSequence = 0;

    static CInputSystem* m_pCurrent;
};

}  // namespace PYX
