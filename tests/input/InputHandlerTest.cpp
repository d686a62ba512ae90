// The input handler over injected keyboard and mouse events: key queries, typed
// characters, key bindings and the players' action flags.

#include <gtest/gtest.h>

#include <queue>
#include <string>
#include <vector>

#include "CInputInitException.h"
#include "GameWindow.h"
#include "InputHandler.h"
#include "InputTestSupport.h"

namespace {

// Each test starts with a new handler, set up without a window and in the non-exclusive mode, so
// the default key bindings are in place. KillInstance drops the singleton afterwards; otherwise
// bindings and held keys would pass from one test to the next.
class InputHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pInput = CInputHandler::GetInstance();
        m_pInput->Initialize(nullptr, false);
    }
    void TearDown() override { CInputHandler::KillInstance(); }

    // Each event gets a later time stamp than the one before (the first is 1001), so the order of
    // the calls is also the order in which characters are typed.
    void Press(SDL_Scancode key) { FeedKey(key, true, ++m_nTime); }
    void Release(SDL_Scancode key) { FeedKey(key, false, ++m_nTime); }

    // Returns the characters of the last ReadDevices as text. The queue starts with an 'x' that no
    // expected text contains, so GetPressedKeys has to empty the queue before it fills it.
    std::string Typed()
    {
        std::queue<char> keys;
        keys.push('x');
        m_pInput->GetPressedKeys(keys);
        std::string text;
        for (; !keys.empty(); keys.pop())
            text += keys.front();
        return text;
    }

    CInputHandler* m_pInput = nullptr;
    uint32_t m_nTime = 1000;
};

TEST_F(InputHandler, KeyEventReportsTheLowestHeldKey)
{
    m_pInput->ReadDevices();
    EXPECT_EQ(m_pInput->GetKeyEvent(), 0);
    Press(SDL_SCANCODE_A);
    Press(SDL_SCANCODE_W);
    m_pInput->ReadDevices();
    // W is key 17 and A is key 30. A went down first, so 17 shows that the smallest key number
    // wins, not the oldest press.
    EXPECT_EQ(m_pInput->GetKeyEvent(), 17);
    EXPECT_TRUE(m_pInput->GetKey(30));
    EXPECT_TRUE(m_pInput->GetBufferedKey(30));
    // No event arrives before this second read. GetKey tells the state and stays true, while
    // GetBufferedKey tells of a new press and lasts for one read.
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetKey(30));
    EXPECT_FALSE(m_pInput->GetBufferedKey(30));
}

TEST_F(InputHandler, TranslatesKeysWithTheShiftTable)
{
    // Rows give the key number, the shift state and the expected character. Enter (28) gives 10
    // and backspace (14) gives 8, while keys without a character, such as 59, give 0.
    const struct {
        unsigned char key;
        bool bShift;
        char c;
    } cases[] = {
        {30, false, 'a'}, {30, true, 'A'},   {2, false, '1'},  {2, true, '!'},   {13, true, '+'},
        {41, false, '`'}, {41, true, '~'},   {40, false, '\''}, {40, true, '"'}, {39, true, ':'},
        {43, true, '|'},  {53, true, '?'},   {26, true, '{'},  {57, true, ' '},  {28, false, 10},
        {14, true, 8},    {55, true, '*'},   {59, false, 0},   {120, false, 0},  {112, true, 0},
    };
    for (const auto& c : cases) {
        if (c.bShift)
            Press(SDL_SCANCODE_LSHIFT);
        m_pInput->ReadDevices();
        EXPECT_EQ(m_pInput->TranslateKey(c.key), c.c) << int(c.key) << (c.bShift ? " shifted" : "");
        // Fed after unshifted rows too, and seen only by the next ReadDevices. Without it the row
        // {2, false} after {30, true} would give '!' instead of '1'.
        Release(SDL_SCANCODE_LSHIFT);
    }
    // The right shift key must count like the left one: key 3 becomes '@'.
    Press(SDL_SCANCODE_RSHIFT);
    m_pInput->ReadDevices();
    EXPECT_EQ(m_pInput->TranslateKey(3), '@');
}

