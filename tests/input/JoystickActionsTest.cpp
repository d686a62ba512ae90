// Joystick buttons, stick and hat as game actions, over virtual joysticks, and the
// joystick bindings that come from the default-bindings file.

#include <gtest/gtest.h>

#include <memory>

#include "CJoyBindingFile.h"
#include "InputHandler.h"
#include "InputTestSupport.h"

namespace {

std::string Fixture(const char* name)
{
    return std::string(MURKHAVEN_FIXTURES) + "/input/" + name;
}

class JoystickActions : public ::testing::Test {
protected:
    // Pads 0 and 1 have models that the default file does not list.
    void SetUp() override
    {
        // The pads are attached before Initialize so that the handler finds them as joysticks 0
        // and 1.
        m_Pads[0] = std::make_unique<CVirtualPad>(0x1111, 0x0001);
        m_Pads[1] = std::make_unique<CVirtualPad>(0x1111, 0x0002);
        m_pInput = CInputHandler::GetInstance();
        m_pInput->Initialize(nullptr, false);
    }
    void TearDown() override
    {
        // The handler goes first, while the pads it reads still exist.
        CInputHandler::KillInstance();
        m_Pads[0].reset();
        m_Pads[1].reset();
    }

    std::unique_ptr<CVirtualPad> m_Pads[2];
    CInputHandler* m_pInput = nullptr;
};

TEST_F(JoystickActions, StickBeyondSixHundredHoldsADirectionButPressesOnlyAtTheEndOfItsRange)
{
    const int left1 = MakeGameAction(1, ACTIONCODE_LEFT);
    // The handler scales an axis to the range -1000 to 1000: -22938 / 32768 * 1000 is about -700.
    // That is beyond 600, so left is held, but it is not the end of the range, so no press is
    // reported.
    m_Pads[1]->SetAxis(0, -22938);  // -700
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetGameAction(left1, 1));
    EXPECT_FALSE(m_pInput->GetBufferedGameAction(left1, 1));
    // The actions of joystick 1 must not show up for player 0.
    EXPECT_FALSE(m_pInput->GetGameAction(left1, 0));
    // This is -1000, the end of the range, and so a press. The stick was already held to the left,
    // so a press does not need a new direction.
    m_Pads[1]->SetAxis(0, -32768);
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetBufferedGameAction(left1, 1));
    EXPECT_EQ(m_pInput->GetInputFlags(1), 4);
    // The stick has not moved since the last read, so the press is over while the direction is
    // still held.
    m_pInput->ReadDevices();
    EXPECT_FALSE(m_pInput->GetBufferedGameAction(left1, 1));
    EXPECT_TRUE(m_pInput->GetGameAction(left1, 1));
}

TEST_F(JoystickActions, DiagonalHatHoldsTwoDirectionsAndPressesNeither)
{
    m_Pads[0]->SetHat(SDL_HAT_RIGHTUP);
    m_pInput->ReadDevices();
    // The four directions have consecutive codes from left to down (3 to 6), which lets the loop
    // visit them all.
    for (int code = ACTIONCODE_LEFT; code <= ACTIONCODE_DOWN; ++code) {
        const bool bHeld = code == ACTIONCODE_RIGHT || code == ACTIONCODE_UP;
        EXPECT_EQ(m_pInput->GetGameAction(MakeGameAction(0, code), 0), bHeld) << code;
        EXPECT_FALSE(m_pInput->GetBufferedGameAction(MakeGameAction(0, code), 0)) << code;
    }
    // A hat that points in a single direction does count as a press, unlike the diagonal.
    m_Pads[0]->SetHat(SDL_HAT_DOWN);
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetBufferedGameAction(MakeGameAction(0, ACTIONCODE_DOWN), 0));
}

