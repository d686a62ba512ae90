/*
 * Steps emitters by hand against a recording painter and checks how they borrow particles from the
 * shared pool, release, age, colour and kill them. An effect goes in through SetEmitter, which
 * takes particles from the pool; Play starts the emission, Update advances it, and Destroy gives
 * the particles back. The pool, the random sequence and the one-shot kill counter are shared by
 * the whole process, so the fixture sets up the pool and seeds the sequence before a test and
 * deletes the pool afterwards.
 */
#include "CEffectSetting.h"
#include "CParticleEmitter.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "IVertexBuffer.h"

#include "CRecordingPainter.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Clear zeroes what is not set here, so the particles have no velocity or acceleration and stay
// where they appear. Equal life bounds fix the life at one second whatever the random draw.
CEffectSetting Effect(uint32_t maxParticles, int32_t rate)
{
    CEffectSetting effect;
    effect.Clear();
    effect.m_nMaxParticles = maxParticles;
    effect.m_nEmissionRate = rate;
    effect.m_fLifeMin = effect.m_fLifeMax = 1.0f;
    effect.m_fBeginSize = 10.0f;
    effect.m_fEndSize = 20.0f;
    effect.m_BeginColor = tColorf{1, 0.5f, 0, 1};
    effect.m_EndColor = tColorf{0, 0.5f, 1, 0};
    return effect;
}

class ParticleEmitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(&m_Painter));
        PYX::Srand(1);
    }
    void TearDown() override
    {
        CParticleFactory::GetInstance()->DeleteInstance();
        CResourceManager::KillInstance();
    }

    // Counts the active flags directly, as an independent check on the emitter's own
    // GetReleasedTotal.
    uint32_t Released(const CParticleEmitter& emitter) const
    {
        uint32_t n = 0;
        for (const tParticle* p : emitter.GetParticles())
            n += p->active ? 1 : 0;
        return n;
    }

    CRecordingPainter m_Painter;
};

TEST(ParticleRandom, DrawsFromTheProcessSequenceWithBothEndsReachable)
{
    EXPECT_FLOAT_EQ(getRandomMinMax(2.0f, 2.0f), 2.0f);
    PYX::Srand(1);
    // The first draw after seeding with 1 is 41. The factor is 1/32767, so the largest draw,
    // 32767, lands on the upper bound itself.
    EXPECT_FLOAT_EQ(getRandomMinMax(0.0f, 1.0f), 41.0f * 3.0518509e-5f);
    EXPECT_FLOAT_EQ(32767.0f * 3.0518509e-5f, 1.0f);
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(Vect3Length(getRandomVector()), 1.0f, 1e-5f);
}

TEST_F(ParticleEmitterTest, ReleasesTheCeilingOfRateTimesStepTimesCount)
{
    const CEffectSetting effect = Effect(100, 2);
    CParticleEmitter emitter;
    emitter.SetEmitter(&effect);
    EXPECT_EQ(emitter.GetParticleCount(), 100u);
    EXPECT_EQ(CParticleFactory::GetInstance()->GetUnused(), 49900u);
    EXPECT_EQ(emitter.GetIndexBuffer()->GetNumIndices(), 100u);
    emitter.Play();
    // Rate 2 times 0.016 times 100 particles is 3.2, rounded up to 4.
    EXPECT_TRUE(emitter.Update(0.016f));
    EXPECT_EQ(emitter.GetReleasedTotal(), 4u);
    EXPECT_EQ(Released(emitter), 4u);
    emitter.Destroy();
    EXPECT_EQ(CParticleFactory::GetInstance()->GetUnused(), 50000u);
}

