/*
 * Drives an initialised CConsole by feeding it characters and reading back its input, printed
 * lines and history. Run types a line plus Enter and returns what was printed after the echo.
 * Lines and history are read newest first, so front() is the latest entry and back() the oldest
 * one kept. Tests that replace the console assign m_pConsole again, because the fixture's helpers
 * go through that pointer. A separate test runs the art generator and compares its file with the
 * stored one byte for byte.
 */
#include "ConsoleTestSupport.h"

#include "../input/InputTestSupport.h"
#include "CLua.h"
#include "InputHandler.h"
#include "CResourceManager.h"
#include "ResourceTypes.h"
#include "ScratchFolder.h"

extern "C" {
#include <lua.h>
}

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

// Characters typed past the limit are dropped: of 300 the last 46 are lost, and the drawn part
// starts at 254 - 70 = 184. Two backspaces then take from the kept end, leaving 252.
TEST_F(ConsoleTest, TypingKeepsTheFirst254CharactersAndDrawsTheLast70)
{
    std::string typed;
    for (int i = 0; i < 300; ++i)
        typed += static_cast<char>('a' + i % 26);
    Keys(typed);
    EXPECT_EQ(m_pConsole->GetInputLength(), 254u);
    EXPECT_EQ(std::string(m_pConsole->GetInput()), typed.substr(0, 254));
    EXPECT_EQ(std::string(m_pConsole->GetDrawnInput()), typed.substr(184, 70));
    Keys("\b\b");
    EXPECT_EQ(std::string(m_pConsole->GetInput()), typed.substr(0, 252));
}

TEST_F(ConsoleTest, EditingKeysLeaveTheInputAsExpected)
{
    Keys("\b");
    EXPECT_EQ(m_pConsole->GetInputLength(), 0u);
    Keys("\n");
    EXPECT_TRUE(m_pConsole->GetLines().empty()) << "Enter on an empty input echoes nothing";
    EXPECT_TRUE(m_pConsole->GetHistory().empty());
    // Backtick, tilde and tab are dropped one by one, while the letters around them still go in.
    Keys("`a~b\tc");
    EXPECT_EQ(std::string(m_pConsole->GetInput()), "abc");
}

TEST_F(ConsoleTest, OutputKeepsTwentyLinesAndHistoryThirtyNewestFirst)
{
    // 21 lines against a limit of 20 push out "1", so the oldest one left is "2". The history
    // below is tested one over its limit in the same way.
    for (int i = 1; i <= 21; ++i)
        m_pConsole->AddLine(std::to_string(i).c_str());
    ASSERT_EQ(m_pConsole->GetLines().size(), 20u);
    EXPECT_STREQ(m_pConsole->GetLines().front(), "21");
    EXPECT_STREQ(m_pConsole->GetLines().back(), "2");

    for (int i = 1; i <= 31; ++i)
        Run("x = " + std::to_string(i));
    ASSERT_EQ(m_pConsole->GetHistory().size(), 30u);
    EXPECT_STREQ(m_pConsole->GetHistory().front(), "x = 31");
    EXPECT_STREQ(m_pConsole->GetHistory().back(), "x = 2");
}

TEST_F(ConsoleTest, AddLineCutsLongTextsAt255Characters)
{
    const std::string text(400, 'q');
    m_pConsole->AddLine(text.c_str());
    EXPECT_EQ(Newest(), text.substr(0, 255));
    std::string pairs;
    // The 400 characters are cut at 255, an odd number, so the expected line ends in the middle of
    // a pair, on 'a'.
    for (int i = 0; i < 200; ++i)
        pairs += "ab";
    EXPECT_EQ(Run("writestring(string.rep(\"ab\", 200))"), Lines{pairs.substr(0, 255)});
}

TEST_F(ConsoleTest, HistoryKeysOnAnEmptyHistory)
{
    Keys("abc");
    Up();
    EXPECT_STREQ(m_pConsole->GetInput(), "abc") << "Up with no history does nothing";
    Down();
    EXPECT_STREQ(m_pConsole->GetInput(), "") << "Down with no history clears the input";
}

