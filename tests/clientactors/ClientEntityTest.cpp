// The client actor and the client player body: the model under the node, the
// animation operations, the objectives and the animation each state plays.

#include "ClientActorSupport.h"
#include "CEnemySettings.h"
#include "CModelAnimation.h"
#include "CModelInstance.h"
#include "CSceneSpatialEntity.h"
#include "IClientObjective.h"
#include "Random.h"

#include <cmath>
#include <set>

namespace {

class ClientEntity : public CClientActorTest {
protected:
    // Reports the clip on channel 0. The pointer is null when no clip is set, hence the test
    // before GetName().
    static const char* Playing(CEntityClient& actor)
    {
        const CModelAnimation* animation = actor.GetAnimationController()->GetChannel(0).m_pAnimation;
        return animation != nullptr ? animation->GetName() : "";
    }
};

// Counts the progress calls it gets; completion and possibility are kept by the base class.
class CCountingObjective : public IClientObjective {
public:
    explicit CCountingObjective(uint16_t id) { SetObjectiveID(id); }
    void OnProgress() override { ++progress; }
    const char* GetStatusText() override { return ""; }
    int progress = 0;
};

TEST_F(ClientEntity, InitHangsTheModelOnTheNodeShiftedByTheOffsetAndPlaysIdle)
{
    const CEntitySettings* ooze = Enemy("Ooze.cfg");
    // With an offset of 0 the shift below would prove nothing, so the test needs a model with a
    // real one.
    ASSERT_NE(ooze->GetOffset().x, 0.0f);
    CEntityClient actor;
    CSceneSpatial* node = actor.Init(ooze, 12, 5.0f, 180.0f);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(actor.IsValid());
    EXPECT_EQ(node, actor.GetSpatialNode());
    EXPECT_EQ(actor.GetSpatialNode()->GetEntity(), &actor);
    ASSERT_NE(actor.GetModelInstance(), nullptr);
    ISceneNode* root = actor.GetModelInstance()->GetModelRoot();
    EXPECT_EQ(root->GetParent(), node);
    const tMatrix4x4& local = static_cast<CSceneFrame*>(root)->GetLocal();
    // Elements 12 to 14 hold the translation. The offset is subtracted in x and z, while y stays
    // 0.
    EXPECT_FLOAT_EQ(local[12], -ooze->GetOffset().x);
    EXPECT_FLOAT_EQ(local[13], 0.0f);
    EXPECT_FLOAT_EQ(local[14], -ooze->GetOffset().z);
    EXPECT_EQ(actor.GetAnimationController()->GetNumChannels(), 2u);
    EXPECT_STREQ(Playing(actor), "Idle");
    EXPECT_EQ(actor.GetAnimationController()->GetChannel(0).m_nPlayMode, CModelAnimationController::PLAY_LOOP);
    for (const char* name : {"Walk", "Attack", "Death", "Hurt"})
        EXPECT_TRUE(actor.GetAnimationController()->HasAnimation(name)) << name;
    EXPECT_EQ(actor.GetSkills().size(), ooze->GetSkills().size());
    EXPECT_FLOAT_EQ(actor.GetCurHealth(), ooze->GetMaxHealth());
    EXPECT_EQ(actor.GetCurMomentum(), 0);
    // The client actor takes no damage on its own: the call returns 0 and leaves the health at its
    // maximum.
    EXPECT_FLOAT_EQ(actor.ApplyDamage(50.0f, 0), 0.0f);
    EXPECT_FLOAT_EQ(actor.GetCurHealth(), ooze->GetMaxHealth());
    actor.Kill();
    EXPECT_EQ(actor.GetModelInstance(), nullptr);
    EXPECT_EQ(actor.GetSpatialNode(), nullptr);
    EXPECT_TRUE(actor.GetSkills().empty());
}

TEST_F(ClientEntity, AnUnknownAnimationNameChangesNothing)
{
    CEntityClient actor;
    ASSERT_NE(actor.Init(Class("Warrior.cfg"), 0, 5.0f, 180.0f), nullptr);
    actor.PlayAnimation("Walk", CModelAnimationController::PLAY_LOOP);
    actor.PlayAnimation("NoSuchAnimation", CModelAnimationController::PLAY_ONCE);
    actor.PlayAnimationWithBlending("NoSuchAnimation", 0, 0.0f, 0.25f, 0);
    actor.PlayAnimationFromRandomPoint("NoSuchAnimation", 0, 0.25f);
    // Attack exists, but Init sets up two channels, so channel 2 is out of range and the call is
    // dropped.
    actor.PlayAnimationWithBlending("Attack", 0, 0.0f, 0.25f, 2);  // no third channel
    EXPECT_STREQ(Playing(actor), "Walk");
    // The unknown name came with PLAY_ONCE; the loop mode still in place shows that a failed
    // lookup leaves the channel untouched.
    EXPECT_EQ(actor.GetAnimationController()->GetChannel(0).m_nPlayMode, CModelAnimationController::PLAY_LOOP);
}

TEST_F(ClientEntity, RandomStartsLieInTheFirstThreeSecondsInMillisecondSteps)
{
    CEntityClient actor;
    ASSERT_NE(actor.Init(Class("Warrior.cfg"), 0, 5.0f, 180.0f), nullptr);
    PYX::Srand(7);
    std::set<int> starts;
    for (int i = 0; i < 300; ++i) {
        actor.PlayAnimationFromRandomPoint("Walk", CModelAnimationController::PLAY_LOOP, 0.0f);
        const float start = actor.GetAnimationController()->GetChannel(0).m_fTime;
        ASSERT_GE(start, 0.0f);
        // The start is a whole number of milliseconds from 0 to 2999, divided by 1000; the small
        // margin takes up float rounding.
        ASSERT_LE(start, 2.999f + 1e-5f);
        const float millis = start * 1000.0f;
        EXPECT_NEAR(millis, std::round(millis), 0.01f);
        starts.insert(static_cast<int>(std::round(millis)));
    }
    // 300 draws from 3000 values repeat about 15 times on average, leaving some 285 distinct ones,
    // so 250 leaves room for chance.
    EXPECT_GT(starts.size(), 250u);  // spread, not one fixed point
}

TEST_F(ClientEntity, ObjectivesWithOneIdAllHearTheirMessage)
{
    CEntityClient actor;
    CMemManager* memory = CMemManager::GetInstance();
    CCountingObjective* first = memory->AddObject(new CCountingObjective(7), 1);
    CCountingObjective* second = memory->AddObject(new CCountingObjective(7), 1);
    CCountingObjective* other = memory->AddObject(new CCountingObjective(8), 1);
    for (CCountingObjective* objective : {first, second, other})
        actor.AddObjective(objective);
    // Id 7 reaches both objectives that share it and passes over 8. Completing does not count as
    // progress, so the counters stay at 1; failing 8 makes it impossible without completing it.
    actor.ObjectiveProgress(7);
    actor.ObjectiveComplete(7);
    actor.ObjectiveFail(8);
    EXPECT_EQ(first->progress, 1);
    EXPECT_EQ(second->progress, 1);
    EXPECT_EQ(other->progress, 0);
    EXPECT_TRUE(first->IsCompleted());
    EXPECT_TRUE(second->IsCompleted());
    EXPECT_FALSE(other->IsCompleted());
    EXPECT_FALSE(other->IsPossible());
    EXPECT_TRUE(first->IsPossible());
    actor.ClearObjectives();
    EXPECT_TRUE(actor.GetObjectives().empty());
}

TEST_F(ClientEntity, BodyStatesPlayTheirAnimationOnChannelZero)
{
    CEntityCharacterClient* body = MakeBody(Class("Warrior.cfg"));
    // A model without a Stun clip falls back to Idle, for the hurt state as well as for the
    // stunned one.
    const bool stun = body->GetAnimationController()->HasAnimation("Stun");
    // The dead row has to stay last, since SetState refuses to leave that state.
    const struct {
        uint8_t state;
        const char* animation;
        float crossfade;
        bool reset;  // the channel is back at full speed
    } cases[] = {
        {ENTITY_STATE_WALKING, "Walk", 0.25f, true},  {ENTITY_STATE_IDLE, "Idle", 0.25f, true},
        {ENTITY_STATE_STUNNED, stun ? "Stun" : "Idle", 0.25f, true},
        {ENTITY_STATE_HURT, stun ? "Stun" : "Idle", 0.25f, false},
        {ENTITY_STATE_DEAD, "Death", 0.25f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        // Runs the channel at 3 first, so a speed of 1 afterwards proves a reset. The hurt state
        // leaves the 3 in place.
        body->GetAnimationController()->SetupChannel(0, 3.0f, 1.0f, 0.0f, 0);
        EXPECT_TRUE(body->SetState(c.state));
        EXPECT_STREQ(Playing(*body), c.animation);
        EXPECT_FLOAT_EQ(body->GetAnimationController()->GetChannel(0).m_fCrossfadeLength, c.crossfade);
        EXPECT_FLOAT_EQ(body->GetAnimationController()->GetChannel(0).m_fSpeed, c.reset ? 1.0f : 3.0f);
    }
    EXPECT_FALSE(body->GetSpatialNode()->GetCollidable());
    EXPECT_FALSE(body->SetState(ENTITY_STATE_IDLE));  // the dead stay dead
    // Respawn is the way back from death: it restores the idle state, its clip and the collision
    // that dying switched off.
    EXPECT_TRUE(body->Respawn());
    EXPECT_EQ(body->GetState(), ENTITY_STATE_IDLE);
    EXPECT_TRUE(body->GetSpatialNode()->GetCollidable());
    EXPECT_STREQ(Playing(*body), "Idle");
    CMemManager::GetInstance()->DeleteObject(body);
}

// Entering the attack state picks the clip from the active skill. Without one, the running clip
// and its speed stay.
TEST_F(ClientEntity, AnAttackPlaysTheSkillsAnimationOrAttackAndWithoutSkillKeepsTheCurrentOne)
{
    CEntityCharacterClient* body = MakeBody(Class("Warrior.cfg"));
    body->PlayAnimation("Walk", CModelAnimationController::PLAY_LOOP);
    body->GetAnimationController()->SetupChannel(0, 3.0f, 1.0f, 0.0f, 0);
    EXPECT_TRUE(body->SetState(ENTITY_STATE_ATTACKING));
    EXPECT_STREQ(Playing(*body), "Walk");
    EXPECT_FLOAT_EQ(body->GetAnimationController()->GetChannel(0).m_fSpeed, 3.0f);

    CSkillSetting setting;
    Numbers(setting, 1.0f, 0.5f);
    // Hurt exists in the model and is played as named; the second name does not, so Attack takes
    // its place.
    for (const char* animation : {"Hurt", "NoSuchAnimation"}) {
        SCOPED_TRACE(animation);
        setting.SetAnimation(animation);
        CSkillClient skill;
        skill.Init(&setting, body, false);
        body->SetState(ENTITY_STATE_IDLE);
        // Must come before the attack state, which takes the animation name from the active skill.
        body->SetActiveSkill(&skill);
        EXPECT_TRUE(body->SetState(ENTITY_STATE_ATTACKING));
        EXPECT_STREQ(Playing(*body), std::string(animation) == "Hurt" ? "Hurt" : "Attack");
        EXPECT_EQ(body->GetAnimationController()->GetChannel(0).m_nPlayMode, CModelAnimationController::PLAY_ONCE);
        // Attacks blend in with a crossfade of 0.125, half the 0.25 of the states tested above.
        EXPECT_FLOAT_EQ(body->GetAnimationController()->GetChannel(0).m_fCrossfadeLength, 0.125f);
        // The skill ends with this pass, so the body must let go of it first.
        body->SetActiveSkill(nullptr);
    }
    CMemManager::GetInstance()->DeleteObject(body);
}

TEST_F(ClientEntity, StarterSkillsAreTheBodysSkillsOfTheStarterNames)
{
    const CEntitySettings* warrior = Class("Warrior.cfg");
    CEntityCharacterClient* body = MakeBody(warrior);
    ASSERT_EQ(body->GetStarterSkills().size(), warrior->GetStarterSkills().size());
    for (size_t i = 0; i < body->GetStarterSkills().size(); ++i)
        EXPECT_STREQ(body->GetStarterSkills()[i]->GetSetting()->GetName(), warrior->GetStarterSkills()[i]->GetName());
    body->SetAttackSpeed(1.0f);
    body->SetWeaponSpeed(1.5f);
    body->SetWeaponSpeed(2.0f);
    // A weapon adds 0.4 times its speed, and a new weapon replaces the old share: 1.0 + 0.4 * 2.0
    // = 1.8, where adding both would give 1.0 + 0.6 + 0.8 = 2.4.
    EXPECT_FLOAT_EQ(body->GetAttackSpeed(), 1.8f);
    CMemManager::GetInstance()->DeleteObject(body);
}

}  // namespace
