/*
 * The On... handlers turn events into two views of the device: a current state, read by GetState,
 * and a queue of change records, read by GetData. Both change only while the device is acquired,
 * so Acquire has to come before any reading. A joystick that is removed becomes lost and stays so
 * until Acquire finds it again through Reattach. Joystick state is also taken straight from SDL
 * whenever the device is acquired, since changes made before that were ignored.
 */
#include "CInputDevice.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "CInputSystem.h"
#include "core/MemManager.h"

namespace PYX {

namespace {

// The value of a held key or button, in the state arrays and in the records alike; a released one
// is 0.
constexpr uint32_t kPressed = 0x80;

}  // namespace

uint32_t CInputDevice::PovFromHat(uint8_t nHat)
{
    switch (nHat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POV_CENTRED;
    }
}

// The device takes over pJoystick and closes it in the destructor; for the keyboard and the mouse
// it is null.
CInputDevice::CInputDevice(CInputSystem* pSystem, Kind kind, _SDL_Joystick* pJoystick)
    : m_pSystem(pSystem), m_Kind(kind), m_pJoystick(pJoystick)
{
    // Zero would read as a hat held up, so the hats must start at the centred value.
    for (uint32_t& pov : m_Joy.rgdwPOV)
        pov = JOY_POV_CENTRED;
    const char* pName = kind == KEYBOARD ? "Keyboard" : "Mouse";
    if (pJoystick != nullptr) {
        // The product words of a USB game controller: vendor id low, product id high.
        m_Info.nProduct1 = static_cast<uint32_t>(SDL_JoystickGetProduct(pJoystick)) << 16 |
                           SDL_JoystickGetVendor(pJoystick);
        // The GUID outlives the connection and is what Reattach compares to recognise the joystick
        // when it is plugged in again.
        const SDL_JoystickGUID guid = SDL_JoystickGetGUID(pJoystick);
        std::memcpy(m_Guid, guid.data, sizeof m_Guid);
        pName = SDL_JoystickName(pJoystick) != nullptr ? SDL_JoystickName(pJoystick) : "Joystick";
    }
    std::snprintf(m_Info.szName, sizeof m_Info.szName, "%s", pName);
}

CInputDevice::~CInputDevice()
{
    if (m_pJoystick != nullptr)
        SDL_JoystickClose(m_pJoystick);
}

// Unacquire comes first to give up any grab, then Forget takes the device off the system's list,
// so that no event is handed to it once it is deleted.
void CInputDevice::Release()
{
    Unacquire();
    m_pSystem->Forget(this);
    CInputDevice* pSelf = this;
    CMemManager::GetInstance()->DeleteObject(pSelf);
}

InputResult CInputDevice::SetCooperativeLevel(void* pWindow, bool bExclusive)
{
    if (bExclusive && pWindow == nullptr)
        return INPUT_FAILED;
    m_bExclusive = bExclusive;
    return INPUT_OK;
}

InputResult CInputDevice::SetBufferSize(uint32_t nRecords)
{
    m_nBufferSize = nRecords;
    // Shrinking drops the newest records and keeps the oldest, the same choice Record makes when
    // the buffer is full.
    while (m_Buffer.size() > m_nBufferSize)
        m_Buffer.pop_back();
    return INPUT_OK;
}

InputResult CInputDevice::SetAxisRange(int32_t nMin, int32_t nMax)
{
    if (m_Kind != JOYSTICK || nMin >= nMax)
        return INPUT_FAILED;
    m_nRangeMin = nMin;
    m_nRangeMax = nMax;
    // The state is rescaled at once; records already buffered keep values in the former range.
    if (m_bAcquired)
        SyncJoystick();
    return INPUT_OK;
}

// Only an exclusive mouse can fail here. An exclusive keyboard succeeds without a grab when no
// window has the focus.
bool CInputDevice::Capture(bool bOn)
{
    if (!m_bExclusive)
        return true;
    const SDL_bool on = bOn ? SDL_TRUE : SDL_FALSE;
    // The window handle is the caller's own; the window that has the focus is ours.
    if (m_Kind == KEYBOARD && SDL_GetKeyboardFocus() != nullptr)
        SDL_SetWindowKeyboardGrab(SDL_GetKeyboardFocus(), on);
    else if (m_Kind == MOUSE)
        return SDL_SetRelativeMouseMode(on) == 0;
    return true;
}

InputResult CInputDevice::Acquire()
{
    // A lost joystick must be opened again first. OnJoyRemoved has already cleared m_bAcquired, so
    // the rest then runs as for a first acquisition.
    if (m_bLost && !Reattach())
        return INPUT_LOST;
    if (m_bAcquired)
        return INPUT_OK;
    if (!Capture(true))
        return INPUT_FAILED;
    m_bAcquired = true;
    if (m_Kind == JOYSTICK)
        SyncJoystick();
    return INPUT_OK;
}

InputResult CInputDevice::Unacquire()
{
    if (m_bAcquired)
        Capture(false);
    m_bAcquired = false;
    m_Buffer.clear();
    return INPUT_OK;
}

InputResult CInputDevice::Poll()
{
    // Pumping first lets a removal that is still pending set m_bLost before it is tested.
    m_pSystem->Pump();
    if (m_bLost)
        return INPUT_LOST;
    return m_bAcquired ? INPUT_OK : INPUT_NOT_ACQUIRED;
}

bool CInputDevice::Reattach()
{
    for (int i = 0; i < m_pSystem->GetJoystickCount(); ++i) {
        const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
        // Joysticks of the same model can share a GUID, so one that another device of the system
        // already holds is passed over.
        if (std::memcmp(guid.data, m_Guid, sizeof m_Guid) != 0 ||
            m_pSystem->FindJoystick(SDL_JoystickGetDeviceInstanceID(i)) != nullptr)
            continue;
        SDL_Joystick* pJoystick = SDL_JoystickOpen(i);
        if (pJoystick == nullptr)
            return false;
        // The old handle is closed only once the new one is open, so a failed attempt leaves the
        // device as it was and can be repeated.
        SDL_JoystickClose(m_pJoystick);
        m_pJoystick = pJoystick;
        m_bLost = false;
        SyncJoystick();
        return true;
    }
    return false;
}

// SDL is still walking its joysticks here: the handle is closed when the device is
// acquired again or released.
void CInputDevice::OnJoyRemoved()
{
    m_bLost = true;
    m_bAcquired = false;
    m_Buffer.clear();
}

int32_t CInputDevice::GetJoystickId() const
{
    return m_pJoystick != nullptr ? SDL_JoystickInstanceID(m_pJoystick) : -1;
}

InputResult CInputDevice::GetState(uint8_t (&keys)[256])
{
    if (m_Kind != KEYBOARD)
        return INPUT_FAILED;
    m_pSystem->Pump();
    if (!m_bAcquired)
        return INPUT_NOT_ACQUIRED;
    std::memcpy(keys, m_Keys, sizeof m_Keys);
    return INPUT_OK;
}

InputResult CInputDevice::GetState(tMouseState& state)
{
    if (m_Kind != MOUSE)
        return INPUT_FAILED;
    m_pSystem->Pump();
    if (!m_bAcquired)
        return INPUT_NOT_ACQUIRED;
    state = m_Mouse;
    // Only the movement sums restart; the buttons keep their state. Moves of 3 and 4 give 7 on
    // this read and 0 on the next if the mouse rests.
    m_Mouse.lX = m_Mouse.lY = m_Mouse.lZ = 0;
    return INPUT_OK;
}

InputResult CInputDevice::GetState(tJoystickState& state)
{
    // Unlike the keyboard and mouse versions this does not pump, so the state is that of the last
    // pump; Poll brings it up to date.
    if (m_Kind != JOYSTICK)
        return INPUT_FAILED;
    if (m_bLost)
        return INPUT_LOST;
    if (!m_bAcquired)
        return INPUT_NOT_ACQUIRED;
    state = m_Joy;
    return INPUT_OK;
}

InputResult CInputDevice::GetData(tDeviceRecord* records, uint32_t& nCount)
{
    // As with GetState, a joystick's pending events are left to Poll.
    if (m_Kind != JOYSTICK)
        m_pSystem->Pump();
    if (m_bLost)
        return INPUT_LOST;
    if (!m_bAcquired)
        return INPUT_NOT_ACQUIRED;
    // With no buffer nothing is ever recorded, so this is reported as a failure rather than as
    // zero changes.
    if (m_nBufferSize == 0)
        return INPUT_FAILED;
    uint32_t nDelivered = 0;
    while (nDelivered < nCount && !m_Buffer.empty()) {
        records[nDelivered++] = m_Buffer.front();
        m_Buffer.pop_front();
    }
    nCount = nDelivered;
    return INPUT_OK;
}

InputResult CInputDevice::GetInfo(tDeviceInfo& info) const
{
    info = m_Info;
    return INPUT_OK;
}

void CInputDevice::Record(uint32_t nOffset, uint32_t nData, uint32_t nTime)
{
    // A full buffer keeps the oldest changes: later ones are lost until it is read.
    if (m_Buffer.size() >= m_nBufferSize)
        return;
    // The sequence number is taken from the system, and only for a record that is kept. Callers
    // update the state before or regardless of this, so a full buffer loses the record but not the
    // state.
    m_Buffer.push_back({nOffset, nData, nTime, m_pSystem->NextSequence(), 0});
}

void CInputDevice::OnKey(uint8_t nCode, bool bDown, uint32_t nTime)
{
    if (!m_bAcquired || nCode == 0)
        return;
    const uint8_t nValue = bDown ? kPressed : 0;
    // An event that repeats the known state is no change and makes no record.
    if (m_Keys[nCode] == nValue)
        return;
    m_Keys[nCode] = nValue;
    Record(nCode, nValue, nTime);
}

void CInputDevice::OnMouseMove(int32_t nDeltaX, int32_t nDeltaY, uint32_t nTime)
{
    if (!m_bAcquired)
        return;
    m_Mouse.lX += nDeltaX;
    m_Mouse.lY += nDeltaY;
    // One movement makes up to two records, and none for an axis that did not move. A negative
    // delta is stored as its two's complement: -3 becomes 0xFFFFFFFD, and a cast back to int32_t
    // restores it.
    if (nDeltaX != 0)
        Record(MOUSE_OFFSET_X, static_cast<uint32_t>(nDeltaX), nTime);
    if (nDeltaY != 0)
        Record(MOUSE_OFFSET_Y, static_cast<uint32_t>(nDeltaY), nTime);
}

void CInputDevice::OnMouseButton(int nButton, bool bDown, uint32_t nTime)
{
    if (!m_bAcquired || nButton < 0 || nButton >= NUM_MOUSE_BUTTONS)
        return;
    const uint8_t nValue = bDown ? kPressed : 0;
    m_Mouse.rgbButtons[nButton] = nValue;
    Record(MOUSE_OFFSET_BUTTON0 + static_cast<uint32_t>(nButton), nValue, nTime);
}

void CInputDevice::OnMouseWheel(int32_t nAmount, uint32_t nTime)
{
    if (!m_bAcquired || nAmount == 0)
        return;
    m_Mouse.lZ += nAmount;
    Record(MOUSE_OFFSET_Z, static_cast<uint32_t>(nAmount), nTime);
}

int32_t CInputDevice::ScaleAxis(int nValue) const
{
    // SDL's -32768..32767 onto the range, both ends exactly, rounded to nearest.
    const int64_t nSpan = static_cast<int64_t>(m_nRangeMax) - m_nRangeMin;
    // The product needs 64 bits: at full deflection the default range gives 65535 * 65535. With a
    // range of -1000 to 1000, -32768 gives 0 and so -1000, the rest position 0 gives 1000 and so
    // 0, and 32767 gives 2000 and so 1000.
    const int64_t nScaled = ((static_cast<int64_t>(nValue) + 32768) * nSpan + 32767) / 65535;
    return static_cast<int32_t>(m_nRangeMin + nScaled);
}

void CInputDevice::SetAxis(int nAxis, int32_t nValue)
{
    // The table is indexed by SDL's axis number, and its order must agree with the record offsets
    // OnJoyAxis computes. The index is not checked here; both callers keep it below NUM_JOY_AXES.
    int32_t* axes[NUM_JOY_AXES] = {&m_Joy.lX,  &m_Joy.lY,  &m_Joy.lZ,           &m_Joy.lRx,
                                   &m_Joy.lRy, &m_Joy.lRz, &m_Joy.rglSlider[0], &m_Joy.rglSlider[1]};
    *axes[nAxis] = nValue;
}

void CInputDevice::OnJoyAxis(int nAxis, int nValue, uint32_t nTime)
{
    if (!m_bAcquired || nAxis < 0 || nAxis >= NUM_JOY_AXES)
        return;
    const int32_t nScaled = ScaleAxis(nValue);
    SetAxis(nAxis, nScaled);
    // Offsets step by 4 bytes per axis, so axis 2 is recorded at JOY_OFFSET_X + 8.
    Record(JOY_OFFSET_X + 4 * static_cast<uint32_t>(nAxis), static_cast<uint32_t>(nScaled), nTime);
}

void CInputDevice::OnJoyHat(int nHat, uint32_t nPov, uint32_t nTime)
{
    if (!m_bAcquired || nHat < 0 || nHat >= NUM_JOY_POVS)
        return;
    m_Joy.rgdwPOV[nHat] = nPov;
    Record(JOY_OFFSET_POV0 + 4 * static_cast<uint32_t>(nHat), nPov, nTime);
}

void CInputDevice::OnJoyButton(int nButton, bool bDown, uint32_t nTime)
{
    if (!m_bAcquired || nButton < 0 || nButton >= NUM_JOY_BUTTONS)
        return;
    const uint8_t nValue = bDown ? kPressed : 0;
    m_Joy.rgbButtons[nButton] = nValue;
    Record(JOY_OFFSET_BUTTON0 + static_cast<uint32_t>(nButton), nValue, nTime);
}

// The state of a joystick that was just acquired is what SDL knows of it now.
void CInputDevice::SyncJoystick()
{
    if (m_pJoystick == nullptr)
        return;
    const int nAxes = SDL_JoystickNumAxes(m_pJoystick);
    // The whole state is overwritten without making records. An axis the joystick lacks is set to
    // a plain 0, whatever the range.
    for (int i = 0; i < NUM_JOY_AXES; ++i)
        SetAxis(i, i < nAxes ? ScaleAxis(SDL_JoystickGetAxis(m_pJoystick, i)) : 0);
    const int nHats = SDL_JoystickNumHats(m_pJoystick);
    // All hats are centred first, so those the joystick lacks do not read as up.
    for (int i = 0; i < NUM_JOY_POVS; ++i)
        m_Joy.rgdwPOV[i] = JOY_POV_CENTRED;
    for (int i = 0; i < nHats && i < NUM_JOY_POVS; ++i)
        m_Joy.rgdwPOV[i] = PovFromHat(SDL_JoystickGetHat(m_pJoystick, i));
    const int nButtons = SDL_JoystickNumButtons(m_pJoystick);
    for (int i = 0; i < NUM_JOY_BUTTONS; ++i)
        m_Joy.rgbButtons[i] = i < nButtons && SDL_JoystickGetButton(m_pJoystick, i) ? kPressed : 0;
}

}  // namespace PYX
