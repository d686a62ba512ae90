// One server frame of a running level: four players on a generated seven-room level
// (the lobby's count for four), every creature spawn tile holding a group on top of
// the groups the level placed, and four loopback clients receiving everything the
// tick sends. Reported: the tick's time per frame (p50 and p99, in microseconds) and
// the snapshot bytes each client receives per second of game time.

#include "CCharacterServer.h"
#include "CGameClient.h"
#include "CGameServer.h"
#include "CHostGameState.h"
#include "CServerLevelState.h"
#include "CTimer.h"
#include "GamePort.h"
#include "IGameState.h"
#include "IBaseEntity.h"
#include "IGroup.h"
#include "ISubState.h"
#include "LevelMessages.h"
#include "LevelTile.h"
#include "Messages.h"
#include "RendererHold.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint8_t kRooms = 7;
constexpr uint16_t kGroupSize = 6;

// Counts the bytes of the snapshot messages a client receives.
class CSnapshotCounter : public ISubState {
public:
    void Init(IGameState*) override {}
    void Shutdown() override {}
    void HandleInput(CGameClient*, int) override {}
    void Update() override {}
    void Render() override {}
    void HandlePacket(const char* message, int16_t length, uint8_t* player) override
    {
        const int16_t type = MessageType(message);
        if (type == MSG_LOBBY_WELCOME)
            *player = MessagePlayer(message);
        if (type == MSG_LOBBY_CLASS)
            m_bBound = true;
        if (type == MSG_ENTITY_SNAPSHOT || type == MSG_PLAYER_SNAPSHOT || type == MSG_GROUP_SNAPSHOT ||
            type == MSG_GROUP_MEMBERS)
            m_nSnapshotBytes += length;
    }
    void HandleConnectionLost(uint8_t*) override {}

    long long m_nSnapshotBytes = 0;
    bool m_bBound = false;
};

struct tClient {
    CGameClient client;
    CSnapshotCounter counter;
};

bool Host(CGameServer& server)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        SetGamePort(static_cast<uint16_t>(30000 + (getpid() * 7 + attempt * 13) % 2000));
        if (server.Host(4, GetGamePort()))
            return true;
    }
    return false;
}

template <typename Condition>
bool Pump(CGameServer& server, std::vector<tClient>& clients, Condition done, int rounds = 5000)
{
    for (int i = 0; i < rounds && !done(); ++i) {
        server.Poll();
        for (tClient& c : clients)
            c.client.Pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

// Joined through the lobby, datagram address known, ready.
bool Join(CGameServer& server, std::vector<tClient>& clients)
{
    for (size_t i = 0; i < clients.size(); ++i) {
        tClient& c = clients[i];
        c.client.SetHandler(&c.counter);
        c.client.Init();
        if (!c.client.Connect("127.0.0.1", GetGamePort()))
            return false;
        if (i == 0)
            c.client.EnterLobby();
        if (!Pump(server, clients, [&] { return c.client.GetPlayer() != kNoPlayer; }))
            return false;
        char buffer[64];
        const uint8_t slot = c.client.GetPlayer();
        c.client.SendUDP(buffer, static_cast<uint16_t>(Messages::BuildCycleClass(buffer, sizeof buffer, slot, 1)));
        if (!Pump(server, clients, [&] { return c.counter.m_bBound; }))
            return false;
        server.GetPlayerFlags(slot)->m_nReady = 1;
        server.GetPlayerFlags(slot)->m_nEntered = 1;
    }
    return true;
}

void FillSpawnTiles(CServerLevelState& level)
{
    CServerLevelManager& world = level.GetLevelManager();
    const std::vector<uint32_t> spawns = world.GetEnemySpawns();
    for (uint32_t key : spawns) {
        const tVector3 at = CServerLevelState::TileCentre(key);
        level.SpawnGroup(at.x, at.z, "Zombie.cfg", kGroupSize, 0, 0.0f, 1.0f);
    }
}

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
    std::vector<tClient> clients(4);
    if (!Host(server) || !Join(server, clients)) {
        state.SkipWithError("no loopback game");
        return;
    }
    for (int slot = 0; slot < 4; ++slot) {
        game->CreateServerCharacter("Warrior.cfg", "Bench", slot);
        game->GetServerCharacters()[slot]->GetEntity()->SetInvincible(true);
    }
    CServerLevelState* level = CServerLevelState::GetInstance();
    level->LoadLevel(99, kRooms, 1);
    server.SetHandler(level);
    level->Init(&server);
    FillSpawnTiles(*level);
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
