/*
 * One input system at a time owns the devices and connects them to SDL. An event watch passes
 * events to HandleEvent as SDL receives them, and FeedInputEvent leads to the same place. Joystick
 * events go to the one device with the matching instance id, keyboard and mouse events to all
 * devices of that kind. Create has to come first; Release frees the remaining devices along with
 * the system.
 */
#include "CInputSystem.h"

#include <SDL.h>

#include <algorithm>

#include "InputEvents.h"
#include "KeyCodes.h"
#include "core/MemManager.h"

namespace PYX {

CInputSystem* CInputSystem::m_pCurrent = nullptr;

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_JOYSTICK;
// One wheel step counts as this much, so a wheel.y of -2 is reported as -240.
constexpr int32_t kWheelNotch = 120;

int WatchEvents(void* pUserData, SDL_Event* pEvent)
{
    static_cast<CInputSystem*>(pUserData)->HandleEvent(*pEvent);
    // SDL ignores what an event watch returns, so the event stays in the queue for the program's
    // own loop.
    return 1;
}

// SDL numbers the buttons left, middle, right, X1, X2; the system's order is left,
// right, middle, then the rest.
int MouseButtonIndex(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // X1 is SDL's button 4 and becomes 3; X2 is 5 and becomes 4. OnMouseButton drops indices
    // beyond its array.
    default: return button - 1;
    }
}

}  // namespace

CInputSystem* CInputSystem::Create()
{
    // A second system is refused until the first is released.
    if (m_pCurrent != nullptr)
        return nullptr;
    // Joysticks are read whether or not the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0)
        return nullptr;
    CInputSystem* pSystem = nullptr;
    try {
        pSystem = CMemManager::GetInstance()->AddObject(new CInputSystem, 1);
    } catch (...) {
        // The subsystems are reference counted by SDL, so the successful start above has to be
        // balanced before the exception leaves.
        SDL_QuitSubSystem(kSubsystems);
        throw;
    }
    // The watch keeps the raw pointer, so it is added only once the system exists and must be
    // removed before the system is deleted.
    SDL_AddEventWatch(&WatchEvents, pSystem);
    m_pCurrent = pSystem;
    return pSystem;
}

CInputSystem* CInputSystem::GetCurrent()
{
    return m_pCurrent;
}

void CInputSystem::Release()
{
    // Each device's Release calls Forget, which shortens the list, so the loop ends. It runs
    // before SDL_QuitSubSystem because joystick handles are closed here.
    while (!m_Devices.empty())
        m_Devices.back()->Release();
    SDL_DelEventWatch(&WatchEvents, this);
    SDL_QuitSubSystem(kSubsystems);
    m_pCurrent = nullptr;
    CInputSystem* pSelf = this;
    CMemManager::GetInstance()->DeleteObject(pSelf);
}

// On success the device owns pJoystick, and the system lists it so that events reach it.
CInputDevice* CInputSystem::AddDevice(CInputDevice::Kind kind, _SDL_Joystick* pJoystick)
{
    CInputDevice* pDevice = CMemManager::GetInstance()->AddObject(new CInputDevice(this, kind, pJoystick), 1);
    m_Devices.push_back(pDevice);
    return pDevice;
}

CInputDevice* CInputSystem::CreateKeyboard()
{
    return AddDevice(CInputDevice::KEYBOARD, nullptr);
}

CInputDevice* CInputSystem::CreateMouse()
{
    return AddDevice(CInputDevice::MOUSE, nullptr);
}

int CInputSystem::GetJoystickCount() const
{
    // SDL reports an error as a negative count, which is treated as no joysticks.
    return std::max(SDL_NumJoysticks(), 0);
}

CInputDevice* CInputSystem::CreateJoystick(int nIndex)
{
    SDL_Joystick* pJoystick = SDL_JoystickOpen(nIndex);
    if (pJoystick == nullptr)
        return nullptr;
    try {
        return AddDevice(CInputDevice::JOYSTICK, pJoystick);
    } catch (...) {
        // No device took the handle over, so it is closed here.
        SDL_JoystickClose(pJoystick);
        throw;
    }
}

void CInputSystem::Forget(CInputDevice* pDevice)
{
    m_Devices.erase(std::remove(m_Devices.begin(), m_Devices.end(), pDevice), m_Devices.end());
}

void CInputSystem::Pump()
{
    // The watch runs inside this call, so the devices are up to date when it returns. The events
    // themselves remain in SDL's queue.
    SDL_PumpEvents();
}

CInputDevice* CInputSystem::FindJoystick(int32_t nId) const
{
    // The match is by instance id, which SDL gives anew on each connection, not by the index
    // passed to CreateJoystick.
    for (CInputDevice* pDevice : m_Devices) {
        if (pDevice->GetKind() == CInputDevice::JOYSTICK && pDevice->GetJoystickId() == nId)
            return pDevice;
    }
    return nullptr;
}

void CInputSystem::HandleEvent(const SDL_Event& event)
{
    const uint32_t nTime = event.common.timestamp;
    CInputDevice* pJoystick = nullptr;
    // The id sits in a different union member for each event type, so the target is looked up here
    // before the event is delivered. A joystick event that no device claims falls through to the
    // loop below, where no case takes it.
    switch (event.type) {
    case SDL_JOYAXISMOTION: pJoystick = FindJoystick(event.jaxis.which); break;
    case SDL_JOYHATMOTION: pJoystick = FindJoystick(event.jhat.which); break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: pJoystick = FindJoystick(event.jbutton.which); break;
    case SDL_JOYDEVICEREMOVED: pJoystick = FindJoystick(event.jdevice.which); break;
    default: break;
    }
    if (pJoystick != nullptr) {
        switch (event.type) {
        case SDL_JOYAXISMOTION: pJoystick->OnJoyAxis(event.jaxis.axis, event.jaxis.value, nTime); break;
        case SDL_JOYHATMOTION:
            pJoystick->OnJoyHat(event.jhat.hat, CInputDevice::PovFromHat(event.jhat.value), nTime);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            pJoystick->OnJoyButton(event.jbutton.button, event.jbutton.state == SDL_PRESSED, nTime);
            break;
        // Only a removal is left here, as pJoystick is set for no other event type.
        default: pJoystick->OnJoyRemoved(); break;
        }
        return;
    }
    for (CInputDevice* pDevice : m_Devices) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys repeat in SDL; the key state changes only once.
            if (pDevice->GetKind() == CInputDevice::KEYBOARD && event.key.repeat == 0)
                pDevice->OnKey(KeyCodeFromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN, nTime);
            break;
        case SDL_MOUSEMOTION:
            if (pDevice->GetKind() == CInputDevice::MOUSE)
                pDevice->OnMouseMove(event.motion.xrel, event.motion.yrel, nTime);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (pDevice->GetKind() == CInputDevice::MOUSE)
                pDevice->OnMouseButton(MouseButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                                       nTime);
            break;
        case SDL_MOUSEWHEEL:
            if (pDevice->GetKind() == CInputDevice::MOUSE) {
                // A flipped wheel reports the opposite sign, which is undone here: a flipped y of
                // 1 becomes -120.
                const int32_t nSign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                pDevice->OnMouseWheel(nSign * event.wheel.y * kWheelNotch, nTime);
            }
            break;
        default: break;
        }
    }
}

void FeedInputEvent(const SDL_Event& event)
{
    // The event goes straight to the devices without entering SDL's queue; with no current system
    // it is dropped.
    if (CInputSystem* pSystem = CInputSystem::GetCurrent())
        pSystem->HandleEvent(event);
}

}  // namespace PYX
