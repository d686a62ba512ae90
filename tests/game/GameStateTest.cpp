// The intro's timeline, the main menu's page rules and the pause menu, on the real
// renderer with the game's data tree.

#include <gtest/gtest.h>

#include "CApplication.h"
#include "CClientGameState.h"
#include "CGammaControl.h"
#include "CHostGameState.h"
#include "CIntroState.h"
#include "CMainMenuState.h"
#include "CMinimapSettings.h"
#include "CPauseMenu.h"
#include "CRenderConfig.h"
#include "CResourceManager.h"
#include "CSinglePlayerState.h"
#include "CSoundManager.h"
#include "CTimer.h"
#include "GamePort.h"
#include "GameWindow.h"
#include "CLevelSettings.h"
#include "InputHandler.h"
#include "NetSocket.h"
#include "TestRenderer.h"
#include "../input/InputTestSupport.h"
#include "core/MemManager.h"
#include "tMenuInput.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Drives the intro, the main menu and the pause menu by calling their step and input methods
// directly, so time and keys come from the test and not from a clock or a user. SetUp opens the
// renderer and the managers the states rely on; each test then gets a state instance, calls Init,
// feeds it input and checks page, focus or value before Shutdown. The states are singletons, so
// TearDown deletes them and then closes the managers, roughly in the reverse of the opening order.
// Some settings, such as gamma and the render configuration, outlive a state, and the tests that
// change them put them back.
class GameStates : public testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(320, 240);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        CSoundManager::GetInstance()->Init();
        CInputHandler::GetInstance()->Initialize(nullptr, false);
        CTimer::GetInstance();
        // "New Game" and "Net Host" start a game: on a port of its own, so suites run side by side.
        PYX::Net::tSocket probe = PYX::Net::CreateDatagramSocket();
        // Binding to port 0 lets the system choose a free port. It is read back for the game and
        // the probe is closed, since the game has to bind that port itself.
        PYX::Net::BindSocket(probe, "127.0.0.1", 0);
        SetGamePort(PYX::Net::GetLocalPort(probe));
        PYX::Net::CloseSocket(probe);
    }
    void TearDown() override
    {
        // The states go before the managers because freeing them gives back what they took from
        // those. The renderer closes last, after the resource manager.
        CSinglePlayerState::DeleteInstance();
        CHostGameState::DeleteInstance();
        CClientGameState::DeleteInstance();
        CIntroState::DeleteInstance();
        CMainMenuState::DeleteInstance();
        CApplication::DestroyInstance();
        CInputHandler::KillInstance();
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
        // Everything the states made went back to the memory manager.
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), 0u);
        // Empties the message queue, including a quit message a test may have left, so the next
        // test does not find it.
        while (PYX::PumpMessage() != PYX::PumpResult::Empty) {
        }
    }
    IPainter* m_pRenderer = nullptr;
};

// Builds the input of one frame with a single key pressed. A name that matches none of the fields
// gives an input with nothing pressed.
tMenuInput Keys(const std::string& which)
{
    tMenuInput in;
    in.up = which == "up";
    in.down = which == "down";
    in.left = which == "left";
    in.right = which == "right";
    in.accept = which == "accept";
    in.escape = which == "escape";
    in.pause = which == "pause";
    return in;
}

