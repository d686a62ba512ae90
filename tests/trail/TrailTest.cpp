// Ribbon trails on the recording renderer: sampling, recycling, fading, drawing, and
// the trails that must take no sample at all.

#include "CRecordingPainter.h"
#include "CRendererFactory.h"
#include "TestRenderer.h"
#include "CSceneFrame.h"
#include "CSceneTrail.h"
#include "CTrailEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {

// Drives one trail by hand: UpdateVertBuffer takes, ages and drops samples, Update runs down the
// active time, and Render draws what is there. A test calls Make for its own interval, lifetime
// and size, steps time in chosen amounts, then reads the point count, the indices, the colours or
// the painter's calls. Frames, trail and painter are shared through the fixture.
static_assert(!std::is_copy_constructible_v<CTrailEffect> && !std::is_copy_assignable_v<CTrailEffect>);
static_assert(!std::is_copy_constructible_v<CSceneTrail> && !std::is_copy_assignable_v<CSceneTrail>);

// The pair ending in 1 colours a sample's hilt vertex and the pair ending in 3 its tip vertex;
// they differ so that a swap would show.
const tColorf kBegin1{1, 0.5f, 0.25f, 1}, kEnd1{0, 0, 0, 0}, kBegin3{0, 1, 0, 1}, kEnd3{0, 0, 1, 0.5f};

// Red goes in the lowest byte and alpha in the highest, with fractions cut off, not rounded:
// kBegin1 gives 255, 127, 63 and 255, or 0xFF3F7FFF.
uint32_t Packed(const tColorf& c)
{
    return uint32_t(c.r * 255) | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255) << 16 | uint32_t(c.a * 255) << 24;
}

class Trail : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPainter = OpenRecordingPainter<CRecordingPainter>(64, 64);
        ASSERT_NE(m_pPainter, nullptr);
        m_Hilt.SetLocalPosition(tVector3{1, 2, 3});
        m_Tip.SetLocalPosition(tVector3{1, 4, 3});
    }
    void TearDown() override
    {
        // The trail is a member and is destroyed only after TearDown, so it is emptied before the
        // renderer closes.
        m_Trail.Clear();
        CloseFactoryRenderer();
    }
    // The default active time of 10 outlasts the steps the tests take, so sampling ends early only
    // where a shorter one is passed.
    void Make(float interval, float lifetime, unsigned maxPoints, float activeTime = 10)
    {
        m_Trail.Create(&m_Hilt, &m_Tip, kBegin1, kEnd1, kBegin3, kEnd3, activeTime, interval, lifetime, maxPoints);
    }
    CRecordingPainter* m_pPainter = nullptr;
    CSceneFrame m_Hilt, m_Tip;
    CTrailEffect m_Trail;
};

TEST_F(Trail, TakesASampleOnceTheSpawnTimerPassesTheIntervalAndKeepsTheRest)
{
    Make(0.05f, 1, 8);
    // Three steps gather 0.048, short of 0.05; the fourth makes 0.064, takes a sample and leaves
    // 0.014 on the timer.
    for (int frame = 1; frame <= 3; ++frame) {
        m_Trail.UpdateVertBuffer(0.016f);
        EXPECT_EQ(m_Trail.GetPointCount(), 0u) << frame;
    }
    m_Trail.UpdateVertBuffer(0.016f);
    EXPECT_EQ(m_Trail.GetPointCount(), 1u);
    EXPECT_NEAR(m_Trail.GetSpawnTimer(), 0.014f, 1e-6f);
    // At most one sample a call, however much time gathered.
    m_Trail.UpdateVertBuffer(0.5f);
    EXPECT_EQ(m_Trail.GetPointCount(), 2u);

    // The newest sample first: vertex A at the tip, vertex B at the hilt.
    const unsigned* indices = m_Trail.GetIndices();
    tVector3 a, b;
    m_Trail.GetVertexBuffer()->GetPosition(a, indices[0]);
    m_Trail.GetVertexBuffer()->GetPosition(b, indices[1]);
    EXPECT_FLOAT_EQ(a.y, 4);
    EXPECT_FLOAT_EQ(b.y, 2);
    // These are still the begin colours after a step of 0.5: the step ages earlier samples, not
    // the one it takes.
    EXPECT_EQ(m_Trail.GetVertexBuffer()->GetColor(indices[0]), Packed(kBegin3));
    EXPECT_EQ(m_Trail.GetVertexBuffer()->GetColor(indices[1]), Packed(kBegin1));
}

TEST_F(Trail, AFullTrailRecyclesItsOldestSample)
{
    Make(0.01f, 10, 2);
    m_Trail.UpdateVertBuffer(0.02f);
    const unsigned oldestA = m_Trail.GetIndices()[0];
    m_Trail.UpdateVertBuffer(0.02f);
    m_Hilt.SetLocalPosition(tVector3{7, 7, 7});
    m_Trail.UpdateVertBuffer(0.02f);
    EXPECT_EQ(m_Trail.GetPointCount(), 2u);
    // The third sample reuses the vertices of the first, which now lead the indices as the newest.
    EXPECT_EQ(m_Trail.GetIndices()[0], oldestA);
    tVector3 b;
    m_Trail.GetVertexBuffer()->GetPosition(b, m_Trail.GetIndices()[1]);
    EXPECT_FLOAT_EQ(b.x, 7);
}

