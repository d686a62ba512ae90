// The server lobby with real clients over loopback; the lobby clock is driven by
// the test, so nothing waits on wall-clock time.
#include "GameNetHarness.h"

#include "CServerLobbyState.h"
#include "Messages.h"
#include "ServerStage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace gamenet;

namespace {

// Adds message helpers to the hosted game. They write into one shared buffer, so each message has
// to be sent before the next is built, and they use the client's player index, so the player must
// have been welcomed first.
class ServerLobby : public HostedGame {
protected:
    // The lobby is a single shared instance, which lets a test read its records and move its clock
    // directly, without going through a client.
    CServerLobbyState* Lobby() { return CServerLobbyState::GetInstance(); }

    // Sends what was last built in m_Buffer. Callers pass the builder's return value as the
    // length, so the building is done before this body runs.
    void SendUDP(tLocalPlayer& player, int16_t length)
    {
        player.client.SendUDP(m_Buffer, static_cast<uint16_t>(length));
    }
    void Ready(tLocalPlayer& player, const char* name)
    {
        SendUDP(player, Messages::BuildLobbyReady(m_Buffer, sizeof m_Buffer, player.client.GetPlayer(), name));
    }
    void Cycle(tLocalPlayer& player, int8_t step)
    {
        SendUDP(player, Messages::BuildCycleClass(m_Buffer, sizeof m_Buffer, player.client.GetPlayer(), step));
    }
    // Pumps every side until the player has received at least this many messages of the type. The
    // count covers everything since the player joined, so waiting for a second message needs count
    // 2, not another call with 1.
    bool Got(tLocalPlayer& player, int16_t type, int count = 1)
    {
        return RunUntil([&] { return Count(player.handler.m_Got, type) >= count; });
    }
    // Alone in the lobby, so everyone is ready at once.
    tLocalPlayer& ReadyPlayer(const char* name)
    {
        tLocalPlayer& player = JoinAndWelcome();
        Ready(player, name);
        EXPECT_TRUE(Got(player, MSG_LOBBY_PLAYER_READY));
        return player;
    }