TEST_F(JoystickActions, AxisAndHatRecordsNeverCountAsButtons)
{
    // A centred hat (0xFFFFFFFF) and an axis at 1000 (0x3E8) both have bit 7 set.
    for (int key = 0; key < 256; ++key)
        m_pInput->MapKey(key, MakeGameAction(0, 9));
    // With every key on code 9 and every button on code 10, an axis or hat record taken for either
    // would set one of the two actions.
    for (int button = 0; button < 12; ++button)
        m_pInput->MapJoyButton(0, button, MakeGameAction(0, 10));
    m_Pads[0]->SetHat(SDL_HAT_UP);
    // The hat is read in the up position first, so that centring it afterwards is a change that
    // the handler gets to see.
    m_pInput->ReadDevices();
    m_Pads[0]->SetHat(SDL_HAT_CENTERED);
    m_Pads[0]->SetAxis(0, 32767);
    m_Pads[0]->SetAxis(1, 32767);
    m_pInput->ReadDevices();
    EXPECT_FALSE(m_pInput->GetBufferedGameAction(MakeGameAction(0, 9), 0));
    EXPECT_FALSE(m_pInput->GetBufferedGameAction(MakeGameAction(0, 10), 0));
    EXPECT_TRUE(m_pInput->GetBufferedGameAction(MakeGameAction(0, ACTIONCODE_RIGHT), 0));
    // Axis 0 at its positive end is right (code 4, value 8) and axis 1 is down (code 6, value 32).
    // Any further bit would come from a record taken for a key or a button.
    EXPECT_EQ(m_pInput->GetInputFlags(0), 8 | 32);
}

TEST_F(JoystickActions, ButtonsUseTheBuiltInDefaultsForUnlistedModels)
{
    m_Pads[1]->SetButton(0, true);
    m_Pads[1]->SetButton(6, true);
    m_Pads[1]->SetButton(3, true);
    m_pInput->ReadDevices();
    // The bits belong to codes 1, 7, 10 and 14: three buttons give four actions, since one button
    // can carry several.
    EXPECT_EQ(m_pInput->GetInputFlags(1), 0x1 | 0x40 | 0x200 | 0x2000);
    // This 0 is the number of the lowest pressed button; -1 would mean that none is pressed.
    EXPECT_EQ(m_pInput->GetJoyEvent(1), 0);
    EXPECT_TRUE(m_pInput->GetJoyButton(1, 6));
    EXPECT_TRUE(m_pInput->GetBufferedJoyButton(1, 6));
    EXPECT_EQ(m_pInput->GetInputFlags(0), 0);
    std::vector<GameAction> actions;
    m_pInput->GetMappedGameActionsFromJoy(1, 1, actions);
    EXPECT_EQ(actions, (std::vector<GameAction>{MakeGameAction(1, 8), MakeGameAction(1, 2)}));
    // Button 7 has no built-in action, and 12 lies beyond the last button that can be bound, 11.
    // Both give an empty list, which also replaces the two actions read before.
    m_pInput->GetMappedGameActionsFromJoy(1, 7, actions);
    EXPECT_TRUE(actions.empty());
    m_pInput->GetMappedGameActionsFromJoy(1, 12, actions);
    EXPECT_TRUE(actions.empty());
    m_pInput->ReadDevices();
    // The buttons are still down, but in the flags a button counts only in the frame of its press.
    EXPECT_EQ(m_pInput->GetInputFlags(1), 0);
    EXPECT_EQ(m_pInput->GetJoyEvent(2), -1);
}

TEST_F(JoystickActions, PulledJoystickReadsReleasedWhileTheOthersGoOn)
{
    m_Pads[0]->SetButton(2, true);
    m_pInput->ReadDevices();
    ASSERT_TRUE(m_pInput->GetJoyButton(0, 2));
    // The button is still down when the pad goes away, so the handler has to drop the old state by
    // itself; no release will arrive.
    m_Pads[0]->Detach();
    EXPECT_NO_THROW(m_pInput->ReadDevices());
    EXPECT_FALSE(m_pInput->GetJoyButton(0, 2));
    EXPECT_EQ(m_pInput->GetJoyEvent(0), -1);
    m_Pads[1]->SetButton(4, true);
    EXPECT_NO_THROW(m_pInput->ReadDevices());
    EXPECT_TRUE(m_pInput->GetJoyButton(1, 4));

    // A pad of the same model takes the free place again. The handler gets two reads to find it
    // before button 5 must show as joystick 0.
    m_Pads[0] = std::make_unique<CVirtualPad>(0x1111, 0x0001);
    m_Pads[0]->SetButton(5, true);
    m_pInput->ReadDevices();
    m_pInput->ReadDevices();
    EXPECT_TRUE(m_pInput->GetJoyButton(0, 5));
}

