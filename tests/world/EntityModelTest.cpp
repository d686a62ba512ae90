// The actor model: states, velocity, levels, stuns, health and momentum bounds.

#include "CEnemyServer.h"
#include "CSceneSpatialEntity.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

namespace {

class EntityModel : public CWorldTest {};

TEST_F(EntityModel, StateChangesAreRefusedForTheSameStateAndFromDead)
{
    // Each row is run on a fresh actor. On refusal the old state must stay in place, so the
    // expected state is "from" for a refused row and "to" for an accepted one.
    const struct {
        uint8_t from;
        uint8_t to;
        bool accepted;
    } cases[] = {
        {ENTITY_STATE_IDLE, ENTITY_STATE_IDLE, false},   {ENTITY_STATE_IDLE, ENTITY_STATE_WALKING, true},
        {ENTITY_STATE_WALKING, ENTITY_STATE_HURT, true}, {ENTITY_STATE_HURT, ENTITY_STATE_DEAD, true},
        {ENTITY_STATE_DEAD, ENTITY_STATE_IDLE, false},   {ENTITY_STATE_DEAD, ENTITY_STATE_DEAD, false},
        {ENTITY_STATE_DEAD, ENTITY_STATE_STUNNED, false}, {ENTITY_STATE_STUNNED, ENTITY_STATE_RESET, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " -> " << int(c.to));
        CEntityServer actor;
        // A new actor already starts idle, and setting idle again would be refused as the same
        // state, so the setup step is left out for those rows.
        if (c.from != ENTITY_STATE_IDLE) {
            ASSERT_TRUE(actor.SetState(c.from));
        }
        EXPECT_EQ(actor.SetState(c.to), c.accepted);
        EXPECT_EQ(actor.GetState(), c.accepted ? c.to : c.from);
    }
}

TEST_F(EntityModel, BothVelocityFormsPickIdleOrWalkingUnlessTheStateHoldsIt)
{
    // The two forms differ in one respect: from the reset state the vector form leaves the state
    // alone, while the three-float form starts walking. Attacking and stunned hold in both. The
    // row with velocity (0, 5, 0) ends idle, because vertical speed does not count as walking.
    const struct {
        uint8_t from;
        tVector3 velocity;
        bool threeFloats;
        uint8_t expected;
    } cases[] = {
        {ENTITY_STATE_IDLE, {1, 0, 0}, false, ENTITY_STATE_WALKING},
        {ENTITY_STATE_WALKING, {0, 5, 0}, false, ENTITY_STATE_IDLE},
        {ENTITY_STATE_HURT, {0, 0, 1}, true, ENTITY_STATE_WALKING},
        {ENTITY_STATE_ATTACKING, {1, 0, 0}, false, ENTITY_STATE_ATTACKING},
        {ENTITY_STATE_ATTACKING, {1, 0, 0}, true, ENTITY_STATE_ATTACKING},
        {ENTITY_STATE_STUNNED, {1, 0, 0}, true, ENTITY_STATE_STUNNED},
        {ENTITY_STATE_RESET, {1, 0, 0}, false, ENTITY_STATE_RESET},
        {ENTITY_STATE_RESET, {1, 0, 0}, true, ENTITY_STATE_WALKING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << (c.threeFloats ? " floats" : " vector"));
        CEntityServer actor;
        // The result is ignored on purpose, as the idle row is refused here for already being
        // idle.
        actor.SetState(c.from);
        tVector3 v = c.velocity;
        if (c.threeFloats)
            actor.SetVelocity(v.x, v.y, v.z);
        else
            actor.SetVelocity(v);
        EXPECT_EQ(actor.GetState(), c.expected);
    }
}

TEST_F(EntityModel, WalkingMovesOnlyInActiveFramesAndIdlesAfterHalfASecondOfIdleFrames)
{
    CResourceBucket bucket;
    CEnemyServer actor;
    ASSERT_NE(actor.Init(Zombie(bucket), 10, 0, 0), nullptr);
    actor.SetVelocity(1.0f, 0.0f, -2.0f);
    ASSERT_EQ(actor.GetState(), ENTITY_STATE_WALKING);
    // Half a second at velocity (1, 0, -2) moves the actor by 0.5 and -1.0 times its move speed.
    // The velocity is scaled as given and not normalised, so z covers twice the distance of x.
    EXPECT_TRUE(actor.ActiveUpdate(0.5f, nullptr));
    const tVector3 moved = actor.GetSpatialNode()->GetLocalPosition();
    EXPECT_FLOAT_EQ(moved.x, 0.5f * actor.GetMoveSpeed());
    EXPECT_FLOAT_EQ(moved.y, 0.0f);
    EXPECT_FLOAT_EQ(moved.z, -1.0f * actor.GetMoveSpeed());
    // Idle time adds up over frames: 0.25 is still under the limit, and the second 0.25 brings it
    // to exactly 0.5, which stops the actor and clears its velocity. Both values are exact in
    // binary, so no rounding blurs the limit.
    actor.IdleUpdate(0.25f, nullptr);
    EXPECT_EQ(actor.GetState(), ENTITY_STATE_WALKING);
    actor.IdleUpdate(0.25f, nullptr);
    EXPECT_EQ(actor.GetState(), ENTITY_STATE_IDLE);
    EXPECT_FLOAT_EQ(actor.GetVelocity().x, 0.0f);
}

TEST_F(EntityModel, LevelToZeroAndOneGiveTheBaseValuesAndNAddsNMinusOneIncrements)
{
    CResourceBucket bucket;
    const CEnemySettings* zombie = Zombie(bucket);
    for (uint16_t level : {0, 1, 5}) {
        SCOPED_TRACE(level);
        // A new actor for each level keeps the increments of one pass out of the next.
        CEnemyServer actor;
        ASSERT_NE(actor.Init(zombie, 10, 0, 0), nullptr);
        // A non-zero start shows that levelling adds to the current momentum and does not replace
        // it: at level 5 the result is 3 plus four increments.
        actor.SetMomentum(3);
        actor.LevelTo(level);
        // Level 0 is treated apart because level - 1 would give -1 and take an increment away.
        // Levels 0 and 1 both give n = 0, and level 5 gives n = 4.
        const float n = level == 0 ? 0.0f : level - 1.0f;
        EXPECT_EQ(actor.GetLevel(), level);
        EXPECT_FLOAT_EQ(actor.GetMaxHealth(), zombie->GetMaxHealth() + n * zombie->GetHealthPerLevel());
        // Levelling also fills current health up to the new maximum.
        EXPECT_FLOAT_EQ(actor.GetCurHealth(), zombie->GetMaxHealth() + n * zombie->GetHealthPerLevel());
        EXPECT_EQ(actor.GetAttack(), zombie->GetAttack() + unsigned(n) * zombie->GetAttackPerLevel());
        EXPECT_EQ(actor.GetDefense(), zombie->GetDefense() + int(n) * zombie->GetDefensePerLevel());
        EXPECT_EQ(actor.GetCurMomentum(), 3 + int(n) * zombie->GetMomentumPerLevel());
        EXPECT_FLOAT_EQ(actor.GetMoveSpeed(), zombie->GetMoveSpeed() + n * zombie->GetMoveSpeedPerLevel());
    }
}

TEST_F(EntityModel, AStunDropsTheSkillOfAnAttackerAndLeavesTheDeadDead)
{
    CSkillSetting setting;
    CEntityServer attacker;
    CTestSkill skill;
    skill.Init(&setting, &attacker, false);
    // The skill is in mid-cast when the stun lands. The stun must both take it off the actor and
    // clear its casting flag, or it would go on counting as being cast.
    skill.SetCasting(true);
    attacker.SetActiveSkill(&skill);
    attacker.SetState(ENTITY_STATE_ATTACKING);
    attacker.ApplyStun(2.0f);
    EXPECT_EQ(attacker.GetActiveSkill(), nullptr);
    EXPECT_FALSE(skill.IsCasting());
    EXPECT_EQ(attacker.GetState(), ENTITY_STATE_STUNNED);
    // After 1.5 of the 2 seconds the stun still holds. The next 0.5 uses up the rest, and the
    // actor returns to idle with the duration at 0.
    attacker.ActiveUpdate(1.5f, nullptr);
    EXPECT_EQ(attacker.GetState(), ENTITY_STATE_STUNNED);
    attacker.ActiveUpdate(0.5f, nullptr);
    EXPECT_EQ(attacker.GetState(), ENTITY_STATE_IDLE);
    EXPECT_FLOAT_EQ(attacker.GetStunDuration(), 0.0f);

    CEntityServer dead;
    dead.KillEntity();
    // The duration is stored even for a dead actor; only the change of state is refused. A stun
    // duration above 0 therefore does not prove that the actor is stunned.
    dead.ApplyStun(3.0f);
    EXPECT_EQ(dead.GetState(), ENTITY_STATE_DEAD);
    EXPECT_FLOAT_EQ(dead.GetStunDuration(), 3.0f);
}

TEST_F(EntityModel, HealthAndMomentumStayInTheirBounds)
{
    CEntityServer actor;
    actor.SetMaxHealth(10.0f);
    actor.SetHealth(5.0f);
    // 5 + 20 is capped at the maximum of 10. The loss of 15 that follows would give -5, but a
    // living actor stops at 0 and dies there.
    actor.IncreaseHealth(20.0f);
    EXPECT_FLOAT_EQ(actor.GetCurHealth(), 10.0f);
    actor.IncreaseHealth(-15.0f);
    EXPECT_FLOAT_EQ(actor.GetCurHealth(), 0.0f);
    EXPECT_EQ(actor.GetState(), ENTITY_STATE_DEAD);
    // The dead are no longer floored at 0 and never raised.
    actor.IncreaseHealth(-3.0f);
    EXPECT_FLOAT_EQ(actor.GetCurHealth(), -3.0f);
    // -3 + 50 is capped at 10 as well, but the state stays dead. Positive health alone therefore
    // does not mean that the actor is alive.
    actor.IncreaseHealth(50.0f);
    EXPECT_FLOAT_EQ(actor.GetCurHealth(), 10.0f);
    EXPECT_EQ(actor.GetState(), ENTITY_STATE_DEAD);

    actor.SetMaxMomentum(100);
    // The steps are the two ends of the signed 16-bit range. The second would take 100 down to
    // -32668, and it is held at 0.
    actor.IncreaseMomentum(32767);
    EXPECT_EQ(actor.GetCurMomentum(), 100);
    actor.IncreaseMomentum(-32768);
    EXPECT_EQ(actor.GetCurMomentum(), 0);
}

TEST_F(EntityModel, InitCompletesTheActorAndCutsTheNameWhileAnInvalidDefinitionBuildsNothing)
{
    CResourceBucket bucket;
    const CEnemySettings* zombie = Zombie(bucket);
    CEnemyServer actor;
    // The last two arguments are 1 and 2, but the sight range and field of view checked below come
    // out as 5 and 180, so for this enemy they are not taken from those arguments.
    CSceneSpatial* node = actor.Init(zombie, 42, 1.0f, 2.0f);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(actor.IsValid());
    EXPECT_EQ(actor.GetID(), 42);
    EXPECT_EQ(actor.GetKillID(), 42);
    EXPECT_STREQ(actor.GetName(), "Zombie");
    EXPECT_EQ(actor.GetElementType(), zombie->GetElementTypes());
    EXPECT_FLOAT_EQ(actor.GetSightRange(), 5.0f);
    EXPECT_FLOAT_EQ(actor.GetFieldOfView(), 180.0f);
    // Actor and node point to each other, so the actor can be reached from its node in the scene.
    EXPECT_EQ(actor.GetSpatialNode()->GetEntity(), &actor);
    EXPECT_TRUE(actor.GetSpatialNode()->GetDynamic());
    // Death also takes the body out of collision, although the node itself stays.
    actor.KillEntity();
    EXPECT_FALSE(actor.GetSpatialNode()->GetCollidable());

    // A default-constructed definition counts as invalid. Init must then return null and leave the
    // actor without a node, not half built.
    CEnemySettings invalid;
    CEnemyServer refused;
    EXPECT_EQ(refused.Init(&invalid, 11, 5.0f, 180.0f), nullptr);
    EXPECT_FALSE(refused.IsValid());
    EXPECT_EQ(refused.GetSpatialNode(), nullptr);
    // Without a node, placement does nothing.
    refused.SetPosition(1.0f, 2.0f, 3.0f);
    refused.MoveEntity(tVector3{1.0f, 0.0f, 1.0f});
}

}  // namespace
