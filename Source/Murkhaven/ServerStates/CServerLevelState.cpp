/*
 * Runs one dungeon level on the server. LoadLevel comes first, then Init places characters,
 * creature groups and script objectives, and Update idles until the awaited slots have reported
 * their level loaded. A tick settles respawns, moves the characters, tests the exit, advances the
 * level manager and sends what it collected: events through Broadcast, periodic snapshots through
 * BroadcastUDP. These messages are built in the one m_Buffer, so each has to be sent before the
 * next is built. The state ends by handing the server to the shop or to the game-over state.
 */
#include "CServerLevelState.h"

#include "CApplication.h"
#include "CCharacterServer.h"
#include "CEntityServer.h"
#include "CGameServer.h"
#include "CGroupServer.h"
#include "CLevelRandomConfigurationResource.h"
#include "CLog.h"
#include "CLootHandler.h"
#include "CLua.h"
#include "CLuaObjectFactory.h"
#include "CObjectiveExplore.h"
#include "CPlayState.h"
#include "CResourceException.h"
#include "CResourceManager.h"
#include "CSceneSpatialEntity.h"
#include "CServerGameOverState.h"
#include "CServerLobbyState.h"
#include "CServerShopState.h"
#include "CSkillSetting.h"
#include "CTimer.h"
#include "IBaseObjective.h"
#include "IBaseSkillObject.h"
#include "IGameState.h"
#include "IItem.h"
#include "LevelTile.h"
#include "MessageBox.h"
#include "Messages.h"
#include "ObjectiveFunctions.h"
#include "Random.h"
#include "ResourceTypes.h"
#include "ServerStage.h"
#include "core/MemManager.h"
#include "tDamage.h"
#include "tLuaObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CServerLevelState* CServerLevelState::m_pInstance = nullptr;

namespace {

// The one group-members message of a level waits on these; each level state's Init
// resets them.
float g_fGroupMembersClock = 0.0f;
bool g_bGroupMembersPending = true;

constexpr uint8_t kGameModeSinglePlayer = 2;
constexpr uint8_t kGameModeHost = 3;
constexpr uint8_t kStateDead = 4;
constexpr uint8_t kStateStunned = 6;
constexpr uint16_t kActionHealthPotion = 4;
constexpr uint16_t kActionMomentumPotion = 5;

// Name, config, group minimum and group maximum. PlaceGroups uses the difference as a modulus, so
// the maximum itself is not reached: 3 and 9 give 3 to 8 zombies, 4 and 6 give 4 or 5 oozes.
const CServerLevelState::tSpawnType kFixedTypes[2] = {{"Zombie", "Zombie.cfg", 3, 9}, {"Ooze", "Ooze.cfg", 4, 6}};

// The squared distance, which spares a square root; compare it only with squared limits such as
// kEntranceRange2 or with another squared distance.
float Distance2(const tVector3& a, const tVector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The velocity at most limit long, in its own direction; huge finite values are
// scaled down first so their squares cannot overflow.
tVector3 ClampSpeed(const tVector3& velocity, float limit)
{
    const float largest = std::max({std::fabs(velocity.x), std::fabs(velocity.y), std::fabs(velocity.z)});
    // A zero vector leaves here, because the division below would be 0 / 0.
    if (largest <= 0.0f)
        return velocity;
    const tVector3 unit{velocity.x / largest, velocity.y / largest, velocity.z / largest};
    const float length = std::sqrt(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z);
    if (largest * length <= limit)
        return velocity;
    // For (3, 0, 4) and a limit of 2, largest is 4, unit is (0.75, 0, 1) and length is 1.25. The
    // speed 4 * 1.25 = 5 is over the limit, scale becomes 1.6 and the result is (1.2, 0, 1.6),
    // which is 2 long.
    const float scale = limit / length;
    return tVector3{unit.x * scale, unit.y * scale, unit.z * scale};
}

void LogLevel(const std::string& text) { CLog::GetInstance()->CreateNode("LevelError", text.c_str(), nullptr); }

// Null for a missing character, a missing entity or an entity of another class, so callers need a
// single test.
CEntityServer* ServerBody(CCharacterServer* character)
{
    return character != nullptr ? dynamic_cast<CEntityServer*>(character->GetEntity()) : nullptr;
}

}  // namespace

// Created on demand, so a call after DeleteInstance yields a fresh state with no level loaded,
// which needs LoadLevel again before Init.
CServerLevelState* CServerLevelState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CServerLevelState;
    return m_pInstance;
}

void CServerLevelState::DeleteInstance()
{
    // The destructor runs TearDown while m_pInstance still points here. Pointers to the state kept
    // elsewhere dangle afterwards.
    delete m_pInstance;
    m_pInstance = nullptr;
}

CServerLevelState::CServerLevelState()
    : m_pGameState(nullptr), m_pServer(nullptr), m_pLevelSettings(nullptr), m_pCharacters(nullptr),
      m_fPlayerSnapshotTime(0.0f), m_fClock(0.0f), m_fEntitySnapshotTime(0.0f), m_fCollisionTime(0.0f),
      m_fWipeCountdown(0.0f), m_nPlayerSequence(1), m_nEntitySequence(1), m_nGroupSequence(1), m_nFirstLevel(1),
      m_nAllDead(0), m_nDead{}, m_nKilledByPlayer{}, m_nLoaded{}, m_nRunning(0), m_bLoaded(false),
      m_SpawnTypes{kFixedTypes[0], kFixedTypes[1]}, m_Buffer()
{
}

CServerLevelState::~CServerLevelState() { TearDown(); }

void CServerLevelState::Shutdown() { TearDown(); }

// Runs twice when Shutdown is followed by deletion. The cleared m_pLevelSettings keeps the level
// from being released a second time.
void CServerLevelState::TearDown()
{
    // The console's pointer is dropped only if it still names this state, so a different level
    // registered since then stays registered.
    if (IConsoleLevel::GetRunning() == this)
        IConsoleLevel::SetRunning(nullptr);
    // The manager was created over m_pLevelSettings, so it is destroyed before the level goes back
    // to the hosting game.
    m_LevelManager.Destroy();
    if (m_pLevelSettings != nullptr && m_pGameState != nullptr)
        m_pGameState->ReleaseLevel();
    m_pLevelSettings = nullptr;
    m_Bucket.Destroy();
    CLuaObjectFactory::DeleteInstance();
    m_bLoaded = false;
    m_nRunning = 0;
}

// Raises the level number to the power 1.05 + 0.004 * n and cuts off the fraction. Level 1 stays
// 1, level 10 gives 10^1.09 = 12.3 and so 12, level 20 gives 20^1.13 = 29.5 and so 29.
uint8_t CServerLevelState::AutomaticLevel(uint8_t levelNumber)
{
    const double level = std::pow(static_cast<double>(levelNumber), levelNumber * 0.004 + 1.05);
    // Past 255 the byte would be undefined; the highest level is the byte's maximum.
    return level >= 255.0 ? static_cast<uint8_t>(255) : static_cast<uint8_t>(level);
}

