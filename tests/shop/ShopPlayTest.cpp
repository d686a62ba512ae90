// Whole shop visits between two real levels: a level finishes, the players step
// through the shop over their own connections, and the next level is built and
// started with the characters that are still there.

#include "../serverlevel/ServerLevelTestSupport.h"

#include "CConsole.h"
#include "ShopMessages.h"

#include <queue>

using namespace serverlevel;

namespace {

class ShopPlay : public ServerLevel {
protected:
    void TearDown() override
    {
        CConsole::DeleteInstance();
        ServerLevel::TearDown();
    }

    void SendShop(tLocalPlayer& player, int16_t length)
    {
        ASSERT_GT(length, 0);
        ASSERT_TRUE(player.client.SendTCP(m_Buffer, static_cast<uint16_t>(length)));
    }
    // Every stage with the fewest presses: equipment, sell, supplies' last entry,
    // then the entry behind the last learnable skill.
    void WalkThrough(tLocalPlayer& player)
    {
        const uint8_t p = player.client.GetPlayer();
        SendShop(player, Messages::BuildShopStep(m_Buffer, sizeof m_Buffer, p));
        SendShop(player, Messages::BuildShopInput(m_Buffer, sizeof m_Buffer, p, 0x04));
        SendShop(player, Messages::BuildShopStep(m_Buffer, sizeof m_Buffer, p));
        SendShop(player, Messages::BuildShopInput(m_Buffer, sizeof m_Buffer, p, 0x10));
        SendShop(player, Messages::BuildShopStep(m_Buffer, sizeof m_Buffer, p));
        SendShop(player, Messages::BuildShopInput(m_Buffer, sizeof m_Buffer, p, 0x10));
        SendShop(player, Messages::BuildShopStep(m_Buffer, sizeof m_Buffer, p));
    }
    // The shop is current after the level: the level state is gone.
    void ExpectShop(uint8_t levelNumber, size_t records)
    {
        EXPECT_EQ(CServerLevelState::Peek(), nullptr);
        ASSERT_NE(CServerShopState::Peek(), nullptr);
        EXPECT_EQ(m_Server.GetHandler(), CServerShopState::Peek());
        EXPECT_EQ(ServerStage, SERVER_STAGE_SHOP);
        EXPECT_EQ(m_pGame->GetLevelNumber(), levelNumber);
        ASSERT_TRUE(Arrived(MSG_SHOP_OPEN));
        const tReceived opened = Got(MSG_SHOP_OPEN).front();
        std::vector<tShopRecord> read;
        ASSERT_TRUE(Messages::ReadShopOpen(opened.bytes.data(), int(opened.bytes.size()), read));
        EXPECT_EQ(read.size(), records);
    }
    // Once everyone is done: the seed twice, the stage change, the next level's
    // state waiting for the reports, then running.
    CServerLevelState* ExpectNextLevel(uint8_t rooms)
    {
        EXPECT_TRUE(RunUntil([&] { return CServerShopState::Peek() == nullptr; }));
        CServerLevelState* level = CServerLevelState::Peek();
        EXPECT_NE(level, nullptr);
        if (level == nullptr)
            return nullptr;
        EXPECT_EQ(m_Server.GetHandler(), level);
        EXPECT_TRUE(Arrived(MSG_STAGE_CHANGE, 2));
        const std::vector<tReceived> seeds = Got(MSG_LEVEL_SEED);
        EXPECT_EQ(seeds.size(), 2u);
        for (const tReceived& message : seeds) {
            tLevelSeed seed;
            EXPECT_TRUE(Messages::ReadLevelSeed(message.bytes.data(), int(message.bytes.size()), seed));
            EXPECT_EQ(seed.m_nRooms, rooms);
            EXPECT_EQ(seed.m_nLevel, 2);
        }
        ReportLoaded(level);
        return level;
    }
};

TEST_F(ShopPlay, TwoLocalPlayersFinishLevelOneRunTheShopAndStartLevelTwo)
{
    MakeGame(2, {0, 1});
    JoinPlayers(2);
    CServerLevelState* level = StartLevel(1);
    ReportLoaded(level, false);
    level->CompleteLevel();
    ExpectShop(2, 2);
    for (auto& player : m_Players)
        WalkThrough(*player);
    level = ExpectNextLevel(6);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsRunning());
    EXPECT_NE(Character(0), nullptr);
    EXPECT_NE(Character(1), nullptr);
    EXPECT_EQ(ServerStage, SERVER_STAGE_LEVEL);
}

TEST_F(ShopPlay, AHostWithTwoRemotePlayersGoesOnWhenOneLeavesInTheShop)
{
    MakeGame(3, {0, 1, 2});
    JoinPlayers(3);
    CServerLevelState* level = StartLevel(1);
    ReportLoaded(level, false);
    level->CompleteLevel();
    ExpectShop(2, 3);
    WalkThrough(*m_Players[0]);
    m_Players[2]->client.Disconnect();
    EXPECT_TRUE(RunUntil([&] { return Character(2) == nullptr; }));
    EXPECT_EQ(gamenet::Count(m_Players[1]->handler.m_Got, MSG_LEVEL_SEED), 0);
    WalkThrough(*m_Players[1]);
    m_Players.pop_back();
    level = ExpectNextLevel(6);
    ASSERT_NE(level, nullptr);
    EXPECT_NE(Character(0), nullptr);
    EXPECT_NE(Character(1), nullptr);
    EXPECT_EQ(Character(2), nullptr);
}

// The console's command switches server states from inside the console's input;
// the level state it ran in is gone when the command returns.
TEST_F(ShopPlay, NextLevelFromTheConsoleSwitchesToTheShopSafely)
{
    MakeGame(2, {0});
    JoinPlayers(1);
    CServerLevelState* level = StartLevel(1);
    ReportLoaded(level);
    CConsole* console = CConsole::GetInstance();
    console->Init();
    std::queue<char> typed;
    for (char c : std::string("nextlevel()\n"))
        typed.push(c);
    console->HandleKeys(false, false, typed);
    ExpectShop(2, 1);
    ASSERT_FALSE(console->GetLines().empty());
    EXPECT_STREQ(console->GetLines().front(), "nextlevel()");
    // A second line finds no level and says so, touching nothing of the old one.
    for (char c : std::string("nextlevel()\n"))
        typed.push(c);
    console->HandleKeys(false, false, typed);
    EXPECT_NE(CServerShopState::Peek(), nullptr);
    WalkThrough(*m_Players[0]);
    ASSERT_NE(ExpectNextLevel(4), nullptr);
}

}  // namespace
