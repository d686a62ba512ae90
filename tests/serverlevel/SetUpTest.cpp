// The level state's set-up and the requests it answers.

#include "ServerLevelTestSupport.h"

#include "CGroupServer.h"
#include "IItem.h"
#include "core/MemManager.h"

#include <cmath>
#include <limits>
#include <set>

namespace serverlevel {
namespace {

using LevelSetUp = ServerLevel;

// Checks what a server level does between being built and running, and how it answers its clients.
// The usual order is MakeGame for the play state and characters, JoinPlayers for the clients, then
// StartLevel, whose Init reads those characters to decide whom to wait for and who is dead.
// Results come from the level itself or from the messages the clients recorded, which Groups
// decodes for spawns. Traffic crosses loopback, so a due message is awaited with Arrived or
// RunUntil, while Settle gives time to pass before a test counts messages or expects none.
std::vector<tSpawnGroup> Groups(const std::vector<tReceived>& messages)
{
    std::vector<tSpawnGroup> groups;
    for (const tReceived& message : messages) {
        tSpawnGroup group;
        // EXPECT is used because gtest's fatal assertions need a function that returns void. A
        // message that cannot be read is reported and still adds a group, so the number of groups
        // keeps matching the number of messages.
        EXPECT_TRUE(Messages::ReadSpawnGroup(message.bytes.data(), int(message.bytes.size()), group));
        groups.push_back(group);
    }
    return groups;
}

TEST_F(LevelSetUp, TheFirstLevelRunsMainWithTheFixedTypesAndGroupsOfMinimumToOneBelowMaximum)
{
    MakeGame(3, {0});
    JoinPlayers(1);
    CServerLevelState* level = StartLevel(1);
    EXPECT_EQ(ServerStage, SERVER_STAGE_LEVEL);
    EXPECT_EQ(level->GetScriptEntry(), "main()");
    EXPECT_EQ(level->GetSpawnType(0).m_Config, "Zombie.cfg");
    EXPECT_EQ(level->GetSpawnType(1).m_Config, "Ooze.cfg");
    EXPECT_EQ(IConsoleLevel::GetRunning(), level);

    // No client has reported yet, so the groups recorded here come from set-up alone and can be
    // compared one for one with the level's own list.
    Settle();
    const std::vector<tSpawnGroup> groups = Groups(Got(MSG_SPAWN_GROUP));
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.size(), level->GetLevelManager().GetEntityManager().GetGroupList().size());
    std::set<size_t> zombieSizes, oozeSizes;
    for (const tSpawnGroup& group : groups) {
        const bool zombie = group.m_Group.m_Config == "Zombie.cfg";
        EXPECT_TRUE(zombie || group.m_Group.m_Config == "Ooze.cfg") << group.m_Group.m_Config;
        (zombie ? zombieSizes : oozeSizes).insert(group.m_Members.size());
        EXPECT_EQ(group.m_Group.m_nLevel, 1);
    }
    // A size runs from the type's minimum to one below its maximum, so 3 to 8 fits a minimum of 3
    // and a maximum of 9, and 4 to 5 fits 4 and 6.
    for (size_t size : zombieSizes)
        EXPECT_TRUE(size >= 3 && size <= 8) << size;
    for (size_t size : oozeSizes)
        EXPECT_TRUE(size >= 4 && size <= 5) << size;
    // Player 0 got its objectives from main(): none is sent before the level runs.
    EXPECT_FALSE(level->GetLevelManager().GetNewObjectives().empty());
    EXPECT_FALSE(level->IsRunning());
}

TEST_F(LevelSetUp, LaterLevelsRunMainRandomWithTheTriggerCountAndTwoDifferentTypes)
{
    MakeGame(3, {0}, 3);
    JoinPlayers(1);
    CServerLevelState* level = StartLevel(3);
    const std::string a = level->GetSpawnType(0).m_Name;
    const std::string b = level->GetSpawnType(1).m_Name;
    EXPECT_NE(a, b);
    // The entry is a complete call with the trigger count bare and the names in quotes: 5 triggers
    // with types A and B give main_random(5, "A", "B"). It takes the types' m_Name, not the
    // m_Config that the spawn messages carry.
    const std::string expected = "main_random(" + std::to_string(level->GetLevelManager().GetTriggers().size()) +
                                 ", \"" + a + "\", \"" + b + "\")";
    EXPECT_EQ(level->GetScriptEntry(), expected);
    Settle();
    // The automatic creature level of level number 3.
    for (const tSpawnGroup& group : Groups(Got(MSG_SPAWN_GROUP)))
        EXPECT_EQ(group.m_Group.m_nLevel, CServerLevelState::AutomaticLevel(3));
}

// A later level whose spawn types come from the fixture folder's configuration; the
// level itself is built from the game's.
CServerLevelState* StartWithConfiguration(CGameServer& server, const char* folder)
{
    CServerLevelState* level = CServerLevelState::GetInstance();
    EXPECT_TRUE(level->LoadLevel(kSeed, kRooms, 2));
    // This must stand between LoadLevel and Init: earlier, the level itself would be built from
    // the fixture; later, Init would already have picked its spawn types. The redirect ends with
    // the test, because TearDown kills the resource manager.
    CResourceManager::GetInstance()->SetResourceDirectory(
        RESOURCE_LEVEL_RANDOM_CONFIGURATION, (std::string(MURKHAVEN_FIXTURES) + "/serverlevel/" + folder + "/").c_str());
    server.SetHandler(level);
    level->Init(&server);
    return level;
}

TEST_F(LevelSetUp, ARandomConfigurationWithFewerThanTwoSpawnTypesFallsBackToTheFirstLevelsTypes)
{
    MakeGame(3, {0}, 2);
    JoinPlayers(1);
    CServerLevelState* level = StartWithConfiguration(m_Server, "one_type");
    EXPECT_EQ(level->GetScriptEntry(), "main()");
    // The level was loaded as dungeon level 2, yet it counts as the first level, because the
    // fallback decides this and not the number.
    EXPECT_TRUE(level->IsFirstLevel());
    EXPECT_EQ(level->GetSpawnType(0).m_Config, "Zombie.cfg");
    EXPECT_EQ(level->GetSpawnType(1).m_Config, "Ooze.cfg");
}

TEST_F(LevelSetUp, ASpawnTypeWhoseMaximumDoesNotPassItsMinimumSpawnsItsMinimum)
{
    MakeGame(3, {0}, 2);
    JoinPlayers(1);
    CServerLevelState* level = StartWithConfiguration(m_Server, "no_range");
    // This folder causes no fallback, so the sizes below come from its own types: exactly 2
    // members for the zombies and 3 for the other type.
    EXPECT_FALSE(level->IsFirstLevel());
    Settle();
    const std::vector<tSpawnGroup> groups = Groups(Got(MSG_SPAWN_GROUP));
    ASSERT_FALSE(groups.empty());
    for (const tSpawnGroup& group : groups)
        EXPECT_EQ(group.m_Members.size(), group.m_Group.m_Config == "Zombie.cfg" ? 2u : 3u) << group.m_Group.m_Config;
}

TEST_F(LevelSetUp, ASinglePlayerGameStartsOnAnyReportOfItsProcessAndARepeatedReportAnnouncesAgain)
{
    MakeGame(2, {0, 2});
    JoinPlayers(2);
    CServerLevelState* level = StartLevel();
    EXPECT_FALSE(level->IsRunning());
    // The server is polled with time on the clock, so a level clock still at zero shows that the
    // level held back, not that no time was offered.
    Tick(0.1f);
    EXPECT_EQ(level->GetClock(), 0.0f) << "the tick waits for the report";
    // The second local connection reports for the whole process.
    Send(*m_Players[1], Messages::BuildLevelLoaded(m_Buffer, sizeof m_Buffer, 0));
    ASSERT_TRUE(RunUntil([&] { return level->IsRunning(); }));
    ASSERT_TRUE(Arrived(MSG_ALL_LEVEL_LOADED));
    // The inbox has not been cleared since the first announcement, so the wait below is for a
    // total of two.
    Send(*m_Players[0], Messages::BuildLevelLoaded(m_Buffer, sizeof m_Buffer, 0));
    ASSERT_TRUE(Arrived(MSG_ALL_LEVEL_LOADED, 2));
    EXPECT_TRUE(level->IsRunning());
}

TEST_F(LevelSetUp, AHostWaitsForTheReportOfEverySlotWithACharacterFromThatSlotsConnection)
{
    MakeGame(3, {0, 2});
    JoinPlayers(3);
    CServerLevelState* level = StartLevel();
    // Three clients join but only slots 0 and 2 have characters, so slot 1 counts as loaded from
    // the start and the level waits for two reports.
    EXPECT_TRUE(level->IsLoadedFlag(1)) << "nobody plays slot 1";
    Send(*m_Players[0], Messages::BuildLevelLoaded(m_Buffer, sizeof m_Buffer, 0));
    // Connection 0 cannot report for slot 2.
    Send(*m_Players[0], Messages::BuildLevelLoaded(m_Buffer, sizeof m_Buffer, 2));
    // A refused report brings no answer to wait for, so the server gets some frames to handle both
    // before the flags are read.
    Settle();
    EXPECT_TRUE(level->IsLoadedFlag(0));
    EXPECT_FALSE(level->IsLoadedFlag(2));
    EXPECT_FALSE(level->IsRunning());
    EXPECT_EQ(gamenet::Count(m_Players[0]->handler.m_Got, MSG_ALL_LEVEL_LOADED), 0);
    Send(*m_Players[2], Messages::BuildLevelLoaded(m_Buffer, sizeof m_Buffer, 2));
    ASSERT_TRUE(RunUntil([&] { return level->IsRunning(); }));
    EXPECT_TRUE(Arrived(MSG_ALL_LEVEL_LOADED));
}

TEST_F(LevelSetUp, APlayerWhoLeavesWhileLoadingCountsAsLoadedAndLeavesNothingBehind)
{
    MakeGame(3, {0, 1});
    JoinPlayers(2);
    CServerLevelState* level = StartLevel();
    Send(*m_Players[0], Messages::BuildLevelLoaded(m_Buffer, sizeof m_Buffer, 0));
    Settle();
    EXPECT_FALSE(level->IsRunning());
    // Slot 0 has already reported, so slot 1 is the last one awaited and its departure is what
    // starts the level.
    m_Players[1]->client.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return level->IsRunning(); }));
    EXPECT_EQ(Character(1), nullptr);
    EXPECT_EQ(level->GetLevelManager().GetCharacters()[1], nullptr);
    EXPECT_TRUE(level->IsDeadFlag(1));
    ASSERT_TRUE(Arrived(MSG_PLAYER_LEFT));
    EXPECT_EQ(Got(MSG_PLAYER_LEFT)[0].player, 1);
    EXPECT_TRUE(Arrived(MSG_ALL_LEVEL_LOADED));
    // Its objectives went with it: only those of player 0 are sent.
    Tick(0.02f);
    ASSERT_TRUE(Arrived(MSG_OBJECTIVE_CREATE));
    Settle();
    // Bytes 5 and 6 are joined low byte first and must give 0, the number of the player who
    // stayed.
    for (const tReceived& created : Got(MSG_OBJECTIVE_CREATE))
        EXPECT_EQ(created.bytes[5] | (created.bytes[6] << 8), 0);
}

