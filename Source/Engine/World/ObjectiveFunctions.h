#pragma once
// The objective functions of the level-start Lua state: the level script creates
// each objective, describes it, names its callbacks and releases it to the clients.
// Each takes the Lua state and returns the number of its results. Numbers are cut
// toward zero; a text argument that is neither a text nor a number refuses the call.
// Every refusal is silent.

struct lua_State;
class CLua;

namespace ObjectiveFunctions {

// (player 0..3, 1, entity type, count) or (player, 2, count), counted from the first
// argument. A refused call leaves no objective current, so the script's next
// set-up calls change nothing.
int CreateObjective(lua_State* state);
// The last argument, on the current objective.
int SetDescription(lua_State* state);
int RegisterProgressCallback(lua_State* state);
int RegisterCompleteCallback(lua_State* state);
int RegisterFailCallback(lua_State* state);
// Finishes the current objective.
int UpdateObjective(lua_State* state);
// A whole number between the last two arguments, both included, in either order,
// drawn from the process-wide sequence.
int RandomNumber(lua_State* state);

// All seven under their names, in the order the level start registers them.
void Register(CLua& lua);

}  // namespace ObjectiveFunctions
