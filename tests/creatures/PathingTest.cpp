// Steering toward a point for a limited time, the creatures' shared turn, and the
// flock's forces.

#include "CDirectPathing.h"
#include "CEnemyServer.h"
#include "CFlock.h"
#include "CGroupEntityServer.h"
#include "CPathPlanner.h"
#include "CreatureTestSupport.h"
#include "Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Update returns whether the run is still going. With a duration of 0, a step of 0 leaves the
// clock at 0, which is not above the duration, so the run goes on; 0.001 takes it past. The target
// offset (3, 4) has length 5, hence 0.6 and 0.8, while y keeps the 7 it came in with because only
// x and z are written.
TEST(Pathing, ADurationOfZeroEndsOnTheFirstPositiveStepButNotOnAStepOfZero)
{
    CSceneSpatial node;
    CPathPlanner planner;
    planner.Init(&node, CPathPlanner::kDirect);
    planner.SetTarget(tVector3{3.0f, 0.0f, 4.0f}, 0.0f);
    tVector3 desired{9.0f, 7.0f, 9.0f};
    EXPECT_TRUE(planner.Update(0.0f, desired, 1.0f));
    EXPECT_FLOAT_EQ(desired.x, 0.6f);
    EXPECT_FLOAT_EQ(desired.y, 7.0f);
    EXPECT_FLOAT_EQ(desired.z, 0.8f);
    EXPECT_FALSE(planner.Update(0.001f, desired, 1.0f));

    // A fresh target restarts the clock; the run lasts while the time is not above it.
    planner.SetTarget(tVector3{3.0f, 0.0f, 4.0f}, 0.5f);
    // 0.25 and 0.5 are exact in binary, so the second step lands exactly on the duration and still
    // counts. The third reaches 0.75 and ends the run. Steps of 0.1 would make this boundary
    // depend on rounding.
    EXPECT_TRUE(planner.Update(0.25f, desired, 1.0f));
    EXPECT_TRUE(planner.Update(0.25f, desired, 1.0f));
    EXPECT_FALSE(planner.Update(0.25f, desired, 1.0f));
}

TEST(Pathing, ATargetStraightAboveOrOnTheNodeGivesNoHorizontalDirection)
{
    CSceneSpatial node;
    node.SetLocalPosition(tVector3{5.0f, 0.0f, -2.0f});
    CDirectPathing pathing;
    pathing.Init(&node);
    for (const tVector3& target : {tVector3{5.0f, 10.0f, -2.0f}, tVector3{5.0f, 0.0f, -2.0f}}) {
        pathing.SetTarget(target, 1.0f);
        // The start values of 1 show that Update really writes the zeros. Both targets have no
        // horizontal distance, so there is no length to divide by when the direction is made.
        tVector3 desired{1.0f, 0.0f, 1.0f};
        ASSERT_TRUE(pathing.Update(0.1f, desired, 1.0f));
        EXPECT_EQ(desired.x, 0.0f);
        EXPECT_EQ(desired.z, 0.0f);
    }
}

TEST(Pathing, APlannerWithoutAStrategySteersNowhere)
{
    CSceneSpatial node;
    CPathPlanner planner;
    planner.SetTarget(tVector3{1.0f, 0.0f, 0.0f}, 5.0f);
    tVector3 desired{2.0f, 0.0f, 2.0f};
    // A step of 0 against a duration of 5 cannot run out of time, so the false comes from the
    // missing strategy. The caller's vector is then left as it was.
    EXPECT_FALSE(planner.Update(0.0f, desired, 1.0f));
    EXPECT_EQ(desired.x, 2.0f);

    // A type that matches no strategy leaves the planner without one, just as if Init had not been
    // called.
    planner.Init(&node, 7);
    EXPECT_EQ(planner.GetPathing(), nullptr);
    EXPECT_FALSE(planner.Update(0.0f, desired, 1.0f));
}

class Steering : public CCreatureTest {};

