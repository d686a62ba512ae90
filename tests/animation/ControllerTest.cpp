/*
 * Plays hand-made animations on an instance of a real nine-joint model and checks the matrices
 * that the controller writes to the joints. A test calls Create with the instance and a number of
 * channels, loads a set, starts animations with Play, and moves time on with Update, which
 * advances the channels and then poses the joints. The animations mostly move a joint along x in a
 * straight line, so one number read back from its matrix shows which animation contributed and by
 * how much.
 */
#include "AnimationTestSupport.h"
#include "CModelAnimationController.h"
#include "CModelInstance.h"
#include "CSceneFrame.h"
#include "IModel.h"
#include "Math3D.h"

#include <cmath>
#include <memory>

namespace {

typedef CModelAnimationController::tModelAnimationChannel tChannel;
typedef CModelAnimation::tModelAnimationKey tPose;

// A set filled by the test itself.
class CTestSet : public IModelAnimationSet {
public:
    // These sets are fixture members or locals and do not pass through tSetDeleter, so the
    // destructor has to call Destroy itself.
    ~CTestSet() override { Destroy(); }
    bool Create(const char*) override { return true; }
    // An animation of the given joints, each moved along x from 'from' at time 0 to
    // 'to' at the duration.
    CModelAnimation* Add(const char* name, float duration, std::vector<unsigned> joints, float from, float to,
                         unsigned jointCount = 9)
    {
        CModelAnimation* animation = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(animation, 1);
        // The animation is created with its joint count before tracks are added to it, since a
        // track is filed under a joint index. Callers may add more tracks through the returned
        // pointer, but do not delete it.
        animation->Create(name, jointCount, duration);
        for (unsigned joint : joints) {
            const CModelAnimation::tKey keys[] = {{0.0f, Pose(from)}, {duration, Pose(to)}};
            animation->CreateJointAnimation(joint, 2, keys);
        }
        AddAnimation(animation);
        return animation;
    }
};

// The sample creature's model with an instance of its joints (no meshes).
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pModel = IModel::GetModel(kWolf);
        ASSERT_NE(m_pModel, nullptr);
        ASSERT_TRUE(m_pModel->Create(kWolf));
        // Nine is also the default joint count in CTestSet::Add, so those animations cover the
        // whole model.
        ASSERT_EQ(m_pModel->GetNumFrames(), 9u);
        m_pInstance = m_pModel->CreateInstance(nullptr, nullptr, 0, true);
        ASSERT_NE(m_pInstance, nullptr);
    }
    // Runs even when an ASSERT in SetUp has failed, so either pointer can still be null. The
    // instance goes before the model it was made from.
    void TearDown() override
    {
        CMemManager* memory = CMemManager::GetInstance();
        if (m_pInstance) {
            m_pInstance->Destroy();
            memory->DeleteObject(m_pInstance);
        }
        if (m_pModel) {
            m_pModel->Destroy();
            memory->DeleteObject(m_pModel);
        }
    }

    CSceneFrame* Joint(unsigned j) const { return static_cast<CSceneFrame*>(m_pInstance->GetJoints()[j]); }
    // Element 12 of the local matrix is the translation along x.
    float X(unsigned j) const { return Joint(j)->GetLocal()[12]; }

    static constexpr const char* kWolf = "Resources/Graphics/Models/Wolf.mdl.bin";
    IModel* m_pModel = nullptr;
    CModelInstance* m_pInstance = nullptr;
    // Declared before the controller, so it is destroyed after it: the controller holds pointers
    // to this set's animations.
    CTestSet m_Set;
    CModelAnimationController m_Controller;
};

// Play mode 2 means stopped. The loaded animation would put joint 1 at 5 or more, so an unchanged
// matrix shows that Update leaves the joints alone when no channel is playing.
TEST_F(ControllerTest, CreateNeedsAnInstanceAndChannelsAndStartsStopped)
{
    EXPECT_FALSE(m_Controller.Create(nullptr, 2));
    EXPECT_FALSE(m_Controller.Create(m_pInstance, 0));
    EXPECT_EQ(m_Controller.GetNumChannels(), 0u);
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 2));
    for (unsigned i = 0; i < 2; ++i) {
        const tChannel& c = m_Controller.GetChannel(i);
        EXPECT_EQ(c.m_nPlayMode, 2u);
        EXPECT_EQ(c.m_pAnimation, nullptr);
        EXPECT_EQ(c.m_fSpeed, 1.0f);
        EXPECT_EQ(c.m_fWeight, 1.0f);
    }
    m_Set.Add("Idle", 1.0f, {0, 1, 2}, 5.0f, 6.0f);
    m_Controller.LoadAnimationSet(&m_Set);
    const tMatrix4x4 before = Joint(1)->GetLocal();
    m_Controller.Update(0.5f);
    EXPECT_EQ(std::memcmp(before.m, Joint(1)->GetLocal().m, sizeof before.m), 0);
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 3));  // a second Create replaces the channels
    EXPECT_EQ(m_Controller.GetNumChannels(), 3u);
}

