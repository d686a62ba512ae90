// The trail and light nodes: who owns a trail, what the render functions draw and
// which states they put back.

#include "CRecordingPainter.h"
#include "CRendererFactory.h"
#include "TestRenderer.h"
#include "CSceneTrail.h"
#include "CTimer.h"
#include "CTrailEffect.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Checks the trail node from outside, by the painter's call list, the trail's point count and
// whether deleting throws. The hilt and tip frames belong to the fixture and outlive the trails
// that the test bodies make on them. A trail is either a stack object lent to a node or one from
// NewTrail that a node takes over, and the flag of CreateTrail tells the two apart.
class SceneNodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPainter = OpenRecordingPainter<CRecordingPainter>(64, 64);
        ASSERT_NE(m_pPainter, nullptr);
    }
    void TearDown() override
    {
        CloseFactoryRenderer();
    }
    CTrailEffect* NewTrail()
    {
        CTrailEffect* trail = nullptr;
        // The node deletes an owned trail through the memory manager, so it has to be allocated
        // there.
        CMemManager::GetInstance()->AllocateObjectDirect(trail, 1);
        trail->Create(&m_Hilt, &m_Tip, tColorf{1, 1, 1, 1}, tColorf{}, tColorf{1, 1, 1, 1}, tColorf{}, 10, 0.001f, 10,
                      8);
        return trail;
    }
    CRecordingPainter* m_pPainter = nullptr;
    CSceneFrame m_Hilt, m_Tip;
};

TEST_F(SceneNodes, ATrailNodeStepsItsTrailByTheFrameTimeAndDrawsItUnlit)
{
    CSceneTrail node;
    CTrailEffect trail;
    trail.Create(&m_Hilt, &m_Tip, tColorf{1, 1, 1, 1}, tColorf{}, tColorf{1, 1, 1, 1}, tColorf{}, 10, 0.001f, 10, 8);
    node.CreateTrail(&trail, false);
    EXPECT_TRUE(node.IsType(SCENE_NODE_TRAIL | SCENE_NODE_RENDER));
    // Two timer updates around the sleep give a frame time of about 5 ms, past the 0.001 spawn
    // interval, so a single Render takes the first sample.
    CTimer::GetInstance()->UpdateTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CTimer::GetInstance()->UpdateTimer();
    ASSERT_GT(CTimer::GetInstance()->GetTimeSinceLast(), 0.001f);

    // Lighting starts enabled so that the node has something to turn off and put back.
    CLightingState lit = *m_pPainter->GetLightingState();
    lit.SetEnabled(true);
    m_pPainter->SetLightingState(lit, false);
    m_pPainter->ClearCalls();
    node.Render();
    EXPECT_EQ(trail.GetPointCount(), 1u);
    const auto& calls = m_pPainter->GetCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "SetLightingState force=0 -> 1");
    EXPECT_EQ(calls.back(), "SetLightingState force=0 -> 1");
    EXPECT_EQ(m_pPainter->CallsStartingWith("DrawIndexedArray 6 2").size(), 1u);
    EXPECT_EQ(*m_pPainter->GetLightingState(), lit);
}

TEST_F(SceneNodes, ATrailNodeDeletesOnlyATrailItOwns)
{
    // Deleting the trail on the stack would throw: the memory manager does not know it.
    CTrailEffect kept;
    EXPECT_NO_THROW({
        CSceneTrail node;
        node.CreateTrail(NewTrail(), true);
        node.CreateTrail(NewTrail(), true);  // the first is deleted here
        node.CreateTrail(&kept, false);      // and the second here
    });
    {
        // The block above ends on a lent trail; this node ends owning one, so its destructor must
        // delete it.
        CSceneTrail node;
        node.CreateTrail(NewTrail(), true);
    }  // LeakSanitizer holds the rest to account
}

TEST_F(SceneNodes, ATrailNodeWithoutATrailOrRendererDrawsNothing)
{
    CSceneTrail node;
    m_pPainter->ClearCalls();
    node.Render();
    // Not even the lighting calls may appear.
    EXPECT_TRUE(m_pPainter->GetCalls().empty());
}

}  // namespace
