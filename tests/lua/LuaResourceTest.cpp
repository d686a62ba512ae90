/*
 * Loads Lua scripts through the resource manager and checks when they run, what state they leave
 * behind and how loads share a resource. SetUp writes the scripts and points the manager at them;
 * a test then loads by name and reads globals from the script's own Lua state. A marker file
 * outside that state counts runs of the main chunk. TearDown removes the singletons before it
 * compares the memory total with the one SetUp took, so each test also checks that its memory was
 * given back.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CLua.h"
#include "CLuaResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "core/MemManager.h"

namespace {

// Ends in an underscore, not a slash, so it is a prefix for file names: process 12 gets
// /tmp/murkhaven_luares_12_skill.lua. The process id keeps parallel runs apart.
const std::string kDir = "/tmp/murkhaven_luares_" + std::to_string(getpid()) + "_";
const std::string kMarker = kDir + "runs.txt";

// Returns void because ASSERT_NE needs that; a failed open leaves only this helper, and the caller
// carries on.
void WriteText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// A file that cannot be opened reads as an empty string, so a marker that was never written needs
// no special case.
std::string ReadText(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        int c = 0;
        while ((c = std::fgetc(file)) != EOF)
            text += static_cast<char>(c);
        std::fclose(file);
    }
    return text;
}

class LuaResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the resource manager is touched, so its allocations fall inside the
        // measured span.
        m_nBytes = CMemManager::GetInstance()->GetTotalBytes();
        CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_LUA_SCRIPT, kDir.c_str());
        // The script notes each run of its main chunk in a file.
        WriteText(kDir + "skill.lua", "local f = io.open('" + kMarker + "', 'a') f:write('run\\n') f:close()\n"
                                      "Answer = 42\nfunction Power(level) return level * 3 end\n");
        WriteText(kDir + "broken.lua", "Before = 1\nerror('no target')\nAfter = 1\n");
        // The script appends to the marker, so a leftover file would raise the run count.
        std::remove(kMarker.c_str());
    }

    void TearDown() override
    {
        CResourceManager::KillInstance();
        // A test that never created a renderer has none to destroy here.
        if (CRendererFactory::GetInstance()->GetRenderer() != nullptr)
            CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
        for (const char* name : {"skill.lua", "broken.lua", "runs.txt"})
            std::remove((kDir + name).c_str());
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBytes);
    }

    static CLuaResource* Load(const char* name)
    {
        return static_cast<CLuaResource*>(CResourceManager::GetInstance()->LoadResource(name, RESOURCE_LUA_SCRIPT));
    }

    // An undefined global is nil, which lua_tonumber turns into 0. The pop leaves the stack as it
    // was.
    static double Global(const CLuaResource* resource, const char* name)
    {
        lua_State* state = resource->GetLua()->GetScriptContext();
        lua_getglobal(state, name);
        const double value = lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }

    unsigned m_nBytes = 0;
};

TEST_F(LuaResourceTest, WithoutARendererNothingLoads)
{
    CLuaResource* resource = Load("skill.lua");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetLua(), nullptr);
    EXPECT_EQ(resource->GetFilename(), nullptr);
    EXPECT_EQ(ReadText(kMarker), "");
}

TEST_F(LuaResourceTest, AScriptRunsOnceWhenItLoadsAndIsShared)
{
    // The final 0 keeps a value already set in the environment.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ASSERT_TRUE(CRendererFactory::GetInstance()->Create(1));
    CLuaResource* first = Load("skill.lua");
    ASSERT_NE(first->GetLua(), nullptr);
    EXPECT_STREQ(first->GetFilename(), (kDir + "skill.lua").c_str());
    EXPECT_EQ(Global(first, "Answer"), 42.0);
    // The name differs only in case, yet must give the same object without a second run, hence one
    // line in the marker.
    CLuaResource* second = Load("SKILL.lua");
    EXPECT_EQ(second, first);
    EXPECT_EQ(ReadText(kMarker), "run\n");

    // A script that fails still gives its resource, with what it defined before the error.
    CLuaResource* broken = Load("broken.lua");
    ASSERT_NE(broken->GetLua(), nullptr);
    EXPECT_EQ(Global(broken, "Before"), 1.0);
    EXPECT_EQ(Global(broken, "After"), 0.0);
    // Two loads returned this one object, so it takes two releases before the manager's count can
    // reach zero.
    first->Release();
    first->Release();
    broken->Release();
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

}  // namespace
