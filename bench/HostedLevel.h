#pragma once
// A hosted level for the level benchmarks: a host game with four loopback clients
// joined through the lobby, and the server's generated seven-room level with a group
// on every creature spawn tile on top of the groups the level placed.

#include "CCharacterServer.h"
#include "CGameClient.h"
#include "CGameServer.h"
#include "CServerLevelState.h"
#include "GamePort.h"
#include "IBaseEntity.h"
#include "IGameState.h"
#include "ISubState.h"
#include "LevelMessages.h"
#include "Messages.h"

#include <chrono>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hostedlevel {

constexpr uint32_t kSeed = 99;
constexpr uint8_t kRooms = 7;
constexpr uint16_t kGroupSize = 6;
constexpr int kPlayers = 4;

// Learns the client's slot in the lobby and counts the bytes of the snapshot messages
// it receives afterwards.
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

inline bool Host(CGameServer& server)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        SetGamePort(static_cast<uint16_t>(30000 + (getpid() * 7 + attempt * 13) % 2000));
        if (server.Host(kPlayers, GetGamePort()))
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
inline bool Join(CGameServer& server, std::vector<tClient>& clients)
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

inline void FillSpawnTiles(CServerLevelState& level)
{
    CServerLevelManager& world = level.GetLevelManager();
    const std::vector<uint32_t> spawns = world.GetEnemySpawns();
    for (uint32_t key : spawns) {
        const tVector3 at = CServerLevelState::TileCentre(key);
        level.SpawnGroup(at.x, at.z, "Zombie.cfg", kGroupSize, 0, 0.0f, 1.0f);
    }
}

// The server's level for the joined players, running its set-up: what it spawns goes
// out to the clients. Null when the level does not load.
inline CServerLevelState* StartServerLevel(IGameState* game, CGameServer& server)
{
    for (int slot = 0; slot < kPlayers; ++slot) {
        game->CreateServerCharacter("Warrior.cfg", "Bench", slot);
        game->GetServerCharacters()[slot]->GetEntity()->SetInvincible(true);
    }
    CServerLevelState* level = CServerLevelState::GetInstance();
    if (!level->LoadLevel(kSeed, kRooms, 1))
        return nullptr;
    server.SetHandler(level);
    level->Init(&server);
    FillSpawnTiles(*level);
    return level;
}

}  // namespace hostedlevel
