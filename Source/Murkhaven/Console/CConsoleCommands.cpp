/*
 * Turns Lua console calls into actions on the running level or on the players' bodies, and into
 * printed lines or Lua results. Register binds the functions to their Lua names; Lua then calls
 * them with its stack, and the int they return is the number of results they pushed. World
 * commands pass ServerGame first, then LevelStage or RunningLevel, and stop as soon as one
 * refuses. Players are reached by slot through Character and Body, other entities by id through
 * FindEntity, and a null from any of these means there is nobody to act on.
 */
#include "CConsoleCommands.h"

#include "CApplication.h"
#include "CCharacterServer.h"
#include "CConsole.h"
#include "CConsoleItemBuilder.h"
#include "CEntityServer.h"
#include "CLua.h"
#include "CSceneSpatialEntity.h"
#include "IConsoleLevel.h"
#include "IGameState.h"
#include "IItem.h"
#include "ServerStage.h"
#include "core/MemManager.h"

extern "C" {
#include <lua.h>
}

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

const char* const kWrongGameState = "Wrong Game state for this function";
const char* const kWrongGameStateAlt = "Wrong Game State for this function";
const char* const kWrongSubState = "Wrong Sub state for this function";
const char* const kWrongSubStateAlt = "Wring Sub State for this function";
const char* const kTooLong = "Incorrect Parameter: Filename is too long";
const char* const kInvalidPlayer = "Invalid player number";

