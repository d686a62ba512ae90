// The window layer's message loop and cursor counter, and the plug-in path rules.

#include "DynamicLibrary.h"
#include "GameWindow.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts the events handed to CountEvents. Its address doubles as the user pointer, so the
// callback can check that the registered pointer comes back to it.
int g_Seen = 0;

// A failed EXPECT here is charged to the running test but does not stop the pump, so the count
// stays in step with the dispatched messages.
void CountEvents(const void* event, void* user)
{
    EXPECT_NE(event, nullptr);
    EXPECT_EQ(user, &g_Seen);
    ++g_Seen;
}

// The listener is added after the window exists and removed by the same function and pointer pair,
// so no later test's events reach it.
TEST(MessageLoop, ReportsAPostedQuitOnceAndShowsEventsToListeners)
{
    PYX::tWindowDesc desc;
    desc.title = "loop";
    desc.width = 16;
    desc.height = 16;
    PYX::tWindow* window = PYX::CreateGameWindow(desc);
    ASSERT_NE(window, nullptr) << PYX::LastWindowError();
    EXPECT_STREQ(PYX::GetWindowTitle(window), "loop");
    PYX::AddEventListener(&CountEvents, &g_Seen);
    int dispatched = 0;
    // Empties the queue first, so that the next result can come from the posted quit alone.
    while (PYX::PumpMessage() == PYX::PumpResult::Dispatched)
        ++dispatched;  // the events of a new window, if any
    EXPECT_EQ(g_Seen, dispatched);
    PYX::PostQuitMessage();
    EXPECT_EQ(PYX::PumpMessage(), PYX::PumpResult::Quit);
    // The quit was used up by the previous call; a sticky quit would fail here.
    EXPECT_NE(PYX::PumpMessage(), PYX::PumpResult::Quit);
    PYX::RemoveEventListener(&CountEvents, &g_Seen);
    PYX::DestroyGameWindow(window);
}

TEST(Cursor, CountsShowAndHideStepsAsOneCounter)
{
    // Works from the current value, not an assumed one: two hides and one show give start - 1, and
    // one more show gives start again.
    const int start = PYX::GetCursorCounter();
    PYX::ShowCursorStep(false);
    PYX::ShowCursorStep(false);
    PYX::ShowCursorStep(true);
    EXPECT_EQ(PYX::GetCursorCounter(), start - 1);
    PYX::ShowCursorStep(true);
    EXPECT_EQ(PYX::GetCursorCounter(), start);
}

TEST(DisplayModes, RefusesSizesNoDisplayOffers)
{
    EXPECT_TRUE(PYX::TestDisplayMode(640, 480, 32));
    EXPECT_FALSE(PYX::TestDisplayMode(100000, 100000, 32));
    EXPECT_FALSE(PYX::TestDisplayMode(0, 480, 32));
}

// In a fresh process without a display, so no box can wait for a click.
TEST(MessageBoxes, GoToStderrWithoutADisplay)
{
    // The threadsafe style runs the test program anew for the child, so the unset variables do not
    // affect the tests in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            PYX::InstallMessageBoxHandler();
            PYX::ShowMessageBox("RenderConfig.ini contains an unsupported mode", "Error");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[Error\\] RenderConfig.ini contains an unsupported mode");
}

// The extension matches in either letter case. Names with a folder part and a relative program
// folder both give an empty path.
TEST(PluginPaths, TurnTheWindowsNameIntoTheModuleBesideTheProgram)
{
    EXPECT_EQ(PYX::PluginPath("Fresco.dll", "/opt/game"), "/opt/game/Fresco.so");
    EXPECT_EQ(PYX::PluginPath("Mosaic.DLL", "/opt/game"), "/opt/game/Mosaic.so");
    EXPECT_EQ(PYX::PluginPath("../Fresco.dll", "/opt/game"), "");
    EXPECT_EQ(PYX::PluginPath("sub\\\\Fresco.dll", "/opt/game"), "");
    EXPECT_EQ(PYX::PluginPath("Fresco.dll", "relative"), "");
    EXPECT_FALSE(PYX::ExecutableFolder().empty());
    // A failed load returns null and leaves a message to read afterwards.
    EXPECT_EQ(PYX::LoadModule("NoSuchPlugin.dll", nullptr), nullptr);
    EXPECT_NE(std::string(PYX::LastModuleError()), "");
}

}  // namespace
