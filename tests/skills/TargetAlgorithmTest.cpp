// Which actors each target algorithm finds: distance, angle, centre, ties, flags.

#include "CAreaCone.h"
#include "CAreaRadius.h"
#include "CSingleDirect.h"
#include "CSingleTrack.h"
#include "SkillTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test places actors around one caster, runs an algorithm through Ids and compares the ids
// found or the flags left behind. Tests move m_Frame when the centre of a search has to differ
// from the caster's place.
class TargetAlgorithms : public CSkillTest {
protected:
    // The caster: a Zombie of the level at the origin, facing +z.
    void SetUp() override
    {
        CSkillTest::SetUp();
        m_pCaster = Enemy(10, 0.0f, 0.0f);
        m_Frame.SetLocalPosition(tVector3{0.0f, 0.0f, 0.0f});
    }

    // The last number means different things: for CAreaRadius it is the radius inside a box sized
    // by range, for the cone and the single algorithms a half-angle in degrees. Ids come back in
    // the order the algorithm gives them.
    std::vector<uint16_t> Ids(ITargetAlgorithm& algorithm, float range, float areaRange)
    {
        std::vector<uint16_t> ids;
        for (CEntityServer* target : algorithm.DetectTargets(m_pCaster, range, areaRange, &m_Level, &m_Frame))
            ids.push_back(target->GetID());
        return ids;
    }

    CEnemyServer* m_pCaster = nullptr;
    CSceneSpatial m_Frame;
};

TEST_F(TargetAlgorithms, DistanceDecidesAtTheRangeInclusivelyForAreasAndExclusivelyForSingles)
{
    const struct {
        float distance;
        bool radius;  // area radius 3 in a box of 10
        bool cone;    // cone of range 3
        bool single;  // single track of range 3
    } cases[] = {
        {2.5f, true, true, true},
        {3.0f, true, true, false},
        {3.2f, false, false, false},
    };
    CAreaRadius radius;
    CAreaCone cone;
    CSingleTrack track;
    CEnemyServer* target = Enemy(11, 0.0f, 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // Straight ahead of the caster the angle is 0, so distance alone decides. At 3.2 the
        // target is still inside the radius search's box of 10, and it is the radius of 3 that
        // turns it away.
        Place(*target, 0.0f, c.distance);
        EXPECT_EQ(Ids(radius, 10.0f, 3.0f).size(), c.radius ? 1u : 0u);
        EXPECT_EQ(Ids(cone, 3.0f, 45.0f).size(), c.cone ? 1u : 0u);
        EXPECT_EQ(Ids(track, 3.0f, 45.0f).size(), c.single ? 1u : 0u);
    }
}

TEST_F(TargetAlgorithms, TheAngleIsStrictBelowTheHalfAngleAndHalfAnglesOf180TakeEveryDirection)
{
    // Every target lies within the range of 4, so only the angle matters. (1, 2) is about 26.6
    // degrees off the facing and passes 45. (2, 0) is exactly 90, so 90 misses it and 91 takes it.
    // (0, -2) is at 180, which a strict comparison with 180 would refuse, yet half-angles from 180
    // up accept it.
    const struct {
        float x, z;
        float halfAngle;
        bool found;
    } cases[] = {
        {0.0f, 2.0f, 10.0f, true},   {1.0f, 2.0f, 45.0f, true},   {-1.0f, 2.0f, 45.0f, true},
        {2.0f, 0.0f, 90.0f, false},  {2.0f, 0.0f, 91.0f, true},   {0.0f, -2.0f, 179.0f, false},
        {0.0f, -2.0f, 180.0f, true}, {0.0f, -2.0f, 270.0f, true}, {-1.0f, -2.0f, 180.0f, true},
    };
    CAreaCone cone;
    CSingleTrack track;
    CSingleDirect direct;
    CEnemyServer* target = Enemy(11, 0.0f, 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z << " within " << c.halfAngle);
        Place(*target, c.x, c.z);
        ITargetAlgorithm* algorithms[] = {&cone, &track, &direct};
        for (ITargetAlgorithm* algorithm : algorithms)
            EXPECT_EQ(Ids(*algorithm, 4.0f, c.halfAngle).size(), c.found ? 1u : 0u);
    }
}

TEST_F(TargetAlgorithms, AnActorOnTheCentreIsSkippedByDirectAndTakenByTrack)
{
    Enemy(11, 0.0f, 0.0f);
    // Neither on the centre nor closer than its radius (0.45 unsquared against 0.16).
    Enemy(12, 0.0f, 0.4f);
    CSingleDirect direct;
    CSingleTrack track;
    EXPECT_EQ(Ids(track, 3.0f, 180.0f), std::vector<uint16_t>{11});
    EXPECT_TRUE(Ids(direct, 3.0f, 180.0f).empty());
    // Its squared distance of 1.0 exceeds the 0.45 that kept actor 12 out, so direct takes it past
    // the two nearer actors.
    Enemy(13, 0.0f, 1.0f);
    EXPECT_EQ(Ids(direct, 3.0f, 180.0f), std::vector<uint16_t>{13});
}