uint32_t CServerLevelState::TileOf(float x, float z) { return CObjectiveExplore::TileKeyAt(x, z); }

tVector3 CServerLevelState::TileCentre(uint32_t key)
{
    // The offsets have opposite signs, +1.5 on x and -1.5 on z. PlaceGroups repeats the same
    // arithmetic, so both places have to change together.
    return tVector3{PYX::TileKeyX(key) * kTileSize + 1.5f, 0.0f, PYX::TileKeyZ(key) * kTileSize - 1.5f};
}

// --- Set-up.

bool CServerLevelState::LoadLevel(uint32_t seed, uint8_t rooms, uint32_t dungeonLevel)
{
    // Cleared before anything can fail, so that an early return leaves Init on its failure path,
    // with m_LoadError holding the reason shown to the player.
    m_bLoaded = false;
    m_LoadError.clear();
    if (m_pLevelSettings != nullptr && m_pGameState != nullptr)
        m_pGameState->ReleaseLevel();
    m_pLevelSettings = nullptr;
    // A level still held was released above through the old host; this lookup replaces
    // m_pGameState, so the order cannot be swapped.
    m_pGameState = CPlayState::FindHostingState();
    if (m_pGameState == nullptr) {
        m_LoadError = "CServerLevelState::LoadLevel(): no game hosts this level";
        LogLevel(m_LoadError);
        return false;
    }
    try {
        m_pLevelSettings = m_pGameState->AcquireLevel(seed, rooms);
        m_LevelManager.Create(m_pLevelSettings, dungeonLevel);
    } catch (const PYX::CException& error) {
        m_LoadError = error.what();
        LogLevel(m_LoadError);
        // Create may throw after AcquireLevel has succeeded. m_pLevelSettings then stays set, and
        // TearDown or the next LoadLevel releases the level; if AcquireLevel itself threw, the
        // pointer is still null and nothing is released.
        m_LevelManager.Destroy();
        return false;
    }
    // Set for dungeon level 1 only. The flag selects the fixed creature types and the plain script
    // entry during Init.
    m_nFirstLevel = dungeonLevel == 1 ? 1 : 0;
    m_bLoaded = true;
    return true;
}

// The steps depend on each other: the objective functions are registered before the script runs,
// the creature types are chosen before groups are made from them and before the entry string names
// them, and the level becomes the running console level only once it is complete.
void CServerLevelState::Init(CGameServer* server)
{
    ServerStage = SERVER_STAGE_LEVEL;
    m_pServer = server;
    m_nPlayerSequence = m_nEntitySequence = m_nGroupSequence = 1;
    g_fGroupMembersClock = 0.0f;
    g_bGroupMembersPending = true;
    m_nRunning = 0;
    m_fWipeCountdown = 0.0f;
    if (!m_bLoaded) {
        CServerLobbyState::DeleteInstance();
        CServerShopState::DeleteInstance();
        // The hosting game may shut the server down from in here, so nothing of this state is
        // touched afterwards.
        FailLoad();
        return;
    }
    m_pCharacters = m_pGameState->GetServerCharacters();
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        // A 1 means that nobody has to report for the slot. Single-player waits for slot 0 alone;
        // otherwise each filled slot is awaited, so with slots 0 and 2 filled the flags begin 0,
        // 1, 0. IsPresent reads m_pCharacters, which is why that is fetched first.
        if (GameMode == kGameModeSinglePlayer)
            m_nLoaded[slot] = slot == 0 ? 0 : 1;
        else
            m_nLoaded[slot] = IsPresent(slot) ? 0 : 1;
    }
    PlaceCharacters(m_pCharacters);
    CLua script;
    script.LoadScript(kObjectiveScript);
    ObjectiveFunctions::Register(script);
    ChooseSpawnTypes();
    PlaceGroups();
    m_ScriptEntry = "main()";
    // Read after ChooseSpawnTypes, which may have switched the flag back to first level. With 5
    // triggers and types named Rat and Bat the entry reads main_random(5, "Rat", "Bat").
    if (m_nFirstLevel == 0) {
        char entry[256];
        std::snprintf(entry, sizeof entry, "main_random(%d, \"%s\", \"%s\")",
                      static_cast<int>(m_LevelManager.GetTriggers().size()), m_SpawnTypes[0].m_Name.c_str(),
                      m_SpawnTypes[1].m_Name.c_str());
        m_ScriptEntry = entry;
    }
    script.RunString(m_ScriptEntry.c_str());
    CServerLobbyState::DeleteInstance();
    CServerShopState::DeleteInstance();
    CTimer* timer = CTimer::GetInstance();
    // The four clocks start from one value, so the first snapshots and the next collision pass
    // fall due a full interval later.
    m_fClock = m_fCollisionTime = m_fEntitySnapshotTime = m_fPlayerSnapshotTime = timer->GetTimeSinceLast();
    m_LevelManager.GetSceneManager().ResolveCollision();
    timer->UpdateTimer();
    m_LevelManager.SetFriendlyFire(CApplication::GetInstance()->GetFriendlyFire());
    CLuaObjectFactory::GetInstance()->Init(&m_LevelManager);
    IConsoleLevel::SetRunning(this);
}

// The level could not be built: every connection hears that the server closes, and
// the hosting game returns to the menu with the reason, which shuts the server down
// with the states it still holds. A server without a hosting game only says so.
void CServerLevelState::FailLoad()
{
    char closing[kMessageHeaderSize];
    if (m_pServer != nullptr)
        m_pServer->SendAll(closing, Messages::BuildServerClosing(closing, sizeof closing));
    if (m_pGameState == nullptr)
        return;
    const std::string reason = "The level could not be built.\n" + m_LoadError;
    PYX::ShowMessageBox(reason.c_str(), "Error");
    IGameState::ReturnToMainMenu();
}

void CServerLevelState::PlaceCharacters(CCharacterServer** characters)
{
    m_nAllDead = 1;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        // Empty slots count as dead, so the all-dead test in CheckDeaths depends on the present
        // players alone.
        m_nDead[slot] = 1;
        m_nKilledByPlayer[slot] = 0;
        CCharacterServer* character = characters != nullptr ? characters[slot] : nullptr;
        if (character == nullptr)
            continue;
        m_nAllDead = 0;
        m_nDead[slot] = character->IsDead() ? 1 : 0;
        IBaseEntity* body = character->GetEntity();
        // A body that arrives without health is treated as a death whose wait is over: the timer
        // of 0 turns negative on the first tick with elapsed time, and SingleRespawns then revives
        // the player if lives remain.
        if (body != nullptr && body->GetCurHealth() <= 0.0f) {
            m_nDead[slot] = 1;
            character->SetState(kStateDead);
            character->SetRespawnTimer(0.0f);
        }
        // The active skill and the objectives date from before this level, so they are dropped
        // before the manager takes the character.
        if (body != nullptr)
            body->SetActiveSkill(nullptr);
        if (CEntityServer* server = ServerBody(character))
            server->ClearObjectives();
        m_LevelManager.AddCharacter(character, slot);
    }
}