TEST_F(LevelSetUp, GivingAnItemNeedsAPresentSlotAndSendsTheItemToEveryone)
{
    MakeGame(3, {0});
    JoinPlayers(1);
    CServerLevelState* level = StartLevel();
    Settle();
    Clear();
    CLootHandler::GetInstance()->LoadLootTable(CPlayState::kLootTable);
    IItem* item = nullptr;
    // GenerateItem may return null, so it is asked up to 100 times; the assertion below stops the
    // test if none of the tries gave an item.
    for (int tries = 0; item == nullptr && tries < 100; ++tries)
        item = CLootHandler::GetInstance()->GenerateItem(1);
    ASSERT_NE(item, nullptr);
    // Slots 4 and -1 are out of range, while 1 is in range but has no character. A refusal leaves
    // the item with the caller, so the same pointer can be given to slot 0 afterwards.
    for (int slot : {4, -1, 1})
        EXPECT_FALSE(level->GiveItem(slot, item)) << slot;
    Settle();
    EXPECT_TRUE(m_Players[0]->handler.m_Got.empty());
    ASSERT_TRUE(level->GiveItem(0, item));
    ASSERT_TRUE(Arrived(MSG_GIVE_ITEM));
    const tReceived given = Got(MSG_GIVE_ITEM)[0];
    EXPECT_EQ(given.player, 0);
    uint8_t slot = 9;
    const char* form = nullptr;
    int size = 0;
    EXPECT_TRUE(Messages::ReadGiveItem(given.bytes.data(), int(given.bytes.size()), slot, form, size));
    // The character's list holds the very pointer that was passed in, not a copy of the item.
    EXPECT_EQ(Character(0)->GetItems().back(), item);
}