TEST_F(InputHandler, TypedCharactersFollowTheirTimeStampsAndReleasesAddNothing)
{
    // Sorted by time stamp the presses are H (40), O (40) and I (50), which gives "hoi". H and O
    // share a stamp and keep the order in which they were fed. The release at 60 and F1 at 70 have
    // no character to add.
    FeedKey(SDL_SCANCODE_I, true, 50);
    FeedKey(SDL_SCANCODE_H, true, 40);
    FeedKey(SDL_SCANCODE_H, false, 60);
    FeedKey(SDL_SCANCODE_F1, true, 70);
    FeedKey(SDL_SCANCODE_O, true, 40);
    m_pInput->ReadDevices();
    EXPECT_EQ(Typed(), "hoi");
    m_pInput->ReadDevices();
    EXPECT_EQ(Typed(), "");
}

TEST_F(InputHandler, OnlyTenKeyEventsOfAFrameAreSeen)
{
    const SDL_Scancode keys[] = {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D,
                                 SDL_SCANCODE_E, SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H,
                                 SDL_SCANCODE_I, SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L};
    for (SDL_Scancode key : keys)
        Press(key);
    m_pInput->ReadDevices();
    // Twelve presses are fed, but K and L come after the tenth event and are not typed.
    EXPECT_EQ(Typed(), "abcdefghij");
    // Key 38 is L, the twelfth press. The held state is not cut off at ten events, so the key
    // still counts as down.
    EXPECT_TRUE(m_pInput->GetKey(38));
}

TEST_F(InputHandler, KeyListsHoldEachActionOnceInBindingOrder)
{
    std::vector<GameAction> actions;
    // Action 0 removes all actions of the key. Key 30 (A) has a default binding that would
    // otherwise stand first in the list.
    m_pInput->UnmapKey(30, 0);
    m_pInput->MapKey(30, 23);
    m_pInput->MapKey(30, 23);
    m_pInput->MapKey(30, 42);
    m_pInput->GetMappedGameActionsFromKey(30, actions);
    EXPECT_EQ(actions, (std::vector<GameAction>{GameAction(23), GameAction(42)}));
    m_pInput->UnmapKey(30, 23);
    // The vector still holds 23 and 42 from the query above, so each query must replace its
    // content and not append to it.
    m_pInput->GetMappedGameActionsFromKey(30, actions);
    EXPECT_EQ(actions, std::vector<GameAction>{GameAction(42)});
    m_pInput->UnmapKey(30, 0);
    m_pInput->GetMappedGameActionsFromKey(30, actions);
    EXPECT_TRUE(actions.empty());
    // Key numbers run from 0 to 255. Mapping 256 or -1 must do nothing, and asking for 256 gives
    // an empty list.
    m_pInput->MapKey(256, 23);
    m_pInput->MapKey(-1, 23);
    m_pInput->GetMappedGameActionsFromKey(256, actions);
    EXPECT_TRUE(actions.empty());
}

TEST_F(InputHandler, DefaultKeysBindPlayerZero)
{
    // The index is the action code and the value is the key: keys[3] is 30, so A is bound to
    // MakeGameAction(0, 3). A 0 marks a code without a default key, as for 14.
    const int keys[] = {0, 28, 1, 30, 32, 17, 31, 23, 36, 37, 38, 22, 19, 20, 0, 13, 12, 10, 11};
    std::vector<GameAction> actions;
    for (int code = 1; code <= 18; ++code) {
        if (keys[code] == 0)
            continue;
        m_pInput->GetMappedGameActionsFromKey(keys[code], actions);
        EXPECT_EQ(actions, std::vector<GameAction>{MakeGameAction(0, code)}) << code;
    }
    m_pInput->MapKey(44, 99);
    // Key 44 has no default binding, so it ends up empty only if the defaults replace the whole
    // table and are not merged into it.
    m_pInput->SetDefaultKeyBinding();
    m_pInput->GetMappedGameActionsFromKey(44, actions);
    EXPECT_TRUE(actions.empty());
}

TEST_F(InputHandler, HeldKeyIsAnActionEveryFramePressedOnlyInTheFirst)
{
    Press(SDL_SCANCODE_W);
    m_pInput->ReadDevices();
    // W is key 17, whose default is MakeGameAction(0, 5), and that action has the value 25.
    EXPECT_TRUE(m_pInput->GetGameAction(25, 0));
    EXPECT_TRUE(m_pInput->GetBufferedGameAction(25, 0));
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetGameAction(25, 0));
    EXPECT_FALSE(m_pInput->GetBufferedGameAction(25, 0));
    Release(SDL_SCANCODE_W);
    m_pInput->ReadDevices();
    EXPECT_FALSE(m_pInput->GetGameAction(25, 0));
}

