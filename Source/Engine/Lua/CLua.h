#pragma once
// One Lua state with the standard libraries (base with coroutines, io, os, string,
// math, debug, table; no package library, so scripts cannot load native code) and
// the system's C functions registered as globals. Scripts and strings run in
// protected mode: a failure is a false result and its message stays available from
// GetErrorString. Every run leaves the stack as it found it.

#include <string>

struct lua_State;

class CLua {
public:
    using tFunction = int (*)(lua_State*);

    // Throws PYX::CException when no state can be made.
    CLua();
    ~CLua();
    CLua(const CLua&) = delete;
    CLua& operator=(const CLua&) = delete;

    // A second registration under the same name replaces the first.
    void AddFunction(const char* name, tFunction function);
    // Runs the script's main chunk once: it defines its functions and runs its
    // top-level statements. False when the file cannot be read or parsed, or fails.
    // A first line that starts with '#' is skipped.
    bool LoadScript(const char* path);
    bool RunString(const char* text);
    // The message of the last failed LoadScript or RunString ("" before any).
    const char* GetErrorString() const { return m_LastError.c_str(); }
    lua_State* GetScriptContext() const { return m_pState; }

private:
    bool Run(int loadResult, int top);

    lua_State* m_pState;
    std::string m_LastError;
};