// Two different types from the random configuration on later levels; the fixed
// first-level types when it does not load or holds fewer than two.
void CServerLevelState::ChooseSpawnTypes()
{
    m_SpawnTypes[0] = kFixedTypes[0];
    m_SpawnTypes[1] = kFixedTypes[1];
    if (m_nFirstLevel != 0)
        return;
    IResource* resource = nullptr;
    try {
        resource = CResourceManager::GetInstance()->LoadResource(kRandomConfig, RESOURCE_LEVEL_RANDOM_CONFIGURATION);
    } catch (const PYX::CResourceException& error) {
        LogLevel(error.what());
    }
    const auto* holder = dynamic_cast<CLevelRandomConfigurationResource*>(resource);
    const CLevelRandomConfiguration* config = holder != nullptr ? holder->GetLevelRandomConfiguration() : nullptr;
    const unsigned count = config != nullptr ? config->GetNumberOfSpawnTypes() : 0;
    if (count >= 2) {
        const unsigned a = static_cast<unsigned>(PYX::Rand()) % count;
        // The second index is drawn again until it differs from the first. With fewer than two
        // types this loop would never end, hence the count test around it.
        unsigned b = a;
        while (b == a)
            b = static_cast<unsigned>(PYX::Rand()) % count;
        for (int i = 0; i < 2; ++i) {
            // The values are copied into this state's own strings, null becoming empty, because
            // the configuration is reached through a resource that is released below.
            const CLevelRandomConfiguration::tSpawnType* type = config->GetSpawnType(i == 0 ? a : b);
            m_SpawnTypes[i] = tSpawnType{type->pName != nullptr ? type->pName : "",
                                         type->pConfig != nullptr ? type->pConfig : "", type->GroupMin,
                                         type->GroupMax};
        }
    } else {
        if (resource != nullptr)
            LogLevel(std::string("CServerLevelState::Init(): ") + kRandomConfig + " holds fewer than two spawn types");
        // Makes Init run main() instead of main_random, in keeping with the fixed types that stay
        // in place.
        m_nFirstLevel = 1;
    }
    if (resource != nullptr)
        resource->Release();
}

void CServerLevelState::PlaceGroups()
{
    const std::vector<uint32_t> spawns = m_LevelManager.GetEnemySpawns();
    for (uint32_t key : spawns) {
        const int16_t x = PYX::TileKeyX(key);
        const int16_t z = PYX::TileKeyZ(key);
        const CServerLevelManager::tFloorTile* tile = m_LevelManager.GetFloorTile(x, z);
        // Spawn tiles without a floor tile or already holding an entity are passed over.
        if (tile == nullptr || tile->pEntity != nullptr)
            continue;
        // One draw settles both presence and type: 0 leaves the tile empty, 1 takes the first type
        // and 2 the second, so about a third of the free spawn tiles get no group.
        const int pick = PYX::Rand() % 3;
        if (pick == 0)
            continue;
        const tSpawnType& type = m_SpawnTypes[pick - 1];
        // A type whose maximum does not pass its minimum spawns its minimum.
        const int count = type.m_nMax > type.m_nMin ? PYX::Rand() % (type.m_nMax - type.m_nMin) + type.m_nMin
                                                      : type.m_nMin;
        SpawnGroup(x * kTileSize + 1.5f, z * kTileSize - 1.5f, type.m_Config.c_str(), static_cast<uint16_t>(count), 0,
                   tile->Orientation.x, tile->Orientation.z);
    }
}

// --- Operations announced to every client.

bool CServerLevelState::SpawnEntity(float x, float z, const char* config, uint16_t& id, uint8_t level, float faceX,
                                    float faceZ)
{
    // Level 0 asks for the automatic level of the current game level. The id begins as 0 and is
    // filled in by the manager, so the announcement can be built only after the spawn has
    // succeeded.
    tSpawnCreature spawn{x, z, faceX, faceZ, level != 0 ? level : AutomaticLevel(m_pGameState->GetLevelNumber()), 0,
                         config != nullptr ? config : ""};
    try {
        // A refusal or a resource that fails to load ends in false, with id unchanged and nothing
        // sent to the clients.
        if (!m_LevelManager.SpawnEnemy(x, z, spawn.m_Config.c_str(), spawn.m_nID, faceX, faceZ, spawn.m_nLevel))
            return false;
    } catch (const PYX::CResourceException& error) {
        LogLevel(error.what());
        return false;
    }
    id = spawn.m_nID;
    Broadcast(Messages::BuildSpawnEnemy(m_Buffer, sizeof m_Buffer, spawn));
    return true;
}

bool CServerLevelState::SpawnBoss(float x, float z, const char* config, uint16_t& id, uint8_t level, float faceX,
                                  float faceZ)
{
    // Follows the same path as SpawnEntity, including the automatic level, but through the
    // manager's boss call and a message of its own.
    tSpawnCreature spawn{x, z, faceX, faceZ, level != 0 ? level : AutomaticLevel(m_pGameState->GetLevelNumber()), 0,
                         config != nullptr ? config : ""};
    try {
        if (!m_LevelManager.SpawnBoss(x, z, spawn.m_Config.c_str(), spawn.m_nID, faceX, faceZ, spawn.m_nLevel))
            return false;
    } catch (const PYX::CResourceException& error) {
        LogLevel(error.what());
        return false;
    }
    id = spawn.m_nID;
    Broadcast(Messages::BuildSpawnBoss(m_Buffer, sizeof m_Buffer, spawn));
    return true;
}

bool CServerLevelState::SpawnPet(uint16_t player, const char* config, uint16_t& id, uint8_t level)
{
    // A pet is tied to its owner's slot instead of to coordinates, both in the manager call and in
    // the message.
    tSpawnPet spawn{player, level != 0 ? level : AutomaticLevel(m_pGameState->GetLevelNumber()), 0,
                    config != nullptr ? config : ""};
    try {
        if (!m_LevelManager.SpawnPet(player, spawn.m_Config.c_str(), spawn.m_nID, spawn.m_nLevel))
            return false;
    } catch (const PYX::CResourceException& error) {
        LogLevel(error.what());
        return false;
    }
    id = spawn.m_nID;
    Broadcast(Messages::BuildSpawnPet(m_Buffer, sizeof m_Buffer, spawn));
    return true;
}

