/*
 * Reads the keyboard, mouse and joysticks into member snapshots and answers queries from those
 * snapshots. Each device has two: its current state, for what is held, and a list of up to ten
 * records, for single events such as a press. Initialize creates the devices and the default
 * bindings, the Read methods refill the snapshots, and the query methods only look at them. Game
 * actions are found by looking up pressed keys and buttons in the binding lists, while stick and
 * hat directions are decoded straight from the joystick data. A ready flag per joystick hides a
 * lost one from the button and action queries.
 */
#include "InputHandler.h"

#include <algorithm>
#include <cstring>

#include "CInputException.h"
#include "CInputInitException.h"
#include "CInputLostException.h"
#include "CJoyBindingFile.h"

using PYX::CInputDevice;
using PYX::InputResult;
using PYX::tDeviceRecord;

// Null until the first GetInstance and again after KillInstance.
CInputHandler* CInputHandler::m_pInstance = nullptr;

namespace {

const char* const kFile = "InputHandler";
const char* const kJoyBindingFile = "Resources/Scripts/DefaultBindings.joy";
// Bit 7 marks a key or button as down, both in the state arrays and in the data of a record.
constexpr uint8_t kPressed = 0x80;
// Applies to the range kAxisMin to kAxisMax, so a stick must pass 60 percent of its travel to
// count as held.
constexpr int kAxisThreshold = 600;
constexpr int32_t kAxisMin = -1000;
constexpr int32_t kAxisMax = 1000;
// A joystick that keeps answering "lost" is tried this often per read; the frame goes on.
constexpr int kReacquireAttempts = 3;
constexpr unsigned char kLeftShift = 42;
constexpr unsigned char kRightShift = 54;

// Default key of each code for player 0 (0: none).
constexpr int kDefaultKeys[GAMEACTION_LAST_CODE + 1] = {0,  28, 1,  30, 32, 17, 31, 23, 36, 37,
                                                        38, 22, 19, 20, 0,  13, 12, 10, 11};

// A button may appear in several entries: in the table below, buttons 0 and 1 each carry two
// codes. Codes 3 to 6 are absent because the stick and hat supply the directions without a
// binding.
struct tButtonCode {
    int button;
    int code;
};
constexpr tButtonCode kDefaultButtons[] = {{0, 7}, {0, 1}, {1, 8}, {1, 2}, {2, 9},
                                           {3, 10}, {4, 11}, {5, 12}, {6, 14}};

bool Pressed(uint32_t data)
{
    return (data & kPressed) != 0;
}

// Undoes MakeGameAction for the player who owns this joystick: action 42 on joystick 1 gives 42 -
// 19 - 20 = 3, left. An action of another player falls outside 1 to 18, for example 23 on joystick
// 1 gives -16, and so matches no direction.
int CodeOf(int action, int joystick)
{
    return action - GAMEACTION_PLAYER_STRIDE * joystick - GAMEACTION_BASE;
}

// Each row string covers one unbroken run of scan codes, so the index is the key minus the first
// code of the run: key 32 is kRow3[2], 'd'. The range checks must match the string lengths. A
// result of 0 means the key types nothing.
char BaseCharacter(unsigned char key)
{
    static const char* const kRow1 = "1234567890-=";
    static const char* const kRow2 = "qwertyuiop[]";
    static const char* const kRow3 = "asdfghjkl;'";
    static const char* const kRow4 = "zxcvbnm,./";
    if (key >= 2 && key <= 13)
        return kRow1[key - 2];
    if (key >= 16 && key <= 27)
        return kRow2[key - 16];
    if (key >= 30 && key <= 40)
        return kRow3[key - 30];
    if (key >= 44 && key <= 53)
        return kRow4[key - 44];
    switch (key) {
    case 14: return 8;
    case 15: return 9;
    case 28: return 10;
    case 41: return '`';
    case 43: return '\\';
    case 55: return '*';
    case 57: return ' ';
    default: return 0;
    }
}

// Needs the unshifted character only as the fallback for keys without a shifted form of their own,
// such as '*' on key 55. Letters never get here, since TranslateKey turns them into capitals
// first.
char ShiftedCharacter(unsigned char key, char base)
{
    static const char* const kDigits = "!@#$%^&*()_+";
    if (key >= 2 && key <= 13)
        return kDigits[key - 2];
    switch (key) {
    case 26: return '{';
    case 27: return '}';
    case 39: return ':';
    case 40: return '"';
    case 41: return '~';
    case 43: return '|';
    case 51: return '<';
    case 52: return '>';
    case 53: return '?';
    default: return base;
    }
}

}  // namespace

