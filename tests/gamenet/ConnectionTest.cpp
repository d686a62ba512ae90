// Client and server connections over loopback sockets.
#include "GameNetHarness.h"

#include "CServerLobbyState.h"
#include "Messages.h"

#include <gtest/gtest.h>

using namespace gamenet;

namespace {

using Connection = HostedGame;

// Takes the length from the builder instead of looking for a terminator, since message bytes may
// contain zeros.
std::string Built(int16_t length, const char* buffer) { return std::string(buffer, static_cast<size_t>(length)); }

// Neither a second Host on the same server nor one on another server object may disturb the
// running game, so its hosting state and handler are checked after both refusals.
TEST_F(Connection, ASecondHostIsRefusedWhileAGameIsHosted)
{
    EXPECT_FALSE(m_Server.Host(4, GetGamePort()));
    CGameServer other;
    EXPECT_FALSE(other.Host(4, PickFreePort())) << "the transport serves one game a process";
    EXPECT_TRUE(m_Server.IsHosting());
    EXPECT_EQ(m_Server.GetHandler(), CServerLobbyState::GetInstance());
}

TEST_F(Connection, PlayerFlagsExistOnlyForSlotsOfTheGame)
{
    EXPECT_EQ(m_Server.GetPlayerFlags(-1), nullptr);
    EXPECT_EQ(m_Server.GetPlayerFlags(4), nullptr);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_NE(m_Server.GetPlayerFlags(slot), nullptr);
}

TEST_F(Connection, ALostServerConnectionGivesOneClosingNoticeAndNoDatagramThatFrame)
{
    tLocalPlayer& player = JoinAndWelcome();
    const uint8_t slot = player.client.GetPlayer();
    // The first datagram binds the client's UDP address to its slot.
    char buffer[64];
    player.client.SendUDP(buffer, static_cast<uint16_t>(Messages::BuildCycleClass(buffer, sizeof buffer, slot, 1)));
    // The class change coming back shows that the server has read the datagram, so the address is
    // bound before the broadcast below relies on it.
    ASSERT_TRUE(RunUntil([&] { return Count(player.handler.m_Got, MSG_LOBBY_CLASS) == 1; }));
    // Broadcasts skip slots that are not both ready and entered. Without these flags the datagram
    // might not be sent and the empty record below would prove nothing.
    m_Server.GetPlayerFlags(slot)->m_nReady = 1;
    m_Server.GetPlayerFlags(slot)->m_nEntered = 1;
    player.handler.m_Got.clear();

    m_Server.BroadcastUDP(buffer, Messages::BuildAllReady(buffer, sizeof buffer));
    m_Server.CloseConnection(slot);
    // Gives both the datagram and the closing of the TCP connection time to arrive, so that the
    // single Pump that follows finds them in the same frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    player.client.Pump();
    EXPECT_EQ(player.handler.m_nLost, 1);
    EXPECT_TRUE(player.handler.m_Got.empty()) << "no datagram is read in the frame the connection was lost";
    player.client.Pump();
    EXPECT_EQ(player.handler.m_nLost, 1) << "one notice only";
    EXPECT_FALSE(player.client.IsConnected());
}

TEST_F(Connection, AClientThatLeavesGivesTheServerOneLeavingNoticeWithItsSlot)
{
    JoinAndWelcome();
    tLocalPlayer& second = JoinAndWelcome(false);
    CRecordingServerState state;
    m_Server.SetHandler(&state);
    const uint8_t slot = second.client.GetPlayer();
    // Set by hand so that the zero at the end shows the leave cleared it.
    m_Server.GetPlayerFlags(slot)->m_nEntered = 1;
    second.client.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !state.m_Left.empty(); }));
    // One more frame after the first notice would bring out a repeated one.
    RunFrame();
    EXPECT_EQ(state.m_Left, std::vector<int>{slot});
    EXPECT_EQ(m_Server.GetPlayerFlags(slot)->m_nEntered, 0);
}

TEST_F(Connection, BroadcastSkipsSlotsNotEnteredOrNotReadyAndSendAllReachesThem)
{
    tLocalPlayer& both = JoinAndWelcome();
    tLocalPlayer& notEntered = JoinAndWelcome(false);
    tLocalPlayer& notReady = JoinAndWelcome();
    CRecordingServerState state;
    m_Server.SetHandler(&state);
    // The joins settle the entered flag and these lines the ready flag: one player has both, one
    // is only ready and one is only entered.
    m_Server.GetPlayerFlags(both.client.GetPlayer())->m_nReady = 1;
    m_Server.GetPlayerFlags(notEntered.client.GetPlayer())->m_nReady = 1;
    for (auto& player : m_Players)
        player->handler.m_Got.clear();
    // Leaves the traffic of the joins out of the byte count checked at the end.
    m_Server.ResetBytesSent();

    char buffer[64];
    m_Server.Broadcast(buffer, Messages::BuildAllReady(buffer, sizeof buffer));
    // Sent after the broadcast on the same ordered connections, so a client that has this message
    // would already have the broadcast if it had been addressed.
    m_Server.SendAll(buffer, Messages::BuildLobbyPlayerLeft(buffer, sizeof buffer, 3));
    ASSERT_TRUE(RunUntil([&] {
        for (auto& player : m_Players)
            if (Count(player->handler.m_Got, MSG_LOBBY_PLAYER_LEFT) == 0)
                return false;
        return true;
    }));
    EXPECT_EQ(Count(both.handler.m_Got, MSG_ALL_READY), 1);
    EXPECT_EQ(Count(notEntered.handler.m_Got, MSG_ALL_READY), 0);
    EXPECT_EQ(Count(notReady.handler.m_Got, MSG_ALL_READY), 0);
    // Both messages are a bare 5-byte header. The broadcast adds 5 for its one receiver, and
    // SendAll adds 5 once although three clients get it, which makes 10.
    EXPECT_EQ(m_Server.GetBytesSent(), 5 + 5) << "the broadcast reached one slot, SendAll counts once";
}