TEST_F(LevelSetUp, ACharacterWithoutHealthStartsDeadAndComesBackInTheFirstTick)
{
    MakeGame(2, {0, 1});
    JoinPlayers(1);
    // The health has to be zero before StartLevel, because Init sets the dead flags from it.
    Character(1)->GetEntity()->SetHealth(0.0f);
    CServerLevelState* level = StartLevel();
    EXPECT_TRUE(level->IsDeadFlag(1));
    EXPECT_FALSE(level->IsDeadFlag(0));
    // With nothing left on the timer the character is due at once, instead of after the wait that
    // follows a death during play.
    EXPECT_EQ(Character(1)->GetRespawnTimer(), 0.0f);
    EXPECT_EQ(Character(1)->GetState(), 4u);
    // The first tick runs with the report, and brings it back.
    ReportLoaded(level, false);
    // ReportLoaded was told not to clear the inboxes: the respawn is sent in the tick that starts
    // the level, and clearing would throw it away before this wait.
    ASSERT_TRUE(Arrived(MSG_PLAYERS_RESPAWN));
    std::vector<uint32_t> slots;
    const tReceived respawn = Got(MSG_PLAYERS_RESPAWN)[0];
    ASSERT_TRUE(Messages::ReadPlayersRespawn(respawn.bytes.data(), int(respawn.bytes.size()), slots));
    EXPECT_EQ(slots, std::vector<uint32_t>{1});
    EXPECT_FALSE(level->IsDeadFlag(1));
    EXPECT_GT(Character(1)->GetEntity()->GetCurHealth(), 0.0f);
}