// Effects look the same run after run only if every particle takes its draws from
// the one sequence in a fixed order: spawn w then u, life, velocity z, y, x.
TEST_F(ParticleEmitterTest, ReleaseAndKillDrawInTheirFixedOrder)
{
    CEffectSetting effect = Effect(1, 1);
    effect.m_bRandomSpawnArea = true;
    effect.m_fSpawnHalfSize = 1.0f;
    effect.m_fLifeMin = 1.0f;
    effect.m_fLifeMax = 3.0f;
    effect.m_vVelocityMax = tVector3{1.0f, 2.0f, 4.0f};
    CParticleEmitter emitter;
    emitter.SetEmitter(&effect);
    emitter.SetLifeScale(2.0f);
    emitter.Play();
    // Replays the sequence from the same seed, skips the draws made before the release and works
    // out each value from the next six. The life, for instance, lies between 1 and 3 and is
    // doubled by the life scale to 2 to 6. The replay moves the generator on, so the test has to
    // seed again before the next update it checks.
    const auto expectReleasedFrom = [&](int drawsBefore) {
        float r[6];
        PYX::Srand(5);
        for (int i = 0; i < drawsBefore; ++i)
            PYX::Rand();
        for (float& value : r)
            value = static_cast<float>(PYX::Rand()) * 3.0518509e-5f;
        const tParticle* p = emitter.GetParticles()[0];
        ASSERT_TRUE(p->active);
        EXPECT_FLOAT_EQ(p->position.z, -1.0f + r[0] * 2.0f);
        EXPECT_FLOAT_EQ(p->position.x, -1.0f + r[1] * 2.0f);
        EXPECT_FLOAT_EQ(p->life, (1.0f + r[2] * 2.0f) * 2.0f);
        EXPECT_FLOAT_EQ(p->velocity.z, r[3] * 4.0f);
        EXPECT_FLOAT_EQ(p->velocity.y, r[4] * 2.0f);
        EXPECT_FLOAT_EQ(p->velocity.x, r[5] * 1.0f);
    };
    PYX::Srand(5);
    emitter.Update(0.5f);
    expectReleasedFrom(0);
    // Ten seconds outlast the longest life of 6, but this step only ages the particle; the kill
    // comes in the next update.
    emitter.Update(10.0f);
    // The kill draws a life and a velocity (four values) before the same update
    // releases the particle again.
    PYX::Srand(5);
    emitter.Update(10.0f);
    expectReleasedFrom(4);
    emitter.Destroy();
}

TEST_F(ParticleEmitterTest, PlayOnAPlayingEmitterRestartsIt)
{
    const CEffectSetting effect = Effect(50, 10);
    CParticleEmitter emitter;
    emitter.SetEmitter(&effect);
    emitter.Play();
    for (int i = 0; i < 5; ++i)
        emitter.Update(0.05f);
    EXPECT_GT(emitter.GetCurrentSize(), 10.0f);
    ASSERT_GT(emitter.GetReleasedTotal(), 0u);
    // A second Play starts over: the live particles go inactive and the size returns to 10 instead
    // of growing on towards 20.
    emitter.Play();
    EXPECT_TRUE(emitter.GetPlaying());
    EXPECT_EQ(emitter.GetReleasedTotal(), 0u);
    EXPECT_EQ(Released(emitter), 0u);
    EXPECT_FLOAT_EQ(emitter.GetCurrentSize(), 10.0f);
    emitter.Destroy();
}

TEST_F(ParticleEmitterTest, ShrinksByOnePercentOfTheDifferencePerUpdateUntilTheEndSize)
{
    CEffectSetting effect = Effect(10, 0);
    effect.m_fBeginSize = 10.0f;
    effect.m_fEndSize = 9.0f;
    CParticleEmitter emitter;
    emitter.SetEmitter(&effect);
    emitter.SetEmitterScale(2.0f);
    emitter.Play();
    emitter.Update(0.1f);
    // The step is (9 - 10) * 0.01 = -0.01, so 10 becomes 9.99. The emitter scale of 2 applies only
    // to the sprite size, which gives 19.98.
    EXPECT_FLOAT_EQ(emitter.GetCurrentSize(), 9.99f);
    EXPECT_FLOAT_EQ(emitter.GetPointSpriteState().GetCurrSize(), 19.98f);
    // The step stays constant: taking 1% of the remaining distance each time would still leave the
    // size near 9.13 after 201 updates. The last step may pass the end size by up to about its own
    // length, hence the 0.011 below.
    for (int i = 0; i < 200; ++i)
        emitter.Update(0.1f);
    EXPECT_LE(emitter.GetCurrentSize(), 9.0f);
    EXPECT_GT(emitter.GetCurrentSize(), 9.0f - 0.011f);
    emitter.Destroy();
}