// Both messages name the victim's slot, but the server goes by the connection they came in on. The
// leaving notice has no effect and the class change lands on the sender.
TEST_F(Connection, ForgedNoticesAndPlayerBytesChangeOnlyTheForgersSlot)
{
    tLocalPlayer& victim = JoinAndWelcome();
    tLocalPlayer& forger = JoinAndWelcome(false);
    const uint8_t victimSlot = victim.client.GetPlayer();
    const uint8_t forgerSlot = forger.client.GetPlayer();
    char buffer[64];
    forger.client.SendTCP(buffer, static_cast<uint16_t>(Messages::BuildPlayerLeft(buffer, sizeof buffer, victimSlot)));
    forger.client.SendTCP(buffer,
                          static_cast<uint16_t>(Messages::BuildCycleClass(buffer, sizeof buffer, victimSlot, 1)));
    // The class change was sent behind the leaving notice on one connection, so its arrival means
    // the notice has been dealt with too.
    ASSERT_TRUE(RunUntil([&] { return Count(victim.handler.m_Got, MSG_LOBBY_CLASS) == 1; }));
    const auto& players = CServerLobbyState::GetInstance()->GetPlayers();
    EXPECT_EQ(players[victimSlot].m_nActive, 1);
    EXPECT_EQ(players[victimSlot].m_nClass, 0);
    EXPECT_EQ(players[forgerSlot].m_nClass, 1);
    EXPECT_EQ(Count(victim.handler.m_Got, MSG_LOBBY_PLAYER_LEFT), 0);
    EXPECT_EQ(Find(victim.handler.m_Got, MSG_LOBBY_CLASS)->player, forgerSlot);
}

TEST_F(Connection, AtMostThirtyDatagramsAreReadEachFrame)
{
    tLocalPlayer& player = JoinAndWelcome();
    CRecordingServerState state;
    m_Server.SetHandler(&state);
    char buffer[64];
    const int16_t length = Messages::BuildCycleClass(buffer, sizeof buffer, player.client.GetPlayer(), 1);
    for (int i = 0; i < 40; ++i)
        player.client.SendUDP(buffer, static_cast<uint16_t>(length));
    // Stops at the first Poll that reads anything, so the count below is the work of that one
    // call: 30 of the 40 datagrams, with the other 10 left for the next Poll.
    ASSERT_TRUE(WaitFor([&] {
        m_Server.Poll();
        return !state.m_Got.empty();
    }));
    EXPECT_EQ(state.m_Got.size(), 30u);
    m_Server.Poll();
    EXPECT_EQ(state.m_Got.size(), 40u);
}

TEST_F(Connection, DatagramsWhoseLengthFieldIsNotTheirSizeAreDropped)
{
    tLocalPlayer& player = JoinAndWelcome();
    CRecordingServerState state;
    m_Server.SetHandler(&state);
    char buffer[64];
    const int16_t length = Messages::BuildCycleClass(buffer, sizeof buffer, player.client.GetPlayer(), 1);
    // The length field still gives the built size while the datagram is four bytes longer.
    std::string lying = Built(length, buffer) + "junk";
    player.client.SendUDP(lying.data(), static_cast<uint16_t>(lying.size()));
    // A correct datagram follows the bad one, so the wait has something to end on and the bad one
    // is not merely still under way.
    player.client.SendUDP(buffer, static_cast<uint16_t>(length));
    ASSERT_TRUE(WaitFor([&] {
        m_Server.Poll();
        return !state.m_Got.empty();
    }));
    // Another Poll gives a datagram left in the queue the chance to show up before the count is
    // checked.
    m_Server.Poll();
    ASSERT_EQ(state.m_Got.size(), 1u);
    EXPECT_EQ(state.m_Got[0].bytes, Built(length, buffer));
}

TEST(ConnectionWithoutServer, AJoinToAClosedPortFailsAndSendsNothing)
{
    CGameClient client;
    client.Init();
    // Nothing listens on a port that was just picked as free, so the connection is refused.
    EXPECT_FALSE(client.Connect("127.0.0.1", PickFreePort()));
    // This text is no numeric address and names no host, so the join fails before a port matters.
    EXPECT_FALSE(client.Connect("no.such.address", PickFreePort()));
}

TEST(ConnectionWithoutServer, HostingOnAPortInUseFails)
{
    PYX::Net::tSocket taken = PYX::Net::CreateDatagramSocket();
    // Port 0 lets the system choose a free one, which GetLocalPort then reports. Only the datagram
    // side is taken, and that alone must make hosting fail.
    ASSERT_TRUE(PYX::Net::BindSocket(taken, nullptr, 0));
    CGameServer server;
    EXPECT_FALSE(server.Host(4, PYX::Net::GetLocalPort(taken)));
    EXPECT_FALSE(server.IsHosting());
    // The host error has to tell the user why, not just that hosting failed.
    EXPECT_NE(server.GetHostError().find("in use"), std::string::npos);
    PYX::Net::CloseSocket(taken);
}

}  // namespace
