#pragma once
// CInputHandler: the one reader of the keyboard, the mouse and up to four joysticks,
// and the keeper of the game-action bindings of the four players.
//
// The game program calls Initialize once on its window, ReadDevices once per frame
// before it asks anything, ChangeHWND when the window is made anew, and Shutdown and
// KillInstance at exit. All queries describe the last read. Key codes are the PC
// scan-code numbers 0 to 255, mouse buttons 0 to 7, joysticks 0 to 3 (slot order of
// discovery) with buttons 0 to 11.

#include <cstdint>
#include <queue>
#include <vector>

#include "CInputSystem.h"
#include "GameAction.h"
#include "PainterTypes.h"

class CInputHandler {
public:
    static constexpr int kNumJoysticks = 4;
    static constexpr int kNumJoyButtons = 12;
    static constexpr uint32_t kBufferSize = 10;

    static CInputHandler* GetInstance();
    // Deletes the handler (which shuts it down) and forgets it.
    static void KillInstance();

    // Starts the input service and every device on the window (the game window's
    // handle; null reads input without one, non-exclusive only), with the default
    // bindings. Throws CInputException or CInputInitException.
    void Initialize(WindowHandle window, bool bExclusive);
    // Makes the devices anew on another window; the bindings stay.
    void ChangeHWND(WindowHandle window);
    // Back to the constructed state: no devices, no bindings.
    void Shutdown();

    // A lost keyboard or mouse throws CInputException, a lost joystick CInputLostException.
    void ReadDevices();
    void ReadDevicesBuffered();
    void ReadDevicesImmediate();

    bool GetKey(unsigned char key) const;
    bool GetBufferedKey(unsigned char key) const;
    bool GetMouseButton(unsigned char button) const;
    bool GetBufferedMouseButton(unsigned char button) const;
    // Movement since the last read: 0 x, 1 y, 2 wheel; 0 for any other axis.
    long GetMouseAxis(long axis) const;
    bool GetJoyButton(int joystick, int button) const;
    bool GetBufferedJoyButton(int joystick, int button) const;
    // The lowest key code held, 0 for none.
    unsigned char GetKeyEvent() const;
    // The lowest button 0 to 11 held, -1 for none; 0 for a joystick number out of range.
    int GetJoyEvent(int joystick) const;
    // The character of a key on a US layout with this frame's shift state, 0 for none.
    char TranslateKey(unsigned char key) const;
    // Replaces the queue's contents with the characters typed this frame, in order.
    void GetPressedKeys(std::queue<char>& keys) const;
    static bool DeviceDataSort(const PYX::tDeviceRecord& first, const PYX::tDeviceRecord& second);

    // Bindings. A list holds an action at most once, in the order bound.
    void MapKey(int key, int action);
    // Action 0 empties the key's list.
    void UnmapKey(int key, int action);
    void UnmapAllKeys();
    void MapJoyButton(int joystick, int button, int action);
    void UnmapJoyButton(int joystick, int button, int action);
    void UnmapAllJoyButtons(int joystick);
    void GetMappedGameActionsFromKey(int key, std::vector<GameAction>& actions) const;
    void GetMappedGameActionsFromJoy(int joystick, int button, std::vector<GameAction>& actions) const;

    // Held now (keys, buttons, stick or hat).
    bool GetGameAction(int action, int joystick) const;
    // Went down this frame.
    bool GetBufferedGameAction(int action, int joystick) const;
    // The player's 14-bit action mask of this frame; 0 for a player out of range.
    int GetInputFlags(int player) const;
    void SetDefaultKeyBinding();
    // From "Resources/Scripts/DefaultBindings.joy" when it has the joystick's model,
    // else the built-in defaults.
    void SetDefaultJoyBinding(int joystick);

private:
    CInputHandler();
    ~CInputHandler();
    CInputHandler(const CInputHandler&) = delete;
    CInputHandler& operator=(const CInputHandler&) = delete;

    void InitKeyboard(bool bDefaults);
    void InitMouse(bool bDefaults);
    void InitJoysticks(bool bDefaults);
    void SetUpJoystick(int joystick, bool bDefaults);
    void ReleaseDevices();
    static void ReleaseDevice(PYX::CInputDevice*& pDevice);

    void ReadKeyboard();
    void ReadBufferedKeyboard();
    void ReadMouse();
    void ReadBufferedMouse();
    void ReadJoysticks();
    void ReadBufferedJoysticks();
    bool PollJoystick(int joystick);

    bool JoystickExists(int joystick) const;
    bool JoystickUsable(int joystick) const;
    bool DirectionHeld(int code, int joystick) const;
    bool DirectionPressed(int code, const PYX::tDeviceRecord& record) const;
    static bool Holds(const std::vector<GameAction>& list, int action);
    static void Append(std::vector<GameAction>& list, int action);
    static void Remove(std::vector<GameAction>& list, int action);

    PYX::CInputSystem* m_pInput = nullptr;
    PYX::CInputDevice* m_pKeyboard = nullptr;
    PYX::CInputDevice* m_pMouse = nullptr;
    PYX::CInputDevice* m_pJoysticks[kNumJoysticks] = {};
    PYX::tDeviceRecord m_KeyRecords[kBufferSize] = {};
    PYX::tDeviceRecord m_MouseRecords[kBufferSize] = {};
    PYX::tDeviceRecord m_JoyRecords[kNumJoysticks][kBufferSize] = {};
    WindowHandle m_pWindow = nullptr;
    bool m_bExclusive = false;
    uint8_t m_KeyState[256] = {};
    PYX::tMouseState m_MouseState = {};
    PYX::tJoystickState m_JoyStates[kNumJoysticks] = {};
    uint32_t m_nKeyRecords = 0;
    uint32_t m_nMouseRecords = 0;
    uint32_t m_nJoyRecords[kNumJoysticks] = {};
    bool m_bJoyReady[kNumJoysticks] = {};
    std::vector<GameAction> m_KeyBindings[256];
    std::vector<GameAction> m_JoyBindings[kNumJoysticks * kNumJoyButtons];

    static CInputHandler* m_pInstance;
};
