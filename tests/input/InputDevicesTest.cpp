// The platform input layer: key codes, device state and buffers kept from SDL events.

#include <gtest/gtest.h>

#include "CInputSystem.h"
#include "InputTestSupport.h"
#include "KeyCodes.h"

using namespace PYX;

namespace {

// Each test gets a new input system, and devices created from it are held as plain pointers; the
// tests release the system and not the devices.
class InputDevices : public ::testing::Test {
protected:
    void SetUp() override { m_pSystem = CInputSystem::Create(); ASSERT_NE(m_pSystem, nullptr); }
    void TearDown() override { m_pSystem->Release(); }

    // Makes a device ready in the order it needs: cooperative level and buffer size first, then
    // Acquire, since the level can no longer be changed on an acquired device. The buffer holds 10
    // records, a number the overflow and draining checks depend on.
    CInputDevice* Acquired(CInputDevice* pDevice)
    {
        EXPECT_EQ(pDevice->SetCooperativeLevel(nullptr, false), INPUT_OK);
        EXPECT_EQ(pDevice->SetBufferSize(10), INPUT_OK);
        EXPECT_EQ(pDevice->Acquire(), INPUT_OK);
        return pDevice;
    }

    CInputSystem* m_pSystem = nullptr;
};

// Extended keys carry the code of their plain twin plus 0x80: Return is 28 (0x1C) and the keypad's
// Enter is 0x9C. A key without a code, such as F24 here, gives 0.
TEST(KeyCodes, MapsScancodesToPcKeyCodesIncludingExtendedKeys)
{
    const struct {
        SDL_Scancode scancode;
        int code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},       {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_Q, 16},           {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_LSHIFT, 42},      {SDL_SCANCODE_GRAVE, 41},     {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_SPACE, 57},       {SDL_SCANCODE_F1, 59},        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_KP_ENTER, 0x9C},  {SDL_SCANCODE_RCTRL, 0x9D},   {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_RALT, 0xB8},      {SDL_SCANCODE_HOME, 0xC7},    {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_LEFT, 0xCB},      {SDL_SCANCODE_DELETE, 0xD3},  {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F24, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    // One below and one past the valid scancodes: both must give 0 and not reach outside a table.
    EXPECT_EQ(KeyCodeFromScancode(-1), 0);
    EXPECT_EQ(KeyCodeFromScancode(SDL_NUM_SCANCODES), 0);
}

// The events go through SDL's own queue here, unlike the tests that call the Feed functions
// directly, so the path from SDL to the device is covered too.
TEST_F(InputDevices, KeyEventsPushedToSdlReachTheKeyboard)
{
    CInputDevice* pKeyboard = Acquired(m_pSystem->CreateKeyboard());
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&event);
    event.key.repeat = 1;  // a held key repeating changes nothing
    SDL_PushEvent(&event);

    uint8_t keys[256] = {};
    ASSERT_EQ(pKeyboard->GetState(keys), INPUT_OK);
    // W has code 17; the state array is indexed by key code and 0x80 marks a key that is down.
    EXPECT_EQ(keys[17], 0x80);
    tDeviceRecord records[10] = {};
    // The count goes in as the room in the array and comes back as the number of records
    // delivered, so it must be set again before every call.
    uint32_t nCount = 10;
    ASSERT_EQ(pKeyboard->GetData(records, nCount), INPUT_OK);
    ASSERT_EQ(nCount, 1u);
    EXPECT_EQ(records[0].nOffset, 17u);
    EXPECT_EQ(records[0].nData, 0x80u);
    // Clears what is left in SDL's queue, which is shared by the whole process, so that it cannot
    // reach later tests.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(InputDevices, FullBufferKeepsTheOldestChangesInOrder)
{
    CInputDevice* pKeyboard = Acquired(m_pSystem->CreateKeyboard());
    // Twelve presses go into a buffer of ten: times 100 to 109 are kept and the last two are
    // dropped.
    for (uint32_t i = 0; i < 12; ++i)
        FeedKey(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), true, 100 + i);
    tDeviceRecord records[16] = {};
    uint32_t nCount = 16;
    ASSERT_EQ(pKeyboard->GetData(records, nCount), INPUT_OK);
    ASSERT_EQ(nCount, 10u);
    for (uint32_t i = 0; i < nCount; ++i) {
        EXPECT_EQ(records[i].nTimeStamp, 100 + i);
        if (i > 0) {
            EXPECT_GT(records[i].nSequence, records[i - 1].nSequence);
        }
    }
    // Reading removes the records, so a second call finds none.
    nCount = 16;
    ASSERT_EQ(pKeyboard->GetData(records, nCount), INPUT_OK);
    EXPECT_EQ(nCount, 0u);
}

