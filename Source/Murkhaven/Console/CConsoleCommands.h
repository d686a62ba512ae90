#pragma once
// The console's Lua commands: cheats and queries for the level that this process runs
// as the server. Each reports through CConsole::AddLine and returns normally to Lua,
// so a command that fails still counts as a valid console line. World commands need
// a server game (single-player or host) with a level running; the level itself is
// reached through IConsoleLevel, the players through the play state's server
// characters.

struct lua_State;
class CLua;

class CConsoleCommands {
public:
    // Configuration names longer than this are refused before they are used.
    static constexpr unsigned kMaxConfigName = 150;
    // The most entities one spawn command makes.
    static constexpr int kMaxSpawnCount = 100;

    // Registers the thirteen commands as globals, in their fixed order.
    static void Register(CLua& lua);

    static int CreateEntity(lua_State* state);
    static int SpawnOn(lua_State* state);
    static int SpawnPet(lua_State* state);
    static int KillEntity(lua_State* state);
    static int GetPosition(lua_State* state);
    static int GiveItem(lua_State* state);
    static int GetDistance(lua_State* state);
    static int GetEntHealth(lua_State* state);
    static int WriteString(lua_State* state);
    static int CreateBoss(lua_State* state);
    static int GodMode(lua_State* state);
    static int NextLevel(lua_State* state);
    static int Die(lua_State* state);

private:
    static int Spawn(lua_State* state, bool boss);
};