TEST_F(GameStates, IntroTimelineFollowsItsInput)
{
    CIntroState* intro = CIntroState::GetInstance();
    intro->Init();
    // A long delay before the first frame must not move the timeline, so the 3 seconds are dropped
    // and the 9 that follow bring the time to 9.0.
    intro->Step(3.0f);  // the first step counts nothing
    EXPECT_EQ(intro->GetTime(), 0.0f);
    EXPECT_EQ(intro->GetFadeAlpha(), 0u);
    intro->Step(9.0f);
    intro->TakeInput(true);  // before 10 s: nothing
    EXPECT_FALSE(intro->IsSkipping());
    intro->Step(1.2f);  // 10.2 s: the story
    EXPECT_EQ(intro->GetPhase(), 2);
    // While the key is held the fade falls as the time nears 11 s: 0.8 at 10.2 s, 0.6 at 10.4 s
    // and 0.4 at 10.6 s. The input is taken before each step, so the check uses the time before
    // that step.
    for (float t : {0.2f, 0.2f, 0.2f}) {  // held from 10.2 to 10.8 s
        intro->TakeInput(true);
        EXPECT_NEAR(intro->GetFade(), 11.0f - intro->GetTime(), 1e-4f);
        intro->Step(t);
    }
    EXPECT_TRUE(intro->IsSkipping());
    intro->Shutdown();

    intro->Init();
    // Uses up the first step, which is not counted, so that the next one brings the time to
    // exactly 10.4 s.
    intro->Step(0.0f);
    intro->Step(10.4f);
    intro->TakeInput(true);
    EXPECT_NEAR(intro->GetFade(), 0.6f, 1e-4f);
    intro->Step(0.2f);
    // No input came before this step, so the fade climbs back by the step's length, from 0.6 to
    // 0.8, where a held key would have brought it down to 0.4.
    EXPECT_NEAR(intro->GetFade(), 0.8f, 1e-4f);
    intro->Shutdown();

    // Without input the fade starts at 52 s by itself.
    intro->Init();
    intro->Step(0.0f);
    intro->Step(51.0f);
    // At 51 s the intro still runs; the one second added next reaches the limit of 52 s.
    EXPECT_FALSE(intro->IsSkipping());
    intro->Step(1.0f);
    EXPECT_TRUE(intro->IsSkipping());
    intro->Shutdown();
}

TEST_F(GameStates, MainMenuPagesFollowTheirAcceptAndEscapeRules)
{
    CMainMenuState* menu = CMainMenuState::GetInstance();
    // A page and the focused element on it, the key pressed there, and the page that must be shown
    // afterwards.
    struct tCase {
        int page;
        int focus;
        const char* key;
        int expected;
    };
    // Elements without a page of their own leave the page as it is, as with Accept on element 0 of
    // page 1. Escape goes to the parent page whatever has the focus, so those rows use focus 0.
    const tCase cases[] = {
        {0, 0, "accept", 1},  {1, 1, "accept", 2},  {1, 2, "accept", 3},  {1, 3, "accept", 13},
        {1, 4, "accept", 12}, {1, 0, "accept", 1},  {1, 0, "escape", 0},  {2, 1, "accept", 11},
        {2, 2, "accept", 1},  {2, 0, "escape", 1},  {3, 2, "accept", 15}, {3, 3, "accept", 4},
        {3, 6, "accept", 1},  {3, 0, "escape", 1},  {4, 0, "accept", 5},  {4, 1, "accept", 8},
        {4, 2, "accept", 3},  {4, 0, "escape", 3},  {5, 4, "accept", 4},  {5, 0, "accept", 6},
        {5, 0, "escape", 4},  {6, 18, "accept", 5}, {6, 0, "accept", 7},  {6, 0, "escape", 5},
        {8, 0, "escape", 4},  {9, 9, "accept", 8},  {9, 0, "escape", 8},  {11, 2, "accept", 2},
        {11, 0, "escape", 2}, {12, 0, "accept", 1}, {12, 0, "escape", 1}, {13, 0, "accept", 1},
        {13, 0, "escape", 1}, {14, 0, "escape", 3}, {15, 4, "accept", 3}, {15, 0, "escape", 3},
    };
    for (int entry = 0; entry < 2; ++entry) {  // a second entry rebuilds everything afresh
        menu->Init();
        for (const tCase& c : cases) {
            // Each case sets its own page and focus, so the rows do not depend on where the one
            // before ended.
            menu->SetPage(c.page);
            ASSERT_TRUE(menu->GetMenu(c.page).SetFocus(static_cast<unsigned>(c.focus)));
            menu->HandleMenuInput(Keys(c.key));
            EXPECT_EQ(menu->GetPage(), c.expected) << "page " << c.page << " focus " << c.focus << " " << c.key;
        }
        menu->Shutdown();
    }
    menu->Init();
    menu->SetPage(0);
    menu->HandleMenuInput(Keys("escape"));  // Escape on the title quits
    PYX::PumpResult result = PYX::PumpMessage();
    // Other messages may be queued before the quit message. The loop passes over them and stops at
    // Quit, or at Empty, which fails the check below.
    while (result == PYX::PumpResult::Dispatched)
        result = PYX::PumpMessage();
    EXPECT_EQ(result, PYX::PumpResult::Quit);
    menu->Shutdown();
}

