/*
 * Runs a real server and real clients over loopback and checks what each side reads, which slot it
 * is credited to and how slots change state. A client is accepted over TCP first and can receive
 * UDP only after its own first datagram has bound its slot. Reads give a positive length for data,
 * 0 for a closed connection and -1 for nothing waiting. The last three tests need no server and
 * cover a client's connecting and binding alone.
 */
#include "NetHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace nettest;
using PYX::Net::tAddress;

namespace {

using Loopback = ServerTest;

TEST_F(Loopback, FourClientsExchangeTcpAndUdpBothWays)
{
    // Connect waits until the server has filled a slot, so client i sits in slot i and the indexes
    // below can be compared directly.
    for (int i = 0; i < 4; ++i)
        Connect();
    ASSERT_EQ(CountInState(CLIENT_TCP_ACCEPTED), 4);

    for (uint8_t i = 0; i < 4; ++i) {
        const std::string message = Frame(3, 0xFF, "join " + std::to_string(i));
        ASSERT_TRUE(m_Clients[i]->SendTCP(message.data(), Len(message)));
        // Each message is read before the next is sent, so the reported index can belong only to
        // client i.
        const tReceived got = ServerReadTCP();
        EXPECT_EQ(got.index, i);
        EXPECT_EQ(got.bytes, message);
    }
    for (uint8_t i = 0; i < 4; ++i) {
        const std::string welcome = Frame(24, i, "welcome");
        ASSERT_TRUE(m_pServer->SendTCP(welcome.data(), Len(welcome), i));
        EXPECT_EQ(ClientRead(*m_Clients[i], true).bytes, welcome);
    }
    // No slot waits for a datagram yet to have data: UDP reaches only bound slots.
    const std::string early = Frame(20, 0xFF, "early");
    EXPECT_FALSE(m_pServer->SendUDP(early.data(), Len(early), 0));

    for (uint8_t i = 0; i < 4; ++i)
        BindUDP(*m_Clients[i], i);
    ASSERT_EQ(CountInState(CLIENT_CONNECTED), 4);
    for (uint8_t i = 0; i < 4; ++i) {
        const std::string position = Frame(50, 0xFF, "pos " + std::to_string(i));
        ASSERT_TRUE(m_pServer->SendUDP(position.data(), Len(position), i));
        EXPECT_EQ(ClientRead(*m_Clients[i], false).bytes, position);
    }

    const std::string chat = Frame(12, 0xFF, "to everyone");
    ASSERT_TRUE(m_pServer->SendAllTCP(chat.data(), Len(chat)));
    ASSERT_TRUE(m_pServer->SendAllUDP(chat.data(), Len(chat)));
    for (auto& client : m_Clients) {
        EXPECT_EQ(ClientRead(*client, true).bytes, chat);
        EXPECT_EQ(ClientRead(*client, false).bytes, chat);
    }
}

// The 123 put into length beforehand tells a call that writes -1 from one that leaves the value
// alone.
TEST_F(Loopback, NothingWaitingReadsAsMinusOne)
{
    CClient& client = Connect();
    EXPECT_TRUE(client.SendTCP(nullptr, 0)) << "nothing to send is no failure";
    int16_t length = 123;
    EXPECT_EQ(client.GetPacketTCP(length), nullptr);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(client.GetPacketUDP(length), nullptr);
    EXPECT_EQ(length, -1);

    m_pServer->CheckForPackets();
    uint8_t index = 7;
    length = 123;
    EXPECT_EQ(m_pServer->GetTCPPacket(length, index), nullptr);
    EXPECT_EQ(index, CTCPServerConnection::NO_CLIENT);
    EXPECT_EQ(length, 123) << "no socket was readable, so the length stays";
    EXPECT_EQ(m_pServer->GetUDPPacket(length, index), nullptr);
    EXPECT_EQ(length, -1);
}

// 1500 bytes cannot fit one 1024-byte read, so at least two pieces are needed, for example 1024
// and 476. TCP keeps the order but not the boundaries, so only the joined bytes are compared.
TEST_F(Loopback, TcpBurstArrivesInPiecesOfAtMostTheBuffer)
{
    Connect();
    const std::string burst(1500, 'x');
    ASSERT_TRUE(m_pServer->SendTCP(burst.data(), Len(burst), 0));
    std::string got;
    while (got.size() < burst.size()) {
        const tReceived piece = ClientRead(*m_Clients[0], true);
        // A timed-out read gives -1 and a closed connection 0; stopping on either keeps the loop
        // from running forever.
        ASSERT_GT(piece.length, 0);
        ASSERT_LE(piece.length, 1024);
        got += piece.bytes;
    }
    EXPECT_EQ(got, burst);
}

TEST_F(Loopback, LostClientIsReportedOnceAndItsSlotServesTheNext)
{
    for (int i = 0; i < 3; ++i)
        Connect();
    m_Clients[1]->Disconnect();

    // Reading the loss is also what frees the slot: length 0 comes with index 1, and the state is
    // already free when the call returns.
    const tReceived lost = ServerReadTCP();
    EXPECT_EQ(lost.length, 0);
    EXPECT_EQ(lost.index, 1);
    EXPECT_EQ(CClientList::GetInstance()->GetIndex(1).m_nState, CLIENT_FREE);
    EXPECT_EQ(CClientList::GetInstance()->GetIndex(1).m_Socket, PYX::Net::INVALID_SOCKET_HANDLE);
    m_pServer->CheckForPackets();
    int16_t length = -1;
    uint8_t index = 0;
    EXPECT_EQ(m_pServer->GetTCPPacket(length, index), nullptr);
    EXPECT_EQ(index, CTCPServerConnection::NO_CLIENT);
    const std::string hello = Frame(3, 0xFF, "");
    EXPECT_FALSE(m_pServer->SendTCP(hello.data(), Len(hello), 1)) << "a free slot is not sent to";

    // The list fills the first free slot, so the newcomer gets slot 1 although slot 2 is still in
    // use.
    CClient& next = Connect();
    ASSERT_EQ(CClientList::GetInstance()->GetIndex(1).m_nState, CLIENT_TCP_ACCEPTED);
    ASSERT_TRUE(next.SendTCP(hello.data(), Len(hello)));
    const tReceived got = ServerReadTCP();
    EXPECT_EQ(got.index, 1);
    EXPECT_EQ(got.bytes, hello);
}

TEST_F(Loopback, ClientSeesServerClosingAsLengthZero)
{
    CClient& client = Connect();
    m_pServer->RemoveClient(0);
    EXPECT_EQ(CClientList::GetInstance()->GetIndex(0).m_nState, CLIENT_FREE);
    const tReceived got = ClientRead(client, true);
    EXPECT_EQ(got.length, 0) << "removing a client closes its connection";
}

TEST_F(Loopback, RefusedConnectionsAreClosedAtOnce)
{
    for (int i = 0; i < 4; ++i)
        Connect();
    // The fixture's Connect cannot be used here, as it waits for one more occupied slot.
    // Connecting succeeds even for a refused client because the kernel completes the handshake
    // before the server accepts; the refusal shows only afterwards, as a read of length 0.
    auto refuse = [&](const char* why) {
        CClient extra;
        extra.Init();
        ASSERT_TRUE(extra.Connect("127.0.0.1", m_nPort)) << why;
        int16_t length = -1;
        EXPECT_TRUE(WaitFor([&] {
            m_pServer->CheckForPackets();
            extra.GetPacketTCP(length);
            return length == 0;
        })) << why;
    };
    refuse("a fifth client");
    m_Clients[3]->Disconnect();
    // Reading the loss frees slot 3, so the next refusal comes from the switch and not from a full
    // table.
    EXPECT_EQ(ServerReadTCP().index, 3);
    m_pServer->SetAcceptConnections(false);
    refuse("connections are not accepted");
    EXPECT_EQ(CountOccupied(), 3);
}

TEST_F(Loopback, StrayDatagramsAreDroppedAndTheNextOneIsRead)
{
    CClient& client = Connect();
    BindUDP(client, 0);
    tAddress server;
    ASSERT_TRUE(PYX::Net::MakeAddress("127.0.0.1", m_nPort, server));
    PYX::Net::tSocket stray = PYX::Net::CreateDatagramSocket();
    const std::string strays[] = {
        Frame(20, 0xFF, "no slot"),  // player byte read unsigned: no slot 255
        Frame(20, 4, "past the table"),
        Frame(20, 0, "slot 0 is already bound"),
        std::string("\x05\x00\x14\x00", 4),  // shorter than the header
    };
    for (const std::string& bytes : strays)
        ASSERT_TRUE(PYX::Net::SendDatagram(stray, bytes.data(), static_cast<int>(bytes.size()), server));
    // This comes from the bound client, so its 1205 bytes (5 of header and 1200 of payload) are
    // dropped for exceeding the 1024-byte buffer, not for their sender.
    const std::string oversize = Frame(20, 0, std::string(1200, 'o'));
    ASSERT_TRUE(client.SendUDP(oversize.data(), Len(oversize)));
    const std::string good = Frame(21, 0, "real");
    ASSERT_TRUE(client.SendUDP(good.data(), Len(good)));

    // Gives all six datagrams time to queue, because the server is read only once below.
    // ServerReadUDP would keep retrying and so hide a read that gave up at the first stray.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int16_t length = -1;
    uint8_t index = 0xFF;
    const char* data = m_pServer->GetUDPPacket(length, index);
    ASSERT_NE(data, nullptr) << "one read of the frame gets past the strays";
    EXPECT_EQ(index, 0);
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), good);
    EXPECT_EQ(CountInState(CLIENT_CONNECTED), 1);
    PYX::Net::CloseSocket(stray);
}