TEST_F(LevelSetUp, VelocityRecordsAreBoundedToTheirConnectionFiniteAndAtMostTheTopSpeed)
{
    MakeGame(3, {0, 1});
    JoinPlayers(2);
    // No load report follows, so no tick moves anybody and the test compares just the velocities
    // that the requests stored.
    StartLevel();
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // Connection 0 may not steer slot 1; a huge but finite speed keeps its direction.
    Send(*m_Players[0], Messages::BuildPlayerVelocity(m_Buffer, sizeof m_Buffer,
                                                       {{1, 1.0f, 0.0f, 0.0f}, {0, 3.0e38f, 0.0f, -3.0e38f}}));
    Send(*m_Players[1], Messages::BuildPlayerVelocity(m_Buffer, sizeof m_Buffer, {{1, nan, 0.0f, 1.0f}, {1, inf, 0.0f, 0.0f}}));
    // A count that lies about the records is refused whole.
    std::string lying(m_Buffer, size_t(Messages::BuildPlayerVelocity(m_Buffer, sizeof m_Buffer, {{1, 0.5f, 0.0f, 0.0f}})));
    // Byte 5 is the low byte of the record count, so the message now claims three records while it
    // carries one.
    lying[5] = 3;
    m_Players[1]->client.SendTCP(lying.data(), uint16_t(lying.size()));
    Settle();
    const tVector3 steered = Character(0)->GetEntity()->GetVelocity();
    // Both components are 3.0e38 in size, whose squares overflow a float. The result must still be
    // the diagonal at length 1, the top speed, so about 0.7071 along x and -0.7071 along z.
    EXPECT_NEAR(steered.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(steered.z, -std::sqrt(0.5f), 1e-5f);
    const tVector3 still = Character(1)->GetEntity()->GetVelocity();
    // Slot 1 stays at rest only if all of its records were dropped: the one from connection 0, the
    // one with NaN, the infinite one and the 0.5 in the message with the false count.
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.z, 0.0f);
}

