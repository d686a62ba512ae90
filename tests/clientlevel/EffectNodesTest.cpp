// Emitters and trails of a client level: timed and untimed emitters, the colour and
// scale options, and nodes that outlive the parent frame they hang on.

#include "CClientEffectNodes.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "CSceneEmitter.h"
#include "CSceneManager.h"
#include "CSceneTrail.h"
#include "CTrailEffect.h"
#include "Matrix.h"
#include "Random.h"
#include "core/MemManager.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Spawns emitters and trails through CClientEffectNodes into a bare scene and steps them by hand;
// no frame is drawn, yet the particle factory needs a renderer for its setup. Spawn records each
// emitter in m_Made, and a test must call DeleteMade before it ends, because TearDown only
// destroys the scene and the shared services. Where results of two emitters are compared, the
// random generator is seeded again before each spawn.
class EffectNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(64, 64);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(m_pRenderer));
        m_Scene.Create();
        MatrixIdentity(m_Identity);
    }
    void TearDown() override
    {
        m_Scene.Destroy();
        CParticleFactory::GetInstance()->DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }
    // A negative time makes an untimed emitter, and without a parent the node goes under the scene
    // root. The caller may read the returned node until DeleteMade frees it.
    CSceneEmitter* Spawn(float time, float scale, const tColorf* a = nullptr, const tColorf* b = nullptr,
                         CSceneFrame* parent = nullptr)
    {
        CSceneEmitter* node =
            CClientEffectNodes::SpawnEmitter(m_Scene, "entrance.eft", m_Identity, time, scale, a, b, parent);
        m_Made.push_back(node);
        return node;
    }
    // The particle colours after a second of updates from one seed.
    static std::vector<float> Colours(CSceneEmitter* node)
    {
        // Seed the generator before spawning, not just before this call, so that numbers drawn
        // during the spawn repeat too. Dead particles are skipped, so their stale colours don't
        // enter the comparison.
        CParticleEmitter* emitter = node->GetEmitter();
        for (int i = 0; i < 30; ++i)
            emitter->Update(1.0f / 30.0f);
        std::vector<float> colours;
        for (const tParticle* p : emitter->GetParticles()) {
            if (p->alive) {
                colours.push_back(p->color.r);
                colours.push_back(p->color.g);
                colours.push_back(p->color.b);
            }
        }
        return colours;
    }
    void DeleteMade()
    {
        for (CSceneEmitter* node : m_Made)
            CMemManager::GetInstance()->DeleteObject(node);
        m_Made.clear();
    }

    IPainter* m_pRenderer = nullptr;
    CSceneManager m_Scene;
    tMatrix4x4 m_Identity;
    std::vector<CSceneEmitter*> m_Made;
};

// Both emitters get the same steps, Update before UpdateTimer, so the timer check sees the
// particles as they are after the step. UpdateTimer returns false once an emitter is finished.
TEST_F(EffectNodesTest, AnUntimedEmitterIsNeverFinishedAndATimedOneOnlyWhenItsLastParticleDied)
{
    CSceneEmitter* untimed = Spawn(-1.0f, 1.0f);
    CSceneEmitter* timed = Spawn(0.1f, 1.0f);
    EXPECT_EQ(untimed->GetDrawSet(), 7);
    EXPECT_FALSE(untimed->GetAutoPrune());
    EXPECT_EQ(untimed->GetParent(), m_Scene.GetSceneRoot());
    bool stillLiveAfterItsTime = false;
    bool timedFinished = false;
    // 600 frames of 1/30 s are 20 seconds, a bound that keeps the test from hanging if the timed
    // emitter never finishes.
    for (int frame = 0; frame < 600 && !timedFinished; ++frame) {
        const float dt = 1.0f / 30.0f;
        untimed->GetEmitter()->Update(dt);
        timed->GetEmitter()->Update(dt);
        ASSERT_TRUE(untimed->GetEmitter()->UpdateTimer(dt));
        timedFinished = !timed->GetEmitter()->UpdateTimer(dt);
        // Past its 0.1 s, for example at frame 6 (0.2 s), the emitter must still count as running
        // while released particles remain.
        if (frame * dt > 0.1f && !timedFinished && timed->GetEmitter()->GetReleasedTotal() > 0)
            stillLiveAfterItsTime = true;
        if (timedFinished) {
            EXPECT_EQ(timed->GetEmitter()->GetReleasedTotal(), 0u);
        }
    }
    EXPECT_TRUE(timedFinished);
    EXPECT_TRUE(stillLiveAfterItsTime);
    DeleteMade();
}