TEST_F(Trail, FadesASampleToItsEndColoursAndDropsItAfterItsLifetime)
{
    Make(0.01f, 0.5f, 4, 0.02f);
    m_Trail.UpdateVertBuffer(0.02f);  // sampled at age 0
    // 0.03 is past the active time of 0.02, so sampling ends, yet Update stays true while a sample
    // is left to fade.
    EXPECT_TRUE(m_Trail.Update(0.03f));
    EXPECT_FALSE(m_Trail.IsActive());
    m_Trail.UpdateVertBuffer(0.25f);
    const unsigned a = m_Trail.GetIndices()[0];
    // Age 0.25 of 0.5 is halfway from kBegin3 to kEnd3: green falls from 1 to 0.5, blue rises from
    // 0 to 0.5 and alpha falls from 1 to 0.75.
    const tColorf half{0, 0.5f, 0.5f, 0.75f};
    EXPECT_EQ(m_Trail.GetVertexBuffer()->GetColor(a), Packed(half));
    m_Trail.UpdateVertBuffer(0.25f);  // age == lifetime: still there, in the end colours
    EXPECT_EQ(m_Trail.GetPointCount(), 1u);
    EXPECT_EQ(m_Trail.GetVertexBuffer()->GetColor(a), Packed(kEnd3));
    EXPECT_TRUE(m_Trail.Update(1));  // inactive, but a sample is left
    m_Trail.UpdateVertBuffer(0.01f);
    EXPECT_EQ(m_Trail.GetPointCount(), 0u);
    EXPECT_FALSE(m_Trail.Update(0.01f));
}

TEST_F(Trail, ALifetimeOfZeroShowsTheEndColoursWithoutNaN)
{
    // Age and lifetime are both 0 here, and 0 / 0 would be NaN. The sample stays because its age
    // does not exceed the lifetime.
    Make(0.01f, 0, 4);
    m_Trail.UpdateVertBuffer(0.02f);
    ASSERT_EQ(m_Trail.GetPointCount(), 1u);
    EXPECT_EQ(m_Trail.GetVertexBuffer()->GetColor(m_Trail.GetIndices()[0]), Packed(kEnd3));
    EXPECT_EQ(m_Trail.GetVertexBuffer()->GetColor(m_Trail.GetIndices()[1]), Packed(kEnd1));
}

TEST_F(Trail, DrawsOneStripOfTwoVerticesASampleAndPutsTheStatesBack)
{
    Make(0.01f, 10, 4);
    const CCullState cull = *m_pPainter->GetCullState();
    const CDepthState depth = *m_pPainter->GetDepthState();
    const CAlphaState alpha = *m_pPainter->GetAlphaState();
    for (int samples = 1; samples <= 2; ++samples) {
        m_Trail.UpdateVertBuffer(0.02f);
        m_pPainter->ClearCalls();
        m_Trail.Render();
        // The states are put back in the reverse of the order they were set; the index count is 2,
        // then 4.
        const std::vector<std::string> expected = {
            "SetMatrix 2 -> 1",
            "SetCullState force=0 -> 1",
            "SetAlphaState force=0 -> 1",
            "SetDepthState force=0 -> 1",
            "DrawIndexedArray 6 " + std::to_string(2 * samples) + " -> 1",
            "SetDepthState force=0 -> 1",
            "SetAlphaState force=0 -> 1",
            "SetCullState force=0 -> 1",
        };
        EXPECT_EQ(m_pPainter->GetCalls(), expected);
    }
    EXPECT_EQ(*m_pPainter->GetCullState(), cull);
    EXPECT_EQ(*m_pPainter->GetDepthState(), depth);
    EXPECT_EQ(*m_pPainter->GetAlphaState(), alpha);
}

TEST_F(Trail, HoldsItsPointsWithinSixteenBitVertexIndices)
{
    Make(0.01f, 10, 40000);
    // 40000 samples would need 80000 vertices. A 16-bit index reaches 65536, enough for 32768
    // samples of two.
    EXPECT_EQ(m_Trail.GetMaxPoints(), CTrailEffect::kMaxPoints);
    EXPECT_EQ(m_Trail.GetVertexBuffer()->GetNumVertices(), 65536u);
}

TEST_F(Trail, ZeroPointsOrNoRendererTakeNoSample)
{
    Make(0.01f, 10, 0);
    m_Trail.UpdateVertBuffer(0.02f);
    EXPECT_EQ(m_Trail.GetPointCount(), 0u);
    m_pPainter->ClearCalls();
    m_Trail.Render();
    EXPECT_TRUE(m_pPainter->CallsStartingWith("DrawIndexedArray").empty());

    // Only the renderer goes here; the factory singleton stays for TearDown to close.
    m_pPainter->Destroy();
    CRendererFactory::GetInstance()->Destroy();
    m_pPainter = nullptr;
    Make(0.01f, 10, 8);
    EXPECT_EQ(m_Trail.GetMaxPoints(), 0u);
    m_Trail.UpdateVertBuffer(0.02f);
    m_Trail.Render();
    EXPECT_EQ(m_Trail.GetPointCount(), 0u);
    // A trail that cannot sample still runs its active time, and 0.1 of 10 does not finish it.
    EXPECT_TRUE(m_Trail.IsActive());
    EXPECT_TRUE(m_Trail.Update(0.1f));
}

}  // namespace
