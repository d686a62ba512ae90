#include "CLua.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <algorithm>
#include <vector>

#include "FileSystem.h"
#include "core/CException.h"

namespace {

// Opened inside a protected call, so that running out of memory is an error to
// report rather than a panic.
int OpenLibraries(lua_State* state)
{
    const lua_CFunction openers[] = {luaopen_base, luaopen_io, luaopen_os, luaopen_string,
                                     luaopen_math, luaopen_debug, luaopen_table};
    for (lua_CFunction opener : openers) {
        lua_pushcfunction(state, opener);
        lua_call(state, 0, 0);
    }
    return 0;
}

// A first line starting with '#' (such as "#!/usr/bin/env lua") is not Lua: it is
// skipped as the standard file loader skips it. Its line break stays, so that
// messages count lines as the file does.
size_t ScriptStart(const std::vector<unsigned char>& text)
{
    if (text.empty() || text[0] != '#')
        return 0;
    return static_cast<size_t>(std::find(text.begin(), text.end(), '\n') - text.begin());
}

}  // namespace

CLua::CLua() : m_pState(luaL_newstate())
{
    if (m_pState == nullptr)
        throw PYX::CException("CLua::CLua(): Unable to create a Lua state", "CLua", __LINE__);
    if (lua_cpcall(m_pState, OpenLibraries, nullptr) != 0) {
        lua_close(m_pState);
        m_pState = nullptr;
        throw PYX::CException("CLua::CLua(): Unable to open the Lua libraries", "CLua", __LINE__);
    }
}

CLua::~CLua()
{
    if (m_pState != nullptr)
        lua_close(m_pState);
}

void CLua::AddFunction(const char* name, tFunction function)
{
    if (name == nullptr || function == nullptr)
        return;
    lua_pushstring(m_pState, name);
    lua_pushcclosure(m_pState, function, 0);
    lua_settable(m_pState, LUA_GLOBALSINDEX);
}

bool CLua::LoadScript(const char* path)
{
    const int top = lua_gettop(m_pState);
    std::vector<unsigned char> text;
    if (path == nullptr || !PYX::ReadWholeFile(path, text)) {
        m_LastError = std::string("cannot open ") + (path ? path : "");
        return false;
    }
    const std::string chunkName = std::string("@") + path;
    const size_t start = ScriptStart(text);
    return Run(luaL_loadbuffer(m_pState, reinterpret_cast<const char*>(text.data()) + start, text.size() - start,
                               chunkName.c_str()),
               top);
}

bool CLua::RunString(const char* text)
{
    if (text == nullptr)
        text = "";
    const int top = lua_gettop(m_pState);
    return Run(luaL_loadbuffer(m_pState, text, std::char_traits<char>::length(text), nullptr), top);
}

bool CLua::Run(int loadResult, int top)
{
    const bool bOk = loadResult == 0 && lua_pcall(m_pState, 0, LUA_MULTRET, 0) == 0;
    if (!bOk) {
        const char* message = lua_tostring(m_pState, -1);
        m_LastError = message != nullptr ? message : "(error object is not a string)";
    }
    lua_settop(m_pState, top);
    return bOk;
}