TEST_F(TargetAlgorithms, EqualDistancesGoToTheFirstCollisionRecordAndAreasKeepWalkOrder)
{
    // Both stand at a distance of about 1.41 and 45 degrees to either side, so neither distance
    // nor angle can separate them.
    Enemy(11, 1.0f, 1.0f);
    Enemy(12, -1.0f, 1.0f);
    CSingleTrack track;
    CAreaRadius radius;
    CAreaRadius walk;
    // The expected order is read from a search instead of being assumed to follow creation.
    const std::vector<uint16_t> order = Ids(walk, 3.0f, 3.0f);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(Ids(track, 3.0f, 90.0f), std::vector<uint16_t>{order[0]});
    EXPECT_EQ(Ids(radius, 3.0f, 3.0f), order);
}

// The bits add up per search: 1 for an actor other than the caster, 2 for the caster, 4 for a
// touched volume, 8 for a volume of the skill-object type.
TEST_F(TargetAlgorithms, FlagsTellWhatTheBoxTouched)
{
    CAreaRadius radius;
    // Only the caster: flag 2 and its volume's 4, no target.
    EXPECT_TRUE(Ids(radius, 2.0f, 2.0f).empty());
    EXPECT_EQ(radius.GetFlags(), 2u | 4u);
    // Scenery alone, away from the caster.
    CSceneSpatial* wall = Make<CSceneSpatial>();
    wall->SetupSphere(tVector3{0.0f, 0.0f, 0.0f}, 0.5f);
    wall->SetLocalPosition(tVector3{20.0f, 0.0f, 0.0f});
    m_Level.GetSceneManager().AttachNode(wall);
    m_Level.GetSceneManager().Update();
    // The caster stays at the origin, far outside a box of 2 around x = 20, so flag 2 drops out.
    m_Frame.SetLocalPosition(tVector3{20.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Ids(radius, 2.0f, 2.0f).empty());
    EXPECT_EQ(radius.GetFlags(), 4u);
    // Another actor there too.
    Enemy(11, 20.5f, 0.0f);
    EXPECT_EQ(Ids(radius, 2.0f, 2.0f), std::vector<uint16_t>{11});
    EXPECT_EQ(radius.GetFlags(), 1u | 4u);
    // A volume carrying the skill-object bit.
    wall->AddType(SCENE_NODE_SKILL_OBJECT);
    // Run only for its flags; the ids were checked just above.
    Ids(radius, 2.0f, 2.0f);
    EXPECT_EQ(radius.GetFlags(), 1u | 4u | 8u);
    // Nothing in the box, and no level at all.
    m_Frame.SetLocalPosition(tVector3{50.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Ids(radius, 2.0f, 2.0f).empty());
    // The bits of the search before are gone, so flags do not pile up from one search to the next.
    EXPECT_EQ(radius.GetFlags(), 0u);
    // Back to where the wall and actor 11 are, so that the empty result comes from the null level
    // and not from an empty box.
    m_Frame.SetLocalPosition(tVector3{20.0f, 0.0f, 0.0f});
    EXPECT_TRUE(radius.DetectTargets(m_pCaster, 2.0f, 2.0f, nullptr, &m_Frame).empty());
    EXPECT_EQ(radius.GetFlags(), 0u);
}

TEST_F(TargetAlgorithms, TheConeSpreadsFromTheCasterWhereverTheFrameIs)
{
    Enemy(11, 0.0f, 2.0f);
    m_Frame.SetLocalPosition(tVector3{30.0f, 0.0f, 30.0f});
    CAreaCone cone;
    CAreaRadius radius;
    // The target is 2 from the caster but some 41 from the frame: the cone finds it, while the
    // radius, centred on the frame, does not.
    EXPECT_EQ(Ids(cone, 3.0f, 30.0f), std::vector<uint16_t>{11});
    EXPECT_TRUE(Ids(radius, 3.0f, 3.0f).empty());
}

TEST_F(TargetAlgorithms, CopiesCarryTheLastResultAndTheFlags)
{
    Enemy(11, 0.0f, 2.0f);
    CAreaRadius radius;
    // Fills the result before copying; two empty lists would compare equal and prove nothing.
    Ids(radius, 3.0f, 3.0f);
    const CAreaRadius copy(radius);
    EXPECT_EQ(copy.GetTargets(), radius.GetTargets());
    EXPECT_EQ(copy.GetFlags(), radius.GetFlags());
}

}  // namespace
