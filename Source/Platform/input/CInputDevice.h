#pragma once
// One input device (the keyboard, the mouse or a joystick) made by CInputSystem.
// It keeps its own state and a bounded buffer of changes from the events the
// system hands it, so what it reports depends only on those events: a test can
// drive it exactly by injecting events.
//
// Use: set the cooperative level and the buffer size, Acquire, then once per frame
// read the state (GetState) and the buffered changes (GetData). A device gathers
// changes only while acquired.

#include <cstdint>
#include <deque>

#include "InputTypes.h"

struct _SDL_Joystick;

namespace PYX {

class CInputSystem;

class CInputDevice {
public:
    enum Kind { KEYBOARD, MOUSE, JOYSTICK };

    Kind GetKind() const { return m_Kind; }

    // An exclusive mouse is captured (hidden, relative movement); an exclusive keyboard
    // is grabbed by the focused window. Exclusive needs a window; its handle is kept
    // as given and not looked into.
    InputResult SetCooperativeLevel(void* pWindow, bool bExclusive);
    // How many changes are kept between two GetData calls; further ones are lost.
    InputResult SetBufferSize(uint32_t nRecords);
    // The range every joystick axis is scaled to (the default is 0 to 65535).
    InputResult SetAxisRange(int32_t nMin, int32_t nMax);

    InputResult Acquire();
    InputResult Unacquire();
    // Brings in pending events; INPUT_LOST for a joystick that was pulled out.
    InputResult Poll();

    InputResult GetState(uint8_t (&keys)[256]);
    // The mouse movement is counted from the previous state read.
    InputResult GetState(tMouseState& state);
    InputResult GetState(tJoystickState& state);
    // Moves up to nCount of the oldest buffered changes into records; nCount becomes
    // the number delivered.
    InputResult GetData(tDeviceRecord* records, uint32_t& nCount);
    InputResult GetInfo(tDeviceInfo& info) const;

    // Unacquires the device and frees it; the pointer is invalid afterwards.
    void Release();

    // Event entry points for CInputSystem.
    void OnKey(uint8_t nCode, bool bDown, uint32_t nTime);
    void OnMouseMove(int32_t nDeltaX, int32_t nDeltaY, uint32_t nTime);
    void OnMouseButton(int nButton, bool bDown, uint32_t nTime);
    void OnMouseWheel(int32_t nAmount, uint32_t nTime);
    void OnJoyAxis(int nAxis, int nValue, uint32_t nTime);
    void OnJoyHat(int nHat, uint32_t nPov, uint32_t nTime);
    void OnJoyButton(int nButton, bool bDown, uint32_t nTime);
    void OnJoyRemoved();
    // The SDL instance id of an open joystick, else -1.
    int32_t GetJoystickId() const;
    // An SDL hat position in hundredths of a degree clockwise from up.
    static uint32_t PovFromHat(uint8_t nHat);

    CInputDevice(CInputSystem* pSystem, Kind kind, _SDL_Joystick* pJoystick);
    ~CInputDevice();
    CInputDevice(const CInputDevice&) = delete;
    CInputDevice& operator=(const CInputDevice&) = delete;

private:
    void Record(uint32_t nOffset, uint32_t nData, uint32_t nTime);
    int32_t ScaleAxis(int nValue) const;
    void SetAxis(int nAxis, int32_t nValue);
    void SyncJoystick();
    bool Reattach();
    bool Capture(bool bOn);

    CInputSystem* m_pSystem;
    Kind m_Kind;
    _SDL_Joystick* m_pJoystick;
    tDeviceInfo m_Info{};
    uint8_t m_Guid[16]{};
    bool m_bExclusive = false;
    bool m_bAcquired = false;
    bool m_bLost = false;
    uint32_t m_nBufferSize = 0;
    int32_t m_nRangeMin = 0;
    int32_t m_nRangeMax = 65535;
    std::deque<tDeviceRecord> m_Buffer;

    uint8_t m_Keys[256]{};
    tMouseState m_Mouse{};
    tJoystickState m_Joy{};
};

}  // namespace PYX