// Three runs from one seed differ only in the colours passed. Comparing with B alone matters as
// well: if both colours were ignored, all three runs would match and the last check would fail.
TEST_F(EffectNodesTest, ColourAWinsOverColourB)
{
    const tColorf a{1.0f, 0.0f, 0.0f, 1.0f};
    const tColorf b{0.0f, 0.0f, 1.0f, 1.0f};
    PYX::Srand(5);
    const std::vector<float> both = Colours(Spawn(-1.0f, 1.0f, &a, &b));
    DeleteMade();
    PYX::Srand(5);
    const std::vector<float> onlyA = Colours(Spawn(-1.0f, 1.0f, &a, nullptr));
    DeleteMade();
    PYX::Srand(5);
    const std::vector<float> onlyB = Colours(Spawn(-1.0f, 1.0f, nullptr, &b));
    DeleteMade();
    // Two empty lists are equal, so without live particles the comparison would prove nothing.
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(both, onlyA);
    EXPECT_NE(both, onlyB);
}

TEST_F(EffectNodesTest, AScaleAboveOneReplacesTheEffectsOwnAndOneOrLessKeepsIt)
{
    // Dividing by the emitter's current size leaves just the scale factor. The single update runs
    // before the sizes are read, and the result is taken before DeleteMade frees the node.
    auto size = [this](float scale) {
        PYX::Srand(9);
        CSceneEmitter* node = Spawn(-1.0f, scale);
        node->GetEmitter()->Update(0.1f);
        const float result = node->GetEmitter()->GetPointSpriteState().GetCurrSize() /
                             node->GetEmitter()->GetCurrentSize();
        DeleteMade();
        return result;
    };
    EXPECT_FLOAT_EQ(size(2.5f), 2.5f);
    EXPECT_FLOAT_EQ(size(1.0f), 1.0f);
    // 0.5 doesn't shrink the effect: it yields the same factor as 1.0, the effect's own.
    EXPECT_FLOAT_EQ(size(0.5f), 1.0f);
}

// Deleting the parent must detach its children, not delete them: both are still read afterwards
// and their parent is then null.
TEST_F(EffectNodesTest, EmittersAndTrailsOutliveTheParentFrameTheyHangOn)
{
    CSceneFrame* parent = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(parent, 1);
    CSceneEmitter* emitter = Spawn(-1.0f, 1.0f, nullptr, nullptr, parent);
    const tColorf white{1, 1, 1, 1};
    CSceneTrail* trail =
        CClientEffectNodes::SpawnTrail(m_Scene, parent, parent, white, white, white, white, 1.0f, 0.1f, 0.5f, 8, parent);
    EXPECT_EQ(emitter->GetParent(), parent);
    EXPECT_EQ(trail->GetDrawSet(), 6);
    ASSERT_NE(trail->GetTrail(), nullptr);
    CMemManager::GetInstance()->DeleteObject(parent);
    EXPECT_EQ(emitter->GetParent(), nullptr);
    EXPECT_EQ(trail->GetParent(), nullptr);
    // The trail didn't come from Spawn, so it isn't in m_Made and has to be deleted separately.
    CMemManager::GetInstance()->DeleteObject(trail);
    DeleteMade();
}

}  // namespace
