#pragma once
// The server state of a running dungeon level. It owns the level's authoritative
// world, puts the server characters into it, runs the objective script, places the
// random creature groups, and each frame advances the world and tells every client
// what happened: events by TCP at once, positions by sequenced datagrams. The
// console reaches it through IConsoleLevel while its level runs.

#include "CResourceBucket.h"
#include "CServerLevelManager.h"
#include "IConsoleLevel.h"
#include "IServerState.h"
#include "LevelMessages.h"

#include <cstdint>
#include <string>
#include <vector>

class CCharacterServer;
class CGameServer;
class CLevelSettings;
class IGameState;
class IItem;

class CServerLevelState : public IServerState, public IConsoleLevel {
public:
    static constexpr const char* kObjectiveScript = "Resources/Scripts/LUA/objectives.lua";
    static constexpr const char* kRandomConfig = "random.cfg.xml";
    static constexpr float kTileSize = 3.0f;
    static constexpr float kEntranceRange2 = 225.0f;
    static constexpr float kRespawnTime = 15.0f;
    static constexpr float kEarlyRespawnAfter = 5.0f;
    static constexpr float kRespawnRange2 = 10000.0f;
    static constexpr float kWipeTime = 5.0f;
    static constexpr float kLeash2 = 144.0f;
    static constexpr float kCollisionInterval = 0.01f;
    static constexpr float kPlayerSnapshotInterval = 0.017f;
    static constexpr float kEntitySnapshotInterval = 0.05f;
    static constexpr float kGroupMembersDelay = 5.0f;
    static constexpr int kLootChance = 40;
    // Velocities a client may ask for; the game's own client stays below 2.42.
    static constexpr float kMaxSpeed = 2.5f;

    struct tSpawnType {
        std::string m_Name;
        std::string m_Config;
        uint8_t m_nMin = 0;
        uint8_t m_nMax = 0;
    };

    static CServerLevelState* GetInstance();
    static void DeleteInstance();
    // The singleton when one exists, without making one.
    static CServerLevelState* Peek() { return m_pInstance; }

    // Builds the world of the level from the play state's shared level settings,
    // generating them from the seed when there are none. False, with the reason
    // logged and kept, when the level cannot be built; Init then closes the game.
    bool LoadLevel(uint32_t seed, uint8_t rooms, uint32_t dungeonLevel);

    void Init(CGameServer* server) override;
    void Shutdown() override;
    void Update() override;
    void HandleMessage(const char* message, int16_t length, int8_t slot) override;
    void HandlePlayerLeft(int8_t slot) override;

    // Spawns announced to every client; level 0 is the automatic creature level.
    bool SpawnEntity(float x, float z, const char* config, uint16_t& id, uint8_t level, float faceX,
                     float faceZ) override;
    bool SpawnBoss(float x, float z, const char* config, uint16_t& id, uint8_t level, float faceX,
                   float faceZ) override;
    bool SpawnPet(uint16_t player, const char* config, uint16_t& id, uint8_t level) override;
    bool SpawnGroup(float x, float z, const char* config, uint16_t count, uint8_t level, float faceX, float faceZ);
    bool KillEntity(uint16_t id) override;
    IBaseEntity* FindEntity(int id) override;
    // False for a slot without a character or an item without network form; the
    // caller then still owns the item.
    bool GiveItem(int player, IItem* item) override;
    // Characters stopped and cleared, the stage change sent, the server handed to
    // the shop. The shop's Init deletes this state: nothing of it may be used after.
    void CompleteLevel() override;

    // (u8) pow(L, L * 0.004 + 1.05) of the play state's level number L.
    static uint8_t AutomaticLevel(uint8_t levelNumber);
    // The tile of a world position, and the world centre of a tile key.
    static uint32_t TileOf(float x, float z);
    static tVector3 TileCentre(uint32_t key);