// Channel 0 is first set going from 0.25, which gives the refused calls a state they could spoil.
// They fail on an unknown name, a null name and channel 2 of two.
TEST_F(ControllerTest, RefusedCallsChangeNothing)
{
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 2));
    m_Set.Add("Idle", 1.0f, {1}, 0.0f, 1.0f);
    EXPECT_FALSE(m_Controller.LoadAnimationSet(nullptr));
    ASSERT_TRUE(m_Controller.LoadAnimationSet(&m_Set));
    EXPECT_TRUE(m_Controller.HasAnimation("iDLE"));
    EXPECT_FALSE(m_Controller.HasAnimation("Walk"));
    EXPECT_FALSE(m_Controller.HasAnimation(nullptr));
    ASSERT_TRUE(m_Controller.Play("Idle", 1, 0.25f, 0.0f, 0));
    // Asks for a crossfade as well, so a Play that set up the fade before looking for the name
    // would show in the length or the previous animation.
    EXPECT_FALSE(m_Controller.Play("Walk", 0, 0.0f, 0.5f, 0));
    EXPECT_FALSE(m_Controller.Play(nullptr, 0, 0.0f, 0.0f, 0));
    EXPECT_FALSE(m_Controller.Play("Idle", 0, 0.0f, 0.0f, 2));
    EXPECT_FALSE(m_Controller.SetupChannel(2, 3.0f, 0.5f, 1.0f, 1));
    EXPECT_FALSE(m_Controller.Stop(2));
    const tChannel& c = m_Controller.GetChannel(0);
    EXPECT_EQ(c.m_nPlayMode, 1u);
    EXPECT_EQ(c.m_fTime, 0.25f);
    EXPECT_EQ(c.m_fCrossfadeLength, 0.0f);
    EXPECT_EQ(c.m_pPreviousAnimation, nullptr);
    EXPECT_EQ(m_Controller.GetChannel(1).m_fSpeed, 1.0f);
    m_Controller.Play("Idle", 0, 0.0f, 0.0f, 1);
    EXPECT_TRUE(m_Controller.Stop(CModelAnimationController::ALL_CHANNELS));
    EXPECT_EQ(m_Controller.GetChannel(0).m_nPlayMode, 2u);
    EXPECT_EQ(m_Controller.GetChannel(1).m_nPlayMode, 2u);
}

// Mode 1 loops; 0 and the unknown 7 play once. From 0.9 a step of 0.2 gives 1.1, which a loop
// wraps to 0.1, while a single play keeps 1.1 and stops. Backwards from 0.1 the time is -0.1,
// which wraps to 0.9. Speed 2 doubles the step: 0.2 becomes 0.6.
TEST_F(ControllerTest, ChannelsLoopOrStopAtEitherEnd)
{
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 1));
    m_Set.Add("Walk", 1.0f, {1}, 0.0f, 1.0f);
    m_Controller.LoadAnimationSet(&m_Set);
    struct {
        unsigned mode;
        float speed;
        float start;
        float time;  // after 0.2 s
        unsigned modeAfter;
    } const cases[] = {
        {1, 1.0f, 0.9f, 0.1f, 1}, {0, 1.0f, 0.9f, 1.1f, 2}, {1, -1.0f, 0.1f, 0.9f, 1},
        {0, -1.0f, 0.1f, -0.1f, 2}, {7, 1.0f, 0.9f, 1.1f, 2}, {1, 2.0f, 0.2f, 0.6f, 1},
    };
    for (const auto& c : cases) {
        m_Controller.SetupChannel(0, c.speed, 1.0f, 0.0f, 0);
        m_Controller.Play("Walk", c.mode, c.start, 0.0f, 0);
        m_Controller.Update(0.2f);
        EXPECT_NEAR(m_Controller.GetChannel(0).m_fTime, c.time, 1e-5f) << c.mode << " " << c.speed;
        EXPECT_EQ(m_Controller.GetChannel(0).m_nPlayMode, c.modeAfter) << c.mode << " " << c.speed;
    }
}