TEST_F(ParticleEmitterTest, OneShotKillsOfAllEmittersShareOneCounter)
{
    // One particle released per update, each dead one update after its release.
    CEffectSetting effect = Effect(2, 1);
    effect.m_bOneShot = true;
    effect.m_fLifeMin = effect.m_fLifeMax = 0.05f;
    // The counter is static and outlives the emitters, so a value left by an earlier test would
    // shift the counts below.
    ASSERT_EQ(CParticleEmitter::GetKillCounter(), 0u);
    CParticleEmitter a, b;
    a.SetEmitter(&effect);
    b.SetEmitter(&effect);
    a.Play();
    b.Play();
    // The first update releases one particle, the second ages it past 0.05 and releases another,
    // and the third kills the first: one kill, still below A's count of 2.
    for (int i = 0; i < 3; ++i)
        a.Update(0.1f);
    EXPECT_EQ(CParticleEmitter::GetKillCounter(), 1u);
    for (int i = 0; i < 3; ++i)
        b.Update(0.1f);
    // B's first kill brought the shared counter to B's count: B ended, A plays on.
    EXPECT_FALSE(b.GetPlaying());
    EXPECT_TRUE(a.GetPlaying());
    EXPECT_EQ(CParticleEmitter::GetKillCounter(), 0u);
    a.Destroy();
    b.Destroy();
}

TEST_F(ParticleEmitterTest, ATimedEmitterStopsAndIsUnneededOnceItsParticlesDie)
{
    CEffectSetting effect = Effect(20, 5);
    effect.m_fLifeMin = effect.m_fLifeMax = 0.2f;
    CParticleEmitter emitter;
    emitter.SetEmitter(&effect);
    emitter.SetupTimer(0.5f);
    EXPECT_TRUE(emitter.GetTimed());
    emitter.Play();
    float t = 0.0f;
    // Five steps of 0.1 use up the timer's 0.5. A bound of 0.45 rather than 0.5 keeps float
    // rounding from adding a sixth step.
    for (; t < 0.45f; t += 0.1f) {
        emitter.Update(0.1f);
        EXPECT_TRUE(emitter.UpdateTimer(0.1f));
    }
    for (int i = 0; i < 3; ++i) {
        emitter.Update(0.1f);
        emitter.UpdateTimer(0.1f);
    }
    const uint32_t live = emitter.GetReleasedTotal();
    emitter.Update(0.1f);
    EXPECT_LE(emitter.GetReleasedTotal(), live);  // no new particles
    // Ten more steps make one second, five times the life of 0.2, so no particle is left and
    // UpdateTimer can report that the emitter is no longer needed.
    for (int i = 0; i < 10; ++i)
        emitter.Update(0.1f);
    EXPECT_EQ(emitter.GetReleasedTotal(), 0u);
    EXPECT_FALSE(emitter.UpdateTimer(0.1f));
    emitter.Destroy();
}