// Created on first use. A call after KillInstance builds a new handler, which has no devices until
// Initialize runs on it.
CInputHandler* CInputHandler::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CInputHandler;
    return m_pInstance;
}

// The destructor runs Shutdown, so the devices are released before the pointer is forgotten.
// Without an instance this does nothing.
void CInputHandler::KillInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CInputHandler::CInputHandler() = default;

CInputHandler::~CInputHandler()
{
    Shutdown();
}

void CInputHandler::Initialize(WindowHandle window, bool bExclusive)
{
    // A second call starts over: the old devices are released and the bindings dropped before new
    // ones are made. This also cleans up after an earlier call that threw halfway, because
    // m_pInput was already set by then.
    if (m_pInput != nullptr)
        Shutdown();
    m_pWindow = window;
    m_bExclusive = bExclusive;
    m_pInput = PYX::CInputSystem::Create();
    if (m_pInput == nullptr)
        throw CInputException("CInputHandler::Initialize(): Failed to create DirectInput device", kFile, 101);
    InitKeyboard(true);
    InitMouse(true);
    InitJoysticks(true);
}

// Each step must succeed before the next. A failure throws and leaves the device in m_pKeyboard,
// where Shutdown finds and releases it.
void CInputHandler::InitKeyboard(bool bDefaults)
{
    m_pKeyboard = m_pInput->CreateKeyboard();
    if (m_pKeyboard == nullptr)
        throw CInputInitException("CInputHandler::InitKeyboard(): Failed to create keyboard device", kFile, 1059);
    if (m_pKeyboard->SetCooperativeLevel(m_pWindow, m_bExclusive) != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitKeyboard(): Failed to set keyboard cooperative level", kFile,
                                  m_bExclusive ? 1065 : 1070);
    if (m_pKeyboard->SetBufferSize(kBufferSize) != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitKeyboard(): Failed to set keyboard buffer size", kFile, 1086);
    if (m_pKeyboard->Acquire() != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitKeyboard(): Failed to acquire keyboard", kFile, 1090);
    // ChangeHWND passes false here; otherwise a new window would reset the player's own key
    // bindings to the defaults.
    if (bDefaults)
        SetDefaultKeyBinding();
}

// The parameter is unnamed because the mouse has no bindings to set; it keeps the three Init
// methods alike.
void CInputHandler::InitMouse(bool)
{
    m_pMouse = m_pInput->CreateMouse();
    if (m_pMouse == nullptr)
        throw CInputInitException("CInputHandler::InitMouse(): Failed to create mouse device", kFile, 1110);
    if (m_pMouse->SetCooperativeLevel(m_pWindow, m_bExclusive) != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitMouse(): Failed to set mouse cooperative level", kFile,
                                  m_bExclusive ? 1116 : 1121);
    if (m_pMouse->SetBufferSize(kBufferSize) != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitMouse(): Failed to set mouse buffer size", kFile, 1137);
    if (m_pMouse->Acquire() != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitMouse(): Failed to acquire mouse", kFile, 1141);
}

void CInputHandler::InitJoysticks(bool bDefaults)
{
    int nSlot = 0;
    const int nAttached = m_pInput->GetJoystickCount();
    for (int i = 0; i < nAttached && nSlot < kNumJoysticks; ++i) {
        // nSlot advances only when a device was created, so slots are filled without gaps at this
        // point. If device 0 cannot be created, device 1 takes slot 0 and belongs to player 0.
        if (CInputDevice* pJoystick = m_pInput->CreateJoystick(i))
            m_pJoysticks[nSlot++] = pJoystick;
    }
    for (int j = 0; j < kNumJoysticks; ++j) {
        if (m_pJoysticks[j] == nullptr)
            continue;
        // A joystick that cannot be set up is dropped; the others keep their slots.
        try {
            SetUpJoystick(j, bDefaults);
        } catch (CInputInitException& e) {
            e.Process();
            // Sets the slot to null, so JoystickExists reports it as empty and the read loops pass
            // over it.
            ReleaseDevice(m_pJoysticks[j]);
        }
    }
}

void CInputHandler::SetUpJoystick(int j, bool bDefaults)
{
    CInputDevice* pJoystick = m_pJoysticks[j];
    if (pJoystick->SetCooperativeLevel(m_pWindow, m_bExclusive) != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitJoysticks(): Failed to set joystick cooperative level", kFile,
                                  m_bExclusive ? 1172 : 1177);
    // The direction tests depend on this range: DirectionHeld compares with 600 either way, and
    // DirectionPressed waits for exactly -1000 or 1000.
    if (pJoystick->SetAxisRange(kAxisMin, kAxisMax) != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::EnumObjectsCallback(): Failed to set joystick axis range", kFile,
                                  1286);
    if (pJoystick->SetBufferSize(kBufferSize) != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitJoysticks(): Failed to set joystick buffer size", kFile, 1200);
    if (pJoystick->Acquire() != PYX::INPUT_OK)
        throw CInputInitException("CInputHandler::InitJoysticks(): Failed to acquire joystick", kFile, 1204);
    // Set only once the joystick is acquired; until then JoystickUsable is false and the button
    // and action queries ignore the slot.
    m_bJoyReady[j] = true;
    if (bDefaults)
        SetDefaultJoyBinding(j);
}

// Takes the pointer by reference to null it after the release, so a repeated call does nothing.
// Shutdown relies on this, as it releases the joysticks itself and then calls ReleaseDevices.
void CInputHandler::ReleaseDevice(CInputDevice*& pDevice)
{
    if (pDevice == nullptr)
        return;
    pDevice->Release();
    pDevice = nullptr;
}

void CInputHandler::ReleaseDevices()
{
    for (CInputDevice*& pJoystick : m_pJoysticks)
        ReleaseDevice(pJoystick);
    ReleaseDevice(m_pMouse);
    ReleaseDevice(m_pKeyboard);
}

// Does nothing for the same window or before Initialize. The input system itself is kept and only
// the devices are made again. Joystick bindings belong to the slot number, so they apply to
// whichever joystick fills that slot afterwards.
void CInputHandler::ChangeHWND(WindowHandle window)
{
    if (window == m_pWindow || m_pInput == nullptr)
        return;
    ReleaseDevices();
    // Must be stored before the Init calls, which pass m_pWindow to SetCooperativeLevel.
    m_pWindow = window;
    InitKeyboard(false);
    InitMouse(false);
    InitJoysticks(false);
}

void CInputHandler::Shutdown()
{
    m_nKeyRecords = m_nMouseRecords = 0;
    std::memset(m_KeyRecords, 0, sizeof m_KeyRecords);
    std::memset(m_MouseRecords, 0, sizeof m_MouseRecords);
    std::memset(m_JoyRecords, 0, sizeof m_JoyRecords);
    std::memset(m_KeyState, 0, sizeof m_KeyState);
    m_MouseState = {};
    for (int j = 0; j < kNumJoysticks; ++j) {
        m_JoyStates[j] = {};
        m_nJoyRecords[j] = 0;
        m_bJoyReady[j] = false;
    }
    UnmapAllKeys();
    for (int j = 0; j < kNumJoysticks; ++j) {
        // Must come before the release: UnmapAllJoyButtons ignores a slot without a device, so in
        // the other order the bindings would remain.
        UnmapAllJoyButtons(j);
        ReleaseDevice(m_pJoysticks[j]);
    }
    ReleaseDevices();
    // The devices were created by this object, so it goes last. The null pointer then tells
    // Initialize and ChangeHWND that nothing is running.
    if (m_pInput != nullptr) {
        m_pInput->Release();
        m_pInput = nullptr;
    }
}

// Takes both snapshots of each device. An exception from one device ends the call, so the devices
// after it keep the data of the previous read.
void CInputHandler::ReadDevices()
{
    ReadKeyboard();
    ReadBufferedKeyboard();
    ReadMouse();
    ReadBufferedMouse();
    ReadJoysticks();
    ReadBufferedJoysticks();
}

// Leaves m_KeyState as it was, so GetKey and the shift test in TranslateKey still describe the
// last immediate read.
void CInputHandler::ReadDevicesBuffered()
{
    ReadBufferedKeyboard();
    ReadBufferedMouse();
    ReadBufferedJoysticks();
}

void CInputHandler::ReadDevicesImmediate()
{
    ReadKeyboard();
    ReadMouse();
    ReadJoysticks();
}

void CInputHandler::ReadKeyboard()
{
    // Cleared first so that no key stays held from the previous read when there is no keyboard.
    std::memset(m_KeyState, 0, sizeof m_KeyState);
    if (m_pKeyboard == nullptr)
        return;
    m_pKeyboard->Acquire();
    // The second Acquire runs only after a loss, and only its failure throws. When it succeeds the
    // state is not fetched again in this call; the next read does that.
    if (m_pKeyboard->GetState(m_KeyState) == PYX::INPUT_LOST && m_pKeyboard->Acquire() != PYX::INPUT_OK)
        throw CInputException("CInputHandler::ReadKeyboard(): Lost keyboard device", kFile, 1446);
}

void CInputHandler::ReadBufferedKeyboard()
{
    std::memset(m_KeyRecords, 0, sizeof m_KeyRecords);
    m_nKeyRecords = 0;
    if (m_pKeyboard == nullptr)
        return;
    m_pKeyboard->Acquire();
    // Goes in as the capacity of the record array and comes back as the number of records
    // delivered.
    uint32_t nCount = kBufferSize;
    const InputResult result = m_pKeyboard->GetData(m_KeyRecords, nCount);
    // The count is taken over only on success. With any other result it stays 0, so the queries
    // see no key events for this read.
    if (result == PYX::INPUT_OK)
        m_nKeyRecords = nCount;
    else if (result == PYX::INPUT_LOST && m_pKeyboard->Acquire() != PYX::INPUT_OK)
        throw CInputException("CInputHandler::ReadBufferedKeyboard(): Lost keyboard device", kFile, 1468);
}

void CInputHandler::ReadMouse()
{
    m_MouseState = {};
    if (m_pMouse == nullptr)
        return;
    // A failed poll is answered with one Acquire before the state is requested. Its result is not
    // checked here, because a device that is still lost shows up in GetState below.
    if (m_pMouse->Poll() != PYX::INPUT_OK)
        m_pMouse->Acquire();
    if (m_pMouse->GetState(m_MouseState) == PYX::INPUT_LOST && m_pMouse->Acquire() != PYX::INPUT_OK)
        throw CInputException("CInputHandler::ReadMouse(): Lost mouse device", kFile, 1490);
}

void CInputHandler::ReadBufferedMouse()
{
    std::memset(m_MouseRecords, 0, sizeof m_MouseRecords);
    // Zeroed before the early return, so without a mouse the buffered button query finds nothing.
    m_nMouseRecords = 0;
    if (m_pMouse == nullptr)
        return;
    if (m_pMouse->Poll() != PYX::INPUT_OK)
        m_pMouse->Acquire();
    uint32_t nCount = kBufferSize;
    const InputResult result = m_pMouse->GetData(m_MouseRecords, nCount);
    if (result == PYX::INPUT_OK)
        m_nMouseRecords = nCount;
    else if (result == PYX::INPUT_LOST && m_pMouse->Acquire() != PYX::INPUT_OK)
        throw CInputException("CInputHandler::ReadBufferedMouse(): Lost mouse device", kFile, 1513);
}

// True when the joystick answers. Otherwise it is acquired again, a bounded number of
// times, and skipped this frame; one that stays lost reads as released until it is back.
bool CInputHandler::PollJoystick(int j)
{
    CInputDevice* pJoystick = m_pJoysticks[j];
    if (pJoystick->Poll() == PYX::INPUT_OK)
        return true;
    // Starts as lost so that the loop runs at least once. It ends on success, on an error other
    // than a loss, or after three attempts.
    InputResult result = PYX::INPUT_LOST;
    for (int nAttempt = 0; nAttempt < kReacquireAttempts && result == PYX::INPUT_LOST; ++nAttempt)
        result = pJoystick->Acquire();
    if (result != PYX::INPUT_OK) {
        m_bJoyReady[j] = false;
        // Clearing the state matters besides the flag, because GetJoyEvent reads m_JoyStates
        // without asking whether the joystick is ready.
        m_JoyStates[j] = {};
        m_nJoyRecords[j] = 0;
    }
    return false;
}

void CInputHandler::ReadJoysticks()
{
    for (int j = 0; j < kNumJoysticks; ++j) {
        if (m_pJoysticks[j] == nullptr || !PollJoystick(j))
            continue;
        m_JoyStates[j] = {};
        if (m_pJoysticks[j]->GetState(m_JoyStates[j]) != PYX::INPUT_OK) {
            // Cleared before the throw, so a caller that catches the exception and goes on gets no
            // input from this joystick.
            m_bJoyReady[j] = false;
            throw CInputLostException("CInputHandler::ReadJoysticks(): Lost joystick device", kFile, 1552);
        }
        // This is how a lost joystick comes back: the first read that succeeds makes it usable
        // again, with its bindings untouched.
        m_bJoyReady[j] = true;
    }
}

void CInputHandler::ReadBufferedJoysticks()
{
    for (int j = 0; j < kNumJoysticks; ++j) {
        if (m_pJoysticks[j] == nullptr || !PollJoystick(j))
            continue;
        uint32_t nCount = kBufferSize;
        std::memset(m_JoyRecords[j], 0, sizeof m_JoyRecords[j]);
        m_nJoyRecords[j] = 0;
        const InputResult result = m_pJoysticks[j]->GetData(m_JoyRecords[j], nCount);
        // Only a loss throws. Other failures leave the record count at 0 and the joystick usable.
        if (result == PYX::INPUT_LOST) {
            m_bJoyReady[j] = false;
            throw CInputLostException("CInputHandler::ReadBufferedJoysticks(): Lost joystick device", kFile, 1595);
        }
        if (result == PYX::INPUT_OK)
            m_nJoyRecords[j] = nCount;
        m_bJoyReady[j] = true;
    }
}

bool CInputHandler::GetKey(unsigned char key) const
{
    return Pressed(m_KeyState[key]);
}

// Looks for a down record, so a key pressed and released between two reads is still reported,
// while one merely held since an earlier read is not.
bool CInputHandler::GetBufferedKey(unsigned char key) const
{
    for (uint32_t i = 0; i < m_nKeyRecords; ++i) {
        if (m_KeyRecords[i].nOffset == key && Pressed(m_KeyRecords[i].nData))
            return true;
    }
    return false;
}

bool CInputHandler::GetMouseButton(unsigned char button) const
{
    // The range check comes first and keeps a larger button number from indexing past the array.
    return button < PYX::NUM_MOUSE_BUTTONS && Pressed(m_MouseState.rgbButtons[button]);
}

bool CInputHandler::GetBufferedMouseButton(unsigned char button) const
{
    for (uint32_t i = 0; i < m_nMouseRecords; ++i) {
        // Records identify a button by its offset, so button 2 is the one at MOUSE_OFFSET_BUTTON0
        // + 2.
        if (m_MouseRecords[i].nOffset == PYX::MOUSE_OFFSET_BUTTON0 + button && Pressed(m_MouseRecords[i].nData))
            return true;
    }
    return false;
}

long CInputHandler::GetMouseAxis(long axis) const
{
    switch (axis) {
    case 0: return m_MouseState.lX;
    case 1: return m_MouseState.lY;
    case 2: return m_MouseState.lZ;
    default: return 0;
    }
}

// The binding methods ask only for this, so bindings can be changed while a joystick is
// temporarily lost. Queries of live input ask for JoystickUsable instead.
bool CInputHandler::JoystickExists(int j) const
{
    return j >= 0 && j < kNumJoysticks && m_pJoysticks[j] != nullptr;
}

bool CInputHandler::JoystickUsable(int j) const
{
    return JoystickExists(j) && m_bJoyReady[j];
}

bool CInputHandler::GetJoyButton(int j, int button) const
{
    return JoystickUsable(j) && button >= 0 && button < PYX::NUM_JOY_BUTTONS &&
           Pressed(m_JoyStates[j].rgbButtons[button]);
}

bool CInputHandler::GetBufferedJoyButton(int j, int button) const
{
    if (!JoystickUsable(j) || button < 0)
        return false;
    for (uint32_t i = 0; i < m_nJoyRecords[j]; ++i) {
        const tDeviceRecord& record = m_JoyRecords[j][i];
        if (record.nOffset == PYX::JOY_OFFSET_BUTTON0 + static_cast<uint32_t>(button) && Pressed(record.nData))
            return true;
    }
    return false;
}

// Scans upward, so with keys 30 and 42 both held the answer is 30.
unsigned char CInputHandler::GetKeyEvent() const
{
    for (int key = 0; key < 256; ++key) {
        if (Pressed(m_KeyState[key]))
            return static_cast<unsigned char>(key);
    }
    return 0;
}

// Has no ready check; a lost or empty slot gives -1 because its state has been cleared.
int CInputHandler::GetJoyEvent(int j) const
{
    if (j < 0 || j >= kNumJoysticks)
        return 0;
    for (int button = 0; button < kNumJoyButtons; ++button) {
        if (Pressed(m_JoyStates[j].rgbButtons[button]))
            return button;
    }
    return -1;
}

char CInputHandler::TranslateKey(unsigned char key) const
{
    if (key >= 112)
        return 0;
    const char base = BaseCharacter(key);
    if (base == 0)
        return 0;
    // Shift comes from the immediate snapshot, not from the records, so ReadKeyboard must have run
    // for it to be current.
    if (!Pressed(m_KeyState[kLeftShift]) && !Pressed(m_KeyState[kRightShift]))
        return base;
    // The only base characters from 'a' upward are letters, and clearing bit 5 makes them
    // capitals: 'a' is 97 and becomes 65, 'A'.
    if (base >= 'a')
        return static_cast<char>(base & ~0x20);
    // Keeps space, backspace, tab and newline as they are. The bounds are the lowest and highest
    // characters with a shifted form here: the apostrophe, 39, and the backquote, 96.
    if (base < 39 || base > 96)
        return base;
    return ShiftedCharacter(key, base);
}

// Keeps only the down records, orders them by time and translates each one. All of them use the
// one shift state in m_KeyState, and keys without a character, such as shift itself, add nothing.
void CInputHandler::GetPressedKeys(std::queue<char>& keys) const
{
    while (!keys.empty())
        keys.pop();
    std::vector<tDeviceRecord> downs;
    for (uint32_t i = 0; i < m_nKeyRecords; ++i) {
        if (Pressed(m_KeyRecords[i].nData))
            downs.push_back(m_KeyRecords[i]);
    }
    // Records of one time stamp keep the order in which they were delivered.
    std::stable_sort(downs.begin(), downs.end(), &DeviceDataSort);
    for (const tDeviceRecord& record : downs) {
        if (const char c = TranslateKey(static_cast<unsigned char>(record.nOffset)))
            keys.push(c);
    }
}

bool CInputHandler::DeviceDataSort(const tDeviceRecord& first, const tDeviceRecord& second)
{
    // Must stay a strict comparison: the sort requires that equal stamps compare false both ways
    // round.
    return first.nTimeStamp < second.nTimeStamp;
}

bool CInputHandler::Holds(const std::vector<GameAction>& list, int action)
{
    return std::find(list.begin(), list.end(), action) != list.end();
}

// The duplicate check here is what lets Remove stop after erasing a single match.
void CInputHandler::Append(std::vector<GameAction>& list, int action)
{
    if (!Holds(list, action))
        list.push_back(static_cast<GameAction>(action));
}

void CInputHandler::Remove(std::vector<GameAction>& list, int action)
{
    // Zero is GAMEACTION_NONE, which no player's action equals since those start at 21, so it is
    // free to mean the whole list.
    if (action == 0) {
        list.clear();
        return;
    }
    const auto it = std::find(list.begin(), list.end(), action);
    if (it != list.end())
        list.erase(it);
}

// Keys and buttons out of range are ignored rather than written past the lists.
void CInputHandler::MapKey(int key, int action)
{
    if (key >= 0 && key < 256)
        Append(m_KeyBindings[key], action);
}

void CInputHandler::UnmapKey(int key, int action)
{
    if (key >= 0 && key < 256)
        Remove(m_KeyBindings[key], action);
}

void CInputHandler::UnmapAllKeys()
{
    for (std::vector<GameAction>& list : m_KeyBindings)
        list.clear();
}

void CInputHandler::MapJoyButton(int j, int button, int action)
{
    // The lists of all joysticks lie in one array, twelve per slot: joystick 2, button 5 is entry
    // 2 * 12 + 5 = 29. A slot without a device is ignored.
    if (JoystickExists(j) && button >= 0 && button < kNumJoyButtons)
        Append(m_JoyBindings[j * kNumJoyButtons + button], action);
}

void CInputHandler::UnmapJoyButton(int j, int button, int action)
{
    if (JoystickExists(j) && button >= 0 && button < kNumJoyButtons)
        Remove(m_JoyBindings[j * kNumJoyButtons + button], action);
}

void CInputHandler::UnmapAllJoyButtons(int j)
{
    if (!JoystickExists(j))
        return;
    for (int button = 0; button < kNumJoyButtons; ++button)
        m_JoyBindings[j * kNumJoyButtons + button].clear();
}

// The caller's vector is always replaced, so a key out of range gives an empty list rather than
// the old contents.
void CInputHandler::GetMappedGameActionsFromKey(int key, std::vector<GameAction>& actions) const
{
    actions.clear();
    if (key >= 0 && key < 256)
        actions = m_KeyBindings[key];
}

void CInputHandler::GetMappedGameActionsFromJoy(int j, int button, std::vector<GameAction>& actions) const
{
    actions.clear();
    if (JoystickExists(j) && button >= 0 && button < kNumJoyButtons)
        actions = m_JoyBindings[j * kNumJoyButtons + button];
}

// The hat value is an angle in hundredths of a degree, clockwise from up, so 9000 is right. Each
// diagonal appears in two cases: 31500 holds both left and up. On the stick, -601 counts as left
// and -600 does not. Callers must have checked j.
bool CInputHandler::DirectionHeld(int code, int j) const
{
    const PYX::tJoystickState& state = m_JoyStates[j];
    const uint32_t pov = state.rgdwPOV[0];
    switch (code) {
    case ACTIONCODE_LEFT: return state.lX < -kAxisThreshold || pov == 27000 || pov == 22500 || pov == 31500;
    case ACTIONCODE_RIGHT: return state.lX > kAxisThreshold || pov == 9000 || pov == 4500 || pov == 13500;
    case ACTIONCODE_UP: return state.lY < -kAxisThreshold || pov == 0 || pov == 31500 || pov == 4500;
    case ACTIONCODE_DOWN: return state.lY > kAxisThreshold || pov == 18000 || pov == 22500 || pov == 13500;
    default: return false;
    }
}

// The keyboard is searched first and regardless of j, so a player without a joystick can still act
// through bound keys.
bool CInputHandler::GetGameAction(int action, int j) const
{
    for (int key = 0; key < 256; ++key) {
        if (Pressed(m_KeyState[key]) && Holds(m_KeyBindings[key], action))
            return true;
    }
    if (!JoystickUsable(j))
        return false;
    for (int button = 0; button < kNumJoyButtons; ++button) {
        if (Pressed(m_JoyStates[j].rgbButtons[button]) && Holds(m_JoyBindings[j * kNumJoyButtons + button], action))
            return true;
    }
    // Directions need no binding; the action's code alone selects the stick and hat test.
    return DirectionHeld(CodeOf(action, j), j);
}

// A stick counts as pressed only on a record at the end of its range, the hat only
// in the four straight directions.
bool CInputHandler::DirectionPressed(int code, const tDeviceRecord& record) const
{
    // Axis positions are signed but arrive in an unsigned field: -1000 is stored as 4294966296,
    // and the cast restores it.
    const int32_t value = static_cast<int32_t>(record.nData);
    const bool bHat = record.nOffset == PYX::JOY_OFFSET_POV0;
    const bool bX = record.nOffset == PYX::JOY_OFFSET_X;
    const bool bY = record.nOffset == PYX::JOY_OFFSET_Y;
    switch (code) {
    case ACTIONCODE_LEFT: return (bHat && record.nData == 27000) || (bX && value == kAxisMin);
    case ACTIONCODE_RIGHT: return (bHat && record.nData == 9000) || (bX && value == kAxisMax);
    case ACTIONCODE_UP: return (bHat && record.nData == 0) || (bY && value == kAxisMin);
    case ACTIONCODE_DOWN: return (bHat && record.nData == 18000) || (bY && value == kAxisMax);
    default: return false;
    }
}

bool CInputHandler::GetBufferedGameAction(int action, int j) const
{
    for (uint32_t i = 0; i < m_nKeyRecords; ++i) {
        const tDeviceRecord& record = m_KeyRecords[i];
        // The offset indexes the 256 key lists, so it is checked before the lookup.
        if (Pressed(record.nData) && record.nOffset < 256 && Holds(m_KeyBindings[record.nOffset], action))
            return true;
    }
    if (!JoystickUsable(j))
        return false;
    const int code = CodeOf(action, j);
    for (uint32_t i = 0; i < m_nJoyRecords[j]; ++i) {
        const tDeviceRecord& record = m_JoyRecords[j][i];
        // Only button records index the button lists: axis and hat records can have
        // bit 7 set too (a centred hat, an axis at 1000).
        const bool bButton = record.nOffset >= PYX::JOY_OFFSET_BUTTON0 &&
                             record.nOffset < PYX::JOY_OFFSET_BUTTON0 + kNumJoyButtons;
        if (bButton && Pressed(record.nData) &&
            Holds(m_JoyBindings[j * kNumJoyButtons + static_cast<int>(record.nOffset - PYX::JOY_OFFSET_BUTTON0)],
                  action))
            return true;
        if (DirectionPressed(code, record))
            return true;
    }
    return false;
}

// Builds the mask with code n in bit n - 1, using the player number as the joystick number.
// Directions are set for as long as they are held, the other codes only on the read that saw the
// press. Left held while confirm goes down gives 4 + 1 = 5. Codes 15 to 18 have no bit.
int CInputHandler::GetInputFlags(int player) const
{
    if (player < 0 || player >= GAMEACTION_NUM_PLAYERS)
        return 0;
    int flags = 0;
    for (int code = ACTIONCODE_CONFIRM; code <= 14; ++code) {
        const int action = MakeGameAction(player, code);
        const bool bHeldCode = code >= ACTIONCODE_LEFT && code <= ACTIONCODE_DOWN;
        const bool bOn = bHeldCode ? GetGameAction(action, player) : GetBufferedGameAction(action, player);
        if (bOn)
            flags |= 1 << (code - 1);
    }
    return flags;
}

void CInputHandler::SetDefaultKeyBinding()
{
    if (m_pKeyboard == nullptr)
        return;
    // Clears every key first, so the defaults replace the current bindings, including those of
    // other players. Only player 0 receives default keys: key 30 gets action 20 + 3 = 23.
    UnmapAllKeys();
    for (int code = GAMEACTION_FIRST_CODE; code <= GAMEACTION_LAST_CODE; ++code) {
        if (kDefaultKeys[code] != 0)
            MapKey(kDefaultKeys[code], MakeGameAction(0, code));
    }
}

void CInputHandler::SetDefaultJoyBinding(int j)
{
    if (!JoystickExists(j))
        return;
    UnmapAllJoyButtons(j);
    PYX::tDeviceInfo info{};
    m_pJoysticks[j]->GetInfo(info);
    // These three product words identify the joystick model in the binding file.
    const uint32_t words[3] = {info.nProduct1, info.nProduct2, info.nProduct3};
    std::vector<std::vector<int>> buttonCodes;
    if (CJoyBindingFile::FindBindings(kJoyBindingFile, words, buttonCodes)) {
        for (int button = 0; button < kNumJoyButtons; ++button) {
            // When FindBindings returns true, buttonCodes must hold at least twelve lists, as it
            // is indexed by button without a check. The codes name no player; j adds that, so one
            // file entry serves any slot.
            for (const int code : buttonCodes[static_cast<size_t>(button)])
                MapJoyButton(j, button, MakeGameAction(j, code));
        }
        return;
    }
    // On joystick 1, button 0 receives the actions 20 + 19 + 7 = 46 and 20 + 19 + 1 = 40.
    for (const tButtonCode& entry : kDefaultButtons)
        MapJoyButton(j, entry.button, MakeGameAction(j, entry.code));
}
