// The shared renderer base through the recording renderer: the state cache, the
// matrices, the refused indices and the gamma formula, without any window or device.

#include "CRecordingPainter.h"
#include "Matrix.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a painter already created at 320x200 with an emptied call log, so the cached
// states are the ones Create left. A failed ASSERT_TRUE in SetUp keeps the test body from running
// on a half-made painter.
class PainterBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowHandle none = nullptr;
        ASSERT_TRUE(m_Painter.Create(none, 320, 200, true, tBufferParams()));
        m_Painter.ClearCalls();
    }
    CRecordingPainter m_Painter;
};

TEST(PainterCreate, AppliesTheNineStatesForcedInOrderAndLeavesTheIndexedOnesAlone)
{
    CRecordingPainter painter;
    WindowHandle none = nullptr;
    // The state cache doesn't exist before Create, so the getter answers null instead of a default
    // state.
    EXPECT_EQ(painter.GetAlphaState(), nullptr);
    ASSERT_TRUE(painter.Create(none, 64, 32, true, tBufferParams()));
    // The whole log is compared, so an extra, missing or reordered call fails. The number after
    // each arrow is the call's result: forced states report 1, while the four lights are set
    // unforced, already match the cache and report 0.
    const std::vector<std::string> expected = {
        "Create 64x32",
        "SetFillState force=1 -> 1",
        "SetDepthState force=1 -> 1",
        "SetCullState force=1 -> 1",
        "SetAlphaState force=1 -> 1",
        "SetShadeState force=1 -> 1",
        "SetMaterialState force=1 -> 1",
        "SetLightingState force=1 -> 1",
        "SetPointSpriteState force=1 -> 1",
        "SetStencilState force=1 -> 1",
        "SetLightState 0 force=0 -> 0",
        "SetLightState 1 force=0 -> 0",
        "SetLightState 2 force=0 -> 0",
        "SetLightState 3 force=0 -> 0",
    };
    EXPECT_EQ(painter.GetCalls(), expected);
    EXPECT_EQ(painter.GetWidth(), 64);
    for (int unit = 0; unit < 4; ++unit) {
        EXPECT_EQ(painter.GetTextureState(unit)->GetTextureUnit(), static_cast<uint32_t>(unit));
        EXPECT_EQ(painter.GetTextureCombineState(unit)->GetTextureUnit(), static_cast<uint32_t>(unit));
    }
    EXPECT_FALSE(painter.GetRampSaved());  // no window, no ramp
}

TEST_F(PainterBase, SkipsAnEqualStateUnlessForced)
{
    // A copy of the cached state compares equal, so only the forced call gets through. Once
    // SetRef(128) makes it differ, the unforced call succeeds and updates the cache, which is why
    // repeating it returns false.
    CAlphaState alpha = *m_Painter.GetAlphaState();
    EXPECT_FALSE(m_Painter.SetAlphaState(alpha, false));
    EXPECT_TRUE(m_Painter.SetAlphaState(alpha, true));
    EXPECT_FALSE(m_Painter.SetAlphaState(*m_Painter.GetAlphaState(), false));  // the cache itself
    alpha.SetRef(128);
    EXPECT_TRUE(m_Painter.SetAlphaState(alpha, false));
    EXPECT_EQ(m_Painter.GetAlphaState()->GetRef(), 128);
    EXPECT_FALSE(m_Painter.SetAlphaState(alpha, false));

    CTextureState texture = *m_Painter.GetTextureState(2);
    EXPECT_FALSE(m_Painter.SetTextureState(2, texture, false));
    texture.SetFilter(0);
    EXPECT_TRUE(m_Painter.SetTextureState(2, texture, false));
    EXPECT_EQ(m_Painter.GetTextureState(2)->GetFilter(), 0u);
    // Unit 1 still holds filter 1, so the write to unit 2 stayed in its own slot.
    EXPECT_EQ(m_Painter.GetTextureState(1)->GetFilter(), 1u);

    CLightState light;
    light.SetDiffuse(1, 0, 0, 1);
    EXPECT_TRUE(m_Painter.SetLightState(1, light, false));
    // Clearing puts a default light back and counts as a change; the second clear finds the
    // default already there and returns false.
    EXPECT_TRUE(m_Painter.ClearLightState(1));
    EXPECT_EQ(*m_Painter.GetLightState(1), CLightState());
    EXPECT_FALSE(m_Painter.ClearLightState(1));
}