TEST_F(GameStates, AddressFieldTakesDigitsAndDotsUpToFifteen)
{
    CMainMenuState* menu = CMainMenuState::GetInstance();
    menu->Init();
    menu->SetPage(CMainMenuState::PAGE_ADDRESS);
    menu->GetMenu(CMainMenuState::PAGE_ADDRESS).SetFocus(0u);
    menu->HandleMenuInput(Keys("accept"));
    ASSERT_TRUE(menu->IsEditingAddress());
    // The underscore is the cursor shown while editing. It is part of the returned text but does
    // not count towards the fifteen characters.
    EXPECT_EQ(menu->GetServerAddress(), "127.0.0.1_");
    tMenuInput typing;
    typing.typed = "x.1a234567";
    menu->HandleMenuInput(typing);
    EXPECT_EQ(menu->GetServerAddress(), "127.0.0.1.12345_");  // the 16th character is refused
    tMenuInput back;
    back.backspace = true;
    // Twenty presses are more than the fifteen characters present, so the last five meet an empty
    // field and must leave the cursor alone.
    for (int i = 0; i < 20; ++i)
        menu->HandleMenuInput(back);
    EXPECT_EQ(menu->GetServerAddress(), "_");  // Backspace on the cursor alone does nothing
    typing.typed = "10.0.0.7";
    menu->HandleMenuInput(typing);
    tMenuInput done;
    // Both flags are set for the one key press. It has to end the editing and must not count as a
    // second Accept that would open the field again.
    done.returnKey = done.accept = true;
    menu->HandleMenuInput(done);
    EXPECT_FALSE(menu->IsEditingAddress());
    menu->HandleMenuInput(Keys("escape"));
    EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_NETWORK);
    menu->Shutdown();
    menu->Init();
    EXPECT_EQ(menu->GetServerAddress(), "10.0.0.7");  // kept between visits
    menu->Shutdown();
}

TEST_F(GameStates, CreditsRunOutAndJumpBetweenScreens)
{
    CMainMenuState* menu = CMainMenuState::GetInstance();
    menu->Init();
    struct tJump {
        float from;
        const char* key;
        float to;
    };
    // The screens start at 0, 7.5 and 15 s, and the jumps wrap at both ends: Right from 20 gives 0
    // and Left from 3 gives 15. A time of exactly 0 is a case of its own, where Right goes to 15.
    const tJump jumps[] = {{3, "right", 7.5f}, {0, "right", 15}, {10, "right", 15}, {20, "right", 0},
                           {3, "left", 15},    {10, "left", 0},  {20, "left", 7.5f}};
    for (const tJump& j : jumps) {
        menu->SetPage(CMainMenuState::PAGE_CREDITS);
        menu->SetCreditsTime(j.from);
        menu->HandleMenuInput(Keys(j.key));
        EXPECT_FLOAT_EQ(menu->GetCreditsTime(), j.to) << j.from << " " << j.key;
    }
    // 22.4 s is still inside the credits. The step of 6 s then brings 28.4, beyond the end, and
    // the time goes back to 0 for the next visit.
    menu->SetCreditsTime(22.0f);
    menu->AdvanceCredits(0.4f);
    EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_CREDITS);
    menu->AdvanceCredits(6.0f);  // a long frame past 27.5 s still ends the credits
    EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_MAIN);
    EXPECT_EQ(menu->GetCreditsTime(), 0.0f);
    menu->Shutdown();
}