bool CServerLevelState::SpawnGroup(float x, float z, const char* config, uint16_t count, uint8_t level, float faceX,
                                   float faceZ)
{
    tSpawnGroup spawn;
    spawn.m_Group = tSpawnCreature{x, z, faceX, faceZ,
                                   level != 0 ? level : AutomaticLevel(m_pGameState->GetLevelNumber()), 0,
                                   config != nullptr ? config : ""};
    // Placeholder ids: the trial build below needs only their number to learn whether the message
    // fits. It runs before the group exists, since a finished group would have to be undone.
    spawn.m_Members.assign(count, 0);
    // A group whose announcement cannot fit one message is not made.
    if (Messages::BuildSpawnGroup(m_Buffer, sizeof m_Buffer, spawn) == 0)
        return false;
    IGroup* group = nullptr;
    uint16_t* ids = nullptr;
    try {
        if (!m_LevelManager.SpawnGroup(x, z, spawn.m_Group.m_Config.c_str(), group, ids, spawn.m_Group.m_nID, count,
                                       faceX, faceZ, spawn.m_Group.m_nLevel))
            return false;
    } catch (const PYX::CResourceException& error) {
        LogLevel(error.what());
        return false;
    }
    // The id array becomes this function's to free once its values are in the record. For a null
    // array the offset is 0, which gives an empty range and no pointer arithmetic past null.
    spawn.m_Members.assign(ids, ids + (ids != nullptr ? count : 0));
    CMemManager::GetInstance()->DeleteObject(ids);
    Broadcast(Messages::BuildSpawnGroup(m_Buffer, sizeof m_Buffer, spawn));
    return true;
}

bool CServerLevelState::KillEntity(uint16_t id)
{
    // Clients are told only after the manager has reported the kill.
    if (!m_LevelManager.KillEntity(id))
        return false;
    Broadcast(Messages::BuildKillEntity(m_Buffer, sizeof m_Buffer, id));
    return true;
}

IBaseEntity* CServerLevelState::FindEntity(int id)
{
    // Tested while still an int, because narrowing would turn 65541 into 5 and look up a different
    // id.
    if (id < static_cast<int>(CServerLevelManager::kFirstEntityID) || id > 0xFFFF)
        return nullptr;
    return m_LevelManager.GetEntityManager().GetEntity(static_cast<uint16_t>(id));
}

bool CServerLevelState::GiveItem(int player, IItem* item)
{
    if (player < 0 || player >= kMaxPlayers || !IsPresent(player))
        return false;
    // False tells the caller that the item was not taken and is still its own to free, as
    // SendCorpses does. The message is built first, so an item that cannot be announced is not
    // added either.
    const int16_t length = Messages::BuildGiveItem(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(player), item);
    if (length == 0)
        return false;
    Broadcast(length);
    m_pCharacters[player]->AddItem(item);
    return true;
}

void CServerLevelState::CompleteLevel()
{
    std::vector<uint32_t> revived;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (!IsPresent(slot))
            continue;
        CCharacterServer* character = m_pCharacters[slot];
        if (CEntityServer* body = ServerBody(character))
            body->ClearStatusEffects();
        tVector3 still{0.0f, 0.0f, 0.0f};
        character->SetVelocity(still);
        // Dead players without lives are left out and stay dead when the shop begins.
        if (m_nDead[slot] != 0 && character->GetLives() > 0)
            revived.push_back(static_cast<uint32_t>(slot));
    }
    // Everyone who can come back does, once, before the shop.
    if (!revived.empty()) {
        Broadcast(Messages::BuildPlayersRespawn(m_Buffer, sizeof m_Buffer, revived));
        for (uint32_t slot : revived) {
            m_pCharacters[slot]->SetRespawnTimer(0.0f);
            m_pCharacters[slot]->Respawn();
            m_nDead[slot] = 0;
        }
    }
    Broadcast(Messages::BuildStageChangeEmpty(m_Buffer, sizeof m_Buffer));
    IConsoleLevel::SetRunning(nullptr);
    // Held in a local because this object's members are gone once the shop's Init has run. Callers
    // must return without touching the state, as Update does.
    CGameServer* server = m_pServer;
    CServerShopState* shop = CServerShopState::GetInstance();
    server->SetHandler(shop);
    // The shop deletes this state.
    shop->Init(server);
}

// --- Messages of the clients.

void CServerLevelState::HandleMessage(const char* message, int16_t length, int8_t slot)
{
    // The type is read from the header, so a shorter message has to be dropped before the switch.
    // The slot passed on is that of the connection, against which the handlers weigh any slot
    // named in the message.
    if (!m_bLoaded || message == nullptr || length < kMessageHeaderSize)
        return;
    switch (MessageType(message)) {
    case MSG_CHAT:
        HandleChat(message, length, slot);
        break;
    case MSG_PLAYER_VELOCITY:
        HandleVelocity(message, length, slot);
        break;
    case MSG_PLAYER_ACTION:
        HandleAction(message, length, slot);
        break;
    case MSG_LEVEL_LOADED:
        HandleLoaded(message, length, slot);
        break;
    default:
        break;
    }
}

void CServerLevelState::HandlePlayerLeft(int8_t slot)
{
    if (!m_bLoaded || slot < 0 || slot >= kMaxPlayers)
        return;
    m_pGameState->RemovePlayer(static_cast<uint8_t>(slot));
    if (IsPresent(slot)) {
        // The level lets go of the body before the character is freed.
        CEntityServer* body = ServerBody(m_pCharacters[slot]);
        if (body != nullptr) {
            // Objectives of the leaving body may still wait for their first announcement. Left in
            // the list, they would be used by SendObjectives after their owner has been freed.
            std::list<IBaseObjective*>& pending = m_LevelManager.GetNewObjectives();
            for (IBaseObjective* objective : body->GetObjectives())
                pending.remove(objective);
            // A node without a parent is not attached to the scene, so there is nothing to remove.
            if (body->GetSpatialNode() != nullptr && body->GetSpatialNode()->GetParent() != nullptr)
                m_LevelManager.GetSceneManager().RemoveNode(body->GetSpatialNode());
        }
        m_LevelManager.RemoveCharacter(static_cast<unsigned>(slot));
    }
    m_pGameState->RemoveServerCharacter(slot);
    // The slot counts as dead once more, like the empty ones in PlaceCharacters.
    m_nDead[slot] = 1;
    Broadcast(Messages::BuildPlayerLeft(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot)));
    // Nobody waits for a report that can no longer come.
    m_nLoaded[slot] = 1;
    // The leaver may have been the last one awaited, so the start is tested here too. The
    // m_nRunning check keeps a departure during play from announcing the start again.
    if (m_nRunning == 0 && std::all_of(std::begin(m_nLoaded), std::end(m_nLoaded), [](uint8_t f) { return f != 0; }))
        StartRunning();
}

void CServerLevelState::HandleChat(const char* message, int16_t length, int slot)
{
    std::string text;
    if (!Messages::ReadChat(message, length, text))
        return;
    // The speaker is the connection's slot and is not taken from the message.
    const std::string line = Messages::FormatChatLine(slot, text);
    if (line.empty())
        return;
    const int16_t size = Messages::BuildChatLine(m_Buffer, sizeof m_Buffer, line);
    if (size > 0)
        m_pServer->SendAll(m_Buffer, size);
}

bool CServerLevelState::SpeaksFor(int connection, int slot) const
{
    // A connection acts for its own slot, except in single-player, where one connection may drive
    // several.
    return GameMode == kGameModeSinglePlayer || connection == slot;
}

