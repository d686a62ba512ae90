#pragma once
// The C functions skill scripts call back into the server with. They act on the level
// of the script object factory and do nothing while it has none. Each checks the count
// and the kind of its arguments and does nothing on a mismatch ("GetNearbyEnemy" then
// answers -1); each returns the number of results it pushed.

struct lua_State;
class CLua;

int LuaSpawnPet(lua_State* state);
int LuaSpawnEnemy(lua_State* state);
int LuaGetPosition(lua_State* state);
int LuaEffectOverTime(lua_State* state);
int LuaWarpTo(lua_State* state);
int LuaApplyDamage(lua_State* state);
int LuaApplyStun(lua_State* state);
int LuaSpawnParticleEffect(lua_State* state);
int LuaGetNearbyEnemy(lua_State* state);

namespace PYX {

// Registers the functions under their script names: all nine for a skill, all but
// "ApplyStun" for a skill object.
void RegisterSkillFunctions(CLua& script, bool withStun);

}  // namespace PYX
