/*
 * Exercises the CLua wrapper directly: running files and strings, registering C functions,
 * reporting errors, keeping the stack level and choosing which libraries scripts see. Scripts
 * leave their results in globals, which Global reads back through the wrapper's lua_State, or pass
 * them to Record, which logs its arguments in g_Calls. That log is shared by the whole program, so
 * a test that counts calls clears it first. Script files go to /tmp under the process id and are
 * removed by the test that made them.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CLua.h"

namespace {

// Returns the path even when the file could not be written; the load that follows then reports the
// failure. The caller removes the file.
std::string TempScript(const std::string& name, const std::string& text)
{
    const std::string path = "/tmp/murkhaven_lua_" + std::to_string(getpid()) + "_" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    return path;
}

// What the registered function below was called with, one entry per call.
std::vector<std::string> g_Calls;

// Joins its arguments with commas into one log entry and returns the number of calls so far, so a
// script can see that results come back too.
int Record(lua_State* state)
{
    std::string call;
    for (int i = 1; i <= lua_gettop(state); ++i) {
        if (i > 1)
            call += ",";
        // Booleans and nil are handled first because lua_tostring gives a null pointer for them,
        // which must not be appended to a std::string.
        if (lua_isboolean(state, i))
            call += lua_toboolean(state, i) ? "true" : "false";
        else if (lua_isnil(state, i))
            call += "nil";
        else
            call += lua_tostring(state, i);
    }
    g_Calls.push_back(call);
    // Counted after the push, so the first call returns 1. The C return value tells Lua how many
    // results lie on the stack.
    lua_pushnumber(state, static_cast<lua_Number>(g_Calls.size()));
    return 1;
}

// Leaves g_Calls alone, so an unchanged log shows that this function ran in place of Record.
int Other(lua_State* state)
{
    lua_pushstring(state, "other");
    return 1;
}

// A global that was never set reads as 0, which the tests use to show that a statement did not
// run.
int Global(CLua& lua, const char* name)
{
    lua_getglobal(lua.GetScriptContext(), name);
    const int value = static_cast<int>(lua_tonumber(lua.GetScriptContext(), -1));
    lua_pop(lua.GetScriptContext(), 1);
    return value;
}

TEST(Lua, ScriptsDefineFunctionsAndRunTheirStatementsOnce)
{
    // The script adds to runs instead of setting it, so a second execution of the chunk would show
    // as 2.
    const std::string path = TempScript("script.lua", "runs = (runs or 0) + 1\n"
                                                      "function Twice(x) return x * 2 end\n");
    CLua lua;
    ASSERT_TRUE(lua.LoadScript(path.c_str())) << lua.GetErrorString();
    EXPECT_EQ(Global(lua, "runs"), 1);
    // Runs in the same state as the file, so Twice is still defined and gives 21 * 2 = 42.
    ASSERT_TRUE(lua.RunString("doubled = Twice(21)"));
    EXPECT_EQ(Global(lua, "doubled"), 42);
    std::remove(path.c_str());
}

TEST(Lua, RegisteredFunctionsGetTheirArguments)
{
    g_Calls.clear();
    CLua lua;
    lua.AddFunction("Record", Record);
    ASSERT_TRUE(lua.RunString("first = Record(1, 'two', true, nil, 2.5)\n"
                              "second = Record()\n"
                              "for i = 1, 3 do Record(i) end"))
        << lua.GetErrorString();
    // The empty second entry is the call without arguments. The nil in the first call keeps its
    // place because lua_gettop counts it.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"1,two,true,nil,2.5", "", "1", "2", "3"}));
    EXPECT_EQ(Global(lua, "first"), 1);
    EXPECT_EQ(Global(lua, "second"), 2);

    // Registering a name again replaces the earlier function, so the log stays at five entries.
    lua.AddFunction("Record", Other);
    ASSERT_TRUE(lua.RunString("assert(Record() == 'other')"));
    EXPECT_EQ(g_Calls.size(), 5u);

    // Functions belong to one CLua: here Record is an undefined global, and calling it is an
    // error.
    CLua separate;
    EXPECT_FALSE(separate.RunString("Record(1)"));
    EXPECT_EQ(g_Calls.size(), 5u);
}

TEST(Lua, FailuresComeBackAsResultsWithTheirMessage)
{
    // The first line is valid but the second does not parse. Lua compiles the whole chunk before
    // running it, so ran must stay unset.
    const std::string broken = TempScript("broken.lua", "ran = 1\nfunction (\n");
    const std::string missing = "/tmp/murkhaven_lua_no_such_script.lua";
    struct tCase {
        bool bFile;
        std::string input;
        const char* message;
    } cases[] = {
        {false, "x = = 1", "unexpected symbol"},
        {false, "error('the boss is missing')", "the boss is missing"},
        {false, "local t = nil; t.field = 1", "attempt to index"},
        {true, broken, "broken.lua:2:"},
        {true, missing, "cannot open"},
    };
    // One instance serves all the cases, so each failure has to replace the message of the one
    // before.
    CLua lua;
    for (const tCase& c : cases) {
        const bool bOk = c.bFile ? lua.LoadScript(c.input.c_str()) : lua.RunString(c.input.c_str());
        EXPECT_FALSE(bOk) << c.input;
        EXPECT_NE(std::string(lua.GetErrorString()).find(c.message), std::string::npos)
            << c.input << " gave " << lua.GetErrorString();
    }
    EXPECT_EQ(Global(lua, "ran"), 0) << "a script that does not parse ran";
    std::remove(broken.c_str());
}

TEST(Lua, ScriptFileMaySkipAFirstLineThatStartsWithAHash)
{
    struct tCase {
        const char* name;
        const char* text;
        int ran;
        const char* message;
    } cases[] = {
        {"shebang.lua", "#!/usr/bin/env lua\nran = 1\n", 1, nullptr},
        {"hash_only.lua", "# nothing else", 0, nullptr},
        // The skipped line still counts, so messages name the line as it is in the file.
        {"hash_error.lua", "# header\nran = 1\nerror('third line')\n", 1, "hash_error.lua:3: third line"},
        {"hash_later.lua", "ran = 1\n# not a comment here\n", 0, "hash_later.lua:2:"},
    };
    for (const tCase& c : cases) {
        const std::string path = TempScript(c.name, c.text);
        // A new state for each case, so ran cannot carry over from the previous script.
        CLua lua;
        EXPECT_EQ(lua.LoadScript(path.c_str()), c.message == nullptr) << c.name << ": " << lua.GetErrorString();
        EXPECT_EQ(Global(lua, "ran"), c.ran) << c.name;
        if (c.message != nullptr) {
            EXPECT_NE(std::string(lua.GetErrorString()).find(c.message), std::string::npos)
                << c.name << " gave " << lua.GetErrorString();
        }
        std::remove(path.c_str());
    }
    CLua lua;
    EXPECT_FALSE(lua.RunString("#!/usr/bin/env lua\nran = 1")) << "only script files skip the line";
}

TEST(Lua, ThousandFailingCallsLeaveTheStackAsItWas)
{
    CLua lua;
    lua_State* state = lua.GetScriptContext();
    // A value below the calls shows both kinds of damage: leftovers above it change the top, and
    // popping too much removes it.
    lua_pushstring(state, "held by the caller");
    const int top = lua_gettop(state);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(lua.RunString("error('hook failed')"));
        EXPECT_FALSE(lua.RunString("syntax error here"));
        // Results of a successful chunk must be dropped as well; left in place, they would add
        // 3000 values over the loop.
        EXPECT_TRUE(lua.RunString("return 1, 2, 3"));
    }
    EXPECT_EQ(lua_gettop(state), top);
    EXPECT_STREQ(lua_tostring(state, -1), "held by the caller");
    // The message is from the syntax error, although the last call in the loop succeeded: success
    // does not clear the stored text.
    EXPECT_NE(std::string(lua.GetErrorString()).find("'=' expected"), std::string::npos) << lua.GetErrorString();
}

TEST(Lua, OpensTheStandardLibrariesButNoNativeLoading)
{
    CLua lua;
    EXPECT_TRUE(lua.RunString("assert(coroutine.create and io.open and os.time and string.format and math.floor"
                              " and debug.traceback and table.insert and pcall)"))
        << lua.GetErrorString();
    // Without package and require, scripts have no standard way to load native modules.
    EXPECT_TRUE(lua.RunString("assert(package == nil and require == nil and module == nil)"))
        << lua.GetErrorString();
    // The first call passes 1 and yields 1 + 1 = 2; the second resumes with b = 5 and returns 10.
    EXPECT_TRUE(lua.RunString("local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)"
                              " assert(co(1) == 2 and co(5) == 10)"))
        << lua.GetErrorString();
}

}  // namespace