void CServerLevelState::HandleVelocity(const char* message, int16_t length, int slot)
{
    std::vector<tVelocityRecord> records;
    if (!Messages::ReadPlayerVelocity(message, length, records))
        return;
    for (const tVelocityRecord& record : records) {
        // The range is tested first, since the later tests convert the slot to int and index with
        // it. A refused record is skipped while the others of the same message still apply.
        if (record.m_nSlot >= static_cast<uint32_t>(kMaxPlayers) || !SpeaksFor(slot, static_cast<int>(record.m_nSlot)) ||
            !IsPresent(static_cast<int>(record.m_nSlot)))
            continue;
        // Dropped before ClampSpeed, where an infinite component divided by itself would become
        // NaN and reach the character.
        if (!std::isfinite(record.m_fX) || !std::isfinite(record.m_fY) || !std::isfinite(record.m_fZ))
            continue;
        tVector3 velocity = ClampSpeed(tVector3{record.m_fX, record.m_fY, record.m_fZ}, kMaxSpeed);
        m_pCharacters[record.m_nSlot]->SetVelocity(velocity);
    }
}

void CServerLevelState::HandleAction(const char* message, int16_t length, int slot)
{
    uint16_t action = 0;
    if (!Messages::ReadPlayerAction(message, length, action))
        return;
    // Every connection of a single-player game is local and names its player; a
    // remote one acts for its own slot only.
    const int player = GameMode == kGameModeSinglePlayer ? MessagePlayer(message) : slot;
    if (player < 0 || player >= kMaxPlayers || !IsPresent(player))
        return;
    CCharacterServer* character = m_pCharacters[player];
    bool done = false;
    // Actions 0 to 3 are skill indices, 4 and 5 are the two potions, and a higher number leaves
    // done false. Clients hear of an action only if the character carried it out.
    if (action < kActionHealthPotion)
        done = character->UseSkill(static_cast<int16_t>(action), &m_LevelManager);
    else if (action == kActionHealthPotion)
        done = character->UseHealthPotion();
    else if (action == kActionMomentumPotion)
        done = character->UseMomentumPotion();
    if (done)
        Broadcast(Messages::BuildPlayerActionDone(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(player), action));
}

void CServerLevelState::HandleLoaded(const char* message, int16_t length, int slot)
{
    uint8_t player = 0;
    if (!Messages::ReadLevelLoaded(message, length, player))
        return;
    if (GameMode == kGameModeSinglePlayer) {
        // One process plays every slot: its report is every awaited report.
        std::fill(std::begin(m_nLoaded), std::end(m_nLoaded), static_cast<uint8_t>(1));
    } else if (slot >= 0 && slot < kMaxPlayers) {
        // The report is credited to the connection's slot, not to the player number in the
        // message, so a client cannot report for another.
        m_nLoaded[slot] = 1;
    }
    if (std::all_of(std::begin(m_nLoaded), std::end(m_nLoaded), [](uint8_t f) { return f != 0; }))
        StartRunning();
}

void CServerLevelState::StartRunning()
{
    // Announced before m_nRunning is set; until then Update returns at once.
    Broadcast(Messages::BuildAllLevelLoaded(m_Buffer, sizeof m_Buffer));
    m_nRunning = 1;
    CTimer::GetInstance()->UpdateTimer();
    CTimer::GetInstance()->UpdateTimer();
}

// --- The tick.

void CServerLevelState::Update()
{
    if (m_nRunning == 0 || !m_bLoaded)
        return;
    const float dt = CTimer::GetInstance()->GetTimeSinceLast();
    m_fClock += dt;
    // Fetched anew on each tick, so the slot tests below work on the host's current array.
    m_pCharacters = m_pGameState->GetServerCharacters();
    tVector3 centre{};
    // The centre is taken before anyone moves and serves as the fixed reference for the leash
    // during this tick.
    const bool haveCentre = FindGroupCentre(centre);
    const tVector3 entrance = TileCentre(m_LevelManager.GetPlayerEntrance());
    const bool atEntrance = SomeoneAtEntrance(entrance);
    // While everyone is dead the shared countdown replaces the individual timers. A false result
    // means game over: the server already has another handler, so the tick stops.
    if (m_nAllDead != 0) {
        if (!WipeRespawn(dt, entrance))
            return;
    } else {
        SingleRespawns(dt, entrance, atEntrance);
    }
    // Holds each character's state from before its update; CheckDeaths compares it with the state
    // at the end to find those who died or were stunned in this tick.
    unsigned states[kMaxPlayers] = {};
    UpdateCharacters(dt, states, haveCentre, centre);
    if (IsAnyoneOnExit()) {
        // This state no longer exists when the call returns, so nothing but the return may follow.
        CompleteLevel();
        return;
    }
    // Simulation and script spawns come before the sending, so that the lists they fill go out
    // within the same tick.
    m_LevelManager.Update();
    RunScriptObjects();
    CheckDeaths(states);
    SendObjectives();
    SendFrameLists();
    SendSkillObjects();
    SendCorpses();
    // The mark jumps to the present clock instead of advancing by one interval, so a long tick
    // causes one collision pass and not several to catch up.
    if (m_fClock - m_fCollisionTime >= kCollisionInterval) {
        m_LevelManager.GetSceneManager().ResolveCollision();
        m_fCollisionTime = m_fClock;
    }
    SendSnapshots();
    SendGroupMembers(dt);
}

bool CServerLevelState::IsPresent(int slot) const
{
    // Doubles as the bounds check on which callers rely before they index m_pCharacters.
    return m_pCharacters != nullptr && slot >= 0 && slot < kMaxPlayers && m_pCharacters[slot] != nullptr;
}

tVector3 CServerLevelState::BodyPosition(int slot) const
{
    const IBaseEntity* body = IsPresent(slot) ? m_pCharacters[slot]->GetEntity() : nullptr;
    // A player without a body or node is reported at the origin, which callers cannot tell from a
    // real position there.
    if (body == nullptr || body->GetSpatialNode() == nullptr)
        return tVector3{0.0f, 0.0f, 0.0f};
    return body->GetSpatialNode()->GetWorldPosition();
}

bool CServerLevelState::FindGroupCentre(tVector3& centre) const
{
    tVector3 sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        // Averages those whose state is not dead: players at (0, 0, 0) and (6, 0, 2) give (3, 0,
        // 1). With nobody left the result is false and centre is not written, which also avoids a
        // division by zero.
        if (!IsPresent(slot) || m_pCharacters[slot]->GetState() == kStateDead)
            continue;
        const tVector3 at = BodyPosition(slot);
        sum = tVector3{sum.x + at.x, sum.y + at.y, sum.z + at.z};
        ++count;
    }
    if (count == 0)
        return false;
    centre = tVector3{sum.x / count, sum.y / count, sum.z / count};
    return true;
}

bool CServerLevelState::SomeoneAtEntrance(const tVector3& entrance) const
{
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (IsPresent(slot) && m_nDead[slot] == 0 && Distance2(BodyPosition(slot), entrance) <= kEntranceRange2)
            return true;
    }
    return false;
}

