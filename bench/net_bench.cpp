// Round-trip latency and message rate of the transport on loopback, TCP and UDP,
// beside the same traffic through ENet (reliable and unsequenced packets), the
// library game developers commonly reach for. Both sides run in this one thread,
// polling without waiting, as the game does.

#include "CClient.h"
#include "CServer.h"
#include "NetSocket.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

constexpr int MESSAGE_SIZE = 64;
constexpr int BURST = 100;

using Clock = std::chrono::steady_clock;

uint16_t PickFreePort()
{
    PYX::Net::tSocket probe = PYX::Net::CreateStreamSocket();
    PYX::Net::BindSocket(probe, "127.0.0.1", 0);
    const uint16_t port = PYX::Net::GetLocalPort(probe);
    PYX::Net::CloseSocket(probe);
    return port;
}

std::string Message(uint8_t player)
{
    std::string bytes(MESSAGE_SIZE, 'm');
    bytes[0] = static_cast<char>(MESSAGE_SIZE);
    bytes[1] = 0;
    bytes[2] = 50;
    bytes[3] = 0;
    bytes[4] = static_cast<char>(player);
    return bytes;
}

// Polls step until it has gathered `want` bytes or messages; false after two seconds.
template <typename Step>
bool Gather(int want, Step step)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    int got = 0;
    while (got < want) {
        const int n = step();
        got += n;
        if (n == 0 && Clock::now() > deadline)
            return false;
    }
    return true;
}

// One server and one client whose UDP address is bound to slot 0.
class TransportPair {
public:
    bool Open()
    {
        m_nPort = PickFreePort();
        if (!m_Server.Init(4, 1024) || !m_Server.Bind(m_nPort, "127.0.0.1"))
            return false;
        m_Client.Init();
        if (!m_Client.Connect("127.0.0.1", m_nPort))
            return false;
        if (!Gather(1, [&] {
                m_Server.CheckForPackets();
                return CClientList::GetInstance()->GetIndex(0).m_nState != CLIENT_FREE ? 1 : 0;
            }))
            return false;
        const std::string hello = Message(0);
        m_Client.SendUDP(hello.data(), MESSAGE_SIZE);
        return Gather(1, [&] { return ServerUDP(); });
    }

    ~TransportPair() { m_Server.Disconnect(); }

    int ServerTCP()
    {
        m_Server.CheckForPackets();
        int16_t length = -1;
        uint8_t index = 0xFF;
        return m_Server.GetTCPPacket(length, index) != nullptr ? length : 0;
    }
    int ServerUDP()
    {
        int16_t length = -1;
        uint8_t index = 0xFF;
        return m_Server.GetUDPPacket(length, index) != nullptr ? 1 : 0;
    }
    int ClientTCP()
    {
        int16_t length = -1;
        return m_Client.GetPacketTCP(length) != nullptr ? length : 0;
    }
    int ClientUDP()
    {
        int16_t length = -1;
        return m_Client.GetPacketUDP(length) != nullptr ? 1 : 0;
    }

    CServer m_Server;
    CClient m_Client;
    uint16_t m_nPort = 0;
};

