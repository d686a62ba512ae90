// The console's commands on the running server level.

#include "ServerLevelTestSupport.h"

#include "CConsole.h"
#include "CLua.h"

namespace serverlevel {
namespace {

// Runs console commands against a running single-player level and checks them by the messages a
// client receives. Run passes a line to the console's Lua, and the test waits for the matching
// broadcast before it looks at the server's state. After nextlevel() has put the shop in the
// level's place, the spawn command is repeated to see what it reports without a level.
class ConsoleLevel : public ServerLevel {
protected:
    void TearDown() override
    {
        // The test starts the console after the level, so it goes in the reverse order, before the
        // base deletes the level.
        CConsole::GetInstance()->Release();
        CConsole::DeleteInstance();
        ServerLevel::TearDown();
    }

    bool Run(const std::string& line) { return CConsole::GetInstance()->GetLua().RunString(line.c_str()); }
};

TEST_F(ConsoleLevel, CommandsSpawnAndKillOnTheLevelAndNextLevelHandsTheServerToTheShop)
{
    MakeGame(2, {0});
    JoinPlayers(1);
    CServerLevelState* level = StartLevel();
    ReportLoaded(level);
    Settle();
    Clear();
    CConsole::GetInstance()->Init();
    const tVector3 at = CServerLevelState::TileCentre(level->GetLevelManager().GetPlayerEntrance());
    const std::string where = std::to_string(at.x) + ", " + std::to_string(at.z);
    ASSERT_TRUE(Run("createentity(" + where + ", \"Zombie.cfg\", 2)"));
    ASSERT_TRUE(Arrived(MSG_SPAWN_ENEMY, 2));
    tSpawnCreature spawn;
    const tReceived first = Got(MSG_SPAWN_ENEMY)[0];
    ASSERT_TRUE(Messages::ReadSpawnEnemy(first.bytes.data(), int(first.bytes.size()), spawn));
    EXPECT_EQ(spawn.m_Config, "Zombie.cfg");
    EXPECT_EQ(spawn.m_nLevel, 1) << "the automatic level of level number 1";
    // A settings file that does not exist spawns nothing and leaves the level running.
    ASSERT_TRUE(Run("createentity(" + where + ", \"NoSuchCreature.cfg\")"));
    ASSERT_TRUE(Run("killentity(" + std::to_string(spawn.m_nID) + ")"));
    ASSERT_TRUE(Arrived(MSG_KILL_ENTITY));
    EXPECT_EQ(level->FindEntity(spawn.m_nID), nullptr);
    Settle();
    // Clear() ran before the first command, so these two are the pair it asked for; the missing
    // settings file added none, although Run returned true.
    EXPECT_EQ(Got(MSG_SPAWN_ENEMY).size(), 2u);

    ASSERT_TRUE(Run("nextlevel()"));
    ASSERT_TRUE(Arrived(MSG_STAGE_CHANGE));
    EXPECT_EQ(CServerLevelState::Peek(), nullptr);
    EXPECT_EQ(m_Server.GetHandler(), CServerShopState::Peek());
    EXPECT_EQ(IConsoleLevel::GetRunning(), nullptr);
    // With the level gone the commands say so instead of reaching it.
    ASSERT_TRUE(Run("createentity(" + where + ", \"Zombie.cfg\")"));
    EXPECT_STREQ(CConsole::GetInstance()->GetLines().front(), "Wrong Sub state for this function");
}

}  // namespace
}  // namespace serverlevel