// At 0.75 of a move from 0 to 4 the joint stands at 3. The next step goes past the end, so the
// joint stays at 3 and never reaches the final key's 4.
TEST_F(ControllerTest, PlayOnceLeavesItsLastPoseOnTheJoints)
{
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 1));
    m_Set.Add("Death", 1.0f, {1}, 0.0f, 4.0f);
    m_Controller.LoadAnimationSet(&m_Set);
    m_Controller.Play("Death", 0, 0.0f, 0.0f, 0);
    m_Controller.Update(0.75f);
    EXPECT_FLOAT_EQ(X(1), 3.0f);
    m_Controller.Update(0.5f);  // passes the end: stopped before the pose pass
    EXPECT_EQ(m_Controller.GetChannel(0).m_nPlayMode, 2u);
    EXPECT_FLOAT_EQ(X(1), 3.0f);
}

// Joint 2 is moved by both channels: 0 plus half of the way to 8 is 4. Weight says how far a later
// channel pulls a joint from the pose it already has, so joint 3, with no earlier pose, takes 8 in
// full.
TEST_F(ControllerTest, LaterChannelsBlendInByWeightAndOnlyMovedJointsChange)
{
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 2));
    m_Set.Add("Idle", 1.0f, {1, 2}, 0.0f, 0.0f);
    m_Set.Add("Wave", 1.0f, {2, 3}, 8.0f, 8.0f);
    m_Controller.LoadAnimationSet(&m_Set);
    const float untouched = X(4);
    m_Controller.Play("Idle", 1, 0.0f, 0.0f, 0);
    m_Controller.SetupChannel(1, 1.0f, 0.5f, 0.0f, 0);
    m_Controller.Play("Wave", 1, 0.0f, 0.0f, 1);
    m_Controller.Update(0.1f);
    EXPECT_FLOAT_EQ(X(1), 0.0f);
    EXPECT_FLOAT_EQ(X(2), 4.0f);  // both: halfway
    EXPECT_FLOAT_EQ(X(3), 8.0f);  // only the wave: in full, whatever its weight
    EXPECT_EQ(X(4), untouched);
}

// Idle holds the joint at 0, so its x is 8 times the weight of the second channel. Fading in over
// a second gives 2 after 0.25 and 6 after 0.75.
TEST_F(ControllerTest, FadesScaleALaterChannelsWeightOverTheFadeLength)
{
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 2));
    m_Set.Add("Idle", 10.0f, {1}, 0.0f, 0.0f);
    m_Set.Add("Wave", 2.0f, {1}, 8.0f, 8.0f);
    m_Controller.LoadAnimationSet(&m_Set);
    m_Controller.Play("Idle", 1, 0.0f, 0.0f, 0);
    m_Controller.SetupChannel(1, 1.0f, 1.0f, 1.0f, CModelAnimationController::CHANNEL_FADE_IN |
                                                          CModelAnimationController::CHANNEL_FADE_OUT);
    m_Controller.Play("Wave", 0, 0.0f, 0.0f, 1);
    struct {
        float dt;
        float x;
        unsigned state;
    } const steps[] = {
        {0.25f, 2.0f, 1}, {0.5f, 6.0f, 1}, {0.5f, 8.0f, 0},  // fading in, then in full
        {0.5f, 8.0f, 2},                                     // under a second left: starts fading out
        {0.25f, 6.0f, 2},
    };
    for (const auto& step : steps) {
        m_Controller.Update(step.dt);
        EXPECT_NEAR(X(1), step.x, 1e-4f) << m_Controller.GetChannel(1).m_fTime;
        EXPECT_EQ(m_Controller.GetChannel(1).m_nFadeState, step.state) << m_Controller.GetChannel(1).m_fTime;
    }
}