TEST_F(InputDevices, MouseMovementAddsUpUntilReadAndButtonsFollowTheSystemOrder)
{
    CInputDevice* pMouse = Acquired(m_pSystem->CreateMouse());
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = 3;
    event.motion.yrel = -2;
    FeedInputEvent(event);
    FeedInputEvent(event);
    // Clearing the event between kinds matters because SDL_Event is a union, and the motion fields
    // would otherwise show through as wheel data.
    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -1;
    FeedInputEvent(event);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    FeedInputEvent(event);
    event.button.button = SDL_BUTTON_X2;
    FeedInputEvent(event);

    tMouseState state{};
    ASSERT_EQ(pMouse->GetState(state), INPUT_OK);
    // Two moves of (3, -2) add up to (6, -4), and one wheel notch towards the user counts -120.
    EXPECT_EQ(state.lX, 6);
    EXPECT_EQ(state.lY, -4);
    EXPECT_EQ(state.lZ, -120);
    EXPECT_EQ(state.rgbButtons[0], 0);
    // SDL numbers the right button 3 and X2 5, while the state has them at indices 1 and 4.
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    EXPECT_EQ(state.rgbButtons[4], 0x80);
    // Reading the state resets the movement but not the buttons, which stay down until released.
    ASSERT_EQ(pMouse->GetState(state), INPUT_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);

    tDeviceRecord records[10] = {};
    uint32_t nCount = 10;
    ASSERT_EQ(pMouse->GetData(records, nCount), INPUT_OK);
    // Seven records: x and y for each of two moves, one for the wheel, two for the buttons.
    // Reading the state has not emptied the buffer.
    ASSERT_EQ(nCount, 7u);
    EXPECT_EQ(records[0].nOffset, MOUSE_OFFSET_X);
    EXPECT_EQ(static_cast<int32_t>(records[1].nData), -2);
    EXPECT_EQ(records[4].nOffset, MOUSE_OFFSET_Z);
    EXPECT_EQ(records[5].nOffset, MOUSE_OFFSET_BUTTON0 + 1);
    EXPECT_EQ(records[6].nOffset, MOUSE_OFFSET_BUTTON0 + 4);
}

// The key is fed before Acquire and must leave no trace in the state afterwards.
TEST_F(InputDevices, UnacquiredDeviceGathersNothing)
{
    CInputDevice* pKeyboard = m_pSystem->CreateKeyboard();
    pKeyboard->SetBufferSize(10);
    FeedKey(SDL_SCANCODE_A, true, 1);
    ASSERT_EQ(pKeyboard->Acquire(), INPUT_OK);
    uint8_t keys[256] = {};
    ASSERT_EQ(pKeyboard->GetState(keys), INPUT_OK);
    EXPECT_EQ(keys[30], 0);
    EXPECT_EQ(pKeyboard->SetCooperativeLevel(nullptr, true), INPUT_FAILED);
}