    // What the level runs on, for the console, the benchmark and the tests.
    CServerLevelManager& GetLevelManager() { return m_LevelManager; }
    IGameState* GetGameState() const { return m_pGameState; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsRunning() const { return m_nRunning != 0; }
    bool IsFirstLevel() const { return m_nFirstLevel != 0; }
    bool IsAllDead() const { return m_nAllDead != 0; }
    bool IsDeadFlag(int slot) const { return m_nDead[slot] != 0; }
    bool IsLoadedFlag(int slot) const { return m_nLoaded[slot] != 0; }
    float GetClock() const { return m_fClock; }
    float GetWipeCountdown() const { return m_fWipeCountdown; }
    const tSpawnType& GetSpawnType(int index) const { return m_SpawnTypes[index]; }
    // The script entry Init ran: "main()" or the formatted main_random call.
    const std::string& GetScriptEntry() const { return m_ScriptEntry; }
    const std::string& GetLoadError() const { return m_LoadError; }

private:
    CServerLevelState();
    ~CServerLevelState() override;
    CServerLevelState(const CServerLevelState&) = delete;
    CServerLevelState& operator=(const CServerLevelState&) = delete;

    // Set-up steps.
    void FailLoad();
    void PlaceCharacters(CCharacterServer** characters);
    void ChooseSpawnTypes();
    void PlaceGroups();
    void TearDown();

    // Messages from the clients.
    void HandleChat(const char* message, int16_t length, int slot);
    void HandleVelocity(const char* message, int16_t length, int slot);
    void HandleAction(const char* message, int16_t length, int slot);
    void HandleLoaded(const char* message, int16_t length, int slot);
    // A slot whose connection speaks for it: its own, or any in single-player.
    bool SpeaksFor(int connection, int slot) const;
    // Every awaited report is in: the clients hear it and the tick starts.
    void StartRunning();

    // Tick steps.
    bool FindGroupCentre(tVector3& centre) const;
    bool SomeoneAtEntrance(const tVector3& entrance) const;
    // False when the game is over and the server has moved on.
    bool WipeRespawn(float dt, const tVector3& entrance);
    void SingleRespawns(float dt, const tVector3& entrance, bool atEntrance);
    void Revive(int slot, const tVector3& at);
    void UpdateCharacters(float dt, unsigned* states, bool haveCentre, const tVector3& centre);
    bool IsAnyoneOnExit();
    void RunScriptObjects();
    void CheckDeaths(const unsigned* states);
    void SendObjectives();
    void SendFrameLists();
    void SendSkillObjects();
    void SendCorpses();
    void SendSnapshots();
    void SendPlayerSnapshot();
    void SendEntitySnapshot();
    void SendGroupSnapshot();
    void SendGroupMembers(float dt);

    void Broadcast(int16_t length);
    void BroadcastUDP(int16_t length);
    bool IsPresent(int slot) const;
    tVector3 BodyPosition(int slot) const;

    IGameState* m_pGameState;
    CGameServer* m_pServer;
    CResourceBucket m_Bucket;
    CServerLevelManager m_LevelManager;
    CLevelSettings* m_pLevelSettings;
    CCharacterServer** m_pCharacters;
    float m_fPlayerSnapshotTime;
    float m_fClock;
    float m_fEntitySnapshotTime;
    float m_fCollisionTime;
    float m_fWipeCountdown;
    uint32_t m_nPlayerSequence;
    uint32_t m_nEntitySequence;
    uint32_t m_nGroupSequence;
    uint8_t m_nFirstLevel;
    uint8_t m_nAllDead;
    uint8_t m_nDead[kMaxPlayers];
    uint8_t m_nKilledByPlayer[kMaxPlayers];
    uint8_t m_nLoaded[kMaxPlayers];
    uint8_t m_nRunning;
    bool m_bLoaded;
    tSpawnType m_SpawnTypes[2];
    std::string m_ScriptEntry;
    std::string m_LoadError;
    char m_Buffer[Messages::kServerBufferSize];

    static CServerLevelState* m_pInstance;
};