TEST_F(ConsoleTest, HistoryKeysWalkTheCommands)
{
    for (const char* line : {"a = 1", "b = 2", "c = 3"})
        Run(line);
    struct tStep {
        bool up;
        const char* input;
    };
    // Up walks from the newest to the oldest, then clears; Down from none recalls the
    // oldest, and Down at the newest clears.
    const tStep steps[] = {{true, "c = 3"}, {true, "b = 2"}, {true, "a = 1"}, {true, ""},  {false, "a = 1"},
                           {false, "b = 2"}, {false, "c = 3"}, {false, ""},   {true, "c = 3"}};
    int n = 0;
    for (const tStep& step : steps) {
        step.up ? Up() : Down();
        EXPECT_STREQ(m_pConsole->GetInput(), step.input) << "step " << n;
        EXPECT_EQ(m_pConsole->GetInputLength(), std::string(step.input).size()) << "step " << n;
        ++n;
    }
    Keys("\n");
    EXPECT_STREQ(m_pConsole->GetHistory().front(), "c = 3") << "a recalled line runs and is kept again";
    EXPECT_STREQ(m_pConsole->GetInput(), "");
    // The history now holds "c = 3" twice. Down recalls the oldest command only from no position;
    // had Enter left the position on the newest, Down would have cleared the input.
    Down();
    EXPECT_STREQ(m_pConsole->GetInput(), "a = 1") << "the position is none after Enter";
}

TEST_F(ConsoleTest, LinesRunInLowerCaseWhileEchoAndHistoryKeepCapitals)
{
    // The whole line is lowered before Lua runs it, string literals included, so HeLLo prints as
    // hello.
    const std::string line = "WriteString(\"HeLLo\")";
    EXPECT_EQ(Run(line), Lines{"hello"});
    const auto& lines = m_pConsole->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(std::string(lines.back()), line) << "the echo stands above what the line printed";
    EXPECT_EQ(std::string(m_pConsole->GetHistory().front()), line);
}

TEST_F(ConsoleTest, FailingLinesPrintInvalidCommandBelowTheirEcho)
{
    // The last line puts an endless loop in a pcall inside another endless loop. An error that
    // stops the inner loop is caught by pcall, so the outer loop has to be stopped as well.
    for (const char* line : {"writestring(", "error(\"boom\")", "nosuchfunction()", "while true do end",
                             "while true do pcall(function() while true do end end) end"}) {
        EXPECT_EQ(Run(line), Lines{">Invalid command"}) << line;
        EXPECT_EQ(std::string(*std::next(m_pConsole->GetLines().begin())), line);
    }
    EXPECT_EQ(Run("writestring(\"still here\")"), Lines{"still here"}) << "the state runs on after a stopped loop";
}

TEST_F(ConsoleTest, ManyLinesLeaveTheLuaStackAsItWas)
{
    lua_State* state = m_pConsole->GetLua().GetScriptContext();
    const int top = lua_gettop(state);
    // Each of these five lines runs 2000 times, so values left behind would add up: "return 1, 2,
    // 3" alone would leave 6000 slots.
    const char* lines[] = {"return 1, 2, 3", "error({})", "x = getdistance(0, 0, 3, 4)", "return getenthealth(1)",
                           "writestring(1)"};
    for (int i = 0; i < 10000; ++i)
        Keys(std::string(lines[i % 5]) + "\n");
    EXPECT_EQ(lua_gettop(state), top);
}

TEST_F(ConsoleTest, ConsoleScriptHelpersCallTheCommands)
{
    const Lines help = Run("help()");
    ASSERT_EQ(help.size(), 13u);
    EXPECT_EQ(help.front(), "createentity(x, z, config [, count [, level]])");
    EXPECT_EQ(Run("writestring(distance(0, 0, 3, 4))"), Lines{"5"});
}

TEST_F(ConsoleTest, WithoutTheScriptTheCommandsStillWork)
{
    // Data folders by absolute path, so that the working directory can lack the script.
    CResourceManager* resources = CResourceManager::GetInstance();
    const std::string root = MURKHAVEN_SOURCE_DIR "/Resources/";
    const std::string textures = root + "Graphics/Textures/", fonts = root + "Fonts/";
    resources->SetResourceDirectory(RESOURCE_TEXTURE, textures.c_str());
    resources->SetResourceDirectory(RESOURCE_FONT, fonts.c_str());
    // SetUp has already initialised a console, so a new one is needed whose Init runs inside the
    // scratch folder.
    CConsole::DeleteInstance();
    CScratchFolder scratch;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(scratch.Path().c_str()), 0);
    m_pConsole = CConsole::GetInstance();
    m_pConsole->Init();
    // Results are kept in locals and checked after the working directory is restored. getdistance
    // gives the squared distance, 3*3 + 4*4 = 25, while the script's distance gives 5.
    const Lines help = Run("help()");
    const Lines distance = Run("writestring(getdistance(0, 0, 3, 4))");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(help, Lines{">Invalid command"});
    EXPECT_EQ(distance, Lines{"25"});
}