TEST_F(PainterBase, RefusesIndicesBeyondItsUnitsAndLightsAndWritesNothing)
{
    CTextureState texture;
    // Filter 0 differs from the 1 that the units hold, so a stray write would show in the loop at
    // the end.
    texture.SetFilter(0);
    CTextureCombineState combine;
    combine.SetFuncRGB(0);
    CLightState light;
    light.SetType(0);
    // The values are one below the range, the first past it and one far beyond. Forcing the calls
    // rules out the equal-state skip as the reason for false.
    for (int index : {-1, 4, 100}) {
        EXPECT_FALSE(m_Painter.SetTextureState(index, texture, true)) << index;
        EXPECT_FALSE(m_Painter.SetTextureCombineState(index, combine, true)) << index;
        EXPECT_FALSE(m_Painter.SetLightState(index, light, true)) << index;
        EXPECT_FALSE(m_Painter.ClearLightState(index)) << index;
        EXPECT_EQ(m_Painter.GetTextureState(index), nullptr);
        EXPECT_EQ(m_Painter.GetLightState(index), nullptr);
    }
    for (int unit = 0; unit < 4; ++unit)
        EXPECT_EQ(m_Painter.GetTextureState(unit)->GetFilter(), 1u);
}

TEST_F(PainterBase, KeepsThreeMatricesAndRefusesAFourth)
{
    tMatrix4x4 m;
    MatrixTranslate(m, 1, 2, 3);
    EXPECT_TRUE(m_Painter.SetMatrix(MATRIX_PROJECTION, m));
    // MATRIX_PROJECTION is slot 1, and the translation's y sits in element 13. After the clear
    // that element is 0 and element 15 is 1, as in an identity.
    EXPECT_EQ(m_Painter.GetMatrix(1)[13], 2.0f);
    EXPECT_TRUE(m_Painter.ClearMatrix(1));
    EXPECT_EQ(m_Painter.GetMatrix(1)[13], 0.0f);
    EXPECT_EQ(m_Painter.GetMatrix(1)[15], 1.0f);

    // Held by value, so a stray write to slot 2 couldn't change both sides of the later
    // comparison.
    const tMatrix4x4 before = m_Painter.GetMatrix(2);
    EXPECT_FALSE(m_Painter.SetMatrix(3, m));
    EXPECT_FALSE(m_Painter.ClearMatrix(7));
    EXPECT_EQ(m_Painter.GetMatrix(3)[0], 1.0f);  // an identity, not memory past the three
    EXPECT_EQ(m_Painter.GetMatrix(2)[12], before[12]);
}

TEST_F(PainterBase, DestroyFreesTheStatesAndABrightnessWithoutRampChangesNothing)
{
    // No gamma ramp was saved, so asking for 2.2 leaves the value at 1.0.
    m_Painter.SetBrightness(2.2f);
    EXPECT_EQ(m_Painter.GetGammaValue(), 1.0f);
    EXPECT_TRUE(m_Painter.Destroy());
    EXPECT_EQ(m_Painter.GetAlphaState(), nullptr);
    EXPECT_EQ(m_Painter.GetLightState(0), nullptr);
    CAlphaState alpha;
    // Forcing skips the comparison only; with the states freed the call still returns false.
    EXPECT_FALSE(m_Painter.SetAlphaState(alpha, true));
}

}  // namespace