TEST_F(GameStates, SettingsPagesKeepTheirBounds)
{
    CMainMenuState* menu = CMainMenuState::GetInstance();
    menu->Init();
    menu->SetPage(CMainMenuState::PAGE_OPTIONS);
    menu->GetMenu(CMainMenuState::PAGE_OPTIONS).SetFocus(1u);
    // A step is 0.04, so 25 presses cover the whole range from 0 to 1 and thirty run into the
    // bound from any start. The single Left then gives 0.96, which shows that the extra presses
    // were not stored up.
    for (int i = 0; i < 30; ++i)
        menu->HandleMenuInput(Keys("right"));
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance()->GetMusicVolume(), 1.0f);
    menu->HandleMenuInput(Keys("left"));
    EXPECT_NEAR(CSoundManager::GetInstance()->GetMusicVolume(), 0.96f, 1e-5f);

    // Gamma moves even without a display ramp, and Left raises it.
    CGammaControl::Reset();
    menu->SetPage(CMainMenuState::PAGE_RENDER);
    menu->GetMenu(CMainMenuState::PAGE_RENDER).SetFocus(1u);
    const float before = CGammaControl::Get(m_pRenderer);
    // The first press shows the direction and the step of 0.05. The sixty that follow move far
    // enough the other way to meet the lower bound.
    menu->HandleMenuInput(Keys("left"));
    EXPECT_NEAR(CGammaControl::Get(m_pRenderer), before + 0.05f, 1e-5f);
    for (int i = 0; i < 60; ++i)
        menu->HandleMenuInput(Keys("right"));
    EXPECT_FLOAT_EQ(CGammaControl::Get(m_pRenderer), CGammaControl::kMin);

    // A width of 1152 shows "Other"; Right then gives 640x480 and Left 1600x1200.
    menu->GetMenu(CMainMenuState::PAGE_RENDER).SetFocus(0u);
    const std::string path = testing::TempDir() + "murkhaven_other_" + std::to_string(getpid()) + ".ini";
    std::ofstream(path) << "Width=1152\nHeight=864\n";
    for (const char* key : {"right", "left"}) {
        // Choosing a size changes the configuration, so the file is loaded again for the second
        // key. The menu takes the size in when it is built, hence the Shutdown and Init after it.
        CRenderConfig::GetInstance()->Load(path.c_str());
        menu->Shutdown();
        menu->Init();
        EXPECT_STREQ(menu->GetSizeName(), "Other");
        menu->SetPage(CMainMenuState::PAGE_RENDER);
        menu->GetMenu(CMainMenuState::PAGE_RENDER).SetFocus(0u);
        menu->HandleMenuInput(Keys(key));
        EXPECT_STREQ(menu->GetSizeName(), std::string(key) == "right" ? "640x480" : "1600x1200");
    }
    std::remove(path.c_str());
    // Puts the defaults back for later tests, since the configuration is a singleton that TearDown
    // does not delete.
    CRenderConfig::GetInstance()->Load("/nonexistent/RenderConfig.ini");
    CGammaControl::Reset();
    menu->Shutdown();
}

TEST_F(GameStates, PauseMenuQuitsEditsTheMinimapAndReachesALiveOne)
{
    static std::string s_Reloaded;
    // The handler captures nothing, so the path it receives goes into a static string.
    CMinimapSettings::SetLiveReload([](const char* path) { s_Reloaded = path; });
    CPauseMenu pause;
    // Creating the menu a second time without destroying it must rebuild the pages, not add to
    // them, so the element counts stay at 3, 5 and 6.
    for (int entry = 0; entry < 2; ++entry) {
        ASSERT_TRUE(pause.Create());
        EXPECT_EQ(pause.GetMenu(0).GetNumElements(), 3u);
        EXPECT_EQ(pause.GetMenu(1).GetNumElements(), 5u);
        EXPECT_EQ(pause.GetMenu(2).GetNumElements(), 6u);
    }
    pause.Open();
    EXPECT_TRUE(pause.HandleInput(Keys("down")));
    EXPECT_TRUE(pause.HandleInput(Keys("accept")));  // "Options"
    EXPECT_EQ(pause.GetPage(), CPauseMenu::PAGE_OPTIONS);
    CGammaControl::Reset();
    pause.GetMenu(1).SetFocus(2u);  // "Video Gamma"
    // On this page Left raises the gamma, and sixty presses are enough to reach the upper bound.
    for (int i = 0; i < 60; ++i)
        pause.HandleInput(Keys("left"));
    EXPECT_FLOAT_EQ(CGammaControl::Get(nullptr), CGammaControl::kMax);
    // The first Escape goes from the options back to the pause page and the second hides the menu.
    pause.HandleInput(Keys("escape"));
    pause.HandleInput(Keys("escape"));
    EXPECT_FALSE(pause.IsShown());
    pause.Open();
    EXPECT_EQ(pause.GetPage(), CPauseMenu::PAGE_PAUSE);  // reopens on the page it was hidden on
    pause.GetMenu(0).SetFocus(2u);
    // HandleInput returns false for the choice to quit the game, where the earlier calls that kept
    // the game going returned true.
    EXPECT_FALSE(pause.HandleInput(Keys("accept")));  // "Quit Game"
    CGammaControl::Reset();
    CMinimapSettings::SetLiveReload(nullptr);
    // With the handler taken away the call must do nothing. The string is still empty, which also
    // shows that no step of this test reached the handler while it was set.
    CMinimapSettings::ReloadLiveMinimap("nothing");
    EXPECT_TRUE(s_Reloaded.empty());
    pause.Destroy();
}