TEST_F(LevelSetUp, ASinglePlayerConnectionSteersEverySlot)
{
    MakeGame(2, {0, 1});
    JoinPlayers(1);
    StartLevel();
    Send(*m_Players[0], Messages::BuildPlayerVelocity(m_Buffer, sizeof m_Buffer, {{1, 0.0f, 0.0f, 2.0f}}));
    Settle();
    // The requested speed of 2 is cut to the top speed of 1, and it reaches slot 1 although the
    // one connection joined as slot 0.
    EXPECT_EQ(Character(1)->GetEntity()->GetVelocity().z, 1.0f);
}

TEST_F(LevelSetUp, ChatFromAConnectionReachesEveryConnectionInItsColour)
{
    MakeGame(3, {0});
    JoinPlayers(3);
    StartLevel();
    Settle();
    Clear();
    Send(*m_Players[2], Messages::BuildChat(m_Buffer, sizeof m_Buffer, 2, "hello"));
    for (size_t player = 0; player < 3; ++player) {
        ASSERT_TRUE(Arrived(MSG_CHAT_LINE, 1, player));
        std::string line;
        const tReceived got = Got(MSG_CHAT_LINE, player)[0];
        EXPECT_TRUE(Messages::ReadChatLine(got.bytes.data(), int(got.bytes.size()), line));
        // The client sent the bare text; the server put the colour of connection 2 in front. That
        // connection has no character in this game and may still chat.
        EXPECT_EQ(line, "Green: hello");
    }
}

TEST_F(LevelSetUp, ALevelThatCannotBeBuiltClosesTheGameWithAMessage)
{
    MakeGame(3, {0});
    JoinPlayers(2);
    // Here the redirect comes before LoadLevel, so the build itself fails, unlike in
    // StartWithConfiguration.
    CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_LEVEL_RANDOM_CONFIGURATION, "/nonexistent/");
    CServerLevelState* level = CServerLevelState::GetInstance();
    EXPECT_FALSE(level->LoadLevel(kSeed, kRooms, 1));
    EXPECT_FALSE(level->GetLoadError().empty());
    // The counter is reset right before Init, so the byte check below covers what Init sends. That
    // is one bare header, counted once although two clients are joined.
    m_Server.ResetBytesSent();
    // The failed level is still made the handler and initialised, because Init is what tells the
    // clients, shows the box and returns to the main menu.
    m_Server.SetHandler(level);
    level->Init(&m_Server);
    EXPECT_EQ(m_Server.GetBytesSent(), kMessageHeaderSize) << "the closing message to every connection";
    ASSERT_EQ(s_Boxes.size(), 1u);
    EXPECT_NE(s_Boxes[0].find("The level could not be built."), std::string::npos);
    EXPECT_EQ(CApplication::GetInstance()->GetGameState(), CMainMenuState::GetInstance());
    EXPECT_EQ(IConsoleLevel::GetRunning(), nullptr);
    Tick(0.1f);
    EXPECT_FALSE(level->IsRunning());
}

}  // namespace
}  // namespace serverlevel