TEST_F(Loopback, ForgedDatagramCannotTakeASlot)
{
    CClient& first = Connect();
    CClient& second = Connect();
    BindUDP(second, 1);
    const tAddress secondUDP = CClientList::GetInstance()->GetIndex(1).m_UDPAddress;

    tAddress server;
    ASSERT_TRUE(PYX::Net::MakeAddress("127.0.0.1", m_nPort, server));
    PYX::Net::tSocket forger = PYX::Net::CreateDatagramSocket();
    // A different IP from the one slot 0's client joined from; a waiting slot is bound only by a
    // datagram from its TCP peer's IP. Port 0 lets the kernel choose.
    ASSERT_TRUE(PYX::Net::BindSocket(forger, "127.0.0.2", 0)) << "the loopback net answers on all of 127/8";
    const std::string claimWaiting = Frame(20, 0, "I am slot 0");
    const std::string claimBound = Frame(20, 1, "I am slot 1");
    PYX::Net::SendDatagram(forger, claimWaiting.data(), Len(claimWaiting), server);
    PYX::Net::SendDatagram(forger, claimBound.data(), Len(claimBound), server);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int16_t length = 0;
    uint8_t index = 0;
    // Null covers both claims: neither the waiting slot nor the bound one yields a packet, and the
    // checks below show that neither slot changed.
    EXPECT_EQ(m_pServer->GetUDPPacket(length, index), nullptr);
    EXPECT_EQ(CClientList::GetInstance()->GetIndex(0).m_nState, CLIENT_TCP_ACCEPTED);
    EXPECT_EQ(CClientList::GetInstance()->GetIndex(1).m_UDPAddress, secondUDP);

    // The rejected claim must not have used up slot 0's wait: its real client can still bind it.
    BindUDP(first, 0);
    EXPECT_EQ(CountInState(CLIENT_CONNECTED), 2);
    PYX::Net::CloseSocket(forger);
}