// Frames as the game reads them, with the key events SDL queued before each read: a
// tap that began and ended between two reads, a hold with SDL's repeats, and a release
// and press again within one frame.
TEST_F(InputHandler, EachPressThroughTheSdlQueueIsBufferedInExactlyOneFrame)
{
    // One SDL key event: down or up, and SDL's repeat count, which is not 0 for an automatic
    // repeat of a held key.
    struct tPush {
        bool bDown;
        uint8_t nRepeat;
    };
    // The events queued before one read, then the expected answers of GetBufferedKey (bPressed)
    // and GetKey (bHeld) after it.
    struct tFrame {
        std::vector<tPush> pushes;
        bool bPressed;
        bool bHeld;
    };
    // The first row separates the two answers: the key is up again when the frame is read, yet its
    // press must be reported. Repeats must not count as presses, but a release followed by a press
    // within one frame must, although the key is down in the frames before and after.
    const tFrame frames[] = {
        {{{true, 0}, {false, 0}}, true, false},  // tapped between two reads
        {{}, false, false},
        {{{true, 0}}, true, true},  // held over four frames, repeating
        {{{true, 1}, {true, 1}}, false, true},
        {{{true, 1}}, false, true},
        {{{false, 0}, {true, 0}}, true, true},  // up and down again between two reads
        {{{false, 0}}, false, false},
    };
    uint32_t nTime = 100;
    for (size_t i = 0; i < sizeof frames / sizeof frames[0]; ++i) {
        for (const tPush& push : frames[i].pushes) {
            SDL_Event event{};
            event.type = push.bDown ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.timestamp = nTime += 12;
            event.key.state = push.bDown ? SDL_PRESSED : SDL_RELEASED;
            event.key.repeat = push.nRepeat;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            // SDL_PushEvent returns 1 only if the event was queued. Without the event the expected
            // row would mean nothing, so the test stops here.
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        m_pInput->ReadDevices();
        // Key 1 is Escape.
        EXPECT_EQ(m_pInput->GetBufferedKey(1), frames[i].bPressed) << "frame " << i;
        EXPECT_EQ(m_pInput->GetKey(1), frames[i].bHeld) << "frame " << i;
    }
    // Key events left on SDL's queue could otherwise reach a later test.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
}

TEST_F(InputHandler, InputFlagsPackPressesAndHeldDirections)
{
    // Players are numbered 0 to 3; other numbers give no flags.
    EXPECT_EQ(m_pInput->GetInputFlags(4), 0);
    EXPECT_EQ(m_pInput->GetInputFlags(-1), 0);
    Press(SDL_SCANCODE_RETURN);
    Press(SDL_SCANCODE_A);
    m_pInput->ReadDevices();
    // Return has code 1 (bit 0) and A has code 3 (bit 2), so the sum is 1 + 4 = 5. Code n sits in
    // bit n - 1.
    EXPECT_EQ(m_pInput->GetInputFlags(0), 5);
    EXPECT_EQ(m_pInput->GetInputFlags(1), 0);
    m_pInput->ReadDevices();
    // Both keys are still down, but Return counts only in the frame of its press. The direction
    // stays as long as A is held.
    EXPECT_EQ(m_pInput->GetInputFlags(0), 4);

    // Codes 7 to 14 land in bits 6 to 13; codes 15 to 18 have no bit.
    m_pInput->MapKey(57, MakeGameAction(0, 14));
    m_pInput->MapKey(57, MakeGameAction(0, 15));
    Press(SDL_SCANCODE_SPACE);
    Press(SDL_SCANCODE_I);
    m_pInput->ReadDevices();
    EXPECT_EQ(m_pInput->GetInputFlags(0), 4 | 0x40 | 0x2000);
}

TEST_F(InputHandler, MouseButtonsAndAxes)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    PYX::FeedInputEvent(event);
    // SDL_Event is a union, so it is cleared before reuse; otherwise bytes of the button event
    // could remain in the motion event.
    event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = -5;
    event.motion.yrel = 7;
    PYX::FeedInputEvent(event);
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetMouseButton(0));
    EXPECT_TRUE(m_pInput->GetBufferedMouseButton(0));
    EXPECT_FALSE(m_pInput->GetMouseButton(1));
    // A button number far out of range answers false.
    EXPECT_FALSE(m_pInput->GetMouseButton(200));
    EXPECT_EQ(m_pInput->GetMouseAxis(0), -5);
    EXPECT_EQ(m_pInput->GetMouseAxis(1), 7);
    EXPECT_EQ(m_pInput->GetMouseAxis(2), 0);
    EXPECT_EQ(m_pInput->GetMouseAxis(3), 0);
    // Axes hold the movement of one frame, so without new motion they fall back to 0. The button
    // is still held but no longer newly pressed.
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetMouseButton(0));
    EXPECT_FALSE(m_pInput->GetBufferedMouseButton(0));
    EXPECT_EQ(m_pInput->GetMouseAxis(0), 0);
}

