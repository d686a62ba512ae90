// Key presses of the X server (made with xdotool) on the game window reach the input
// handler while the window's own message pump empties the event queue.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <queue>
#include <string>
#include <thread>

#include "GameWindow.h"
#include "InputHandler.h"

namespace {

void PumpAll()
{
    while (PYX::PumpMessage() == PYX::PumpResult::Dispatched) {
    }
}

TEST(XdotoolInput, KeyPressesOnTheGameWindowReachTheHandler)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    PYX::tWindowDesc desc;
    desc.title = "Murkhaven input test";
    desc.width = 160;
    desc.height = 120;
    PYX::tWindow* pWindow = PYX::CreateGameWindow(desc);
    ASSERT_NE(pWindow, nullptr) << PYX::LastWindowError();
    PumpAll();

    CInputHandler* pInput = CInputHandler::GetInstance();
    pInput->Initialize(pWindow, false);
    const std::string xdotool = "xdotool search --sync --name '^Murkhaven input test$' windowfocus --sync";

    // The shift state is the one of the frame, so shift stays down while "h" is read.
    std::string typed;
    bool bShiftSeen = false;
    const auto readFrames = [&](size_t nWanted) {
        for (int frame = 0; frame < 200 && typed.size() < nWanted; ++frame) {
            PumpAll();
            pInput->ReadDevices();
            bShiftSeen = bShiftSeen || pInput->GetBufferedKey(42);
            std::queue<char> keys;
            pInput->GetPressedKeys(keys);
            for (; !keys.empty(); keys.pop())
                typed += keys.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    ASSERT_EQ(std::system((xdotool + " keydown shift key h").c_str()), 0);
    readFrames(1);
    EXPECT_TRUE(pInput->GetKey(42));
    ASSERT_EQ(std::system((xdotool + " keyup shift key i").c_str()), 0);
    readFrames(2);
    EXPECT_EQ(typed, "Hi");
    EXPECT_TRUE(bShiftSeen);
    EXPECT_FALSE(pInput->GetKey(42));

    CInputHandler::KillInstance();
    PYX::DestroyGameWindow(pWindow);
}

}  // namespace
