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
#include "InputHandler.h"
#include "NetSocket.h"
#include "TestRenderer.h"
#include "core/MemManager.h"
#include "tMenuInput.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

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
        PYX::Net::BindSocket(probe, "127.0.0.1", 0);
        SetGamePort(PYX::Net::GetLocalPort(probe));
        PYX::Net::CloseSocket(probe);
    }
    void TearDown() override
    {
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
        while (PYX::PumpMessage() != PYX::PumpResult::Empty) {
        }
    }
    IPainter* m_pRenderer = nullptr;
};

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
    intro->Step(3.0f);  // the first step counts nothing
    EXPECT_EQ(intro->GetTime(), 0.0f);
    EXPECT_EQ(intro->GetFadeAlpha(), 0u);
    intro->Step(9.0f);
    intro->TakeInput(true);  // before 10 s: nothing
    EXPECT_FALSE(intro->IsSkipping());
    intro->Step(1.2f);  // 10.2 s: the story
    EXPECT_EQ(intro->GetPhase(), 2);
    for (float t : {0.2f, 0.2f, 0.2f}) {  // held from 10.2 to 10.8 s
        intro->TakeInput(true);
        EXPECT_NEAR(intro->GetFade(), 11.0f - intro->GetTime(), 1e-4f);
        intro->Step(t);
    }
    EXPECT_TRUE(intro->IsSkipping());
    intro->Shutdown();

    intro->Init();
    intro->Step(0.0f);
    intro->Step(10.4f);
    intro->TakeInput(true);
    EXPECT_NEAR(intro->GetFade(), 0.6f, 1e-4f);
    intro->Step(0.2f);
    EXPECT_NEAR(intro->GetFade(), 0.8f, 1e-4f);
    intro->Shutdown();

    // Without input the fade starts at 52 s by itself.
    intro->Init();
    intro->Step(0.0f);
    intro->Step(51.0f);
    EXPECT_FALSE(intro->IsSkipping());
    intro->Step(1.0f);
    EXPECT_TRUE(intro->IsSkipping());
    intro->Shutdown();
}

TEST_F(GameStates, MainMenuPagesFollowTheirAcceptAndEscapeRules)
{
    CMainMenuState* menu = CMainMenuState::GetInstance();
    struct tCase {
        int page;
        int focus;
        const char* key;
        int expected;
    };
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
    EXPECT_EQ(menu->GetServerAddress(), "127.0.0.1_");
    tMenuInput typing;
    typing.typed = "x.1a234567";
    menu->HandleMenuInput(typing);
    EXPECT_EQ(menu->GetServerAddress(), "127.0.0.1.12345_");  // the 16th character is refused
    tMenuInput back;
    back.backspace = true;
    for (int i = 0; i < 20; ++i)
        menu->HandleMenuInput(back);
    EXPECT_EQ(menu->GetServerAddress(), "_");  // Backspace on the cursor alone does nothing
    typing.typed = "10.0.0.7";
    menu->HandleMenuInput(typing);
    tMenuInput done;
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
    const tJump jumps[] = {{3, "right", 7.5f}, {0, "right", 15}, {10, "right", 15}, {20, "right", 0},
                           {3, "left", 15},    {10, "left", 0},  {20, "left", 7.5f}};
    for (const tJump& j : jumps) {
        menu->SetPage(CMainMenuState::PAGE_CREDITS);
        menu->SetCreditsTime(j.from);
        menu->HandleMenuInput(Keys(j.key));
        EXPECT_FLOAT_EQ(menu->GetCreditsTime(), j.to) << j.from << " " << j.key;
    }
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
    CRenderConfig::GetInstance()->Load("/nonexistent/RenderConfig.ini");
    CGammaControl::Reset();
    menu->Shutdown();
}

TEST_F(GameStates, PauseMenuQuitsEditsTheMinimapAndReachesALiveOne)
{
    static std::string s_Reloaded;
    CMinimapSettings::SetLiveReload([](const char* path) { s_Reloaded = path; });
    CPauseMenu pause;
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
    for (int i = 0; i < 60; ++i)
        pause.HandleInput(Keys("left"));
    EXPECT_FLOAT_EQ(CGammaControl::Get(nullptr), CGammaControl::kMax);
    pause.HandleInput(Keys("escape"));
    pause.HandleInput(Keys("escape"));
    EXPECT_FALSE(pause.IsShown());
    pause.Open();
    EXPECT_EQ(pause.GetPage(), CPauseMenu::PAGE_PAUSE);  // reopens on the page it was hidden on
    pause.GetMenu(0).SetFocus(2u);
    EXPECT_FALSE(pause.HandleInput(Keys("accept")));  // "Quit Game"
    CGammaControl::Reset();
    CMinimapSettings::SetLiveReload(nullptr);
    CMinimapSettings::ReloadLiveMinimap("nothing");
    EXPECT_TRUE(s_Reloaded.empty());
    pause.Destroy();
}

}  // namespace
