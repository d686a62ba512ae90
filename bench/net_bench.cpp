// Round-trip latency and message rate of the transport on loopback, TCP and UDP,
// beside the same traffic through ENet (reliable and unsequenced packets), the
// library game developers commonly reach for. Both sides run in this one thread,
// polling without waiting, as the game does. The game-like cases pace a few small
// messages per frame at 60 frames/s and report the per-message latency against
// ENet's as a ratio.

#include "CClient.h"
#include "CServer.h"
#include "NetSocket.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr int MESSAGE_SIZE = 64;
constexpr int BURST = 100;

using Clock = std::chrono::steady_clock;

// Binding to port 0 makes the system choose an unused port, which is then read back from the
// socket. The probe is closed before returning so that the caller's own bind to that number can
// succeed; the port is not held in between.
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
    // The filler is laid down first and the five leading bytes are then overwritten. The size goes
    // into byte 0 with byte 1 left at zero, so a MESSAGE_SIZE above 255 would no longer fit there.
    // Byte 4 carries the player, which is 0 for all callers here, matching the slot they use.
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
    // The unit of `want` is whatever step returns: bytes for the TCP polls, datagrams or events
    // for the others. A step may overshoot `want`, and the surplus is not handed back to the
    // caller.
    int got = 0;
    while (got < want) {
        const int n = step();
        got += n;
        // The clock is looked at only after an empty poll, so a slow transfer that still makes
        // progress is not cut off at the deadline.
        if (n == 0 && Clock::now() > deadline)
            return false;
    }
    return true;
}

// One server and one client whose UDP address is bound to slot 0.
class TransportPair {
public:
    // The order matters: the server must be bound before the client connects, and slot 0 must be
    // taken before the first datagram goes out. On false the pair is unusable, and the benchmarks
    // skip.
    bool Open()
    {
        m_nPort = PickFreePort();
        if (!m_Server.Init(4, 1024) || !m_Server.Bind(m_nPort, "127.0.0.1"))
            return false;
        m_Client.Init();
        if (!m_Client.Connect("127.0.0.1", m_nPort))
            return false;
        // The connection is accepted by polling the server in this same thread, so the wait has to
        // drive CheckForPackets itself. Slot state lives in the CClientList singleton rather than
        // in the pair, so two pairs alive together would look at the same slot.
        if (!Gather(1, [&] {
                m_Server.CheckForPackets();
                return CClientList::GetInstance()->GetIndex(0).m_nState != CLIENT_FREE ? 1 : 0;
            }))
            return false;
        // This datagram gives the server the client's UDP address, without which it could not
        // answer by UDP. Reading it here also keeps it out of the counts of the measured loops.
        const std::string hello = Message(0);
        m_Client.SendUDP(hello.data(), MESSAGE_SIZE);
        return Gather(1, [&] { return ServerUDP(); });
    }

    ~TransportPair() { m_Server.Disconnect(); }

    // Returns bytes, not messages, because TCP may split one message over several reads or join
    // several in one. Callers therefore gather multiples of MESSAGE_SIZE or pass the result
    // through a StreamCounter.
    int ServerTCP()
    {
        m_Server.CheckForPackets();
        int16_t length = -1;
        uint8_t index = 0xFF;
        return m_Server.GetTCPPacket(length, index) != nullptr ? length : 0;
    }
    // A datagram arrives whole, so one successful read counts as one message and its length is not
    // needed.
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

    // Public so that the benchmarks can send on either side directly. Members are destroyed in
    // reverse order, so the client goes before the server, after the destructor body has
    // disconnected the server.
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
        // The server takes in all 64 bytes before it answers, and the client does the same below,
        // so the next iteration starts with nothing left over in either direction.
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
        // Nothing is sent again, so one lost datagram leaves this waiting until the deadline and
        // ends the benchmark with an error instead of a distorted time.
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
        // One-way traffic: the burst is complete at 100 * 64 = 6400 bytes, however the reads
        // divide them. Waiting for the whole burst keeps unread data from piling up across
        // iterations.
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
        // All 100 datagrams must arrive; with 99 the poll runs to its deadline and the run is
        // skipped, so the reported rate never includes a partial burst.
        if (!Gather(BURST, [&] { return pair.ServerUDP(); }))
            return state.SkipWithError("datagrams lost");
    }
    state.SetItemsProcessed(state.iterations() * BURST);
}
BENCHMARK(BM_TransportUdpMessages)->Unit(benchmark::kMicrosecond);