TEST(JoystickDefaults, ListedModelTakesItsBindingsFromTheDefaultFile)
{
    CVirtualPad pad(0x054C, 0x05C4);
    CInputHandler* pInput = CInputHandler::GetInstance();
    pInput->Initialize(nullptr, false);
    std::vector<GameAction> actions;
    pInput->GetMappedGameActionsFromJoy(0, 1, actions);
    // The built-in defaults would give codes 8 and 2 for button 1, so the bindings of the file
    // replace them and are not added to them.
    EXPECT_EQ(actions, (std::vector<GameAction>{MakeGameAction(0, 7), MakeGameAction(0, 1)}));
    pInput->GetMappedGameActionsFromJoy(0, 9, actions);
    EXPECT_EQ(actions, std::vector<GameAction>{MakeGameAction(0, 14)});
    pInput->GetMappedGameActionsFromJoy(0, 6, actions);
    EXPECT_TRUE(actions.empty());
    CInputHandler::KillInstance();
}

TEST(JoyBindingFile, SkipsRecordsOfOtherModelsAndTakesTheFirstMatch)
{
    std::vector<std::vector<int>> codes;
    const uint32_t product[3] = {0x00021234, 0, 0};
    ASSERT_TRUE(CJoyBindingFile::FindBindings(Fixture("OtherProductFirst.joy").c_str(), product, codes));
    // There is one list for each of the buttons 0 to 11, also for those without codes, such as
    // button 1 here.
    ASSERT_EQ(codes.size(), 12u);
    EXPECT_EQ(codes[0], (std::vector<int>{5, 6}));
    EXPECT_TRUE(codes[1].empty());
    EXPECT_EQ(codes[2], std::vector<int>{18});

    // Only the second word differs from the product above, so one wrong word is enough to rule out
    // a record.
    const uint32_t wrongWord2[3] = {0x00021234, 1, 0};
    EXPECT_FALSE(CJoyBindingFile::FindBindings(Fixture("OtherProductFirst.joy").c_str(), wrongWord2, codes));
    // A file that cannot be opened gives the same answer as a file without a match.
    EXPECT_FALSE(CJoyBindingFile::FindBindings(Fixture("Missing.joy").c_str(), product, codes));
}

TEST(JoyBindingFile, IgnoresButtonsBeyondElevenAndCodesOutsideOneToEighteen)
{
    std::vector<std::vector<int>> codes;
    const uint32_t product[3] = {0x00021234, 0, 0};
    ASSERT_TRUE(CJoyBindingFile::FindBindings(Fixture("OutOfRange.joy").c_str(), product, codes));
    ASSERT_EQ(codes.size(), 12u);
    // Entries out of range are dropped one by one; the good codes of the same record are kept, up
    // to button 11.
    EXPECT_EQ(codes[0], std::vector<int>{9});
    EXPECT_EQ(codes[1], std::vector<int>{18});
    EXPECT_EQ(codes[11], std::vector<int>{4});

    // The vector still holds the result of the first file. Button 0 must change from 9 to 4 and
    // button 1 must lose its 18, so old codes are cleared.
    ASSERT_TRUE(CJoyBindingFile::FindBindings(Fixture("NegativeCounts.joy").c_str(), product, codes));
    EXPECT_EQ(codes[0], std::vector<int>{4});
    EXPECT_TRUE(codes[1].empty());
}

TEST(JoyBindingFile, TruncatedRecordEndsTheReadingWithoutAMatch)
{
    std::vector<std::vector<int>> codes;
    const uint32_t product[3] = {0x00021234, 0, 0};
    EXPECT_FALSE(CJoyBindingFile::FindBindings(Fixture("Truncated.joy").c_str(), product, codes));
    // Codes read before the record broke off must not be left in the result.
    for (const std::vector<int>& button : codes)
        EXPECT_TRUE(button.empty());
}

}  // namespace