TEST_F(GameStates, IntroSkipsOnAKeyTappedBetweenTwoFrames)
{
    CIntroState* intro = CIntroState::GetInstance();
    intro->Init();
    intro->Step(0.0f);
    intro->Step(10.5f);
    // Down and up again before the frame reads: the key is held at no read.
    FeedKey(SDL_SCANCODE_SPACE, true, 1);
    FeedKey(SDL_SCANCODE_SPACE, false, 2);
    intro->HandleInput();
    // No key is down at this point, so the skip can only have come from the recorded press.
    EXPECT_EQ(CInputHandler::GetInstance()->GetKeyEvent(), 0);
    EXPECT_TRUE(intro->IsSkipping());
    intro->Shutdown();
}

TEST_F(GameStates, HelpPagesFollowTheirNavigationRules)
{
    CMainMenuState* state = CMainMenuState::GetInstance();
    state->Init();
    // The return value tells whether the help took the input. It is false here because no help is
    // open, and true for the cases below, even for a key that closes the help.
    EXPECT_FALSE(state->HandleHelpInput(Keys("right")));  // no set shown: not taken
    struct tCase {
        bool shop;
        int page;
        unsigned focus;  // 0 "Next", 1 "Quit Help"
        const char* key;
        bool shown;
        int expectedPage;
        unsigned expectedFocus;
    };
    // The game help covers pages 0 to 6 and the shop help 7 to 12, and each wraps within its own
    // range. Accept on "Next" at the last page also moves the focus to "Quit Help", while Right
    // wraps without touching it. Leaving by Escape keeps the page number, but "Quit Help" sets it
    // to 0 for either set.
    const tCase cases[] = {
        {false, 3, 0, "escape", false, 3, 0}, {false, 3, 0, "pause", false, 3, 0},
        {false, 0, 0, "left", true, 6, 0},    {false, 6, 0, "right", true, 0, 0},
        {false, 2, 0, "right", true, 3, 0},   {true, 7, 0, "left", true, 12, 0},
        {true, 12, 0, "right", true, 7, 0},   {false, 4, 0, "accept", true, 5, 0},
        {false, 6, 0, "accept", true, 0, 1},  {true, 12, 0, "accept", true, 7, 1},
        {false, 4, 1, "accept", false, 0, 1}, {true, 9, 1, "accept", false, 0, 1},
        {false, 2, 0, "down", true, 2, 1},    {false, 2, 1, "up", true, 2, 0},
    };
    for (const tCase& c : cases) {
        // Closes whatever the case before left open. One Escape closes one set, so the loop runs
        // until both are gone.
        while (state->IsGameHelpShown() || state->IsShopHelpShown())
            state->HandleHelpInput(Keys("escape"));
        c.shop ? state->ShowShopHelp(c.page) : state->ShowGameHelp(c.page);
        // The focus is kept from the case before. Up brings it to "Next" from either element, as
        // it does not wrap at the top, and Down then reaches "Quit Help" where the case needs it.
        state->HandleHelpInput(Keys("up"));
        if (c.focus == 1)
            state->HandleHelpInput(Keys("down"));
        EXPECT_TRUE(state->HandleHelpInput(Keys(c.key)));
        const std::string where = std::string(c.shop ? "shop " : "game ") + std::to_string(c.page) + " " + c.key;
        EXPECT_EQ(c.shop ? state->IsShopHelpShown() : state->IsGameHelpShown(), c.shown) << where;
        EXPECT_EQ(state->GetHelpPage(), c.expectedPage) << where;
        EXPECT_EQ(state->GetHelpMenu(c.shop).GetSelectionIndex(), c.expectedFocus) << where;
    }
    tMenuInput f1;
    f1.f1 = true;
    state->ShowGameHelp(5);
    // F1 closes the help as Escape does, and the page stays at 5.
    state->HandleHelpInput(f1);
    EXPECT_FALSE(state->IsGameHelpShown());
    EXPECT_EQ(state->GetHelpPage(), 5);
    // With both sets shown the shop help takes the input.
    state->ShowGameHelp(2);
    state->ShowShopHelp(12);
    // Right on page 12 wraps to 7, the first shop page, which shows that the shop help handled it.
    // The game help on page 2 would have gone to 3.
    state->HandleHelpInput(Keys("right"));
    EXPECT_EQ(state->GetHelpPage(), 7);
    EXPECT_TRUE(state->IsGameHelpShown());
    state->Shutdown();
}