TEST_F(Loopback, ClientTakesDatagramsOnlyFromTheServer)
{
    CClient& client = Connect();
    BindUDP(client, 0);
    const tAddress clientUDP = CClientList::GetInstance()->GetIndex(0).m_UDPAddress;
    PYX::Net::tSocket stray = PYX::Net::CreateDatagramSocket();
    const std::string fake = Frame(50, 0xFF, "from elsewhere");
    // Sent before the real datagram, so that a client which did not check the source would return
    // this one first.
    ASSERT_TRUE(PYX::Net::SendDatagram(stray, fake.data(), Len(fake), clientUDP));
    const std::string real = Frame(50, 0xFF, "from the server");
    ASSERT_TRUE(m_pServer->SendUDP(real.data(), Len(real), 0));

    EXPECT_EQ(ClientRead(client, false).bytes, real);
    const std::string reply = Frame(21, 0, "still to the server");
    ASSERT_TRUE(client.SendUDP(reply.data(), Len(reply)));
    EXPECT_EQ(ServerReadUDP().bytes, reply) << "the stray did not redirect the client's output";
    PYX::Net::CloseSocket(stray);
}

TEST_F(Loopback, OneClientsSendErrorDoesNotStopTheOthers)
{
    for (int i = 0; i < 3; ++i)
        Connect();
    // The server is not polled after this, so it has not noticed the loss and slot 0 is still
    // among those sent to.
    m_Clients[0]->Disconnect();
    const std::string first = Frame(12, 0xFF, "first");
    // The first send to the closed peer still goes out and draws a reset...
    m_pServer->SendAllTCP(first.data(), Len(first));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // ...so this one fails for slot 0 alone.
    const std::string second = Frame(12, 0xFF, "second");
    // One failed slot makes the whole result false, yet the loop below shows that the others got
    // the message.
    EXPECT_FALSE(m_pServer->SendAllTCP(second.data(), Len(second)));
    for (int i = 1; i < 3; ++i) {
        std::string got;
        // The two messages may arrive joined or in pieces, so bytes are gathered until both
        // lengths are reached.
        while (got.size() < first.size() + second.size()) {
            const tReceived piece = ClientRead(*m_Clients[static_cast<size_t>(i)], true);
            ASSERT_GT(piece.length, 0);
            got += piece.bytes;
        }
        EXPECT_EQ(got, first + second);
    }
}

