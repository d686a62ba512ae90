// Reassembly throughput, and the server's Poll with four loopback clients.
#include "CGameClient.h"
#include "CGameServer.h"
#include "CReassemblyBuffer.h"
#include "ISubState.h"
#include "Messages.h"
#include "NetSocket.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Appends whole messages until the stream holds at least the requested bytes. The last message is
// not cut, so the result can run up to 303 bytes over. Each message is 5 to 304 bytes long, its
// own two length bytes included.
std::string MixedStream(size_t bytes)
{
    std::string stream;
    unsigned state = 7;
    while (stream.size() < bytes) {
        // The unsigned product wraps, and the fixed start value gives the same stream on each run.
        // The low bits of such a generator repeat quickly, so the shift by 8 drops them.
        state = state * 1103515245u + 12345u;
        const int size = 5 + static_cast<int>((state >> 8) % 300);
        std::string message(static_cast<size_t>(size), 'm');
        // The length goes in low byte first: a size of 300 (0x012C) is stored as 0x2C, 0x01.
        message[0] = static_cast<char>(size & 0xFF);
        message[1] = static_cast<char>(size >> 8);
        stream += message;
    }
    return stream;
}

void BM_ReassembleTenMegabytesCutAtRandom(benchmark::State& state)
{
    // The stream and its cuts are made before the loop, so the timed part holds only feeding and
    // the callback.
    const std::string stream = MixedStream(10u * 1024u * 1024u);
    std::vector<int> cuts;
    unsigned seed = 99;
    for (size_t at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const int piece = 1 + static_cast<int>((seed >> 8) % 1024);
        cuts.push_back(piece);
        at += static_cast<size_t>(piece);
    }
    int64_t messages = 0;
    for (auto _ : state) {
        CReassemblyBuffer buffer(CGameClient::kBufferSize);
        size_t at = 0;
        for (int piece : cuts) {
            // The cuts may add up to more than the stream, so the last piece is trimmed to what is
            // left.
            const int length = static_cast<int>(std::min<size_t>(static_cast<size_t>(piece), stream.size() - at));
            buffer.Feed(stream.data() + at, length, [&](const char*, int) {
                ++messages;
                return true;
            });
            at += static_cast<size_t>(length);
        }
    }
    // The count runs over all iterations and is divided by the elapsed time, so it must not be
    // reset inside the loop.
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReassembleTenMegabytesCutAtRandom)->Unit(benchmark::kMillisecond);

class CCountingState : public IServerState {
public:
    void Init(CGameServer*) override {}
    void Shutdown() override {}
    void Update() override {}
    void HandleMessage(const char*, int16_t, int8_t) override { ++m_nMessages; }
    void HandlePlayerLeft(int8_t) override {}
    int64_t m_nMessages = 0;
};

class CIgnoringSubState : public ISubState {
public:
    void Init(IGameState*) override {}
    void Shutdown() override {}
    void HandleInput(CGameClient*, int) override {}
    void Update() override {}
    void Render() override {}
    void HandlePacket(const char*, int16_t, uint8_t*) override {}
    void HandleConnectionLost(uint8_t*) override {}
};

void BM_PollFourClientsThirtyMessagesEach(benchmark::State& state)
{
    // Port 0 lets the system pick a free port. The probe is closed before the server takes that
    // port; if Host still fails, the benchmark is skipped.
    PYX::Net::tSocket probe = PYX::Net::CreateDatagramSocket();
    PYX::Net::BindSocket(probe, "127.0.0.1", 0);
    const uint16_t port = PYX::Net::GetLocalPort(probe);
    PYX::Net::CloseSocket(probe);
    CGameServer server;
    if (!server.Host(4, port)) {
        state.SkipWithError("no free port");
        return;
    }
    CCountingState counting;
    // Declared before the clients, so the handler they point to outlives them.
    CIgnoringSubState ignoring;
    std::vector<std::unique_ptr<CGameClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<CGameClient>());
        clients.back()->SetHandler(&ignoring);
        clients.back()->Init();
        clients.back()->Connect("127.0.0.1", port);
        // Client and server share this thread, so the server gets a turn after each Connect.
        server.Poll();
    }
    // Installed only now, so messages handled while the clients joined are not counted.
    server.SetHandler(&counting);
    char chat[64];
    const int16_t length = Messages::BuildChat(chat, sizeof chat, 0, "a frame's worth of traffic");
    for (auto _ : state) {
        // Sending is left out of the time; only the Poll that follows is measured.
        state.PauseTiming();
        for (auto& client : clients)
            for (int i = 0; i < 30; ++i)
                client->SendTCP(chat, static_cast<uint16_t>(length));
        state.ResumeTiming();
        server.Poll();
    }
    // Each Poll follows 4 x 30 = 120 sends, so the average is 120 if each chat reaches the
    // handler.
    state.counters["messages/Poll"] =
        benchmark::Counter(static_cast<double>(counting.m_nMessages), benchmark::Counter::kAvgIterations);
    for (auto& client : clients)
        client->Disconnect();
    server.Shutdown();
}
BENCHMARK(BM_PollFourClientsThirtyMessagesEach)->Unit(benchmark::kMicrosecond);

}  // namespace