// Idle is held at 0.5, where x is 2. Had it gone on playing during the fade, the first step would
// give 4.3 instead of 4.
TEST_F(ControllerTest, CrossfadeBlendsFromThePreviousAnimationHeldWhereItWas)
{
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 1));
    m_Set.Add("Idle", 1.0f, {1}, 0.0f, 4.0f);
    m_Set.Add("Walk", 1.0f, {1}, 10.0f, 10.0f);
    m_Controller.LoadAnimationSet(&m_Set);
    m_Controller.Play("Idle", 1, 0.0f, 0.0f, 0);
    m_Controller.Update(0.5f);
    ASSERT_FLOAT_EQ(X(1), 2.0f);
    m_Controller.Play("Walk", 1, 0.0f, 0.4f, 0);
    EXPECT_EQ(m_Controller.GetChannel(0).m_fPreviousTime, 0.5f);
    m_Controller.Update(0.1f);  // a quarter of the way: 2 + (10 - 2) / 4
    EXPECT_NEAR(X(1), 4.0f, 1e-4f);
    // Three quarters of the way: 2 + 8 * 0.75.
    m_Controller.Update(0.2f);
    EXPECT_NEAR(X(1), 8.0f, 1e-4f);
    m_Controller.Update(0.2f);  // the timer is spent: the new animation alone
    EXPECT_EQ(m_Controller.GetChannel(0).m_fCrossfadeTimer, 0.0f);
    EXPECT_FLOAT_EQ(X(1), 10.0f);
}

// The translation comes last and is not scaled: the joint must stand at 1,2,3 and not at 2,4,6.
// The one key is enough for a pose, and an Update of zero seconds still writes it.
TEST_F(ControllerTest, JointMatrixIsScaleThenRotationThenTranslation)
{
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 1));
    CModelAnimation* animation = m_Set.Add("Pose", 1.0f, {}, 0.0f, 0.0f);
    CModelAnimation::tKey key{0.0f, Pose(1.0f, 2.0f, 3.0f)};
    key.value.scale = tVector3{2.0f, 2.0f, 2.0f};
    QuaternionRotationAxis(key.value.rotation, tVector3{0.0f, 1.0f, 0.0f}, 1.0f);
    animation->CreateJointAnimation(5, 1, &key);
    m_Controller.LoadAnimationSet(&m_Set);
    m_Controller.Play("Pose", 1, 0.0f, 0.0f, 0);
    m_Controller.Update(0.0f);
    tMatrix4x4 s, r, t, expected;
    MatrixScale(s, 2.0f, 2.0f, 2.0f);
    GetMatrixFromQuaternion(r, key.value.rotation);
    MatrixTranslate(t, 1.0f, 2.0f, 3.0f);
    // The first factor is applied first, so the product reads from left to right in the order
    // named by the test.
    MatrixMultiply(expected, s, r);
    MatrixMultiply(expected, expected, t);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(Joint(5)->GetLocal()[i], expected[i]) << i;
    EXPECT_TRUE(Joint(5)->GetDirty());
}

// Joint 1 has a track without keys in Empty and lies past the single joint of Short, so neither
// channel may touch it. Joint 0 gets its pose from Short alone.
TEST_F(ControllerTest, TracksWithoutKeysAndJointsPastTheAnimationGiveNoPose)
{
    ASSERT_TRUE(m_Controller.Create(m_pInstance, 2));
    CModelAnimation* empty = m_Set.Add("Empty", 1.0f, {}, 0.0f, 0.0f, 3);
    empty->CreateJointAnimation(1, 0, nullptr);
    m_Set.Add("Short", 1.0f, {0}, 7.0f, 7.0f, 1);
    m_Controller.LoadAnimationSet(&m_Set);
    const float before = X(1);
    m_Controller.Play("Empty", 1, 0.0f, 0.0f, 0);
    m_Controller.Play("Short", 1, 0.0f, 0.0f, 1);
    m_Controller.Update(0.1f);
    EXPECT_EQ(X(1), before);
    EXPECT_FLOAT_EQ(X(0), 7.0f);
}

// Idle and IDLE are the same name, and the set loaded last wins. The map's key must move to the
// new animation's own name too, which the last check compares by address.
TEST_F(ControllerTest, LaterSetTakesANameBothHold)
{
    CTestSet second;
    m_Set.Add("Idle", 1.0f, {1}, 0.0f, 0.0f);
    const CModelAnimation* idle = second.Add("IDLE", 2.0f, {1}, 0.0f, 0.0f);
    ASSERT_TRUE(m_Controller.LoadAnimationSet(&m_Set));
    ASSERT_TRUE(m_Controller.LoadAnimationSet(&second));
    ASSERT_EQ(m_Controller.GetAnimations().size(), 1u);
    const auto& entry = *m_Controller.GetAnimations().begin();
    EXPECT_EQ(entry.second, idle);
    EXPECT_EQ(entry.first, idle->GetName());
}

}  // namespace