bool CServerLevelState::WipeRespawn(float dt, const tVector3& entrance)
{
    m_fWipeCountdown -= dt;
    // True while the countdown runs, so the level goes on simulating around the fallen players.
    if (m_fWipeCountdown >= 0.0f)
        return true;
    m_nAllDead = 0;
    std::vector<uint32_t> revived;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (IsPresent(slot) && m_pCharacters[slot]->GetLives() > 0) {
            revived.push_back(static_cast<uint32_t>(slot));
            m_nDead[slot] = 0;
        }
    }
    // Nobody has a life left. The handler is replaced before the game-over state's Init, and false
    // makes Update stop there.
    if (revived.empty()) {
        Broadcast(Messages::BuildGameOver(m_Buffer, sizeof m_Buffer));
        IConsoleLevel::SetRunning(nullptr);
        CServerGameOverState* over = CServerGameOverState::GetInstance();
        m_pServer->SetHandler(over);
        over->Init(m_pServer);
        return false;
    }
    Broadcast(Messages::BuildPlayersRespawn(m_Buffer, sizeof m_Buffer, revived));
    for (uint32_t slot : revived) {
        CCharacterServer* character = m_pCharacters[slot];
        character->Respawn();
        IBaseEntity* body = character->GetEntity();
        if (body == nullptr)
            continue;
        // A player killed by another player returns with full momentum; Revive applies the same
        // rule.
        if (m_nKilledByPlayer[slot] != 0)
            body->SetMomentum(body->GetMaxMomentum());
        if (CSceneSpatialEntity* node = body->GetSpatialNode()) {
            node->SetLocalPosition(entrance);
            // Undoes the switch-off made by CheckDeaths at the time of death.
            node->SetCollidable(true);
        }
    }
    return true;
}

void CServerLevelState::SingleRespawns(float dt, const tVector3& entrance, bool atEntrance)
{
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (!IsPresent(slot) || m_nDead[slot] == 0 || m_pCharacters[slot]->GetLives() == 0)
            continue;
        CCharacterServer* character = m_pCharacters[slot];
        const float timer = character->GetRespawnTimer() - dt;
        character->SetRespawnTimer(timer);
        if (timer < 0.0f) {
            // Next to the nearest living player in range; with nobody near, at the
            // entrance rather than somewhere off the floor.
            const tVector3 here = BodyPosition(slot);
            tVector3 point = entrance;
            // Starting at the range limit means that only someone strictly closer is chosen. A
            // player revived earlier in this same loop already counts as living here, because
            // Revive clears the flag at once.
            float best = kRespawnRange2;
            for (int other = 0; other < kMaxPlayers; ++other) {
                if (other == slot || !IsPresent(other) || m_nDead[other] != 0)
                    continue;
                const tVector3 there = BodyPosition(other);
                const float d2 = Distance2(here, there);
                if (d2 < best) {
                    best = d2;
                    point = there;
                }
            }
            Revive(slot, point);
        } else if (atEntrance && kRespawnTime - timer > kEarlyRespawnAfter) {
            // kRespawnTime - timer is the time spent dead: if kRespawnTime were 20, a timer of 8
            // would mean 12. Past kEarlyRespawnAfter, a living player at the entrance brings the
            // fallen one back there without waiting for the rest.
            Revive(slot, entrance);
        }
    }
}

void CServerLevelState::Revive(int slot, const tVector3& at)
{
    Broadcast(Messages::BuildPlayersRespawn(m_Buffer, sizeof m_Buffer, {static_cast<uint32_t>(slot)}));
    CCharacterServer* character = m_pCharacters[slot];
    character->SetRespawnTimer(0.0f);
    // Position and collision are set after Respawn, so they hold whatever it does to the body.
    character->Respawn();
    if (IBaseEntity* body = character->GetEntity()) {
        if (m_nKilledByPlayer[slot] != 0)
            body->SetMomentum(body->GetMaxMomentum());
        if (CSceneSpatialEntity* node = body->GetSpatialNode()) {
            node->SetLocalPosition(at);
            node->SetCollidable(true);
        }
    }
    m_nDead[slot] = 0;
}

void CServerLevelState::UpdateCharacters(float dt, unsigned* states, bool haveCentre, const tVector3& centre)
{
    // The leash ties single-player characters to their common centre and needs at least one living
    // player to define it.
    const bool leash = GameMode == kGameModeSinglePlayer && haveCentre;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (!IsPresent(slot))
            continue;
        CCharacterServer* character = m_pCharacters[slot];
        states[slot] = character->GetState();
        const tVector3 before = BodyPosition(slot);
        character->Update(dt, &m_LevelManager);
        if (!leash)
            continue;
        const tVector3 after = BodyPosition(slot);
        const float d2 = Distance2(after, centre);
        // Undoes a step only if it ends outside the leash and leads further away. With a leash of
        // 10, going from 11 to 12 is taken back while going from 12 to 11 stands, so a straggler
        // can still return.
        if (d2 > kLeash2 && d2 > Distance2(before, centre) && character->GetEntity() != nullptr)
            character->GetEntity()->SetPosition(before);
    }
}

bool CServerLevelState::IsAnyoneOnExit()
{
    const uint32_t exit = m_LevelManager.GetPlayerExit();
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (!IsPresent(slot))
            continue;
        const tVector3 at = BodyPosition(slot);
        // Whole tile keys are compared, so any spot on the exit tile counts, and one player there
        // ends the level for the group.
        if (TileOf(at.x, at.z) == exit)
            return true;
    }
    return false;
}

void CServerLevelState::RunScriptObjects()
{
    CLuaObjectFactory* factory = CLuaObjectFactory::GetInstance();
    // The kind alone decides the cast, so it has to match the record's real type; a kind without a
    // branch is passed over. The list is cleared at the end, or the same objects would be spawned
    // again on the next tick.
    for (const tLuaObject* object : factory->GetLuaObjects()) {
        uint16_t id = 0;
        if (object->kind == LUA_OBJECT_PET) {
            const auto* pet = static_cast<const tPet*>(object);
            // The record holds the owner's level plus the script's offset already;
            // the owner's level is added once more, as the game always did.
            uint8_t level = 0;
            // With an owner at level 5 and an offset of 2 the record holds 7 and the pet gets 12.
            // Without a present owner the level stays 0, which SpawnPet turns into the automatic
            // one.
            if (pet->playerSlot < static_cast<uint32_t>(kMaxPlayers) && IsPresent(static_cast<int>(pet->playerSlot)))
                level = static_cast<uint8_t>(m_pCharacters[pet->playerSlot]->GetLevel() + pet->level);
            SpawnPet(static_cast<uint16_t>(pet->playerSlot), pet->entity, id, level);
        } else if (object->kind == LUA_OBJECT_ENEMY) {
            const auto* enemy = static_cast<const tEnemy*>(object);
            SpawnEntity(enemy->x, enemy->z, enemy->entity, id, 0, 0.0f, 1.0f);
        } else if (object->kind == LUA_OBJECT_EFFECT) {
            const auto* effect = static_cast<const tEffect*>(object);
            const tSpawnEmitter emitter{effect->x, effect->y, effect->z, effect->lifetime, effect->attachID,
                                        effect->effect};
            Broadcast(Messages::BuildSpawnEmitter(m_Buffer, sizeof m_Buffer, emitter));
        }
    }
    factory->ClearObjects();
}