TEST_F(Steering, TheTurnFacesTheNodeAlongTheVelocityAndAZeroRequestChangesNothing)
{
    CEnemyServer enemy;
    ASSERT_NE(enemy.Init(Zombie(m_Level.GetResourceBucket()), 10, 0, 0), nullptr);
    enemy.SetPosition(At(1.0f, 2.0f));

    // From standing the velocity snaps to the request; the caller's vector comes back
    // with x and z negated.
    tVector3 desired{0.0f, 0.0f, -1.0f};
    enemy.SetVelocity(0.1f, desired, 1.0f);
    EXPECT_FLOAT_EQ(enemy.GetVelocity().z, -1.0f);
    EXPECT_FLOAT_EQ(desired.z, 1.0f);
    EXPECT_EQ(enemy.GetState(), ENTITY_STATE_WALKING);
    tVector3 facing = PYX::FacingOf(enemy);
    EXPECT_FLOAT_EQ(facing.x, 0.0f);
    EXPECT_FLOAT_EQ(facing.z, -1.0f);
    const tVector3 position = enemy.GetSpatialNode()->GetLocalPosition();
    // SetVelocity turns the node but does not move it, so the position is still the one set above.
    EXPECT_FLOAT_EQ(position.x, At(1.0f, 2.0f).x);
    EXPECT_FLOAT_EQ(position.z, 2.0f);

    // A quarter turn at rate 1 for 0.5 s turns by 0.5 radians.
    desired = tVector3{1.0f, 0.0f, 0.0f};
    // The request is a turn of pi/2, but one call turns at most rate times step, 1 * 0.5. That
    // takes (0, -1) to (sin 0.5, -cos 0.5), about (0.479, -0.878). The vector is filled anew
    // because the call before handed it back negated.
    enemy.SetVelocity(0.5f, desired, 1.0f);
    EXPECT_NEAR(enemy.GetVelocity().x, std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(enemy.GetVelocity().z, -std::cos(0.5f), 1e-5f);

    const tMatrix4x4 before = enemy.GetSpatialNode()->GetLocal();
    const tVector3 velocity = enemy.GetVelocity();
    // The loop variable is a copy because SetVelocity writes to its argument. The zero request has
    // no direction to turn to and the other asks for a turn of zero; exact comparison catches even
    // a small rounding drift in the matrix.
    for (tVector3 request : {tVector3{}, velocity}) {
        enemy.SetVelocity(0.5f, request, 1.0f);
        EXPECT_EQ(enemy.GetVelocity().x, velocity.x);
        EXPECT_EQ(enemy.GetVelocity().z, velocity.z);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(enemy.GetSpatialNode()->GetLocal()[i], before[i]);
    }
}

TEST_F(Steering, AGroupMemberTargetOnItsOwnPositionKeepsTheZeroDirectionAndItsTurnKeepsTheDirection)
{
    CGroupEntityServer member;
    ASSERT_NE(member.Init(Zombie(m_Level.GetResourceBucket()), 10, 0, 0), nullptr);
    member.SetPosition(At(0.0f, 0.0f));
    member.SetTarget(At(0.0f, 0.0f));
    EXPECT_EQ(Vect3LengthSq(member.GetDirection()), 0.0f);

    member.SetTarget(At(0.0f, 4.0f));
    EXPECT_FLOAT_EQ(member.GetDirection().z, 1.0f);
    // The enemy's turn hands its argument back negated. Here the stored direction must still be +1
    // afterwards, or the next turn would head the opposite way.
    member.SetVelocity(0.1f, member.GetDirection(), 5.0f);
    EXPECT_FLOAT_EQ(member.GetVelocity().z, 1.0f);
    EXPECT_FLOAT_EQ(member.GetDirection().z, 1.0f);
}

class Flocking : public CCreatureTest {
protected:
    // Ids count up from 10 in order of creation. The fixture owns what it makes and deletes it in
    // TearDown, after the locals of the test body, the flock among them, are gone.
    CEnemyServer* Member(float dx)
    {
        auto* member = Make<CEnemyServer>();
        member->Init(Zombie(m_Level.GetResourceBucket()), static_cast<uint16_t>(10 + m_Members.size()), 0, 0);
        member->SetPosition(At(dx, 0.0f));
        m_Members.push_back(member);
        return member;
    }
    void TearDown() override
    {
        for (CEnemyServer*& member : m_Members)
            CMemManager::GetInstance()->DeleteObject(member);
        CCreatureTest::TearDown();
    }
    std::vector<CEnemyServer*> m_Members;
};

TEST_F(Flocking, MembersExactlyTheirRadiiApartDoNotPushAndCloserOnesDo)
{
    CEnemyServer* a = Member(0.0f);
    // With a radius of 0 the three members would share one spot and the distances below would mean
    // nothing.
    const float touching = 2.0f * a->GetSpatialNode()->GetRadius();
    ASSERT_GT(touching, 0.0f);
    CEnemyServer* b = Member(touching);
    CEnemyServer* c = Member(touching * 0.5f);
    EXPECT_FALSE(CFlock::IsColliding(a, b, a->GetSpatialNode()->GetRadius(), b->GetSpatialNode()->GetRadius()));
    EXPECT_TRUE(CFlock::IsColliding(a, c, a->GetSpatialNode()->GetRadius(), c->GetSpatialNode()->GetRadius()));

    CFlock flock;
    flock.Create();
    flock.SetEntity(a);
    flock.SetEntity(b);
    flock.SetSeparation(2.0f);
    flock.ApplySeparation(a, 1.0f);
    EXPECT_EQ(a->GetVelocity().x, 0.0f);
    // Now c stands at half the touching distance on the +x side of a, so a is pushed along -x by
    // the separation of 2. With only a and b filed the same call changed nothing.
    flock.SetEntity(c);
    flock.ApplySeparation(a, 1.0f);
    EXPECT_FLOAT_EQ(a->GetVelocity().x, -2.0f);
    flock.Kill();
    EXPECT_EQ(flock.GetNode(), nullptr);
}

TEST_F(Flocking, UpdatesWithoutMembersOrWithoutAnActiveSkillDoNothing)
{
    CFlock flock;
    flock.Create();
    flock.SetTimeStep(0.1f);
    flock.SetRadius(10.0f);
    flock.GetPathPlanner().Init(flock.GetNode(), CPathPlanner::kDirect);
    flock.GetPathPlanner().SetTarget(At(5.0f, 0.0f), 1.0f);
    EXPECT_TRUE(flock.ActiveUpdate(0.1f, &m_Level));
    EXPECT_TRUE(flock.IdleUpdate(0.1f, &m_Level));

    CEnemyServer* a = Member(0.0f);
    flock.SetEntity(a);
    // The player is 3 units away, well inside the radius of 10, so distance does not explain the
    // missing target.
    AddPlayer(0, At(3.0f, 0.0f));
    Refile();
    EXPECT_TRUE(flock.IdleUpdate(0.1f, &m_Level));
    EXPECT_FALSE(flock.IsActive());
    EXPECT_EQ(flock.GetTarget(), nullptr);
}

TEST_F(Flocking, TheFlockChasesWhatLiesAlongItsHeadingAndStopsWhenTheRunEnds)
{
    CFlock flock;
    flock.Create();
    flock.SetTimeStep(0.1f);
    flock.SetRadius(10.0f);
    flock.SetAlignment(1.0f);
    flock.SetCohesion(1.0f);
    CEnemyServer* a = Member(0.0f);
    CEnemyServer* b = Member(0.0f);
    b->SetPosition(At(0.0f, 1.0f));
    CTestSkill skill;
    skill.Init(&Setting(0, 1.0f), a, false);
    a->SetActiveSkill(&skill);
    flock.SetEntity(a);
    flock.SetEntity(b);
    flock.GetPathPlanner().Init(flock.GetNode(), CPathPlanner::kDirect);
    // The heading's z is flipped in the sight test.
    flock.SetForward(tVector3{0.0f, 0.0f, -1.0f});
    AddPlayer(0, At(0.0f, 6.0f));
    // 5.2 degrees off the heading: not chased.
    AddPlayer(1, At(0.5f, 6.0f));
    Refile();
    ASSERT_TRUE(flock.IdleUpdate(0.1f, &m_Level));
    EXPECT_TRUE(flock.IsActive());
    ASSERT_NE(flock.GetTarget(), nullptr);
    EXPECT_EQ(flock.GetTarget()->GetID(), 0);
    EXPECT_EQ(flock.GetPathPlanner().GetPathing()->GetDuration(), 0.1f + 0.1f);

    EXPECT_TRUE(flock.ActiveUpdate(0.1f, &m_Level));
    EXPECT_TRUE(flock.IsActive());
    // The clock goes from 0.1 to 0.3, above the duration of 0.2. ActiveUpdate still returns true;
    // the end shows in IsActive and in the zeroed heading.
    EXPECT_TRUE(flock.ActiveUpdate(0.2f, &m_Level));
    EXPECT_FALSE(flock.IsActive());
    EXPECT_EQ(Vect3LengthSq(flock.GetForward()), 0.0f);
    // The skill lives in this function while its holder lives until TearDown, so the pointer has
    // to be cleared first.
    a->SetActiveSkill(nullptr);
}

}  // namespace