TEST_F(GameStates, SharedLevelLivesUntilItsSecondHolderReleasesIt)
{
    IGameState* state = CMainMenuState::GetInstance();
    // -1 and 4 are out of range and must give null like an empty slot, without reading outside the
    // array.
    for (int slot : {-1, 0, 2, 3, 4})
        EXPECT_EQ(state->GetCharacter(slot), nullptr) << slot;  // no character made yet
    CLevelSettings* server = state->AcquireLevel(1234, 4);
    ASSERT_NE(server, nullptr);
    // The second call makes no new level: it returns the same pointer and raises the count to 2,
    // so each caller owes one release.
    EXPECT_EQ(state->AcquireLevel(1234, 4), server);  // the local client shares it
    EXPECT_EQ(state->GetLevelRefs(), 2);
    state->ReleaseLevel();
    EXPECT_EQ(state->GetLevelSettings(), server);
    state->ReleaseLevel();
    EXPECT_EQ(state->GetLevelSettings(), nullptr);
    state->ReleaseLevel();  // one release too many leaves the count at 0
    EXPECT_EQ(state->GetLevelRefs(), 0);
    ASSERT_NE(state->AcquireLevel(99, 3), nullptr);
    // Had the extra release taken the count to -1, this acquire would bring it only to 0 and the
    // level would look unheld.
    EXPECT_EQ(state->GetLevelRefs(), 1);
    state->ReleaseLevel();
    EXPECT_EQ(state->GetLevelSettings(), nullptr);
}

// Page 6's elements follow the labels: Up, Down, Left, Right, Skill 1 to 4, Accept, ...
constexpr unsigned kEntryUp = 0;
constexpr unsigned kEntrySkill1 = 4;
// The element that restores the default keys. The one after it, 18, leads back to the choice of
// player, as the page table above checks.
constexpr unsigned kEntryUseDefaults = 17;
constexpr unsigned char kKeyW = 0x11;

// Through the page rules: the player on page 5, the action on page 6, then page 7.
void OpenKeyCapture(CMainMenuState* menu, unsigned player, unsigned entry)
{
    menu->SetPage(CMainMenuState::PAGE_KEY_PLAYER);
    menu->GetMenu(CMainMenuState::PAGE_KEY_PLAYER).SetFocus(player);
    menu->HandleMenuInput(Keys("accept"));
    menu->GetMenu(CMainMenuState::PAGE_KEY_LIST).SetFocus(entry);
    menu->HandleMenuInput(Keys("accept"));
    // A failed ASSERT returns from this helper only, not from the test that called it, so the
    // caller's own checks still run.
    ASSERT_EQ(menu->GetPage(), CMainMenuState::PAGE_KEY_CAPTURE);
}

std::vector<GameAction> KeyActions(int key)
{
    // Collects the actions of all players bound to one key. The list is empty when the key has
    // none.
    std::vector<GameAction> actions;
    CInputHandler::GetInstance()->GetMappedGameActionsFromKey(key, actions);
    return actions;
}