void CServerLevelState::CheckDeaths(const unsigned* states)
{
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (!IsPresent(slot))
            continue;
        CCharacterServer* character = m_pCharacters[slot];
        const unsigned now = character->GetState();
        // Only the change into the dead state counts, so a player lying dead is not announced
        // again on later ticks.
        if (now == kStateDead && states[slot] != kStateDead) {
            Broadcast(Messages::BuildPlayerDeath(m_Buffer, sizeof m_Buffer, static_cast<uint16_t>(slot)));
            m_nDead[slot] = 1;
            const CEntityServer* body = ServerBody(character);
            // Ids below kMaxPlayers are player slots, so such a killer is a player. The flag
            // decides about the full momentum at the respawn.
            m_nKilledByPlayer[slot] = body != nullptr && body->GetKiller() < kMaxPlayers ? 1 : 0;
            if (!character->HandleDeath())
                character->SetDead(true);
            character->SetRespawnTimer(kRespawnTime);
            if (body != nullptr && body->GetSpatialNode() != nullptr)
                body->GetSpatialNode()->SetCollidable(false);
            // Every slot is flagged by now, so the remaining ones hold no new death and the loop
            // can end. WipeRespawn counts the time down from the next tick on.
            if (std::all_of(std::begin(m_nDead), std::end(m_nDead), [](uint8_t f) { return f != 0; })) {
                m_fWipeCountdown = kWipeTime;
                m_nAllDead = 1;
                return;
            }
        } else if (now == kStateStunned && states[slot] != kStateStunned) {
            const IBaseEntity* body = character->GetEntity();
            Broadcast(Messages::BuildPlayerStunned(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot),
                                                   body != nullptr ? body->GetStunDuration() : 0.0f));
        }
    }
}

void CServerLevelState::SendObjectives()
{
    std::list<IBaseObjective*>& created = m_LevelManager.GetNewObjectives();
    // Creations are sent before updates, so clients know an objective before a message refers to
    // it. The objective writes its own message into m_Buffer, and length 0 means there is nothing
    // to send.
    for (IBaseObjective* objective : created) {
        const uint16_t length = objective->GetNetworkCreateBuffer(m_Buffer, sizeof m_Buffer);
        if (length > 0)
            Broadcast(static_cast<int16_t>(length));
    }
    created.clear();
    std::list<tObjectiveData>& updates = m_LevelManager.GetObjectiveUpdates();
    for (const tObjectiveData& update : updates)
        Broadcast(Messages::BuildObjectiveUpdate(m_Buffer, sizeof m_Buffer, static_cast<int16_t>(update.message),
                                                 update.playerID, update.objectiveID));
    updates.clear();
}

void CServerLevelState::SendFrameLists()
{
    CEntityManager& entities = m_LevelManager.GetEntityManager();
    const std::vector<uint16_t> inactive(entities.GetRecentInactive().begin(), entities.GetRecentInactive().end());
    // The builder packs as many entries as fit and moves next past them: 250 ids with room for 100
    // would go out as 100, 100 and 50. Length 0 has to break the loop, which could otherwise run
    // forever. The other packed lists below work the same way.
    for (size_t next = 0; next < inactive.size();) {
        const int16_t length = Messages::BuildEntitiesInactive(m_Buffer, sizeof m_Buffer, inactive, next);
        if (length == 0)
            break;
        Broadcast(length);
    }
    std::list<tDamage>& damage = m_LevelManager.GetDamageList();
    const std::vector<tDamage> hits(damage.begin(), damage.end());
    damage.clear();
    for (size_t next = 0; next < hits.size();) {
        const int16_t length = Messages::BuildHits(m_Buffer, sizeof m_Buffer, hits, next);
        if (length == 0)
            break;
        Broadcast(length);
    }
    CSkillManager& skills = m_LevelManager.GetSkillManager();
    if (!skills.GetBossSkillSpawn())
        return;
    // The three lists are parallel, one entry per cast. Taking the shortest size keeps the
    // indexing inside all of them.
    const size_t count =
        std::min({skills.GetBossSkillType().size(), skills.GetBossSkillIndex().size(), skills.GetBossID().size()});
    std::vector<tBossSkillRecord> casts(count);
    for (size_t i = 0; i < count; ++i)
        casts[i] = tBossSkillRecord{skills.GetBossSkillType()[i], skills.GetBossSkillIndex()[i], skills.GetBossID()[i]};
    for (size_t next = 0; next < casts.size();) {
        const int16_t length = Messages::BuildBossSkills(m_Buffer, sizeof m_Buffer, casts, next);
        if (length == 0)
            break;
        Broadcast(length);
    }
    skills.SetBossSkillSpawn(false);
    skills.GetBossSkillType().clear();
    skills.GetBossSkillIndex().clear();
    skills.GetBossID().clear();
}

void CServerLevelState::SendSkillObjects()
{
    CSkillObjectManager& objects = m_LevelManager.GetSkillObjectManager();
    std::vector<IBaseSkillObject*>& created = objects.GetNewSkillObjects();
    while (!created.empty()) {
        // Taken from the back, so the newest object goes first. It is registered as active before
        // the clients hear of it.
        IBaseSkillObject* object = created.back();
        created.pop_back();
        objects.AddSkillObjectActive(object);
        const IBaseEntity* owner = object->GetOwner();
        const CSkillSetting* setting = object->GetSetting();
        const tSpawnProjectile spawn{object->GetID(), object->GetMomentum(),
                                     owner != nullptr ? owner->GetID() : static_cast<uint32_t>(PYX::NO_ENTITY),
                                     setting != nullptr ? setting->GetFilename() : ""};
        Broadcast(Messages::BuildSpawnProjectile(m_Buffer, sizeof m_Buffer, spawn));
    }
    // Endings follow the creations, so an object that starts and ends in one tick is known to the
    // clients before it is reported done.
    std::vector<unsigned>& dead = objects.GetDeadSkillObjects();
    const std::vector<uint32_t> done(dead.begin(), dead.end());
    dead.clear();
    for (size_t next = 0; next < done.size();) {
        const int16_t length = Messages::BuildSkillObjectsDone(m_Buffer, sizeof m_Buffer, done, next);
        if (length == 0)
            break;
        Broadcast(length);
    }
}

