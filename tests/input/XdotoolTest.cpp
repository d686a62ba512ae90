// Key presses of the X server (made with xdotool) on a real SDL window reach the
// input handler.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <queue>
#include <string>

#include "InputHandler.h"

namespace {

// Gives the window time to appear on the X server. The events of that time are thrown away, so
// they cannot be taken for test input.
void PumpFor(Uint32 nMilliseconds)
{
    const Uint32 nEnd = SDL_GetTicks() + nMilliseconds;
    while (SDL_GetTicks() < nEnd) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Delay(5);
    }
}

TEST(XdotoolInput, KeyPressesOnTheWindowReachTheHandler)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* pWindow = SDL_CreateWindow("Input test", 0, 0, 160, 120, SDL_WINDOW_SHOWN);
    ASSERT_NE(pWindow, nullptr) << SDL_GetError();
    PumpFor(200);
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version filled in first, or it refuses the call.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(pWindow, &info));
    // The window number below is taken from the X11 member of the union, which is valid only for
    // this subsystem.
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);

    CInputHandler* pInput = CInputHandler::GetInstance();
    pInput->Initialize(pWindow, false);
    const std::string xdotool =
        "xdotool windowfocus --sync " + std::to_string(static_cast<unsigned long>(info.info.x11.window));

    // The shift state is the one of the frame, so shift stays down while "h" is read.
    std::string typed;
    bool bShiftSeen = false;
    // Reads frames until typed holds nWanted characters in total, or gives up after 200 frames,
    // which is at least two seconds.
    const auto readFrames = [&](size_t nWanted) {
        for (int frame = 0; frame < 200 && typed.size() < nWanted; ++frame) {
            pInput->ReadDevices();
            // A press is buffered for one frame only, so it is remembered across the frames.
            bShiftSeen = bShiftSeen || pInput->GetBufferedKey(42);
            std::queue<char> keys;
            pInput->GetPressedKeys(keys);
            for (; !keys.empty(); keys.pop())
                typed += keys.front();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            SDL_Delay(10);
        }
    };
    // Shift (42) goes down and is not released in this command, so it is still held after the
    // reading.
    ASSERT_EQ(std::system((xdotool + " keydown shift key h").c_str()), 0);
    readFrames(1);
    EXPECT_TRUE(pInput->GetKey(42));
    ASSERT_EQ(std::system((xdotool + " keyup shift key i").c_str()), 0);
    // The count includes the "H" already typed, so this waits for one more character.
    readFrames(2);
    EXPECT_EQ(typed, "Hi");
    EXPECT_TRUE(bShiftSeen);
    EXPECT_FALSE(pInput->GetKey(42));

    CInputHandler::KillInstance();
    SDL_DestroyWindow(pWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