TEST_F(GameStates, KeyCaptureMovesAKeyBetweenPlayersAndWaitsForRelease)
{
    CMainMenuState* menu = CMainMenuState::GetInstance();
    menu->Init();
    ASSERT_STREQ(menu->GetKeyName(0, ACTIONCODE_UP), "W");

    // Return still held from opening the page is not bound.
    OpenKeyCapture(menu, 1, kEntryUp);
    // The capture starts out waiting for every key to be up, so this Return is ignored and keeps
    // its own action.
    menu->CaptureKey(KEY_RETURN);
    EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_KEY_CAPTURE);
    EXPECT_EQ(KeyActions(KEY_RETURN), (std::vector<GameAction>{MakeGameAction(0, ACTIONCODE_CONFIRM)}));
    // A key code of 0 means that nothing is held. Only after it does the next key count, and here
    // W is taken and the list page returns.
    menu->CaptureKey(0);
    menu->CaptureKey(kKeyW);
    EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_KEY_LIST);
    EXPECT_STREQ(menu->GetKeyName(1, ACTIONCODE_UP), "W");
    EXPECT_STREQ(menu->GetKeyName(0, ACTIONCODE_UP), "");  // the first player lost it
    // A key serves one action at a time, so binding W to the second player takes it from the
    // first.
    EXPECT_EQ(KeyActions(kKeyW), (std::vector<GameAction>{MakeGameAction(1, ACTIONCODE_UP)}));

    // Escape can be bound; it then carries only the new action, and the key that held
    // that action before loses it.
    const int oldSkillKey = 0x17;
    ASSERT_STREQ(menu->GetKeyName(0, 7), "I");
    OpenKeyCapture(menu, 0, kEntrySkill1);
    menu->CaptureKey(KEY_ESCAPE);  // still waiting for the last capture's key to go up
    menu->CaptureKey(0);
    menu->CaptureKey(KEY_ESCAPE);
    // Taking Escape for the new action removes its cancel action, and since an action has one key,
    // the key that carried Skill 1 ends up with nothing.
    EXPECT_EQ(KeyActions(KEY_ESCAPE), (std::vector<GameAction>{MakeGameAction(0, 7)}));
    EXPECT_TRUE(KeyActions(oldSkillKey).empty());
    EXPECT_STREQ(menu->GetKeyName(0, 7), "Escape");
    EXPECT_STREQ(menu->GetKeyName(0, ACTIONCODE_CANCEL), "");

    // "Use Defaults" leaves every player but the first without keys.
    menu->SetPage(CMainMenuState::PAGE_KEY_LIST);
    menu->GetMenu(CMainMenuState::PAGE_KEY_LIST).SetFocus(kEntryUseDefaults);
    menu->HandleMenuInput(Keys("accept"));
    // The first player gets back both W and Escape, which the two captures above had taken.
    EXPECT_STREQ(menu->GetKeyName(0, ACTIONCODE_UP), "W");
    EXPECT_STREQ(menu->GetKeyName(0, ACTIONCODE_CANCEL), "Escape");
    for (int player = 1; player < 4; ++player) {
        for (int code = 1; code < CMainMenuState::kCodes; ++code)
            EXPECT_STREQ(menu->GetKeyName(player, code), "") << player << " " << code;
    }
    menu->Shutdown();
}