void CServerLevelState::SendCorpses()
{
    const std::list<IBaseEntity*> corpses = m_LevelManager.GetEntityManager().GetCorpses();
    std::vector<uint16_t> ids;
    for (const IBaseEntity* corpse : corpses)
        ids.push_back(corpse->GetID());
    for (size_t next = 0; next < ids.size();) {
        const int16_t length = Messages::BuildEntitiesKilled(m_Buffer, sizeof m_Buffer, ids, next);
        if (length == 0)
            break;
        Broadcast(length);
    }
    for (const IBaseEntity* corpse : corpses) {
        // The roll is 0 to 99 and loot needs one above kLootChance. With a value of 70 that would
        // be 71 to 99, or 29 in 100, so raising the constant makes loot rarer.
        const int roll = PYX::Rand() % 100;
        const auto* body = dynamic_cast<const CEntityServer*>(corpse);
        const int killer = body != nullptr ? body->GetKiller() : PYX::NO_ENTITY;
        if (roll <= kLootChance || killer >= kMaxPlayers || !IsPresent(killer))
            continue;
        IItem* item = CLootHandler::GetInstance()->GenerateItem(m_pGameState->GetLevelNumber());
        // A refused item still belongs to this function and is freed here.
        if (item != nullptr && !GiveItem(killer, item))
            CMemManager::GetInstance()->DeleteObject(item);
    }
}

void CServerLevelState::SendSnapshots()
{
    // Players have their own interval, while groups share that of the entities. As with
    // collisions, missed intervals are not made up for.
    if (m_fClock - m_fPlayerSnapshotTime > kPlayerSnapshotInterval) {
        SendPlayerSnapshot();
        m_fPlayerSnapshotTime = m_fClock;
    }
    if (m_fClock - m_fEntitySnapshotTime > kEntitySnapshotInterval) {
        SendEntitySnapshot();
        SendGroupSnapshot();
        m_fEntitySnapshotTime = m_fClock;
    }
}

void CServerLevelState::SendPlayerSnapshot()
{
    std::vector<tPlayerSnapshotRecord> records;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        // Records carry no slot and follow the order of the present ones: with slots 0 and 2
        // filled, the second record is slot 2. That is why a present player without a body still
        // adds a default record.
        if (!IsPresent(slot))
            continue;
        const IBaseEntity* body = m_pCharacters[slot]->GetEntity();
        tPlayerSnapshotRecord record;
        if (body != nullptr) {
            const tVector3 at = BodyPosition(slot);
            record = tPlayerSnapshotRecord{body->GetCurHealth(), body->GetCurMomentum(), body->GetVelocity().x,
                                           body->GetVelocity().z, at.x, at.z};
        }
        records.push_back(record);
    }
    BroadcastUDP(Messages::BuildPlayerSnapshot(m_Buffer, sizeof m_Buffer, m_nPlayerSequence++, records));
}

void CServerLevelState::SendEntitySnapshot()
{
    // One number covers all packets of this snapshot, so a receiver can tell which belong together
    // although datagrams may arrive late or out of order.
    const uint32_t sequence = m_nEntitySequence++;
    std::vector<tEntitySnapshotRecord> records;
    for (const IBaseEntity* entity : m_LevelManager.GetEntityManager().GetActiveEntList()) {
        if (!entity->IsValid())
            continue;
        const CSceneSpatialEntity* node = entity->GetSpatialNode();
        const tVector3 at = node != nullptr ? node->GetLocalPosition() : tVector3{0.0f, 0.0f, 0.0f};
        records.push_back(tEntitySnapshotRecord{entity->GetID(), entity->GetState(), entity->IsActive() ? uint8_t(1) : uint8_t(0),
                                                entity->GetVelocity().x, entity->GetVelocity().z, at.x, at.z});
    }
    for (size_t next = 0; next < records.size();) {
        const int16_t length = Messages::BuildEntitySnapshot(m_Buffer, sizeof m_Buffer, sequence, records, next);
        if (length == 0)
            break;
        BroadcastUDP(length);
    }
}

namespace {

// Shared by the group snapshot and the group-members message, so both describe a member alike; one
// without a node is put at the origin.
tGroupMemberRecord MemberRecord(const IBaseEntity* member)
{
    const CSceneSpatialEntity* node = member->GetSpatialNode();
    const tVector3 at = node != nullptr ? node->GetLocalPosition() : tVector3{0.0f, 0.0f, 0.0f};
    return tGroupMemberRecord{member->GetID(), member->GetState(), member->GetVelocity().x, member->GetVelocity().z,
                              at.x, at.y, at.z};
}

}  // namespace

void CServerLevelState::SendGroupSnapshot()
{
    const uint32_t sequence = m_nGroupSequence++;
    std::vector<tGroupSnapshotRecord> groups;
    for (const IGroup* group : m_LevelManager.GetEntityManager().GetGroupList()) {
        const auto* members = dynamic_cast<const CGroupServer*>(group);
        tGroupSnapshotRecord record;
        record.m_nActive = group->GetActive() ? 1 : 0;
        record.m_nID = group->GetID();
        // The count is sent for inactive groups too, but member records are added for active ones
        // only.
        record.m_nCount = members != nullptr ? static_cast<uint16_t>(members->GetEntList().size()) : 0;
        if (record.m_nActive != 0 && members != nullptr) {
            for (const IBaseEntity* member : members->GetEntList())
                record.m_Members.push_back(MemberRecord(member));
        }
        groups.push_back(record);
    }
    // Two cursors, because a large group may be split: the next packet goes on with the same group
    // at the member where the last one stopped.
    size_t group = 0;
    size_t member = 0;
    while (group < groups.size()) {
        const int16_t length =
            Messages::BuildGroupSnapshot(m_Buffer, sizeof m_Buffer, sequence, groups, group, member);
        if (length == 0)
            break;
        BroadcastUDP(length);
    }
}

void CServerLevelState::SendGroupMembers(float dt)
{
    g_fGroupMembersClock += dt;
    // Sent once per Init, after kGroupMembersDelay of running time, since only Update advances
    // this clock.
    if (!g_bGroupMembersPending || g_fGroupMembersClock <= kGroupMembersDelay)
        return;
    g_bGroupMembersPending = false;
    for (const IGroup* group : m_LevelManager.GetEntityManager().GetGroupList()) {
        const auto* members = dynamic_cast<const CGroupServer*>(group);
        std::vector<tGroupMemberRecord> records;
        if (members != nullptr) {
            for (const IBaseEntity* member : members->GetEntList())
                records.push_back(MemberRecord(member));
        }
        size_t next = 0;
        // The body runs before the test, so a group without members still gets its one message.
        do {
            const int16_t length =
                Messages::BuildGroupMembers(m_Buffer, sizeof m_Buffer, group->GetID(), records, next);
            if (length == 0)
                break;
            BroadcastUDP(length);
        } while (next < records.size());
    }
}

void CServerLevelState::Broadcast(int16_t length)
{
    // Builders return 0 when they produce no message, so their result can be passed straight in
    // and nothing is sent.
    if (length > 0 && m_pServer != nullptr)
        m_pServer->Broadcast(m_Buffer, length);
}

void CServerLevelState::BroadcastUDP(int16_t length)
{
    if (length > 0 && m_pServer != nullptr)
        m_pServer->BroadcastUDP(m_Buffer, length);
}