// The same shape through ENet: one server host, one client host and its peer.
class EnetPair {
public:
    // May fail at any step and leave some members null; the destructor releases just what was
    // made.
    bool Open()
    {
        if (enet_initialize() != 0)
            return false;
        // Set only after success, because enet_deinitialize must be paired with a successful
        // enet_initialize.
        m_bInitialised = true;
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = PickFreePort();
        m_pServer = enet_host_create(&address, 4, 1, 0, 0);
        // A null address makes a host that can only connect out. Both hosts use one channel, which
        // is why the sends here name channel 0.
        m_pClient = enet_host_create(nullptr, 1, 1, 0, 0);
        if (m_pServer == nullptr || m_pClient == nullptr)
            return false;
        m_pToServer = enet_host_connect(m_pClient, &address, 1, 0);
        // The handshake needs both hosts serviced in turn, and each reports one connect event,
        // hence two. The server's event is also what fills m_pToClient, so that pointer is checked
        // last.
        return m_pToServer != nullptr && Gather(2, [&] { return Service(m_pServer) + Service(m_pClient); }) &&
               m_pToClient != nullptr;
    }

    ~EnetPair()
    {
        // Hosts must be destroyed before the library is shut down.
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
        // A timeout of 0 makes this a poll that never waits. The loop drains what is ready, so one
        // call may return several messages.
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                // The server learns its peer for the client from this event alone; the client
                // already has its own from enet_host_connect.
                if (host == m_pServer)
                    m_pToClient = event.peer;
                ++count;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // A received packet belongs to the receiver, so it must be destroyed here or it
                // would leak with each message.
                enet_packet_destroy(event.packet);
                ++count;
            }
        }
        return count;
    }

    static void Send(ENetHost* host, ENetPeer* peer, const std::string& bytes, enet_uint32 flags)
    {
        // ENet copies the bytes into the packet, and sending only queues it. The flush puts it on
        // the wire now rather than at the host's next service call, which would add polling delay
        // to the latency.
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
        // Connect events were used up in Open, so a count of 1 here means the message has arrived.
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
        // One flush for the whole burst lets ENet pack many messages into fewer datagrams, unlike
        // the transport's burst, which makes one send call per message.
        enet_host_flush(pair.m_pClient);
        // The client keeps servicing too, so that acknowledgements flow.
        if (!Gather(BURST, [&] {
                // The client's own count is discarded; only messages that reach the server
                // complete the burst.
                pair.Service(pair.m_pClient);
                return pair.Service(pair.m_pServer);
            }))
            return state.SkipWithError("messages lost");
    }
    state.SetItemsProcessed(state.iterations() * BURST);
}

void BM_EnetReliableRoundTrip(benchmark::State& state) { EnetRoundTrip(state, ENET_PACKET_FLAG_RELIABLE); }
BENCHMARK(BM_EnetReliableRoundTrip)->Unit(benchmark::kMicrosecond);