TEST_F(ParticleEmitterTest, ColoursInterpolateAndPackClamped)
{
    CEffectSetting effect = Effect(1, 1000);
    CParticleEmitter emitter;
    emitter.SetEmitterColorMin(tColorf{2, 2, 2, 1});
    emitter.SetEmitter(&effect);
    emitter.Play();
    emitter.Update(0.1f);
    const tParticle* p = emitter.GetParticles()[0];
    ASSERT_TRUE(p->active);
    IVertexBuffer* vertices = CParticleFactory::GetInstance()->GetVertBuffer();
    // Begin colour (1, 0.5, 0, 1) times (2, 2, 2, 1) is (2, 1, 0, 1): red clamps to 255.
    EXPECT_EQ(vertices->GetColor(p->vertexIndex), 0xFF00FFFFu);
    // The blend uses the age before the step: 0, then 0.5 of a life of 1.
    emitter.Update(0.5f);
    EXPECT_FLOAT_EQ(p->color.r, 2.0f);
    emitter.Update(0.1f);
    EXPECT_FLOAT_EQ(p->color.r, 1.0f);
    EXPECT_FLOAT_EQ(p->color.a, 0.5f);
    // The bytes from the top are alpha, blue, green and red, with fractions cut off: 0.5 * 255 =
    // 127.5 gives 0x7F and 0.75 * 255 = 191.25 gives 0xBF.
    EXPECT_EQ(vertices->GetColor(p->vertexIndex), 0x7F7FBFFFu);  // (1, 0.75, 0.5, 0.5)
    emitter.Destroy();
}

TEST_F(ParticleEmitterTest, ASmallerEffectGivesItsSurplusBackAndAWorldSpaceEffectStartsAtTheEmitter)
{
    CEffectSetting big = Effect(30, 1000);
    CEffectSetting small = Effect(10, 1000);
    small.m_bWorldSpace = true;
    CParticleEmitter emitter;
    emitter.SetEmitter(&big);
    EXPECT_EQ(CParticleFactory::GetInstance()->GetUnused(), 49970u);
    tMatrix4x4 world;
    MatrixTranslate(world, 5.0f, 1.0f, -2.0f);
    emitter.SetEmitterMatrix(world);
    emitter.Play();
    emitter.Update(0.1f);
    // The last particle is one of the 20 that the smaller effect gives back. The pool owns it, so
    // the pointer stays good after that.
    const tParticle* surplus = emitter.GetParticles().back();
    ASSERT_TRUE(surplus->active);
    IVertexBuffer* pool = CParticleFactory::GetInstance()->GetVertBuffer();
    ASSERT_NE(pool->GetColor(surplus->vertexIndex), 0u);
    emitter.SetEmitter(&small);
    // A particle given back is drawn by its next emitter at once: it shows nothing.
    EXPECT_EQ(pool->GetColor(surplus->vertexIndex), 0u);
    EXPECT_EQ(emitter.GetParticleCount(), 10u);
    EXPECT_EQ(emitter.GetIndexBuffer()->GetNumIndices(), 10u);
    EXPECT_EQ(CParticleFactory::GetInstance()->GetUnused(), 49990u);
    emitter.Play();
    emitter.Update(0.1f);
    const tParticle* p = emitter.GetParticles()[0];
    ASSERT_TRUE(p->active);
    EXPECT_NEAR(p->position.x, 5.0f, 0.2f);
    EXPECT_NEAR(p->position.z, -2.0f, 0.2f);
    emitter.Destroy();
    EXPECT_EQ(CParticleFactory::GetInstance()->GetUnused(), 50000u);
}

TEST_F(ParticleEmitterTest, AnExhaustedPoolLendsWhatIsLeftAndTooLargeEffectsAreRefused)
{
    CParticleFactory::GetInstance()->SetParticles(25);
    CEffectSetting effect = Effect(40, 1);
    CParticleEmitter emitter;
    emitter.SetEmitter(&effect);
    EXPECT_EQ(emitter.GetParticleCount(), 25u);
    emitter.Destroy();

    char dir[] = "/tmp/murkhaven-eft-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/huge.eft";
    // Zero bytes make both string lengths 0, so the particle count starts at byte 8, low byte
    // first: 0x1389 is 5001.
    std::vector<unsigned char> bytes(139, 0);
    bytes[8] = 0x89;  // max particles 5001
    bytes[9] = 0x13;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    CParticleEmitter huge;
    EXPECT_FALSE(huge.LoadEffect(path.c_str()));
    EXPECT_EQ(huge.GetParticleCount(), 0u);
    huge.Destroy();
    std::remove(path.c_str());
    rmdir(dir);
}

}  // namespace