    char m_Buffer[Messages::kMaxMessageSize];
};

// Empty slots are inactive yet marked ready. That keeps them from holding up the start, which
// needs every slot to be ready.
TEST_F(ServerLobby, HostingMakesTheLobbyCurrentWithTheClassFileAndFreshSlots)
{
    EXPECT_EQ(ServerStage, SERVER_STAGE_LOBBY);
    EXPECT_EQ(Lobby()->GetClasses(), (std::vector<std::string>{"Warrior.cfg", "Wizard.cfg", "Druid.cfg"}));
    ASSERT_EQ(Lobby()->GetPlayers().size(), 4u);
    for (const tLobbyPlayer& record : Lobby()->GetPlayers()) {
        EXPECT_EQ(record.m_nActive, 0);
        EXPECT_EQ(record.m_nReady, 1);
    }
}

TEST_F(ServerLobby, AJoiningPlayerIsWelcomedWithTheClassesAndAllSeeThePlayers)
{
    // The reference stays valid when more players join, because the player list holds pointers and
    // growing it does not move the players.
    tLocalPlayer& first = JoinAndWelcome();
    tLocalPlayer& second = JoinAndWelcome(false);
    EXPECT_EQ(first.client.GetPlayer(), 0);
    EXPECT_EQ(second.client.GetPlayer(), 1);
    ASSERT_TRUE(Got(first, MSG_LOBBY_PLAYERS, 2));
    const tReceived* welcome = Find(second.handler.m_Got, MSG_LOBBY_WELCOME);
    ASSERT_NE(welcome, nullptr);
    // 7 bytes, then each class name plus 3: 7 + 14 + 13 + 12 = 46.
    EXPECT_EQ(welcome->bytes.size(), 46u);
    // 7 bytes and four records of 81, so the size is 331 however many players are active.
    EXPECT_EQ(Find(first.handler.m_Got, MSG_LOBBY_PLAYERS)->bytes.size(), 331u);
    EXPECT_EQ(m_Server.GetPlayerFlags(0)->m_nEntered, 1);
    EXPECT_EQ(m_Server.GetPlayerFlags(1)->m_nEntered, 0);
}

TEST_F(ServerLobby, ALonePlayerStartsJustOverOneSecondAfterReady)
{
    tLocalPlayer& player = ReadyPlayer("Solo");
    ASSERT_TRUE(Got(player, MSG_ALL_READY));
    EXPECT_EQ(std::string(Lobby()->GetPlayers()[0].m_ClassEntry), "Warrior.cfg");
    // Exactly one second must not be enough; the further 0.01 takes the total to 1.01 and starts
    // the level.
    Lobby()->Advance(1.0f);
    RunFrame();
    EXPECT_FALSE(Lobby()->HasStartedLevel());
    Lobby()->Advance(0.01f);
    ASSERT_TRUE(Got(player, MSG_STAGE_CHANGE));
    // Looked up without another wait, so the seed has to be there by the time the stage change is.
    const tReceived* seedMessage = Find(player.handler.m_Got, MSG_LEVEL_SEED);
    ASSERT_NE(seedMessage, nullptr);
    tLevelSeed seed;
    ASSERT_TRUE(Messages::ReadLevelSeed(seedMessage->bytes.data(), int(seedMessage->bytes.size()), seed));
    EXPECT_EQ(seed.m_nSeed, Lobby()->GetSeed());
    // One player plus three rooms.
    EXPECT_EQ(seed.m_nRooms, 4);
    EXPECT_EQ(seed.m_nLevel, 1);
}

TEST_F(ServerLobby, OneOfTwoReadyWaitsUntilTheOtherLeaves)
{
    tLocalPlayer& ready = JoinAndWelcome();
    tLocalPlayer& waiting = JoinAndWelcome(false);
    Ready(ready, "Ann");
    ASSERT_TRUE(Got(ready, MSG_LOBBY_PLAYER_READY));
    // Time passed while someone is not ready must not start anything, however long it is.
    Lobby()->Advance(5.0f);
    RunFrame();
    EXPECT_EQ(Count(ready.handler.m_Got, MSG_ALL_READY), 0);
    // Leaving frees the slot, which turns ready again, and so completes the set without a further
    // message from the player who stayed.
    waiting.client.Disconnect();
    ASSERT_TRUE(Got(ready, MSG_LOBBY_PLAYER_LEFT));
    ASSERT_TRUE(Got(ready, MSG_ALL_READY));
    Lobby()->Advance(1.5f);
    ASSERT_TRUE(Got(ready, MSG_STAGE_CHANGE));
    const tLobbyPlayer& left = Lobby()->GetPlayers()[1];
    EXPECT_EQ(left.m_nActive, 0);
    EXPECT_EQ(left.m_nReady, 1);
}

TEST_F(ServerLobby, ASecondReadyChangesNothingAndSendsNothing)
{
    tLocalPlayer& player = JoinAndWelcome();
    JoinAndWelcome(false);  // keeps the lobby from starting
    Ready(player, "First");
    ASSERT_TRUE(Got(player, MSG_LOBBY_PLAYER_READY));
    Ready(player, "Second");
    // The class step serves as a marker. A refused ready gives no answer to wait for, so the test
    // waits for the answer to a later message and then counts the ready messages.
    Cycle(player, 1);
    ASSERT_TRUE(Got(player, MSG_LOBBY_CLASS));
    EXPECT_EQ(Count(player.handler.m_Got, MSG_LOBBY_PLAYER_READY), 1);
    EXPECT_EQ(std::string(Lobby()->GetPlayers()[0].m_Name), "First");
}

TEST_F(ServerLobby, ClassStepsWrapBothWays)
{
    tLocalPlayer& player = JoinAndWelcome();
    const int8_t steps[] = {-1, 1, 1, 1};
    // With three classes and a start at 0, a step of -1 wraps to 2, and the next +1 wraps back to
    // 0.
    const int expected[] = {2, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        Cycle(player, steps[i]);
        // Waits for message i + 1 because earlier answers are still in the list; waiting for one
        // would return before this step was handled.
        ASSERT_TRUE(Got(player, MSG_LOBBY_CLASS, i + 1));
        EXPECT_EQ(Lobby()->GetPlayers()[0].m_nClass, expected[i]) << "step " << i;
    }
}

TEST_F(ServerLobby, TheStageChangeListsTheActiveSlotsInSlotOrder)
{
    tLocalPlayer& first = JoinAndWelcome();
    tLocalPlayer& leaving = JoinAndWelcome(false);
    tLocalPlayer& third = JoinAndWelcome(false);
    Ready(first, "A");
    // From class 0 one step back is Druid.cfg. The answer is awaited before the ready goes out,
    // since UDP does not promise order and the entry should reflect the new class.
    Cycle(third, -1);
    ASSERT_TRUE(Got(first, MSG_LOBBY_CLASS));
    Ready(third, "C");
    ASSERT_TRUE(Got(first, MSG_LOBBY_PLAYER_READY, 2));
    leaving.client.Disconnect();
    ASSERT_TRUE(Got(first, MSG_ALL_READY));
    Lobby()->Advance(2.0f);
    ASSERT_TRUE(Got(first, MSG_STAGE_CHANGE));
    const tReceived& stage = *Find(first.handler.m_Got, MSG_STAGE_CHANGE);
    bool listed = false;
    std::vector<tStageEntry> entries;
    ASSERT_TRUE(Messages::ReadStageChange(stage.bytes.data(), int(stage.bytes.size()), listed, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_nSlot, 0u);
    EXPECT_EQ(entries[0].m_ClassEntry, "Warrior.cfg");
    // The third player keeps slot 2 although slot 1 is empty: entries are packed, but slot numbers
    // are not reassigned.
    EXPECT_EQ(entries[1].m_nSlot, 2u);
    EXPECT_EQ(entries[1].m_ClassEntry, "Druid.cfg");
    const tReceived& seed = *Find(first.handler.m_Got, MSG_LEVEL_SEED);
    EXPECT_EQ(static_cast<uint8_t>(seed.bytes[9]), 5) << "two players and three rooms";
}

TEST_F(ServerLobby, AConnectionAfterAllReadyIsRefused)
{
    tLocalPlayer& player = ReadyPlayer("Early");
    ASSERT_TRUE(Got(player, MSG_ALL_READY));
    // Uses Join and not JoinAndWelcome, which would wait for a welcome that must not come.
    // Connecting itself succeeds, and the refusal shows up as a lost connection.
    tLocalPlayer& late = Join(false);
    ASSERT_TRUE(RunUntil([&] { return late.handler.m_nLost == 1; }));
    EXPECT_EQ(Count(late.handler.m_Got, MSG_LOBBY_WELCOME), 0);
    EXPECT_EQ(Lobby()->GetPlayers()[1].m_nActive, 0);
}

TEST_F(ServerLobby, FourPlayersReachAllReadyAndAFifthIsRefused)
{
    std::vector<tLocalPlayer*> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(&JoinAndWelcome());
    // The fifth player is turned away before anyone is ready, so the full slots are the reason and
    // not a lobby that has already closed.
    tLocalPlayer& fifth = Join(false);
    ASSERT_TRUE(RunUntil([&] { return fifth.handler.m_nLost == 1; }));
    for (tLocalPlayer* player : four)
        Ready(*player, "P");
    for (tLocalPlayer* player : four)
        ASSERT_TRUE(Got(*player, MSG_ALL_READY));
    EXPECT_EQ(Count(fifth.handler.m_Got, MSG_LOBBY_WELCOME), 0);
}

TEST_F(ServerLobby, ChatComesBackToEveryoneBehindTheSpeakersColour)
{
    JoinAndWelcome();
    JoinAndWelcome(false);
    tLocalPlayer& speaker = JoinAndWelcome(false);
    // The speaker is the third to join and so has slot 2, whose colour is Green.
    const int16_t length = Messages::BuildChat(m_Buffer, sizeof m_Buffer, speaker.client.GetPlayer(), "hi");
    EXPECT_EQ(length, 10);
    speaker.client.SendTCP(m_Buffer, static_cast<uint16_t>(length));
    for (auto& player : m_Players) {
        ASSERT_TRUE(Got(*player, MSG_CHAT_LINE));
        const tReceived& line = *Find(player->handler.m_Got, MSG_CHAT_LINE);
        // 5 header bytes, 9 characters and the closing zero, which is also what lets the text be
        // read as a C string below.
        EXPECT_EQ(line.bytes.size(), 15u);
        EXPECT_EQ(std::string(line.bytes.c_str() + 5), "Green: hi");
    }
}

TEST_F(ServerLobby, ALostSlotHasItsRecordCleared)
{
    tLocalPlayer& stays = JoinAndWelcome();
    tLocalPlayer& leaves = JoinAndWelcome(false);
    // Gives the record a name and a class other than the defaults; otherwise the checks after the
    // disconnect would pass on a record nobody had cleared.
    SendUDP(leaves, Messages::BuildRename(m_Buffer, sizeof m_Buffer, 1, "Gone<"));
    Cycle(leaves, 1);
    ASSERT_TRUE(Got(stays, MSG_LOBBY_CLASS));
    EXPECT_EQ(std::string(Lobby()->GetPlayers()[1].m_Name), "Gone");
    leaves.client.Disconnect();
    ASSERT_TRUE(Got(stays, MSG_LOBBY_PLAYER_LEFT));
    const tLobbyPlayer& record = Lobby()->GetPlayers()[1];
    EXPECT_EQ(record.m_nActive, 0);
    EXPECT_EQ(record.m_nClass, 0);
    EXPECT_EQ(record.m_Name[0], '\0');
}

TEST_F(ServerLobby, ASendToAPeerThatStoppedReadingClosesItsConnection)
{
    JoinAndWelcome(false);
    // Takes the lobby's place so that the slot of a lost connection is recorded in m_Left, where
    // the loop can see it.
    CRecordingServerState state;
    m_Server.SetHandler(&state);
    const std::string big(1000, 'x');
    const int16_t length = Messages::BuildChatLine(m_Buffer, sizeof m_Buffer, big);
    // The client never pumps: once the socket and the send queue are full, the
    // next message is refused and the connection closes.
    for (int i = 0; i < 100000 && state.m_Left.empty(); ++i) {
        // Polls the server alone. RunFrame would also pump the client, which would drain the
        // socket and keep the queue from filling.
        m_Server.SendTo(m_Buffer, length, 0);
        m_Server.Poll();
    }
    EXPECT_EQ(state.m_Left, std::vector<int>{0});
}

// The text of a class file and what reading it should give. For a refused file the expected list
// is empty, so lines read before the bad one must not be left in the result.
struct tClassFileCase {
    const char* name;
    const char* text;
    bool accepted;
    std::vector<std::string> classes;
};

TEST(ClassFile, ReadsItsLinesAndRefusesFilesWithoutAClassOrWithPaths)
{
    // The count in the first line is an upper limit: 9 with two lines gives two classes, 1 with
    // two lines gives one. A line that is too long is cut, but one with a path refuses the whole
    // file, even after a good line.
    const tClassFileCase cases[] = {
        {"crlf", "2\r\nWarrior.cfg\r\nWizard.cfg\r\n", true, {"Warrior.cfg", "Wizard.cfg"}},
        {"count above the lines", "9\nWarrior.cfg\nDruid.cfg", true, {"Warrior.cfg", "Druid.cfg"}},
        {"count below the lines", "1\nWarrior.cfg\nDruid.cfg\n", true, {"Warrior.cfg"}},
        {"long line cut", "1\nA123456789012345678901234567890123456789012345678901234567890123456789\n", true,
         {"A12345678901234567890123456789012345678901234567890123456789012"}},
        {"no class", "0\nWarrior.cfg\n", false, {}},
        {"count only", "3\n", false, {}},
        {"empty file", "", false, {}},
        {"path", "2\nWarrior.cfg\n../../etc/passwd\n", false, {}},
        {"backslash", "1\nEntities\\Warrior.cfg\n", false, {}},
    };
    for (const tClassFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The process id keeps test processes that run at the same time from writing to each
        // other's file.
        const std::string path = ::testing::TempDir() + "GameInfo-" + std::to_string(::getpid()) + ".txt";
        // Binary mode keeps the \r\n and \n endings as written. The temporary stream closes at the
        // end of the statement, so the text is on disk before it is read.
        std::ofstream(path, std::ios::binary) << c.text;
        std::vector<std::string> classes;
        std::string error;
        EXPECT_EQ(CServerLobbyState::ReadClassFile(path.c_str(), classes, error), c.accepted);
        EXPECT_EQ(classes, c.classes);
        if (!c.accepted) {
            EXPECT_NE(error.find(path), std::string::npos) << "the error names the file: " << error;
        }
        std::remove(path.c_str());
    }
    std::vector<std::string> classes;
    std::string error;
    // A file that cannot be opened is reported like a bad one, with its path in the error.
    EXPECT_FALSE(CServerLobbyState::ReadClassFile("no/such/GameInfo.txt", classes, error));
    EXPECT_NE(error.find("no/such/GameInfo.txt"), std::string::npos);
}

}  // namespace