// Unsequenced packets are not resent, so a lost one ends the run with an error, as in the UDP
// cases above.
void BM_EnetUnsequencedRoundTrip(benchmark::State& state) { EnetRoundTrip(state, ENET_PACKET_FLAG_UNSEQUENCED); }
BENCHMARK(BM_EnetUnsequencedRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_EnetReliableMessages(benchmark::State& state) { EnetMessages(state, ENET_PACKET_FLAG_RELIABLE); }
BENCHMARK(BM_EnetReliableMessages)->Unit(benchmark::kMicrosecond);

void BM_EnetUnsequencedMessages(benchmark::State& state) { EnetMessages(state, ENET_PACKET_FLAG_UNSEQUENCED); }
BENCHMARK(BM_EnetUnsequencedMessages)->Unit(benchmark::kMicrosecond);

// A game's traffic at 60 frames/s: at the start of each frame the client sends a
// few small messages (the benchmark's argument); once the server has read all of
// them it answers with as many. Each message's latency runs from its send to the read that completes it;
// the round trip from the client's first send to its last answer read.
struct tLink {
    // These four calls hide which library is underneath, so RunGameFrames treats both alike. The
    // functions refer to their pair, which must outlive the link.
    std::function<void(int count)> clientSend;  // count messages, then whatever flush the link needs
    std::function<void(int count)> serverSend;
    std::function<int()> serverPoll;  // messages completed by this poll
    std::function<int()> clientPoll;
};

struct tGameFigures {
    // Mean over messages in both directions, in microseconds like the other times. When ok is
    // false the figures are incomplete and must not be reported.
    double messageUs = 0;
    double roundTripUs = 0;
    double worstRoundTripUs = 0;
    bool ok = true;
};

constexpr int GAME_FRAMES = 60;
// One second divided by 60, rounded to whole microseconds, so a run of GAME_FRAMES lasts about a
// second.
constexpr auto FRAME_TIME = std::chrono::microseconds(16667);

// Latencies of messages completed by `got` reads, taken from the send times in order.
double TakeArrivals(std::deque<Clock::time_point>& sent, int got, Clock::time_point now)
{
    double total = 0;
    // All messages completed by one poll share its time. With three sent at 0, a poll at 40 us
    // that completes two adds 80, and one at 50 us that completes the third adds 50, giving 130.
    // An empty queue ends the loop early, so a surplus count adds nothing.
    for (int i = 0; i < got && !sent.empty(); ++i) {
        total += std::chrono::duration<double, std::micro>(now - sent.front()).count();
        sent.pop_front();
    }
    return total;
}

// Runs the frames one after another, with no message left in flight between them. The count must
// be above zero, since the mean divides by the number of messages.
tGameFigures RunGameFrames(const tLink& link, int count)
{
    tGameFigures figures;
    std::deque<Clock::time_point> toServer;
    std::deque<Clock::time_point> toClient;
    double messageTotal = 0;
    double roundTripTotal = 0;
    int messages = 0;
    Clock::time_point frameStart = Clock::now();
    for (int frame = 0; frame < GAME_FRAMES && figures.ok; ++frame) {
        // Taken before the send, so the cost of the send calls is part of the latency. One time
        // serves the whole batch.
        const Clock::time_point sentAt = Clock::now();
        for (int i = 0; i < count; ++i)
            toServer.push_back(sentAt);
        link.clientSend(count);
        int serverGot = 0;
        int clientGot = 0;
        const Clock::time_point deadline = sentAt + std::chrono::seconds(2);
        while (clientGot < count) {
            if (Clock::now() > deadline) {
                figures.ok = false;
                break;
            }
            // Once the server has the full batch it is not polled again in this frame, so the
            // answer goes out once.
            if (serverGot < count) {
                const int got = link.serverPoll();
                messageTotal += TakeArrivals(toServer, got, Clock::now());
                serverGot += got;
                if (serverGot == count) {
                    // The answers' clock starts before serverSend, mirroring the client's side.
                    const Clock::time_point answeredAt = Clock::now();
                    for (int i = 0; i < count; ++i)
                        toClient.push_back(answeredAt);
                    link.serverSend(count);
                }
            }
            const int got = link.clientPoll();
            messageTotal += TakeArrivals(toClient, got, Clock::now());
            clientGot += got;
        }
        const double roundTrip = std::chrono::duration<double, std::micro>(Clock::now() - sentAt).count();
        roundTripTotal += roundTrip;
        figures.worstRoundTripUs = std::max(figures.worstRoundTripUs, roundTrip);
        // Requests and answers both count: three messages a frame make 6, or 360 over 60 frames.
        messages += 2 * count;
        frameStart += FRAME_TIME;
        // A frame that overran moves the schedule to now instead of leaving a debt. If a frame due
        // to end at 16667 us finishes at 20000, the next starts at once and is due at 36667, so
        // later frames are not rushed to catch up.
        if (frameStart < Clock::now())
            frameStart = Clock::now();
        std::this_thread::sleep_until(frameStart);
    }
    figures.messageUs = messageTotal / messages;
    figures.roundTripUs = roundTripTotal / GAME_FRAMES;
    return figures;
}

// Messages completed by a poll of a byte stream that carries MESSAGE_SIZE-byte messages.
class StreamCounter {
public:
    int Add(int bytes)
    {
        // The remainder is carried to the next read. A read of 100 bytes completes one message and
        // keeps 36; a further 92 make 128, which completes two and keeps none. Each direction
        // needs its own counter, kept for the life of the connection.
        m_nBytes += bytes;
        const int complete = m_nBytes / MESSAGE_SIZE;
        m_nBytes %= MESSAGE_SIZE;
        return complete;
    }

private:
    int m_nBytes = 0;
};

// The pair and the counters are captured by reference and must outlive the link, while the message
// is copied into the send functions because it is local here.
tLink TransportLink(TransportPair& pair, bool tcp, StreamCounter& atServer, StreamCounter& atClient)
{
    const std::string message = Message(0);
    tLink link;
    link.clientSend = [&pair, tcp, message](int count) {
        for (int i = 0; i < count; ++i) {
            if (tcp)
                pair.m_Client.SendTCP(message.data(), MESSAGE_SIZE);
            else
                pair.m_Client.SendUDP(message.data(), MESSAGE_SIZE);
        }
    };
    link.serverSend = [&pair, tcp, message](int count) {
        for (int i = 0; i < count; ++i) {
            if (tcp)
                pair.m_Server.SendTCP(message.data(), MESSAGE_SIZE, 0);
            else
                pair.m_Server.SendUDP(message.data(), MESSAGE_SIZE, 0);
        }
    };
    // A frame's reads: one check, then up to 30 of each kind, as the game does.
    link.serverPoll = [&pair, &atServer, tcp] {
        int complete = 0;
        if (tcp)
            pair.m_Server.CheckForPackets();
        for (int i = 0; i < 30; ++i) {
            const int n = tcp ? pair.ServerTCP() : pair.ServerUDP();
            if (n == 0)
                break;
            // TCP reads yield bytes that the counter turns into messages; a UDP read already
            // yields 1. Anything beyond 30 reads waits for the next poll.
            complete += tcp ? atServer.Add(n) : n;
        }
        return complete;
    };
    link.clientPoll = [&pair, &atClient, tcp] {
        int complete = 0;
        for (int i = 0; i < 30; ++i) {
            const int n = tcp ? pair.ClientTCP() : pair.ClientUDP();
            if (n == 0)
                break;
            complete += tcp ? atClient.Add(n) : n;
        }
        return complete;
    };
    return link;
}

tLink EnetLink(EnetPair& pair, enet_uint32 flags)
{
    const std::string message = Message(0);
    // Queues the batch and flushes once, so a frame's messages can share a datagram. It is
    // captured by value below, since it is local to this function.
    auto sendBatch = [message, flags](ENetHost* host, ENetPeer* peer, int count) {
        for (int i = 0; i < count; ++i)
            enet_peer_send(peer, 0, enet_packet_create(message.data(), message.size(), flags));
        enet_host_flush(host);
    };
    tLink link;
    link.clientSend = [&pair, sendBatch](int count) { sendBatch(pair.m_pClient, pair.m_pToServer, count); };
    link.serverSend = [&pair, sendBatch](int count) { sendBatch(pair.m_pServer, pair.m_pToClient, count); };
    link.serverPoll = [&pair] { return pair.Service(pair.m_pServer); };
    link.clientPoll = [&pair] { return pair.Service(pair.m_pClient); };
    return link;
}

void GameFrames(benchmark::State& state, bool tcp)
{
    const enet_uint32 flags = tcp ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    const int count = static_cast<int>(state.range(0));
    tGameFigures ours;
    tGameFigures enet;
    for (auto _ : state) {
        {
            // The inner scope closes the transport's sockets before the ENet run begins, so the
            // two are never open together. The counters start empty with the new connection.
            TransportPair pair;
            if (!pair.Open())
                return state.SkipWithError("no loopback connection");
            StreamCounter atServer;
            StreamCounter atClient;
            ours = RunGameFrames(TransportLink(pair, tcp, atServer, atClient), count);
        }
        EnetPair pair;
        if (!pair.Open())
            return state.SkipWithError("no ENet connection");
        enet = RunGameFrames(EnetLink(pair, flags), count);
        if (!ours.ok || !enet.ok)
            return state.SkipWithError("a frame's messages did not arrive");
    }
    // The counters are the result to read, as the benchmark's own time includes the sleep between
    // frames. A ratio below 1 means the transport was quicker than ENet: 50 us against 100 us
    // gives 0.5.
    state.counters["msg_us"] = ours.messageUs;
    state.counters["enet_msg_us"] = enet.messageUs;
    state.counters["msg_ratio"] = ours.messageUs / enet.messageUs;
    state.counters["rtt_us"] = ours.roundTripUs;
    state.counters["enet_rtt_us"] = enet.roundTripUs;
    state.counters["rtt_ratio"] = ours.roundTripUs / enet.roundTripUs;
    state.counters["worst_rtt_us"] = ours.worstRoundTripUs;
}

void BM_GameFramesTcpVsEnetReliable(benchmark::State& state) { GameFrames(state, true); }
// The argument is the number of messages per frame in each direction. One iteration is enough,
// since it already averages 60 frames per library and takes about two seconds.
BENCHMARK(BM_GameFramesTcpVsEnetReliable)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameFramesUdpVsEnetUnsequenced(benchmark::State& state) { GameFrames(state, false); }
BENCHMARK(BM_GameFramesUdpVsEnetUnsequenced)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
