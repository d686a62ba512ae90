// One server frame of a running level: four players on a generated seven-room level
// (the lobby's count for four), every creature spawn tile holding a group on top of
// the groups the level placed, and four loopback clients receiving everything the
// tick sends. Reported: the tick's time per frame (p50 and p99, in microseconds) and
// the snapshot bytes each client receives per second of game time.

#include "CHostGameState.h"
#include "CServerLevelState.h"
#include "CTimer.h"
#include "HostedLevel.h"
#include "IGroup.h"
#include "RendererHold.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace hostedlevel;

constexpr float kFrame = 1.0f / 60.0f;

void BM_ServerLevelTick(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer* timer = CTimer::GetInstance();
    timer->SetFixedStep(true);
    GameMode = 3;
    IGameState* game = CHostGameState::GetInstance();
    game->SetLevelNumber(1);
    CGameServer server;
    std::vector<tClient> clients(kPlayers);
    if (!Host(server) || !Join(server, clients)) {
        state.SkipWithError("no loopback game");
        return;
    }
    CServerLevelState* level = StartServerLevel(game, server);
    if (level == nullptr) {
        state.SkipWithError("the level did not load");
        return;
    }
    char loaded[8];
    for (tClient& c : clients)
        c.client.SendTCP(loaded, static_cast<uint16_t>(Messages::BuildLevelLoaded(loaded, sizeof loaded, c.client.GetPlayer())));
    if (!Pump(server, clients, [&] { return level->IsRunning(); })) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (tClient& c : clients)
        c.counter.m_nSnapshotBytes = 0;

    std::vector<double> samples;
    for (auto _ : state) {
        timer->Step(kFrame);
        const auto start = std::chrono::steady_clock::now();
        level->Update();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        for (tClient& c : clients)
            c.client.Pump();
    }
    // The last datagrams arrive; the server's frames in between take no game time.
    timer->Step(0.0f);
    Pump(server, clients, [] { return false; }, 50);
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))]; };
    long long bytes = 0;
    for (const tClient& c : clients)
        bytes += c.counter.m_nSnapshotBytes;
    const double gameSeconds = double(samples.size()) * kFrame;
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["creatures"] =
        double(level->GetLevelManager().GetEntityManager().GetActiveEntList().size() +
               level->GetLevelManager().GetEntityManager().GetInactiveEntList().size());
    size_t members = 0;
    for (const IGroup* group : level->GetLevelManager().GetEntityManager().GetGroupList())
        members += group->GetTotal();
    state.counters["group_members"] = double(members);
    state.counters["snapshot_bytes_per_s_per_client"] = double(bytes) / 4.0 / gameSeconds;

    CServerLevelState::DeleteInstance();
    for (tClient& c : clients)
        c.client.Disconnect();
    server.Shutdown();
    CHostGameState::DeleteInstance();
    GameMode = 0;
    timer->SetFixedStep(false);
}
BENCHMARK(BM_ServerLevelTick)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