TEST_F(InputDevices, JoystickAxesScaleExactlyOntoTheRangeAndHatsReadInHundredthsOfADegree)
{
    CVirtualPad pad(0x1234, 0xABCD);
    ASSERT_TRUE(pad.IsAttached());
    ASSERT_EQ(m_pSystem->GetJoystickCount(), 1);
    CInputDevice* pJoystick = m_pSystem->CreateJoystick(0);
    ASSERT_NE(pJoystick, nullptr);
    ASSERT_EQ(pJoystick->SetAxisRange(-1000, 1000), INPUT_OK);
    Acquired(pJoystick);

    tDeviceInfo info{};
    pJoystick->GetInfo(info);
    // The product id fills the upper 16 bits and the vendor id the lower: 0xABCD and 0x1234.
    EXPECT_EQ(info.nProduct1, 0xABCD1234u);
    EXPECT_EQ(info.nProduct2, 0u);
    EXPECT_EQ(info.nProduct3, 0u);

    tJoystickState state{};
    ASSERT_EQ(pJoystick->GetState(state), INPUT_OK);
    EXPECT_EQ(state.rgdwPOV[0], JOY_POV_CENTRED);

    // The raw range is lopsided, so values are rounded: -1 lies 32767/65535 of the way along 2000
    // steps, at 999.98, and must read 0, not -1.
    const struct {
        int16_t raw;
        int32_t scaled;
    } axes[] = {{-32768, -1000}, {32767, 1000}, {0, 0}, {-1, 0}, {16384, 500}, {-16384, -500}, {-32767, -1000}};
    for (const auto& c : axes) {
        pad.SetAxis(0, c.raw);
        // Mirrors the value for the second axis without leaving 16 bits: -32768 becomes 32767,
        // where plain negation would give 32768.
        pad.SetAxis(1, static_cast<int16_t>(-c.raw - 1));
        ASSERT_EQ(pJoystick->Poll(), INPUT_OK);
        ASSERT_EQ(pJoystick->GetState(state), INPUT_OK);
        EXPECT_EQ(state.lX, c.scaled) << c.raw;
        EXPECT_GE(state.lY, -1000);
        EXPECT_LE(state.lY, 1000);
    }

    const struct {
        Uint8 hat;
        uint32_t pov;
    } hats[] = {{SDL_HAT_UP, 0},          {SDL_HAT_RIGHTUP, 4500},    {SDL_HAT_RIGHT, 9000},
                {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},     {SDL_HAT_LEFTDOWN, 22500},
                {SDL_HAT_LEFT, 27000},      {SDL_HAT_LEFTUP, 31500},   {SDL_HAT_CENTERED, JOY_POV_CENTRED}};
    tDeviceRecord records[10] = {};
    uint32_t nDrained = 10;
    // The axis moves have filled the buffer. A full batch of 10 may mean more is waiting, so
    // reading goes on until a shorter one arrives; the hat checks then see their own records.
    while (nDrained == 10)
        pJoystick->GetData(records, nDrained);
    // Neighbouring entries differ, and the first differs from the centred start, so every step
    // must produce a record; the newest one is compared.
    for (const auto& c : hats) {
        pad.SetHat(c.hat);
        pJoystick->Poll();
        ASSERT_EQ(pJoystick->GetState(state), INPUT_OK);
        EXPECT_EQ(state.rgdwPOV[0], c.pov);
        uint32_t nCount = 10;
        pJoystick->GetData(records, nCount);
        ASSERT_GE(nCount, 1u);
        EXPECT_EQ(records[nCount - 1].nOffset, JOY_OFFSET_POV0);
        EXPECT_EQ(records[nCount - 1].nData, c.pov);
    }

    pad.SetButton(3, true);
    pJoystick->Poll();
    uint32_t nCount = 10;
    ASSERT_EQ(pJoystick->GetData(records, nCount), INPUT_OK);
    ASSERT_EQ(nCount, 1u);
    EXPECT_EQ(records[0].nOffset, JOY_OFFSET_BUTTON0 + 3);
    EXPECT_EQ(records[0].nData, 0x80u);
}

// The device pointer outlives the pad: while the pad is gone both Poll and Acquire report the
// loss, and once a pad with the same ids is attached, Acquire revives the same device object.
TEST_F(InputDevices, PulledJoystickIsLostUntilItIsAttachedAgain)
{
    auto pPad = std::make_unique<CVirtualPad>(0x1234, 0x5678);
    CInputDevice* pJoystick = m_pSystem->CreateJoystick(0);
    ASSERT_NE(pJoystick, nullptr);
    Acquired(pJoystick);
    pPad->Detach();
    EXPECT_EQ(pJoystick->Poll(), INPUT_LOST);
    EXPECT_EQ(pJoystick->Acquire(), INPUT_LOST);
    pPad = std::make_unique<CVirtualPad>(0x1234, 0x5678);
    EXPECT_EQ(pJoystick->Acquire(), INPUT_OK);
    pPad->SetButton(1, true);
    EXPECT_EQ(pJoystick->Poll(), INPUT_OK);
    tJoystickState state{};
    ASSERT_EQ(pJoystick->GetState(state), INPUT_OK);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
}

}  // namespace