TEST_F(ConsoleTest, HandleInputReadsTypedKeysAndTheHistoryKeys)
{
    CInputHandler* input = CInputHandler::GetInstance();
    input->Initialize(nullptr, false);
    uint32_t time = 1;
    // Sends a press and a release for each key with rising times, then has the console take the
    // whole batch in one HandleInput call. time is captured by reference, so later batches go on
    // counting from there.
    const auto tap = [&](std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode key : keys) {
            FeedKey(key, true, time++);
            FeedKey(key, false, time++);
        }
        input->ReadDevices();
        m_pConsole->HandleInput();
    };
    tap({SDL_SCANCODE_X, SDL_SCANCODE_EQUALS, SDL_SCANCODE_GRAVE, SDL_SCANCODE_1, SDL_SCANCODE_RETURN});
    EXPECT_EQ(Newest(), "x=1") << "the console key never reaches the line";
    tap({SDL_SCANCODE_UP});
    EXPECT_STREQ(m_pConsole->GetInput(), "x=1");
    tap({SDL_SCANCODE_DOWN});
    EXPECT_STREQ(m_pConsole->GetInput(), "");
    CInputHandler::KillInstance();
}

TEST_F(ConsoleTest, ANewConsoleStartsEmpty)
{
    Run("writestring(\"a\")");
    Keys("typed");
    CConsole::DeleteInstance();
    m_pConsole = CConsole::GetInstance();
    m_pConsole->Init();
    EXPECT_TRUE(m_pConsole->GetLines().empty());
    EXPECT_TRUE(m_pConsole->GetHistory().empty());
    EXPECT_EQ(m_pConsole->GetInputLength(), 0u);
}

TEST_F(ConsoleTest, RenderCoversTheTopFortyPercentWithTheBackgroundAndText)
{
    m_pConsole->Render();
    Grab();
    // y grows upwards and the console's lower edge is at 60, so 80 lies inside it and 40 below it.
    const tPixel velvet = At(50, 80), below = At(50, 40);
    EXPECT_GT(velvet.r, 40) << "the velvet background";
    EXPECT_LT(velvet.g, 30);
    EXPECT_EQ(below.r + below.g + below.b, 0) << "nothing below the console";

    // White text lands on the velvet: the input line at 60 and the newest line at 63.
    const auto whitePixels = [this](float y0, float y1) {
        // Green tells text from background: the velvet stays under 30 and white goes over 150. The
        // comparison adds 0 or 1 for each sample.
        int count = 0;
        for (float y = y0; y < y1; y += 0.4f)
            for (float x = 0; x < 30; x += 0.3f)
                count += At(x, y).g > 150;
        return count;
    };
    EXPECT_EQ(whitePixels(61, 66), 0);
    m_pConsole->AddLine("WWWWWWWW");
    Keys("MMMMMMMM");
    m_pRenderer->ClearAllBuffers();
    m_pConsole->Render();
    Grab();
    EXPECT_GT(whitePixels(61, 66), 0);
}

}  // namespace

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ConsoleArt, GeneratorReproducesTheBackground)
{
#ifndef MURKHAVEN_GEN_MENU_ART
    GTEST_SKIP() << "gen_menu_art needs FreeType";
#else
    CScratchFolder scratch;
    ASSERT_EQ(std::system(("'" MURKHAVEN_GEN_MENU_ART "' '" + scratch.Path() + "'").c_str()), 0);
    const std::string made = FileBytes(scratch.Path() + "/velvet.dds");
    // FileBytes gives an empty string for a file it cannot open, so without this check two
    // unreadable files would count as equal.
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(made == FileBytes(MURKHAVEN_SOURCE_DIR "/Resources/Graphics/Textures/velvet.dds"));
#endif
}

}  // namespace
