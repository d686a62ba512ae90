// The shop inside a running single-player game: two local players ready up in the
// lobby, level 1 is played to its end, both shop screens step through the shop on
// their own connections, and level 2 starts with both players.

#include "../playstates/PlayTestSupport.h"

#include "../gamenet/GameNetHarness.h"
#include "CCharacterServer.h"
#include "CLevelSubState.h"
#include "CLobbySubState.h"
#include "CServerLevelState.h"
#include "CServerShopState.h"
#include "CShopSubState.h"
#include "CSinglePlayerState.h"
#include "ServerStage.h"

#include <chrono>
#include <functional>

namespace {

using namespace playtest;

// Runs the whole application frame by frame, with the server states and the client's sub-states in
// one process, so a test can look at both sides.
class ShopProgram : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        // A free port keeps this run from clashing with another server on the machine.
        SetGamePort(gamenet::PickFreePort());
    }
    void TearDown() override
    {
        // The game state goes before the services it runs on are torn down; the two globals would
        // otherwise carry over into the next test.
        CSinglePlayerState::DeleteInstance();
        GameMode = 0;
        ServerStage = SERVER_STAGE_LOBBY;
        Services::TearDown();
    }
    // Frames of the game until the condition holds; levels take a while to build.
    static bool Frames(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // The condition is tested first, so one that already holds runs no frame. The time limit
        // is looked at only between frames.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            CApplication::GetInstance()->Frame();
        }
        return true;
    }
    // One press of a local player on the shop screen, a repeat period after the last.
    void Press(CShopSubState* shop, int local, int flags)
    {
        // Time is passed in and not waited for: adding 0.4 makes the press count as a new one.
        m_fNow += 0.4f;
        shop->HandleInputAt(m_pState->GetClient(local), flags, m_fNow, false);
        // These frames let the press reach the server and the answer come back before the next
        // press.
        for (int i = 0; i < 3; ++i)
            CApplication::GetInstance()->Frame();
    }

    CSinglePlayerState* m_pState = nullptr;
    float m_fNow = 0.0f;
};

TEST_F(ShopProgram, TwoLocalPlayersGoFromLevelOneThroughTheShopToLevelTwo)
{
    m_pState = CSinglePlayerState::GetInstance();
    CApplication::GetInstance()->ChangeState(m_pState);
    ASSERT_TRUE(Frames([] { return CLobbySubState::Peek() != nullptr && CLobbySubState::Peek()->IsAcceptingInput(); }));
    tPlayInput join;
    join.join[1] = true;
    m_pState->Route(join);
    ASSERT_TRUE(m_pState->IsActive(1));
    CLobbySubState* lobby = CLobbySubState::Peek();
    ASSERT_TRUE(Frames([&] { return lobby->GetPlayers().size() >= 2 && lobby->GetPlayers()[1].m_nActive != 0; }));
    // Starts a second ahead of the timer, so the presses lie later than the input times so far.
    m_fNow = CTimer::GetInstance()->GetAtomicTime() + 1.0f;
    for (int local = 0; local < 2; ++local) {
        // Each player accepts twice, 0.4 apart, to become ready.
        lobby->HandleInputAt(m_pState->GetClient(local), CLobbySubState::kFlagAccept, m_fNow);
        lobby->HandleInputAt(m_pState->GetClient(local), CLobbySubState::kFlagAccept, m_fNow + 0.4f);
    }
    ASSERT_TRUE(Frames([] { return CServerLevelState::Peek() != nullptr && CServerLevelState::Peek()->IsRunning(); }));
    ASSERT_NE(m_pState->GetServerCharacters()[0], nullptr);
    ASSERT_NE(m_pState->GetServerCharacters()[1], nullptr);
    EXPECT_EQ(m_pState->GetLevelNumber(), 1);

    CServerLevelState::Peek()->CompleteLevel();
    // Waits until the second panel has entries as well, since presses on a screen that is still
    // loading would come too early.
    ASSERT_TRUE(Frames([&] {
        CShopSubState* shop = CShopSubState::Peek();
        return shop != nullptr && m_pState->GetSubState() == shop && !shop->IsLoading() &&
               shop->GetPanel(1).m_List.GetPage(0) != nullptr && shop->GetPanel(1).m_List.GetPage(0)->count > 0;
    }));
    CShopSubState* shop = CShopSubState::Peek();
    EXPECT_EQ(ServerStage, SERVER_STAGE_SHOP);
    m_fNow = CTimer::GetInstance()->GetAtomicTime() + 1.0f;
    // Step to the equipment, left to the last tab, step to sell, up to the last supply, step to
    // the skills, up to the finishing entry, step to finish.
    const int presses[] = {0x01, 0x04, 0x01, 0x10, 0x01, 0x10, 0x01};
    for (int local = 0; local < 2; ++local) {
        for (int flags : presses)
            Press(shop, local, flags);
        // Stage 4 is done.
        ASSERT_TRUE(Frames([&] { return shop->GetStage(local) == 4; })) << local;
    }
    // The shop screen disappears in these frames, so the shop pointer must not be used from here
    // on.
    ASSERT_TRUE(Frames([&] {
        return CShopSubState::Peek() == nullptr && CServerLevelState::Peek() != nullptr &&
               CServerLevelState::Peek()->IsRunning();
    }));
    EXPECT_EQ(m_pState->GetSubState(), CLevelSubState::Peek());
    EXPECT_EQ(m_pState->GetLevelNumber(), 2);
    EXPECT_EQ(ServerStage, SERVER_STAGE_LEVEL);
    // Both the server's characters and the client's own must exist in the new level.
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_NE(m_pState->GetServerCharacters()[slot], nullptr) << slot;
        EXPECT_NE(m_pState->GetCharacter(slot), nullptr) << slot;
    }
}

}  // namespace
