// The whole program in a scratch working directory: start-up, frames, the ways a run
// ends, and what the tear-down leaves on disk.

#include <gtest/gtest.h>

#include <SDL.h>

#include "CApplication.h"
#include "GameWindow.h"
#include "IGameState.h"
#include "MessageBox.h"
#include "core/CException.h"
#include "core/MemManager.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kRenderConfig[] = "Resources/Scripts/RenderConfig.ini";
const char kScores[] = "Save/scrtable.hsc";
const char kLog[] = "Murkhaven.log.xml";
constexpr Sint32 kTakeOver = 0x5052;

std::vector<std::pair<std::string, std::string>> g_Boxes;

void RecordBox(const char* text, const char* caption)
{
    g_Boxes.emplace_back(text ? text : "", caption ? caption : "");
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Takes the intro's place at the program's first message, runs a few frames, notes
// what the running program shows, then ends the run: by closing the window or by
// throwing from its Update.
class CProbeState : public IGameState {
public:
    enum Ending { CLOSE_WINDOW, THROW };
    explicit CProbeState(Ending ending) : m_Ending(ending) {}

    void Init() override
    {
        m_LogAtInit = ReadFile(kLog);
        PYX::GetWindowSize(CApplication::GetInstance()->GetWindow(), m_nWidth, m_nHeight);
    }
    void Shutdown() override {}
    void HandleInput() override {}
    void Render() override {}
    void Update() override
    {
        if (++m_nFrames != 3)
            return;
        if (m_Ending == THROW)
            throw PYX::CException("CProbeState::Update(): Probe failure", "ApplicationTest", __LINE__);
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&close);
    }
    const char* GetName() const override { return "Probe"; }

    Ending m_Ending;
    int m_nFrames = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::string m_LogAtInit;
};

// Runs five frames of at least 20 ms each, then hands over to the next state.
class CSlowState : public IGameState {
public:
    explicit CSlowState(IGameState* next) : m_pNext(next) {}
    void Init() override {}
    void Shutdown() override {}
    void HandleInput() override {}
    void Render() override {}
    void Update() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (++m_nFrames == 5)
            CApplication::GetInstance()->ChangeState(m_pNext);
    }
    const char* GetName() const override { return "Slow"; }

    IGameState* m_pNext;
    int m_nFrames = 0;
};

void TakeOver(const void* sdlEvent, void* probe)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    if (event.type == SDL_USEREVENT && event.user.code == kTakeOver)
        CApplication::GetInstance()->ChangeState(static_cast<CProbeState*>(probe));
}

void TakeOverSlow(const void* sdlEvent, void* slow)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    if (event.type == SDL_USEREVENT && event.user.code == kTakeOver)
        CApplication::GetInstance()->ChangeState(static_cast<CSlowState*>(slow));
}

class Application : public testing::Test {
protected:
    void SetUp() override
    {
        m_Home = fs::current_path();
        m_Dir = fs::path(testing::TempDir()) /
                ("murkhaven_app_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        // The game's data, but a render configuration and a save folder of its own.
        const fs::path data = fs::path(MURKHAVEN_SOURCE_DIR) / "Resources";
        fs::create_directories(m_Dir / "Resources/Scripts");
        for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
            if (entry.path().filename() != "Scripts")
                fs::create_symlink(entry.path(), m_Dir / "Resources" / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "Scripts")) {
            if (entry.path().filename() != "RenderConfig.ini")
                fs::create_symlink(entry.path(), m_Dir / "Resources/Scripts" / entry.path().filename());
        }
        fs::current_path(m_Dir);
        g_Boxes.clear();
        m_pPreviousBox = PYX::SetMessageBoxHandler(&RecordBox);
    }
    void TearDown() override
    {
        // The probe's own release, after the program had gone, asked for a manager anew.
        CMemManager::DeleteInstance();
        PYX::SetMessageBoxHandler(m_pPreviousBox);
        fs::current_path(m_Home);
        fs::remove_all(m_Dir);
    }

    // The program's run with the probe in place of the intro from its first message on.
    int RunWithProbe(CProbeState& probe)
    {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        SDL_Event takeOver{};
        takeOver.type = SDL_USEREVENT;
        takeOver.user.code = kTakeOver;
        SDL_PushEvent(&takeOver);
        PYX::AddEventListener(&TakeOver, &probe);
        const int status = CApplication::Run();
        PYX::RemoveEventListener(&TakeOver, &probe);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        return status;
    }

    // The tear-down freed everything it knew of: the memory manager reported no block.
    static void ExpectNothingLeft(const std::string& log)
    {
        EXPECT_EQ(log.find("still registered"), std::string::npos) << log;
    }

    fs::path m_Home;
    fs::path m_Dir;
    PYX::MessageBoxHandler m_pPreviousBox = nullptr;
};