TEST_F(GameStates, ButtonCaptureKeepsEachActionOnOneButtonOfAJoystick)
{
    CVirtualPad pad(0x1111, 0x0003);  // a model the default file does not list
    ASSERT_TRUE(pad.IsAttached());
    CInputHandler* input = CInputHandler::GetInstance();
    // SetUp initialised the input handler before this pad existed, so it has to look for devices
    // again.
    input->Initialize(nullptr, false);
    CMainMenuState* menu = CMainMenuState::GetInstance();
    menu->Init();
    ASSERT_STREQ(menu->GetJoyName(0, 0), "Button 0");  // Skill 1 by default
    ASSERT_STREQ(menu->GetJoyName(0, 6), "Button 0");  // Accept by default
    // Runs one whole capture for a slot of the joystick list: open the page, press the button, let
    // the menu read it, then release. The last read makes the release known, so the next capture
    // does not begin with the button held.
    const auto capture = [&](unsigned slot, int button) {
        menu->SetPage(CMainMenuState::PAGE_JOY_LIST);
        menu->GetMenu(CMainMenuState::PAGE_JOY_LIST).SetFocus(slot);
        menu->HandleMenuInput(Keys("accept"));
        EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_JOY_CAPTURE);
        pad.SetButton(button, true);
        menu->HandleInput();
        pad.SetButton(button, false);
        input->ReadDevices();
    };
    menu->SetPage(CMainMenuState::PAGE_INPUT);
    menu->GetMenu(CMainMenuState::PAGE_INPUT).SetFocus(1u);  // "Configure Joystick"
    menu->HandleMenuInput(Keys("accept"));
    ASSERT_EQ(menu->GetPlayer(), 0);

    capture(0, 3);  // Skill 1 onto button 3: it leaves button 0
    EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_JOY_LIST);
    EXPECT_STREQ(menu->GetJoyName(0, 0), "Button 3");
    std::vector<GameAction> actions;
    input->GetMappedGameActionsFromJoy(0, 0, actions);
    // Skill 1 and Accept shared button 0. Only the captured action moves, so Accept stays behind.
    EXPECT_EQ(actions, (std::vector<GameAction>{MakeGameAction(0, ACTIONCODE_CONFIRM)}));
    capture(6, 3);  // then Accept onto the same button: it carries both
    input->GetMappedGameActionsFromJoy(0, 3, actions);
    // Unlike a key, a button can hold several actions: the one it had by default, Skill 1 from the
    // capture before and now Accept. The comparison also fixes their order.
    EXPECT_EQ(actions, (std::vector<GameAction>{MakeGameAction(0, 10), MakeGameAction(0, 7),
                                                MakeGameAction(0, ACTIONCODE_CONFIRM)}));
    EXPECT_STREQ(menu->GetJoyName(0, 6), "Button 3");
    input->GetMappedGameActionsFromJoy(0, 0, actions);
    // Both actions have now left button 0. The query clears the vector first, so nothing remains
    // from the call before.
    EXPECT_TRUE(actions.empty());

    // The second player's joystick is not connected: the capture waits for Escape.
    menu->SetPage(CMainMenuState::PAGE_JOY_PLAYER);
    menu->HandleMenuInput(Keys("down"));
    ASSERT_EQ(menu->GetPlayer(), 1);
    menu->HandleMenuInput(Keys("accept"));
    // The press comes from the first player's pad, which must not answer for the second player, so
    // the page stays open.
    capture(0, 5);
    EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_JOY_CAPTURE);
    // Escape on the keyboard is the way out of a capture whose joystick cannot deliver a button.
    FeedKey(SDL_SCANCODE_ESCAPE, true, 10);
    menu->HandleInput();
    EXPECT_EQ(menu->GetPage(), CMainMenuState::PAGE_JOY_LIST);
    menu->Shutdown();
    // Done while the pad still exists, since its destructor runs only when the test returns.
    input->Shutdown();
}
// One pixel of the 320x240 test window at a point of the menus' 0..100 space.
std::vector<uint8_t> PixelAt(float x, float y)
{
    std::vector<uint8_t> rgba;
    // The factors are 320/100 and 240/100, so the point (50, 65) reads pixel (160, 156). The
    // OpenTestRenderer size in SetUp and these factors must change together.
    EXPECT_TRUE(PYX::ReadFramePixels(static_cast<int>(x * 3.2f), static_cast<int>(y * 2.4f), 1, 1, rgba));
    return rgba;
}

TEST_F(GameStates, ScreenShowsTheLogoAndTheOptionsPageTwoKnobs)
{
    CMainMenuState* menu = CMainMenuState::GetInstance();
    menu->Init();
    menu->SetPage(CMainMenuState::PAGE_TITLE);
    menu->DrawFrame();
    const std::vector<uint8_t> logo = PixelAt(50, 65);
    // Takes the brightest of red, green and blue and leaves out alpha, which could be high on a
    // black pixel too.
    EXPECT_GT(std::max({logo[0], logo[1], logo[2]}), 40) << "the logo's middle is black";

    // Both volumes are full: each knob's middle sits at x 84, one above the other, with
    // the backdrop showing between them. The main page draws the same backdrop there.
    const float points[3] = {31.45f, 28.95f, 26.45f};
    std::vector<uint8_t> bare[3], options[3];
    // This page is drawn first to get the backdrop alone at the three points. A knob then shows as
    // a difference from it, and the gap as an equal pixel.
    menu->SetPage(CMainMenuState::PAGE_MAIN);
    menu->DrawFrame();
    for (int i = 0; i < 3; ++i)
        bare[i] = PixelAt(84, points[i]);
    menu->SetPage(CMainMenuState::PAGE_OPTIONS);
    menu->DrawFrame();
    for (int i = 0; i < 3; ++i)
        options[i] = PixelAt(84, points[i]);
    EXPECT_NE(options[0], bare[0]) << "no upper knob";
    EXPECT_EQ(options[1], bare[1]) << "the knobs run into each other";
    EXPECT_NE(options[2], bare[2]) << "no lower knob";
    menu->Shutdown();
}

}  // namespace