void BM_TransportTcpRoundTrip(benchmark::State& state)
{
    TransportPair pair;
    if (!pair.Open())
        return state.SkipWithError("no loopback connection");
    const std::string message = Message(0);
    for (auto _ : state) {
        pair.m_Client.SendTCP(message.data(), MESSAGE_SIZE);
        if (!Gather(MESSAGE_SIZE, [&] { return pair.ServerTCP(); }))
            return state.SkipWithError("server read stalled");
        pair.m_Server.SendTCP(message.data(), MESSAGE_SIZE, 0);
        if (!Gather(MESSAGE_SIZE, [&] { return pair.ClientTCP(); }))
            return state.SkipWithError("client read stalled");
    }
}
BENCHMARK(BM_TransportTcpRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_TransportUdpRoundTrip(benchmark::State& state)
{
    TransportPair pair;
    if (!pair.Open())
        return state.SkipWithError("no loopback connection");
    const std::string message = Message(0);
    for (auto _ : state) {
        pair.m_Client.SendUDP(message.data(), MESSAGE_SIZE);
        if (!Gather(1, [&] { return pair.ServerUDP(); }))
            return state.SkipWithError("datagram lost");
        pair.m_Server.SendUDP(message.data(), MESSAGE_SIZE, 0);
        if (!Gather(1, [&] { return pair.ClientUDP(); }))
            return state.SkipWithError("datagram lost");
    }
}
BENCHMARK(BM_TransportUdpRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_TransportTcpMessages(benchmark::State& state)
{
    TransportPair pair;
    if (!pair.Open())
        return state.SkipWithError("no loopback connection");
    const std::string message = Message(0);
    for (auto _ : state) {
        for (int i = 0; i < BURST; ++i)
            pair.m_Client.SendTCP(message.data(), MESSAGE_SIZE);
        if (!Gather(BURST * MESSAGE_SIZE, [&] { return pair.ServerTCP(); }))
            return state.SkipWithError("server read stalled");
    }
    state.SetItemsProcessed(state.iterations() * BURST);
}
BENCHMARK(BM_TransportTcpMessages)->Unit(benchmark::kMicrosecond);

void BM_TransportUdpMessages(benchmark::State& state)
{
    TransportPair pair;
    if (!pair.Open())
        return state.SkipWithError("no loopback connection");
    const std::string message = Message(0);
    for (auto _ : state) {
        for (int i = 0; i < BURST; ++i)
            pair.m_Client.SendUDP(message.data(), MESSAGE_SIZE);
        if (!Gather(BURST, [&] { return pair.ServerUDP(); }))
            return state.SkipWithError("datagrams lost");
    }
    state.SetItemsProcessed(state.iterations() * BURST);
}
BENCHMARK(BM_TransportUdpMessages)->Unit(benchmark::kMicrosecond);

// The same shape through ENet: one server host, one client host and its peer.
class EnetPair {
public:
    bool Open()
    {
        if (enet_initialize() != 0)
            return false;
        m_bInitialised = true;
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = PickFreePort();
        m_pServer = enet_host_create(&address, 4, 1, 0, 0);
        m_pClient = enet_host_create(nullptr, 1, 1, 0, 0);
        if (m_pServer == nullptr || m_pClient == nullptr)
            return false;
        m_pToServer = enet_host_connect(m_pClient, &address, 1, 0);
        return m_pToServer != nullptr && Gather(2, [&] { return Service(m_pServer) + Service(m_pClient); }) &&
               m_pToClient != nullptr;
    }

    ~EnetPair()
    {
        if (m_pClient != nullptr)
            enet_host_destroy(m_pClient);
        if (m_pServer != nullptr)
            enet_host_destroy(m_pServer);
        if (m_bInitialised)
            enet_deinitialize();
    }

    // Events of one poll of a host that count as progress: connects and messages.
    int Service(ENetHost* host)
    {
        ENetEvent event;
        int count = 0;
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                if (host == m_pServer)
                    m_pToClient = event.peer;
                ++count;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
                ++count;
            }
        }
        return count;
    }

    static void Send(ENetHost* host, ENetPeer* peer, const std::string& bytes, enet_uint32 flags)
    {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), flags));
        enet_host_flush(host);
    }

    bool m_bInitialised = false;
    ENetHost* m_pServer = nullptr;
    ENetHost* m_pClient = nullptr;
    ENetPeer* m_pToServer = nullptr;
    ENetPeer* m_pToClient = nullptr;
};

void EnetRoundTrip(benchmark::State& state, enet_uint32 flags)
{
    EnetPair pair;
    if (!pair.Open())
        return state.SkipWithError("no ENet connection");
    const std::string message = Message(0);
    for (auto _ : state) {
        EnetPair::Send(pair.m_pClient, pair.m_pToServer, message, flags);
        if (!Gather(1, [&] { return pair.Service(pair.m_pServer); }))
            return state.SkipWithError("server read stalled");
        EnetPair::Send(pair.m_pServer, pair.m_pToClient, message, flags);
        if (!Gather(1, [&] { return pair.Service(pair.m_pClient); }))
            return state.SkipWithError("client read stalled");
    }
}

void EnetMessages(benchmark::State& state, enet_uint32 flags)
{
    EnetPair pair;
    if (!pair.Open())
        return state.SkipWithError("no ENet connection");
    const std::string message = Message(0);
    for (auto _ : state) {
        for (int i = 0; i < BURST; ++i)
            enet_peer_send(pair.m_pToServer, 0, enet_packet_create(message.data(), message.size(), flags));
        enet_host_flush(pair.m_pClient);
        // The client keeps servicing too, so that acknowledgements flow.
        if (!Gather(BURST, [&] {
                pair.Service(pair.m_pClient);
                return pair.Service(pair.m_pServer);
            }))
            return state.SkipWithError("messages lost");
    }
    state.SetItemsProcessed(state.iterations() * BURST);
}

void BM_EnetReliableRoundTrip(benchmark::State& state) { EnetRoundTrip(state, ENET_PACKET_FLAG_RELIABLE); }
BENCHMARK(BM_EnetReliableRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_EnetUnsequencedRoundTrip(benchmark::State& state) { EnetRoundTrip(state, ENET_PACKET_FLAG_UNSEQUENCED); }
BENCHMARK(BM_EnetUnsequencedRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_EnetReliableMessages(benchmark::State& state) { EnetMessages(state, ENET_PACKET_FLAG_RELIABLE); }
BENCHMARK(BM_EnetReliableMessages)->Unit(benchmark::kMicrosecond);

void BM_EnetUnsequencedMessages(benchmark::State& state) { EnetMessages(state, ENET_PACKET_FLAG_UNSEQUENCED); }
BENCHMARK(BM_EnetUnsequencedMessages)->Unit(benchmark::kMicrosecond);

}  // namespace