TEST_F(Application, FramesThenClosingTheWindowWriteBothFilesAndFreeEverything)
{
    CProbeState probe(CProbeState::CLOSE_WINDOW);
    EXPECT_EQ(RunWithProbe(probe), 0);
    EXPECT_GE(probe.m_nFrames, 3);
    // Each switch is in the log file by the time the new state starts.
    EXPECT_NE(probe.m_LogAtInit.find("<GameState>Intro</GameState>"), std::string::npos) << probe.m_LogAtInit;
    EXPECT_NE(probe.m_LogAtInit.find("<GameState>Probe</GameState>"), std::string::npos) << probe.m_LogAtInit;
    EXPECT_TRUE(g_Boxes.empty());
    EXPECT_EQ(ReadFile(kRenderConfig), ReadFile(fs::path(MURKHAVEN_SOURCE_DIR) / kRenderConfig));
    EXPECT_GT(fs::file_size(kScores), 0u);
    const std::string log = ReadFile(kLog);
    EXPECT_EQ(log.find("<Exception>"), std::string::npos) << log;
    ExpectNothingLeft(log);
}

TEST_F(Application, EachSwitchLogsTheFrameCountAndMeanFrameTimeOfTheStateLeft)
{
    CProbeState probe(CProbeState::CLOSE_WINDOW);
    CSlowState slow(&probe);
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_Event takeOver{};
    takeOver.type = SDL_USEREVENT;
    takeOver.user.code = kTakeOver;
    SDL_PushEvent(&takeOver);
    PYX::AddEventListener(&TakeOverSlow, &slow);
    EXPECT_EQ(CApplication::Run(), 0);
    PYX::RemoveEventListener(&TakeOverSlow, &slow);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    const std::string& log = probe.m_LogAtInit;
    // The intro is left at the first message, before or after a few frames.
    EXPECT_LT(log.find("<FrameTime>Intro "), log.find("<GameState>Slow</GameState>")) << log;
    const size_t line = log.find("<FrameTime>Slow 5 frames, mean ");
    ASSERT_NE(line, std::string::npos) << log;
    const double mean = std::strtod(log.c_str() + line + std::strlen("<FrameTime>Slow 5 frames, mean "), nullptr);
    EXPECT_GE(mean, 20.0);
    EXPECT_LT(log.find("<FrameTime>Slow"), log.find("<GameState>Probe</GameState>"));
}

TEST_F(Application, RefusedModeOpens800x600ShowsTheErrorBoxAndKeepsTheFile)
{
    std::ofstream(kRenderConfig) << "Width=4000\nHeight=3000\nWindowed=false\n";
    CProbeState probe(CProbeState::CLOSE_WINDOW);
    EXPECT_EQ(RunWithProbe(probe), 0);
    EXPECT_EQ(probe.m_nWidth, 800);
    EXPECT_EQ(probe.m_nHeight, 600);
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0].first, "RenderConfig.ini contains an unsupported mode\nDefaulting to 800x600");
    EXPECT_EQ(g_Boxes[0].second, "Error");
    // The refused values go back to the file, so the box shows at the next start too.
    EXPECT_EQ(ReadFile(kRenderConfig),
              "--Rendering options for Murkhaven\n\nWidth=4000\nHeight=3000\nGamma=1\nWindowed=false\n");
    ExpectNothingLeft(ReadFile(kLog));
}

TEST_F(Application, ThrowingStateShowsExceptionOnceAndTheFilesAreStillWritten)
{
    CProbeState probe(CProbeState::THROW);
    EXPECT_EQ(RunWithProbe(probe), 0);
    EXPECT_EQ(probe.m_nFrames, 3);
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0].first, "CProbeState::Update(): Probe failure");
    EXPECT_EQ(g_Boxes[0].second, "Exception!");
    EXPECT_TRUE(fs::exists(kRenderConfig));
    EXPECT_GT(fs::file_size(kScores), 0u);
    const std::string log = ReadFile(kLog);
    EXPECT_EQ(Count(log, "<Exception>"), 1u) << log;
    ExpectNothingLeft(log);
}

TEST_F(Application, WithoutThePlugInTheProgramExitsWithStatusOneAndWritesNothing)
{
    // The program and the library the plug-in is looked for beside, without the plug-in.
    const fs::path bin = fs::path(MURKHAVEN_BIN_DIR);
    fs::create_directory("bin");
    for (const char* file : {"Murkhaven", "libIPainter.so"})
        fs::copy_file(bin / file, fs::path("bin") / file);
    // Without a display the box goes to stderr instead of waiting for a click.
    const int status = std::system("env -u DISPLAY -u WAYLAND_DISPLAY bin/Murkhaven 2> stderr.txt");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << ReadFile("stderr.txt");
    EXPECT_NE(ReadFile("stderr.txt").find("[Error] The renderer plug-in could not be loaded"), std::string::npos)
        << ReadFile("stderr.txt");
    EXPECT_FALSE(fs::exists(kScores));
    EXPECT_FALSE(fs::exists(kRenderConfig));
}

}  // namespace
