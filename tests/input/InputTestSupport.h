/*
 * Builds SDL key events by hand and passes them to PYX::FeedInputEvent, so a test decides their
 * order and time stamps. For joysticks it attaches a virtual device to SDL and changes its axes,
 * buttons and hat; SDL applies these values at its next joystick update, so a test has to let the
 * handler read before it checks them.
 */
#pragma once
// Helpers of the input tests: key events with chosen time stamps, and virtual
// joysticks that SDL reports like attached game controllers.

#include <SDL.h>

#include <cstdint>

#include "InputEvents.h"

inline void FeedKey(SDL_Scancode scancode, bool bDown, uint32_t nTime)
{
    SDL_Event event{};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = nTime;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    PYX::FeedInputEvent(event);
}

// A gamepad with 6 axes, 16 buttons and one hat; it stays attached while the object
// lives unless Detach is called.
class CVirtualPad {
public:
    CVirtualPad(uint16_t nVendor, uint16_t nProduct)
    {
        // SDL counts these calls, and the destructor gives this one back, so other users of the
        // joystick subsystem are not disturbed.
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 16;
        desc.nhats = 1;
        desc.vendor_id = nVendor;
        desc.product_id = nProduct;
        desc.name = "Test Pad";
        m_nIndex = SDL_JoystickAttachVirtualEx(&desc);
        // The device index can shift when other joysticks come or go; the instance ID stays the
        // same, so Detach searches by it.
        m_nId = SDL_JoystickGetDeviceInstanceID(m_nIndex);
        m_pJoystick = SDL_JoystickOpen(m_nIndex);
    }
    ~CVirtualPad()
    {
        Detach();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    CVirtualPad(const CVirtualPad&) = delete;
    CVirtualPad& operator=(const CVirtualPad&) = delete;

    // False after Detach, and also when SDL could not attach or open the device.
    bool IsAttached() const { return m_pJoystick != nullptr; }
    void SetAxis(int nAxis, int16_t nValue) { SDL_JoystickSetVirtualAxis(m_pJoystick, nAxis, nValue); }
    void SetButton(int nButton, bool bDown) { SDL_JoystickSetVirtualButton(m_pJoystick, nButton, bDown ? 1 : 0); }
    void SetHat(Uint8 value) { SDL_JoystickSetVirtualHat(m_pJoystick, 0, value); }
    // May be called more than once: the null pointer marks a pad that is already gone, so the
    // destructor does nothing more after an early Detach.
    void Detach()
    {
        if (m_pJoystick == nullptr)
            return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == m_nId)
                SDL_JoystickDetachVirtual(i);
        }
        SDL_JoystickClose(m_pJoystick);
        m_pJoystick = nullptr;
    }

private:
    int m_nIndex = -1;
    SDL_JoystickID m_nId = -1;
    SDL_Joystick* m_pJoystick = nullptr;
};