// The format attribute lets the compiler check each call's arguments against its format string. It
// needs this separate declaration, because GCC does not accept it after the parameter list of a
// definition.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into a fixed buffer, so a longer text is cut to kLineSize - 1 characters. Ready-made
// text goes in through "%s", which keeps a percent sign in it from being read as a format.
void Print(const char* format, ...)
{
    char line[CConsole::kLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    CConsole::GetInstance()->AddLine(line);
}

// Whether a server game runs; outside one the wrong-state line is printed.
bool ServerGame(const char* wrongState)
{
    const bool server = GameMode == 2 || GameMode == 3;
    if (!server)
        Print("%s", wrongState);
    return server;
}

// The silent form, for callers that print their own line (RunningLevel) or none (GetEntHealth).
bool LevelStage()
{
    return ServerStage == SERVER_STAGE_LEVEL;
}

// Whether the level stage runs; outside it the wrong-stage line is printed.
bool LevelStage(const char* wrongStage)
{
    const bool level = LevelStage();
    if (!level)
        Print("%s", wrongStage);
    return level;
}

// The running level, null (with the wrong-stage line printed) outside one.
IConsoleLevel* RunningLevel(const char* wrongStage)
{
    // The stage is asked first, so a level that is still announced after the stage has changed is
    // not used.
    IConsoleLevel* level = LevelStage() ? IConsoleLevel::GetRunning() : nullptr;
    if (level == nullptr)
        Print("%s", wrongStage);
    return level;
}

// The server characters of the play state that runs this server game.
CCharacterServer* Character(int slot)
{
    // The range is checked before the array is indexed, so callers may pass a raw number from the
    // console. Null also covers a missing play state, a play state without server characters and
    // an empty slot.
    if (slot < 0 || slot >= IGameState::kNumSlots)
        return nullptr;
    IGameState* state = CApplication::GetInstance()->GetGameState();
    CCharacterServer** characters = state != nullptr ? state->GetServerCharacters() : nullptr;
    return characters != nullptr ? characters[slot] : nullptr;
}

IBaseEntity* Body(int slot)
{
    CCharacterServer* character = Character(slot);
    return character != nullptr ? character->GetEntity() : nullptr;
}

// Ids 0 to 3 are the players' bodies, 10 and up the level's entities.
IBaseEntity* FindEntity(int id)
{
    if (id >= 0 && id < IGameState::kNumSlots)
        return Body(id);
    IConsoleLevel* level = IConsoleLevel::GetRunning();
    // Ids between the two ranges, such as 7, give null, and so does a level id while no level is
    // announced.
    return id >= 10 && level != nullptr ? level->FindEntity(id) : nullptr;
}

// Writes x and z only on success. A null entity is accepted, so the result of Body or FindEntity
// can be passed straight in.
bool PlanarPosition(const IBaseEntity* entity, float& x, float& z)
{
    const CSceneSpatialEntity* node = entity != nullptr ? entity->GetSpatialNode() : nullptr;
    if (node == nullptr)
        return false;
    const tVector3 position = node->GetLocalPosition();
    x = position.x;
    z = position.z;
    return true;
}

// Lua numbers become integers by truncation; values beyond int saturate, NaN is 0.
int ToInt(lua_State* state, int index)
{
    // The range is tested before the cast because converting a double that does not fit into an
    // int is undefined in C++. For example, 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
    const double value = lua_tonumber(state, index);
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// The configuration at the index, or null with the too-long line printed.
const char* ConfigName(lua_State* state, int index)
{
    // The length is in bytes: 150 pass, 151 are refused. The pointer belongs to Lua and holds only
    // while the value stays on the stack. A value that is no string gives null without a line, so
    // callers check the type first.
    size_t length = 0;
    const char* name = lua_tolstring(state, index, &length);
    if (length > CConsoleCommands::kMaxConfigName) {
        Print("%s", kTooLong);
        return nullptr;
    }
    return name;
}

// Makes up to kMaxSpawnCount entities on the same spot: a count of 250 makes 100, while zero or a
// negative count makes none and prints nothing. Each attempt prints its own line, and a failed one
// does not end the loop.
void SpawnMany(IConsoleLevel* level, bool boss, float x, float z, const char* config, int count, uint8_t entityLevel)
{
    if (count > CConsoleCommands::kMaxSpawnCount)
        count = CConsoleCommands::kMaxSpawnCount;
    for (int i = 0; i < count; ++i) {
        // The level sets the id only when the spawn succeeds, so it is printed only in that case.
        uint16_t id = 0;
        const bool bSpawned = boss ? level->SpawnBoss(x, z, config, id, entityLevel, 0.0f, 1.0f)
                                   : level->SpawnEntity(x, z, config, id, entityLevel, 0.0f, 1.0f);
        if (bSpawned)
            Print("Entity Spawned with ID: %d", id);
        else
            Print("Invalid config file");
    }
}

CEntityServer* ServerBody(int slot)
{
    // dynamic_cast turns null into null, so an empty slot and a body of another type look the same
    // to callers.
    return dynamic_cast<CEntityServer*>(Body(slot));
}

// A slot without a server body is passed over silently. Die relies on this when it runs through
// all slots, and checks ServerBody itself when a single player is named.
void Kill(int slot)
{
    if (CEntityServer* body = ServerBody(slot))
        body->AddEffectOverTime(0xFFFF, 1, -999.0f, 0.2f, 20);
}

}  // namespace

// The strings are the names that console input uses, so changing one breaks the scripts that call
// it. The functions are static because Lua calls them without an object.
void CConsoleCommands::Register(CLua& lua)
{
    lua.AddFunction("createentity", CreateEntity);
    lua.AddFunction("spawnon", SpawnOn);
    lua.AddFunction("spawnpet", SpawnPet);
    lua.AddFunction("killentity", KillEntity);
    lua.AddFunction("getposition", GetPosition);
    lua.AddFunction("giveitem", GiveItem);
    lua.AddFunction("getdistance", GetDistance);
    lua.AddFunction("getenthealth", GetEntHealth);
    lua.AddFunction("writestring", WriteString);
    lua.AddFunction("createboss", CreateBoss);
    lua.AddFunction("godmode", GodMode);
    lua.AddFunction("nextlevel", NextLevel);
    lua.AddFunction("die", Die);
}

int CConsoleCommands::CreateEntity(lua_State* state)
{
    return Spawn(state, false);
}

int CConsoleCommands::CreateBoss(lua_State* state)
{
    return Spawn(state, true);
}

// Shared by createentity and createboss. Takes x, z, configuration, then optionally a count (1 if
// absent) and an entity level (0 if absent). Arguments are checked before the game state, so a
// wrong one is reported even outside a server game.
int CConsoleCommands::Spawn(lua_State* state, bool boss)
{
    const int count = lua_gettop(state);
    if (count < 3 || count > 5)
        return 0;
    if (!lua_isnumber(state, 1)) {
        Print("Incorrect Parameter: 2");
        return 0;
    }
    if (!lua_isnumber(state, 2)) {
        Print("Incorrect Parameter: 1");
        return 0;
    }
    for (int i = 3; i <= count; ++i) {
        // Argument 3 is the configuration name and the later ones are numbers. Lua's tests accept
        // convertible values, so the string "5" passes as a number.
        if (i == 3 ? !lua_isstring(state, i) : !lua_isnumber(state, i)) {
            Print("Incorrect Parameter: %d", i);
            return 0;
        }
    }
    const float x = static_cast<float>(lua_tonumber(state, 1));
    const float z = static_cast<float>(lua_tonumber(state, 2));
    const int spawns = count >= 4 ? ToInt(state, 4) : 1;
    // The level keeps only its low eight bits: 300 becomes 44.
    const uint8_t level = count >= 5 ? static_cast<uint8_t>(ToInt(state, 5)) : 0;
    const char* config = ConfigName(state, 3);
    if (config == nullptr)
        return 0;
    if (!ServerGame(kWrongGameState))
        return 0;
    if (IConsoleLevel* running = RunningLevel(kWrongSubState))
        SpawnMany(running, boss, x, z, config, spawns, level);
    return 0;
}

// Takes the configuration, then optionally count, level and player, and spawns on the spot where
// that player's body stands. Without a fourth argument it uses player 0.
int CConsoleCommands::SpawnOn(lua_State* state)
{
    const int count = lua_gettop(state);
    if (count < 1 || count > 4) {
        Print("Must pass between one and four arguments");
        return 0;
    }
    if (!lua_isstring(state, 1)) {
        Print("Incorrect Parameter: 1");
        return 0;
    }
    const int player = count == 4 ? ToInt(state, 4) : 0;
    const uint8_t level = count >= 3 ? static_cast<uint8_t>(ToInt(state, 3)) : 0;
    const int spawns = count >= 2 ? ToInt(state, 2) : 1;
    const char* config = ConfigName(state, 1);
    if (config == nullptr)
        return 0;
    if (!ServerGame(kWrongGameState))
        return 0;
    IConsoleLevel* running = RunningLevel(kWrongSubState);
    if (running == nullptr)
        return 0;
    // A negative number turns into a large one, -1 into 65535, which Character refuses, so the "No
    // player" line shows the converted value.
    const int slot = static_cast<uint16_t>(player);
    float x = 0.0f, z = 0.0f;
    if (!PlanarPosition(Body(slot), x, z)) {
        Print("No player with ID %d found", slot);
        return 0;
    }
    SpawnMany(running, false, x, z, config, spawns, level);
    return 0;
}

int CConsoleCommands::SpawnPet(lua_State* state)
{
    if (lua_gettop(state) != 2)
        return 0;
    if (!lua_isnumber(state, 1)) {
        Print("Incorrect Parameter: 2");
        return 0;
    }
    if (!lua_isstring(state, 2)) {
        Print("Incorrect Parameter: 3");
        return 0;
    }
    const char* config = ConfigName(state, 2);
    if (config == nullptr)
        return 0;
    if (!ServerGame(kWrongGameState))
        return 0;
    IConsoleLevel* running = RunningLevel(kWrongSubState);
    if (running == nullptr)
        return 0;
    const uint16_t player = static_cast<uint16_t>(ToInt(state, 1));
    uint16_t id = 0;
    // The level returns just a bool, so one line has to cover both a bad configuration and a bad
    // player. The pet's level is fixed at 1.
    if (running->SpawnPet(player, config, id, 1))
        Print("Pet Spawned with ID: %d for player %d", id, player);
    else
        Print("Invalid config file, or parameters");
    return 0;
}

// Reads the last argument, the top of the stack; earlier ones are ignored. getposition,
// getenthealth and writestring do the same.
int CConsoleCommands::KillEntity(lua_State* state)
{
    const int last = lua_gettop(state);
    if (last < 1 || !lua_isnumber(state, last)) {
        Print("Incorrect Parameter: 1");
        return 0;
    }
    if (!ServerGame(kWrongGameStateAlt))
        return 0;
    IConsoleLevel* running = RunningLevel(kWrongSubStateAlt);
    if (running == nullptr)
        return 0;
    const uint16_t id = static_cast<uint16_t>(ToInt(state, last));
    if (running->KillEntity(id))
        Print("Entity Killed with ID: %d", id);
    else
        Print("NO ENTITY WITH %d ID FOUND", id);
    return 0;
}

int CConsoleCommands::GetPosition(lua_State* state)
{
    const int last = lua_gettop(state);
    if (last < 1 || !lua_isnumber(state, last)) {
        Print("Incorrect Parameter: 1");
        return 0;
    }
    if (!ServerGame(kWrongGameStateAlt))
        return 0;
    // The stage alone is enough here: a player's body is found without an announced level, and
    // FindEntity looks for the level itself when the id needs one.
    if (!LevelStage(kWrongSubStateAlt))
        return 0;
    const int id = ToInt(state, last);
    float x = 0.0f, z = 0.0f;
    if (PlanarPosition(FindEntity(id), x, z))
        Print("Entity %d is at location %f x and %f z", id, x, z);
    else
        Print("NO CHARACTER WITH %d ID FOUND", id);
    return 0;
}

int CConsoleCommands::GetDistance(lua_State* state)
{
    const float x1 = static_cast<float>(lua_tonumber(state, 1));
    const float z1 = static_cast<float>(lua_tonumber(state, 2));
    const float x2 = static_cast<float>(lua_tonumber(state, 3));
    const float z2 = static_cast<float>(lua_tonumber(state, 4));
    const float dx = x2 - x1, dz = z2 - z1;
    // Pushes the squared distance, with no root taken: from (0, 0) to (3, 4) the result is 25. A
    // threshold compared with it has to be squared too.
    lua_pushnumber(state, dx * dx + dz * dz);
    return 1;
}

// Hands the health to Lua instead of printing it. With a missing entity or a wrong stage it pushes
// nothing and prints nothing, so the caller's variable becomes nil.
int CConsoleCommands::GetEntHealth(lua_State* state)
{
    const int last = lua_gettop(state);
    if (last < 1 || !lua_isnumber(state, last))
        return 0;
    if (!ServerGame(kWrongGameStateAlt))
        return 0;
    const IBaseEntity* entity = LevelStage() ? FindEntity(ToInt(state, last)) : nullptr;
    if (entity == nullptr)
        return 0;
    lua_pushnumber(state, entity->GetCurHealth());
    return 1;
}

int CConsoleCommands::WriteString(lua_State* state)
{
    const int last = lua_gettop(state);
    // The text goes to the console directly and not through Print, so it is neither formatted nor
    // cut to the line buffer here.
    if (last >= 1 && lua_isstring(state, last))
        CConsole::GetInstance()->AddLine(lua_tostring(state, last));
    return 0;
}

int CConsoleCommands::GodMode(lua_State* state)
{
    int player = 0;
    if (lua_gettop(state) >= 1) {
        if (!lua_isnumber(state, 1)) {
            Print("Invalid paramater");
            return 0;
        }
        player = ToInt(state, 1);
    }
    // This comes before the state checks, so an invalid number is reported in any game state.
    if (player < 0 || player >= IGameState::kNumSlots) {
        Print("%s", kInvalidPlayer);
        return 0;
    }
    if (!ServerGame(kWrongGameStateAlt))
        return 0;
    if (!LevelStage("Wrong server state for this function"))
        return 0;
    IBaseEntity* body = Body(player);
    if (body == nullptr) {
        Print("Player not found");
        return 0;
    }
    body->SetInvincible(!body->IsInvincible());
    // The flag is read back after the change, so the line tells what the body now holds.
    Print(body->IsInvincible() ? "Player is now invincible" : "Player is no longer invincible");
    return 0;
}

// Ends the running level. A single argument is first added to the level number; with none or
// several, the number is left as it is.
int CConsoleCommands::NextLevel(lua_State* state)
{
    if (!ServerGame(kWrongGameState))
        return 0;
    IConsoleLevel* running = RunningLevel(kWrongSubState);
    if (running == nullptr)
        return 0;
    IGameState* game = CApplication::GetInstance()->GetGameState();
    // The sum is kept in eight bits, so negative steps work: at level 3, -1 becomes 255, and 258
    // wraps to 2. The number is set before CompleteLevel so that the closing steps already find
    // it.
    if (lua_gettop(state) == 1 && game != nullptr)
        game->SetLevelNumber(static_cast<uint8_t>(game->GetLevelNumber() + static_cast<uint8_t>(ToInt(state, 1))));
    running->CompleteLevel();
    return 0;
}

// Kills one player's body, player 0 without an argument, or every player's with -1.
int CConsoleCommands::Die(lua_State* state)
{
    if (!ServerGame(kWrongGameState))
        return 0;
    if (!LevelStage(kWrongSubState))
        return 0;
    const int count = lua_gettop(state);
    if (count > 1) {
        Print("Invalid number of arguments to this function");
        return 0;
    }
    const int player = count == 1 ? static_cast<int16_t>(ToInt(state, 1)) : 0;
    // Handled before the range check, which would refuse -1.
    if (player == -1) {
        for (int slot = 0; slot < IGameState::kNumSlots; ++slot)
            Kill(slot);
        return 0;
    }
    if (player < 0 || player >= IGameState::kNumSlots || ServerBody(player) == nullptr) {
        Print("%s", kInvalidPlayer);
        return 0;
    }
    Kill(player);
    return 0;
}

// Argument 1 is the player, argument 2 the kind of item; the builder reads the rest from the same
// stack.
int CConsoleCommands::GiveItem(lua_State* state)
{
    const int count = lua_gettop(state);
    if (count < 2)
        return 0;
    if (!lua_isnumber(state, 1) || !lua_isstring(state, 2)) {
        Print("Incorrect Parameter: 1");
        return 0;
    }
    if (!ServerGame(kWrongGameStateAlt))
        return 0;
    IConsoleLevel* running = RunningLevel(kWrongSubStateAlt);
    if (running == nullptr)
        return 0;
    const int player = ToInt(state, 1);
    // Checked before building, so no item is made for a slot without a character.
    if (Character(player) == nullptr)
        return 0;
    IItem* item = CConsoleItemBuilder::Build(state);
    if (item == nullptr)
        return 0;
    // On true the level owns the item and it must not be touched here. On false it is still ours
    // and goes back to the memory manager, so a new early return after Build has to delete it as
    // well.
    if (running->GiveItem(player, item)) {
        Print("Item created Succesfully");
        return 0;
    }
    CMemManager::GetInstance()->DeleteObject(item);
    Print("Couldn't create the item");
    return 0;
}