TEST_F(Loopback, NextGameBindsThePortRightAfterTheLastOne)
{
    CClient& client = Connect();
    const std::string closing = Frame(25, 0xFF, "");
    ASSERT_TRUE(m_pServer->SendAllTCP(closing.data(), Len(closing)));
    // The server closes first, so its side of the connection lingers in TIME_WAIT.
    m_pServer->Disconnect();
    // Destroys the old server before the next one is made; TearDown accepts the null pointer.
    m_pServer.reset();
    // Bytes sent before the close are still delivered, so the client reads the message and not yet
    // the length 0.
    EXPECT_EQ(ClientRead(client, true).bytes, closing);
    m_Clients.clear();

    CServer next;
    EXPECT_TRUE(next.Init(4, 1024));
    // Binding a port with a connection in TIME_WAIT fails on Linux unless the listener allows
    // address reuse, which this checks through the same port number.
    EXPECT_TRUE(next.Bind(m_nPort, "127.0.0.1"));
    next.Disconnect();
}

// The port was released just before, so the connection is refused. Both connections must
// nevertheless hold the target address after the failure.
TEST(ClientConnect, FailsWhereNothingListensWithTheDestinationAlreadySet)
{
    const uint16_t port = PickFreePort();
    CClient client;
    client.Init();
    EXPECT_FALSE(client.Connect("127.0.0.1", port));
    tAddress expected;
    ASSERT_TRUE(PYX::Net::MakeAddress("127.0.0.1", port, expected));
    EXPECT_EQ(client.GetUDPConnection().GetDestination(), expected);
    EXPECT_EQ(client.GetTCPConnection().GetPeerAddress(), expected);
}

TEST(ClientConnect, RefusesAddressesThatAreNotDottedIPv4)
{
    for (const char* address : {"localhost", "127.1", "0x7f.0.0.1", "127.0.0.1 ", "", "256.1.1.1"}) {
        CClient client;
        client.Init();
        EXPECT_FALSE(client.Connect(address, PYX::Net::GAME_PORT)) << '"' << address << '"';
        int16_t length = 0;
        // After a refused address the UDP side has no destination, so reading gives null and
        // sending fails, even with a full five-byte header's worth of data.
        EXPECT_EQ(client.GetPacketUDP(length), nullptr);
        EXPECT_FALSE(client.SendUDP("12345", 5)) << "no destination to send to";
    }
}

TEST(ClientConnect, BindsOnlyItsTwoConnectionTypes)
{
    CClient client;
    client.Init();
    EXPECT_TRUE(client.Bind(0, CClient::UDP, "127.0.0.1"));
    EXPECT_TRUE(client.Bind(0, CClient::TCP, nullptr));
    // The cast makes a value that is neither UDP nor TCP, which Bind must reject instead of
    // falling through to one of them.
    EXPECT_FALSE(client.Bind(0, static_cast<CClient::CLIENT_TYPE>(2), nullptr));
    EXPECT_FALSE(client.Bind(0, CClient::UDP, "127.0.0.1")) << "already bound";
}

}  // namespace