TEST_F(InputHandler, WithoutJoysticksEveryJoystickQueryAnswersNo)
{
    m_pInput->ReadDevices();
    for (int j = 0; j < 4; ++j) {
        EXPECT_FALSE(m_pInput->GetJoyButton(j, 0));
        EXPECT_FALSE(m_pInput->GetBufferedJoyButton(j, 0));
        EXPECT_EQ(m_pInput->GetJoyEvent(j), -1);
        EXPECT_FALSE(m_pInput->GetGameAction(MakeGameAction(j, 3), j));
        // The list starts with one action so that an empty result shows that the query cleared it.
        std::vector<GameAction> actions{GameAction(1)};
        m_pInput->GetMappedGameActionsFromJoy(j, 0, actions);
        EXPECT_TRUE(actions.empty());
    }
    // A player number outside 0 to 3 gives 0, unlike the -1 for a valid number without a joystick.
    EXPECT_EQ(m_pInput->GetJoyEvent(5), 0);
    EXPECT_EQ(m_pInput->GetJoyEvent(-1), 0);
}

TEST_F(InputHandler, ShutdownEmptiesTheBindings)
{
    m_pInput->Shutdown();
    std::vector<GameAction> actions;
    // Key 28 has a default binding before the shutdown, so an empty list means that the table was
    // cleared. The instance itself still exists and must accept further reads and queries.
    m_pInput->GetMappedGameActionsFromKey(28, actions);
    EXPECT_TRUE(actions.empty());
    m_pInput->ReadDevices();
    EXPECT_EQ(m_pInput->GetKeyEvent(), 0);
}

TEST_F(InputHandler, NewWindowKeepsTheBindingsAndReadsOn)
{
    PYX::tWindowDesc desc;
    desc.title = "Input test";
    desc.width = 64;
    desc.height = 48;
    PYX::tWindow* pWindow = PYX::CreateGameWindow(desc);
    if (pWindow == nullptr)
        GTEST_SKIP() << "needs a display: " << PYX::LastWindowError();
    m_pInput->MapKey(44, 99);
    // The binding of key 44 (Z) to 99 is made before the window changes, so it must survive the
    // change and also act on events that come later.
    m_pInput->ChangeHWND(pWindow);
    std::vector<GameAction> actions;
    m_pInput->GetMappedGameActionsFromKey(44, actions);
    EXPECT_EQ(actions, std::vector<GameAction>{GameAction(99)});
    Press(SDL_SCANCODE_Z);
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetGameAction(99, 0));
    // The handler goes before the window it was given. TearDown calls KillInstance once more,
    // which has to work without an instance.
    CInputHandler::KillInstance();
    PYX::DestroyGameWindow(pWindow);
}

// Stands outside the fixture because SetUp would already have initialized the handler without
// exclusive mode.
TEST(InputHandlerSetUp, ExclusiveModeWithoutAWindowIsRefused)
{
    CInputHandler* pInput = CInputHandler::GetInstance();
    try {
        pInput->Initialize(nullptr, true);
        ADD_FAILURE() << "no exception";
    } catch (const CInputInitException& e) {
        EXPECT_STREQ(e.what(), "CInputHandler::InitKeyboard(): Failed to set keyboard cooperative level");
        EXPECT_STREQ(e.GetFile(), "InputHandler");
        // Message, file and line are compared as fixed values, so a change to any of them in the
        // handler has to be repeated here.
        EXPECT_EQ(e.GetLine(), 1065);
    }
    // A failed Initialize leaves the singleton in place, so it is removed here for the tests that
    // follow.
    CInputHandler::KillInstance();
}

}  // namespace
