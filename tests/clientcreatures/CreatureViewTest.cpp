// The client creature views on their real bodies: the animation each applied state
// shows, the attack speed fitted to the skill, the return from an attack, the steering
// turn toward the reported velocity, the group member's hurt, the pet's owner and the
// boss's replay of reported casts.

#include "ClientCreatureSupport.h"

#include "CBossClient.h"
#include "CCharacterClient.h"
#include "CEnemyClient.h"
#include "CEntityCharacterClient.h"
#include "CGroupEntityClient.h"
#include "CPetClient.h"
#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "IBaseSkill.h"
#include "Vector.h"

#include <cmath>

namespace {

// The tests drive a creature in two ways. Some call SetState or ActiveUpdate on it directly;
// others add it to the level and let Step and the level's Update run it. A creature handed to the
// level is left for the level to delete, while the others are deleted by the test, because the
// base fixture checks at the end that memory is back at its baseline.
class CreatureView : public CClientCreatureTest {
protected:
    // The speed the attack of the skill should play at on this creature.
    static float FittedSpeed(IBaseEntity& creature, const IBaseSkill& skill)
    {
        // The animation is stretched or squeezed to last as long as the skill. With target method
        // 1 only the wind-up counts, otherwise the wind-up plus the duration scaled by the attack
        // speed. An animation of 1.0 s over a wind-up of 0.5 s gives a speed of 2.0.
        const CSkillSetting& s = *skill.GetSetting();
        const float divisor = s.GetTargetMethod() == 1 ? s.GetCastTime()
                                                       : s.GetCastTime() + s.GetDuration() * creature.GetAttackSpeed();
        // The length is that of whatever channel 0 plays now, so the creature must already be in
        // its attack when this is called.
        const float length = Channel0(creature).m_pAnimation->GetDuration();
        return divisor > 0.0f ? length / divisor : 1.0f;
    }
    static tVector3 Forward(const IBaseEntity& creature)
    {
        // Elements 8 to 10 are the local z axis. It points against the direction of travel, which
        // is why the steering test compares it with the negated velocity.
        const tMatrix4x4& m = creature.GetSpatialNode()->GetLocal();
        return tVector3{m[8], m[9], m[10]};
    }
};

TEST_F(CreatureView, EachAppliedStateShowsItsAnimation)
{
    const struct {
        const char* definition;
        const char* attack;
        const char* stun;
    } kinds[] = {
        {"GhoulNone.cfg", "Cleave", "Stun"},
        // The Ooze's body has neither the skill's animation nor a stun of its own.
        {"Squish.cfg", "Attack", "Idle"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.definition);
        CEnemyClient* enemy = MakeCreature<CEnemyClient>(Enemy(kind.definition));
        ASSERT_NE(enemy->GetPrimarySkill(), nullptr);
        EXPECT_EQ(enemy->GetSightRange(), 5.0f);
        EXPECT_EQ(enemy->GetFieldOfView(), 180.0f);

        // Setting a velocity is enough to make the creature walk; no state is set here.
        enemy->SetVelocity(tVector3{1.0f, 0.0f, 1.0f});
        ASSERT_EQ(enemy->GetState(), ENTITY_STATE_WALKING);
        EXPECT_EQ(Playing(*enemy), "Walk");
        EXPECT_EQ(enemy->GetWalkTimer(), 0.0f);
        // The walk may start at any point from 0 up to 3 seconds, so its time is checked against a
        // range and not a value.
        EXPECT_GE(Channel0(*enemy).m_fTime, 0.0f);
        EXPECT_LT(Channel0(*enemy).m_fTime, 3.0f);

        EXPECT_TRUE(enemy->SetState(ENTITY_STATE_IDLE));
        EXPECT_EQ(Playing(*enemy), "Idle");
        EXPECT_EQ(Channel0(*enemy).m_nPlayMode, CModelAnimationController::PLAY_LOOP);
        EXPECT_LT(Channel0(*enemy).m_fTime, 3.0f);
        // The walk above left 1 in both x and z, so zeros here show that idling stops the
        // creature.
        EXPECT_EQ(enemy->GetVelocity().x, 0.0f);
        EXPECT_EQ(enemy->GetVelocity().z, 0.0f);
        EXPECT_EQ(Channel0(*enemy).m_fSpeed, 1.0f);

        // Idling has just cleared the velocity. It is set again so that the check after the attack
        // proves that attacking stops the creature too.
        enemy->SetVelocity(tVector3{1.0f, 0.0f, 0.0f});
        EXPECT_TRUE(enemy->SetState(ENTITY_STATE_ATTACKING));
        EXPECT_EQ(enemy->GetActiveSkill(), enemy->GetPrimarySkill());
        EXPECT_EQ(Playing(*enemy), kind.attack);
        EXPECT_EQ(Channel0(*enemy).m_nPlayMode, CModelAnimationController::PLAY_ONCE);
        // The attack changes the channel's speed, which the stun further down must put back to 1.
        EXPECT_FLOAT_EQ(Channel0(*enemy).m_fSpeed, FittedSpeed(*enemy, *enemy->GetPrimarySkill()));
        EXPECT_EQ(enemy->GetVelocity().x, 0.0f);

        // A hurt changes nothing that shows.
        EXPECT_TRUE(enemy->SetState(ENTITY_STATE_HURT));
        EXPECT_EQ(Playing(*enemy), kind.attack);

        // The stun needs a velocity to clear, and z is used because the attack was checked on x.
        enemy->SetVelocity(tVector3{0.0f, 0.0f, 1.0f});
        EXPECT_TRUE(enemy->SetState(ENTITY_STATE_STUNNED));
        EXPECT_EQ(Playing(*enemy), kind.stun);
        EXPECT_EQ(enemy->GetVelocity().z, 0.0f);
        EXPECT_EQ(Channel0(*enemy).m_fSpeed, 1.0f);

        EXPECT_TRUE(enemy->SetState(ENTITY_STATE_DEAD));
        EXPECT_EQ(Playing(*enemy), "Death");
        // A dead creature no longer collides, and death is final: a later change to idle is
        // refused and reports false.
        EXPECT_FALSE(enemy->GetSpatialNode()->GetCollidable());
        EXPECT_FALSE(enemy->SetState(ENTITY_STATE_IDLE));
        Delete(enemy);
    }
}

TEST_F(CreatureView, AttackSpeedFitsTheSkillAndAZeroDivisorPlaysAtOwnPace)
{
    const struct {
        const char* definition;
        bool ownPace;
    } cases[] = {
        {"GhoulNone.cfg", false},  // wind-up + duration at the attack speed
        {"Lobber.cfg", false},     // thrown: the wind-up only
        {"Snapper.cfg", true},     // neither wind-up nor duration
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        CEnemyClient* enemy = MakeCreature<CEnemyClient>(Enemy(c.definition));
        ASSERT_TRUE(enemy->SetState(ENTITY_STATE_ATTACKING));
        const float speed = Channel0(*enemy).m_fSpeed;
        // The expected value is written out for a skill without any length, so this case does not
        // lean on the fallback in FittedSpeed.
        if (c.ownPace)
            EXPECT_EQ(speed, 1.0f);
        else
            EXPECT_FLOAT_EQ(speed, FittedSpeed(*enemy, *enemy->GetPrimarySkill()));
        // Dividing the animation's length by a zero divisor would give infinity, which this would
        // catch.
        EXPECT_TRUE(std::isfinite(speed));
        Delete(enemy);
    }
    // The thrown skill's 2.0 s duration does not count: wind-up 0.5 s, animation 1.0 s.
    CEnemyClient* lobber = MakeCreature<CEnemyClient>(Enemy("Lobber.cfg"));
    lobber->SetState(ENTITY_STATE_ATTACKING);
    // A plain number checks the rule apart from FittedSpeed, which repeats it: 1.0 / 0.5 = 2.0.
    // Were the duration counted at an attack speed of 1, the result would be 1.0 / 2.5 = 0.4.
    EXPECT_FLOAT_EQ(Channel0(*lobber).m_fSpeed, 2.0f);
    Delete(lobber);
}

TEST_F(CreatureView, AnAttackReturnsToResetByItselfOnceItsSkillEnds)
{
    CEnemyClient* enemy = MakeCreature<CEnemyClient>(Enemy("GhoulNone.cfg"), 30);
    // The level's update reaches the creature only through its entity manager. From here on the
    // level has charge of it, so the test does not delete it.
    m_pLevel->GetSceneManager().AttachNode(enemy->GetSpatialNode());
    m_pLevel->GetEntityManager().AddEntity(enemy);
    enemy->SetActive(true);
    ASSERT_TRUE(enemy->SetState(ENTITY_STATE_ATTACKING));
    const IBaseSkill* skill = enemy->GetPrimarySkill();
    const float runs = skill->GetSetting()->GetCastTime() + skill->GetSetting()->GetDuration() * enemy->GetAttackSpeed();
    int frames = 0;
    bool started = false;
    while (enemy->GetState() == ENTITY_STATE_ATTACKING && frames < 240) {
        Step(1.0f / 60.0f);
        m_pLevel->Update();
        // By the time the loop ends the skill is over and no longer tells that it ran, so any sign
        // of it is kept as it happens.
        started = started || skill->IsCasting() || skill->IsActive();
        ++frames;
    }
    EXPECT_TRUE(started) << "the replay never started the skill";
    EXPECT_EQ(enemy->GetState(), ENTITY_STATE_RESET);
    EXPECT_EQ(enemy->GetActiveSkill(), nullptr);
    // The run is turned into frames of 1/60 s, with one frame of slack for rounding. A run of 1.0
    // s, for example, may take from 59 to 64 frames.
    EXPECT_GE(frames, static_cast<int>(runs * 60.0f) - 1);
    // One frame to become active, one to start the skill, one to see it ended.
    EXPECT_LE(frames, static_cast<int>(runs * 60.0f) + 4);
}

TEST_F(CreatureView, SteeringTurnsTowardTheReportedVelocityAndAZeroReportChangesNothing)
{
    CEnemyClient* enemy = MakeCreature<CEnemyClient>(Enemy("GhoulNone.cfg"));
    // The velocity points along x and the report along z, a right angle, so a partial turn leaves
    // z strictly between 0 and 1.
    enemy->SetVelocity(tVector3{1.0f, 0.0f, 0.0f});
    enemy->SetDesiredVelocity(0.0f, 0.0f, 1.0f);
    const float dt = 0.05f;
    ASSERT_TRUE(enemy->ActiveUpdate(dt, nullptr));
    tVector3 expected;
    // The expected turn comes from the same helper, with a rate of five times the move speed.
    Vect3TurnTo(expected, tVector3{1.0f, 0.0f, 0.0f}, tVector3{0.0f, 0.0f, 1.0f}, dt, enemy->GetMoveSpeed() * 5.0f);
    EXPECT_NEAR(enemy->GetVelocity().x, expected.x, 1e-6f);
    EXPECT_NEAR(enemy->GetVelocity().z, expected.z, 1e-6f);
    EXPECT_GT(enemy->GetVelocity().z, 0.0f);
    EXPECT_LT(enemy->GetVelocity().z, 1.0f) << "turned further than the rate allows";
    // The node faces along the turn; the report stays as the server sent it.
    EXPECT_NEAR(Forward(*enemy).x, -expected.x, 1e-6f);
    EXPECT_NEAR(Forward(*enemy).z, -expected.z, 1e-6f);
    EXPECT_EQ(enemy->GetDesiredVelocity().z, 1.0f);

    // These are copies taken before the zero report. They are compared exactly, because a report
    // without a direction must leave both the velocity and the facing untouched.
    const tVector3 velocity = enemy->GetVelocity(), forward = Forward(*enemy);
    enemy->SetDesiredVelocity(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(enemy->ActiveUpdate(dt, nullptr));
    EXPECT_EQ(enemy->GetVelocity().x, velocity.x);
    EXPECT_EQ(enemy->GetVelocity().z, velocity.z);
    EXPECT_EQ(Forward(*enemy).x, forward.x);
    EXPECT_EQ(Forward(*enemy).z, forward.z);
    Delete(enemy);
}

TEST_F(CreatureView, AGroupMemberPlaysItsHurtInHalfASecondAndRecoversByItself)
{
    CGroupEntityClient* member = MakeCreature<CGroupEntityClient>(Enemy("GhoulNone.cfg"));
    EXPECT_EQ(member->GetMainSkill(), member->GetSkills().front());
    ASSERT_TRUE(member->SetState(ENTITY_STATE_HURT));
    EXPECT_EQ(Playing(*member), "Hurt");
    // Fitting the animation into 0.5 s means a speed of twice its length: one of 1.5 s would play
    // at 3.0.
    EXPECT_FLOAT_EQ(Channel0(*member).m_fSpeed, 2.0f * Channel0(*member).m_pAnimation->GetDuration());
    // The report arrives while the member is hurt, so the zero velocity below shows that it was
    // held back, not that there was nothing to steer by.
    member->SetDesiredVelocity(1.0f, 0.0f, 0.0f);
    // Four steps make 0.4 s, still short of the half second; the fifth, after the checks, reaches
    // it.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(member->ActiveUpdate(0.1f, nullptr));
    EXPECT_EQ(member->GetState(), ENTITY_STATE_HURT);
    EXPECT_EQ(member->GetVelocity().x, 0.0f) << "a hurt member does not steer";
    ASSERT_TRUE(member->ActiveUpdate(0.1f, nullptr));
    EXPECT_EQ(member->GetState(), ENTITY_STATE_IDLE);
    EXPECT_EQ(Playing(*member), "Idle");
    // Its other states are the creature view's.
    ASSERT_TRUE(member->SetState(ENTITY_STATE_ATTACKING));
    EXPECT_EQ(Playing(*member), "Cleave");
    Delete(member);
}

TEST_F(CreatureView, APetCreditsItsOwnerAndAReplacedOrOrphanedPetLeavesTheOwnerAlone)
{
    CCharacterClient* character = Make<CCharacterClient>();
    CEntityCharacterClient* body = Make<CEntityCharacterClient>();
    ASSERT_NE(body->Init(Entity("Warrior.cfg"), 2, 5.0f, 180.0f), nullptr);
    // The character takes the body over here: the test later deletes the character and not the
    // body.
    ASSERT_TRUE(character->Init(body, 3, 2, 2, 2, nullptr, nullptr, nullptr, nullptr));

    CPetClient* first = MakeCreature<CPetClient>(Entity("Wolf.cfg"), 40);
    // Without an owner there is nobody to credit. Once it has one, the pet reports the owner's id,
    // 2, and not its own, 40.
    EXPECT_EQ(first->GetKillID(), PYX::NO_ENTITY);
    first->SetOwner(character);
    EXPECT_EQ(first->GetKillID(), 2);
    // A second pet ends the first without its owner hearing of it.
    CPetClient* second = MakeCreature<CPetClient>(Entity("Wolf.cfg"), 41);
    second->SetOwner(character);
    EXPECT_EQ(first->GetState(), ENTITY_STATE_DEAD);
    EXPECT_EQ(first->GetOwner(), nullptr);
    // The first pet goes after it was replaced. Its deletion must not disturb the link between the
    // owner and the second pet, which the next line checks.
    Delete(first);
    EXPECT_EQ(second->GetOwner(), character);
    // Killing the pet tells its owner; a character that goes first detaches its pet.
    second->Kill();
    EXPECT_EQ(second->GetOwner(), nullptr);
    Delete(second);
    CPetClient* third = MakeCreature<CPetClient>(Entity("Wolf.cfg"), 42);
    third->SetOwner(character);
    // The owner goes before its pet this time. The pet must have dropped its pointer by then, or
    // the checks below would read a deleted character.
    Delete(character);
    EXPECT_EQ(third->GetOwner(), nullptr);
    EXPECT_EQ(third->GetKillID(), PYX::NO_ENTITY);
    Delete(third);
}

TEST_F(CreatureView, ABossReplaysAReportedCastAndIgnoresCastsItCannotHave)
{
    CBossClient* boss = MakeCreature<CBossClient>(Boss("BossCleave.cfg"));
    // The refusals below rest on these facts: group 0 has one skill, so index 1 is past its end,
    // and group 2 has one entry with no skill behind it.
    ASSERT_EQ(boss->GetGroupCount(0), 1);
    ASSERT_EQ(boss->GetGroupCount(2), 1);
    ASSERT_EQ(boss->GetGroupSkill(2, 0), nullptr) << "the fixture's debuff names no skill of the boss";
    const struct {
        // Groups 4 and 255 do not exist, indices 1 and 255 lie past the single skill of group 0,
        // and entry 2/0 exists but holds no skill.
        uint8_t group, index;
    } refused[] = {{4, 0}, {255, 0}, {0, 1}, {0, 255}, {2, 0}, {3, 0}};
    const uint8_t before = boss->GetState();
    for (const auto& cast : refused) {
        // The casts make the trace print numbers; a uint8_t would be written as a character.
        SCOPED_TRACE(testing::Message() << int(cast.group) << "/" << int(cast.index));
        boss->UseSkill(cast.group, cast.index);
        EXPECT_EQ(boss->GetState(), before);
        EXPECT_EQ(boss->GetCurrentSkill(), nullptr);
        EXPECT_EQ(Playing(*boss), "Idle");
    }
    boss->UseSkill(0, 0);
    EXPECT_EQ(boss->GetState(), ENTITY_STATE_ATTACKING);
    EXPECT_EQ(boss->GetCurrentSkill(), boss->GetGroupSkill(0, 0));
    EXPECT_EQ(boss->GetActiveSkill(), boss->GetCurrentSkill());
    EXPECT_EQ(Playing(*boss), "Cleave");
    EXPECT_FLOAT_EQ(Channel0(*boss).m_fSpeed, FittedSpeed(*boss, *boss->GetCurrentSkill()));
    // The replay starts it; once it ends the boss idles.
    m_pLevel->GetSceneManager().AttachNode(boss->GetSpatialNode());
    // As with the enemy above, the level now runs the boss and has charge of it, so there is no
    // delete at the end.
    m_pLevel->GetEntityManager().AddEntity(boss);
    boss->SetActive(true);
    for (int frame = 0; frame < 120 && boss->GetState() == ENTITY_STATE_ATTACKING; ++frame) {
        Step(1.0f / 60.0f);
        m_pLevel->Update();
    }
    // An enemy goes to reset after its attack, but a boss goes back to idle, and it must let go of
    // both of its skill pointers.
    EXPECT_EQ(boss->GetState(), ENTITY_STATE_IDLE);
    EXPECT_EQ(boss->GetCurrentSkill(), nullptr);
    EXPECT_EQ(boss->GetActiveSkill(), nullptr);
}

}  // namespace
