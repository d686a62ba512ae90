/*
 * Lets Lua skill scripts act on the server level. Each entry point checks its arguments, converts
 * them with Integer, Float or CopyName and resolves ids through Actor or FindActor. Position,
 * warp, stun, timed effects and damage are handled at once on the actor, whereas pets, enemies and
 * particle effects are only queued as records in the object factory. RegisterSkillFunctions has to
 * run on a script before that script can call any of them.
 */
#include "SkillScriptFunctions.h"

#include "CEntityServer.h"
#include "CEntitySettings.h"
#include "CLua.h"
#include "CLuaObjectFactory.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "IBaseCharacter.h"
#include "SkillScript.h"
#include "core/MemManager.h"
#include "tLuaObject.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <lua.h>
}

namespace {

CServerLevelManager* Level()
{
    return CLuaObjectFactory::GetInstance()->GetLevelManager();
}

// Checks stack slots first to last, both included. lua_isnumber also accepts a string that
// converts to a number, so "12" passes.
bool Numbers(lua_State* state, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (!lua_isnumber(state, i))
            return false;
    return true;
}

// Truncated toward zero; NaN is 0 and the ends of the range hold, so no conversion
// is undefined.
int64_t Integer(lua_State* state, int index)
{
    const double value = lua_tonumber(state, index);
    if (std::isnan(value))
        return 0;
    // The bounds sit slightly inside the 64-bit range, whose end is about 9.223e18, so the cast
    // below only sees values that fit.
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

float Float(lua_State* state, int index)
{
    return static_cast<float>(lua_tonumber(state, index));
}

// Copies at most size - 1 characters and terminates.
void CopyName(char* out, size_t size, lua_State* state, int index)
{
    size_t length = 0;
    // A number argument is converted to its text here, as lua_isstring accepts numbers too. A
    // 200-character name in a 128-byte field keeps its first 127 characters.
    const char* text = lua_tolstring(state, index, &length);
    if (length >= size)
        length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The actor the id names, or null.
CEntityServer* Actor(lua_State* state, int index)
{
    const int64_t id = Integer(state, index);
    // The range is checked before the narrowing: 4294967296 would otherwise become 0 and name the
    // first player slot.
    return id < 0 || id > 0xFFFF ? nullptr : PYX::FindActor(Level(), static_cast<uint32_t>(id));
}

// The records have no virtual functions, so kind is what tells a reader of the queue which type to
// cast back to.
template <typename T>
T* NewRecord(LuaObjectKind kind)
{
    T* record = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(record, 1);
    record->kind = kind;
    return record;
}

// Damages the target and records it under source even if source names no actor; the kill-shot id
// and the credit need an attacker that was found. A source of 4 to 9 is not looked up.
void DamageEntity(CServerLevelManager* level, CEntityServer* target, uint32_t source, float amount, uint8_t kind)
{
    CEntityServer* attacker = source < PYX::NUM_PLAYER_SLOTS || source >= CServerLevelManager::kFirstEntityID
                                  ? PYX::FindActor(level, source)
                                  : nullptr;
    const bool wasDead = target->GetState() == ENTITY_STATE_DEAD;
    const float dealt = target->ApplyDamage(amount, 0);
    if (dealt > 0.0f)
        level->GetDamageList().push_back(tDamage{static_cast<uint16_t>(source), target->GetID(), dealt, kind});
    if (attacker == nullptr)
        return;
    target->SetKillShotID(attacker->GetKillID());
    // Credit only for the hit that takes the target from alive to dead.
    if (!wasDead && target->GetCurHealth() <= 0.0f)
        PYX::CreditKill(level, attacker->GetKillID());
}

}  // namespace

// Reads the id from the top of the stack, so extra arguments below it are tolerated, unlike in the
// other functions, which want an exact count. Returns x and z; the height is left out.
int LuaGetPosition(lua_State* state)
{
    if (Level() == nullptr || lua_gettop(state) < 1 || !lua_isnumber(state, -1))
        return 0;
    CEntityServer* actor = Actor(state, -1);
    if (actor == nullptr || actor->GetSpatialNode() == nullptr)
        return 0;
    const tVector3 position = actor->GetSpatialNode()->GetLocalPosition();
    lua_pushnumber(state, position.x);
    lua_pushnumber(state, position.z);
    return 2;
}

// Argument 2 is the target's id; the others are passed on in order. The integers are narrowed to
// the parameter widths, so 256 as the last argument arrives as 0.
int LuaEffectOverTime(lua_State* state)
{
    if (Level() == nullptr || lua_gettop(state) != 6 || !Numbers(state, 1, 6))
        return 0;
    CEntityServer* target = Actor(state, 2);
    if (target != nullptr)
        target->AddEffectOverTime(static_cast<uint16_t>(Integer(state, 1)), static_cast<uint32_t>(Integer(state, 3)),
                                  Float(state, 4), Float(state, 5), static_cast<uint8_t>(Integer(state, 6)));
    return 0;
}

// Takes an id, x and z; the height is set to 0.
int LuaWarpTo(lua_State* state)
{
    if (Level() == nullptr || lua_gettop(state) != 3 || !Numbers(state, 1, 3))
        return 0;
    CEntityServer* actor = Actor(state, 1);
    if (actor != nullptr)
        actor->SetPosition(Float(state, 2), 0.0f, Float(state, 3));
    return 0;
}

int LuaApplyStun(lua_State* state)
{
    if (Level() == nullptr || lua_gettop(state) != 2 || !Numbers(state, 1, 2))
        return 0;
    CEntityServer* actor = Actor(state, 1);
    if (actor != nullptr)
        actor->ApplyStun(Float(state, 2));
    return 0;
}

int LuaSpawnPet(lua_State* state)
{
    CServerLevelManager* level = Level();
    if (level == nullptr || lua_gettop(state) != 3 || !lua_isnumber(state, 1) || !lua_isstring(state, 2) ||
        !lua_isnumber(state, 3))
        return 0;
    const int64_t slot = Integer(state, 1);
    int64_t total = Integer(state, 3);
    // The slot is checked before it indexes the characters. A slot out of range or empty adds no
    // level, yet the pet is still queued with the level the script gave.
    if (slot >= 0 && slot < PYX::NUM_PLAYER_SLOTS && level->GetCharacters()[slot] != nullptr)
        total += level->GetCharacters()[slot]->GetLevel();
    tPet* pet = NewRecord<tPet>(LUA_OBJECT_PET);
    pet->playerSlot = static_cast<uint32_t>(slot);
    // A script value of 3 with a character of level 5 gives 8; a value of -10 gives -5, held at 0.
    pet->level = total < 0 ? 0 : (total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total));
    CopyName(pet->entity, sizeof pet->entity, state, 2);
    CLuaObjectFactory::GetInstance()->AddLuaObject(pet);
    return 0;
}

// Takes x, z and the entity name, in that order; the record carries no height.
int LuaSpawnEnemy(lua_State* state)
{
    if (Level() == nullptr || lua_gettop(state) != 3 || !Numbers(state, 1, 2) || !lua_isstring(state, 3))
        return 0;
    tEnemy* enemy = NewRecord<tEnemy>(LUA_OBJECT_ENEMY);
    enemy->x = Float(state, 1);
    enemy->z = Float(state, 2);
    CopyName(enemy->entity, sizeof enemy->entity, state, 3);
    CLuaObjectFactory::GetInstance()->AddLuaObject(enemy);
    return 0;
}

int LuaSpawnParticleEffect(lua_State* state)
{
    if (Level() == nullptr || lua_gettop(state) != 6 || !Numbers(state, 1, 5) || !lua_isstring(state, 6))
        return 0;
    tEffect* effect = NewRecord<tEffect>(LUA_OBJECT_EFFECT);
    effect->x = Float(state, 1);
    effect->y = Float(state, 2);
    effect->z = Float(state, 3);
    effect->lifetime = Float(state, 4);
    // Narrowed to 16 bits, so a script may pass -1 as well as 65535 to get kNoAttach.
    effect->attachID = static_cast<uint16_t>(Integer(state, 5));
    CopyName(effect->effect, sizeof effect->effect, state, 6);
    CLuaObjectFactory::GetInstance()->AddLuaObject(effect);
    return 0;
}

// Takes a centre id, a radius and a mask of entity kinds. It answers with the first match in query
// order, which need not be the nearest, and pushes exactly one number on every path.
int LuaGetNearbyEnemy(lua_State* state)
{
    CServerLevelManager* level = Level();
    lua_Number found = -1;
    if (level != nullptr && lua_gettop(state) == 3 && Numbers(state, 1, 3)) {
        CEntityServer* centre = Actor(state, 1);
        if (centre != nullptr && centre->GetSpatialNode() != nullptr) {
            const tVector3 at = centre->GetSpatialNode()->GetLocalPosition();
            const float radius = Float(state, 2);
            const uint16_t mask = static_cast<uint16_t>(Integer(state, 3));
            std::vector<CSceneQuadNode*> nodes;
            // The query is a square box from height 0 to 3, not a circle: with radius 10 its
            // corners lie about 14.1 from the centre.
            level->GetSceneManager().AABBTest(tVector3{at.x - radius, 0.0f, at.z - radius},
                                              tVector3{at.x + radius, 3.0f, at.z + radius}, nodes,
                                              SCENE_NODE_SPATIAL_ENTITY);
            for (CSceneQuadNode* node : nodes) {
                const IBaseEntity* entity = static_cast<CSceneSpatialEntity*>(node)->GetEntity();
                if (entity == nullptr || entity == centre || entity->GetEntitySettings() == nullptr)
                    continue;
                const uint16_t type = static_cast<uint16_t>(entity->GetEntitySettings()->GetType());
                // An entity with type bit 8 is passed over even when the script's mask includes
                // that bit.
                if ((type & mask) != 0 && (type & 8) == 0) {
                    found = entity->GetID();
                    break;
                }
            }
        }
    }
    lua_pushnumber(state, found);
    return 1;
}

// Takes the record kind, target id, source id and amount. Ids from 10 up go through DamageEntity;
// ids below 4 are handled here on the character's body.
int LuaApplyDamage(lua_State* state)
{
    CServerLevelManager* level = Level();
    if (level == nullptr || lua_gettop(state) != 4 || !Numbers(state, 1, 4))
        return 0;
    const uint8_t kind = static_cast<uint8_t>(Integer(state, 1));
    const int64_t target = Integer(state, 2);
    const int64_t source = Integer(state, 3);
    const float amount = Float(state, 4);
    if (target < 0 || target > 0xFFFF || (target >= PYX::NUM_PLAYER_SLOTS && target < CServerLevelManager::kFirstEntityID))
        return 0;
    // An invalid source does not cancel the damage; it is recorded as 0xFFFF.
    const uint32_t sourceID = source < 0 || source > 0xFFFF ? 0xFFFFu : static_cast<uint32_t>(source);
    if (target >= CServerLevelManager::kFirstEntityID) {
        CEntityServer* entity = PYX::FindActor(level, static_cast<uint32_t>(target));
        if (entity != nullptr)
            DamageEntity(level, entity, sourceID, amount, kind);
        return 0;
    }
    IBaseCharacter* character = level->GetCharacters()[target];
    IBaseEntity* body = character != nullptr ? character->GetEntity() : nullptr;
    if (body == nullptr)
        return 0;
    // Calls through IBaseEntity, so the body need not be a CEntityServer. This path pushes a
    // record even when dealt is 0 and sets no kill-shot id.
    const float dealt = body->ApplyDamage(amount, 0);
    level->GetDamageList().push_back(
        tDamage{static_cast<uint16_t>(sourceID), static_cast<uint16_t>(target), dealt, kind});
    return 0;
}

namespace PYX {

// The quoted names are what scripts call, so changing one breaks every script that uses it.
void RegisterSkillFunctions(CLua& script, bool withStun)
{
    script.AddFunction("SpawnPet", &LuaSpawnPet);
    script.AddFunction("SpawnEnemy", &LuaSpawnEnemy);
    script.AddFunction("GetPosition", &LuaGetPosition);
    script.AddFunction("EffectOverTime", &LuaEffectOverTime);
    script.AddFunction("WarpTo", &LuaWarpTo);
    script.AddFunction("ApplyDamage", &LuaApplyDamage);
    if (withStun)
        script.AddFunction("ApplyStun", &LuaApplyStun);
    script.AddFunction("SpawnParticleEffect", &LuaSpawnParticleEffect);
    script.AddFunction("GetNearbyEnemy", &LuaGetNearbyEnemy);
}

}  // namespace PYX
