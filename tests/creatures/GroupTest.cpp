// Enemy groups on the server: waking on a sighting or a hit, the line of sight, the
// engage time, members that die, and what a group's own Kill leaves behind.

#include "CGroupEntityServer.h"
#include "CGroupServer.h"
#include "CreatureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Groups are spawned through the level, and most tests advance them with whole frames; a direct
// call to the group's Update checks what a single one does. Members are reached by their place in
// the group's list, and their shared target point shows whether the pack has turned on a player.
// The groups stay with the level, so a test that needs a fresh start destroys and creates it
// again.
class Groups : public CCreatureTest {
protected:
    CGroupServer* Spawn(const tVector3& at, unsigned count, const char* definition = "Zombie.cfg")
    {
        IGroup* group = nullptr;
        uint16_t* ids = nullptr;
        uint16_t groupID = 0;
        EXPECT_TRUE(m_Level.SpawnGroup(at.x, at.z, definition, group, ids, groupID, count, 1.0f, 0.0f, 1));
        // SpawnGroup allocates the array of ids, and the caller has to free it.
        CMemManager::GetInstance()->DeleteObject(ids);
        return static_cast<CGroupServer*>(group);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Step();
            m_Level.Update();
        }
    }
    static CGroupEntityServer* Member(CGroupServer* group, unsigned i)
    {
        auto it = group->GetEntList().begin();
        // The list has no access by index, so the iterator is moved step by step; i must be below
        // the member count. Places shift when a dead member is taken out.
        std::advance(it, i);
        return static_cast<CGroupEntityServer*>(*it);
    }
    static bool AllHeadFor(CGroupServer* group, const tVector3& point)
    {
        // The comparison is exact, without a tolerance, because members are expected to hold the
        // player's very position. Height is left out, and an empty group gives true.
        return std::all_of(group->GetEntList().begin(), group->GetEntList().end(), [&](IBaseEntity* member) {
            const tVector3& target = static_cast<CGroupEntityServer*>(member)->GetTargetPoint();
            return target.x == point.x && target.z == point.z;
        });
    }
};

TEST_F(Groups, AnIdleGroupFarFromPlayersStaysInactiveWithItsCentreOnItsMembers)
{
    AddPlayer(0, At(40.0f, 0.0f));
    CGroupServer* group = Spawn(At(0.0f, 0.0f), 3);
    Member(group, 0)->SetPosition(At(-3.0f, 0.0f));
    Member(group, 2)->SetPosition(At(0.0f, 6.0f));
    Frames(30);
    EXPECT_FALSE(group->GetActive());
    EXPECT_FALSE(group->Update(0.01f, &m_Level));
    // The centre is the mean of the members, with the untouched one at the spawn point: x is (-3 +
    // 0 + 0) / 3 = -1 and z is (0 + 0 + 6) / 3 = 2.
    EXPECT_FLOAT_EQ(group->GetPos().x, At(-1.0f, 0.0f).x);
    EXPECT_FLOAT_EQ(group->GetPos().z, 2.0f);
}

TEST_F(Groups, APlayerIsSeenInTheOpenWithinEighteenUnitsButNotBehindAWall)
{
    // The pair at 12 units differs only in the wall, which shows that the wall and not the
    // distance hides the player. 21 units is too far even in the open.
    struct tCase {
        float distance;
        bool wall;
        bool seen;
    } const cases[] = {{17.0f, false, true}, {12.0f, true, false}, {21.0f, false, false}, {12.0f, false, true}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.wall ? " behind a wall" : " in the open"));
        // A new level for each case, or the wall and the group of the case before would still
        // stand.
        m_Level.Destroy();
        m_Level.Create(&m_Layout, 1);
        // The wall tile's block spans x from 6 to 9 past the group and z from -3 to 0.
        if (c.wall)
            m_Level.SpawnWallTile(static_cast<int16_t>(m_Arena.x / PYX::TILE_SIZE + 2), 0, 0);
        // Player and group share z -1.5, so the line between them passes through the middle of the
        // wall's block, and at 12 units the player stands behind its far side at 9.
        IBaseCharacter* player = AddPlayer(0, At(c.distance, -1.5f));
        CGroupServer* group = Spawn(At(0.0f, -1.5f), 2);
        // Eight frames are about 0.13 s at 60 frames a second, longer than the 0.1 s between two
        // searches.
        Frames(8);
        EXPECT_EQ(group->GetActive(), c.seen);
        EXPECT_EQ(AllHeadFor(group, PYX::PositionOf(*player->GetEntity())), c.seen);
    }
}

// Any hit makes the member itself agro, but the pack engages only if the attacker's id leads to a
// player. Slot 0 is filled, slot 2 is empty and 11 is no player. At 40 units the player is out of
// sight, so a sighting cannot be what wakes the group.
TEST_F(Groups, HurtingOneMemberTurnsThePackOnItsPlayerInThatFrame)
{
    struct tCase {
        uint16_t attacker;
        bool engaged;
    } const cases[] = {{0, true}, {2, false}, {11, false}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.attacker);
        m_Level.Destroy();
        m_Level.Create(&m_Layout, 1);
        IBaseCharacter* player = AddPlayer(0, At(40.0f, 0.0f));
        CGroupServer* group = Spawn(At(0.0f, 0.0f), 3);
        Frames(2);
        CGroupEntityServer* hurt = Member(group, 1);
        // Names the attacker, and must come before the damage that the group reacts to.
        hurt->SetKillShotID(c.attacker);
        EXPECT_GT(hurt->ApplyDamage(1.0f, 0), 0.0f);
        EXPECT_TRUE(hurt->IsAgro());
        // One direct update is enough; the pack does not wait for its next search.
        EXPECT_EQ(group->Update(0.01f, &m_Level), c.engaged);
        EXPECT_EQ(group->GetActive(), c.engaged);
        EXPECT_EQ(AllHeadFor(group, PYX::PositionOf(*player->GetEntity())), c.engaged);
    }
}

TEST_F(Groups, TwoSecondsAfterTheLastSightingThePackIdles)
{
    IBaseCharacter* player = AddPlayer(0, At(17.0f, 0.0f));
    CGroupServer* group = Spawn(At(0.0f, 0.0f), 3);
    Frames(8);
    ASSERT_TRUE(group->GetActive());
    player->GetEntity()->SetPosition(At(200.0f, 0.0f));
    int frames = 0;
    // The limit of 300 frames makes a pack that never idles fail the test instead of hanging it.
    while (group->GetActive() && frames < 300) {
        Frames(1);
        ++frames;
    }
    // The last search that saw the player ran at most 0.1 s before it left.
    EXPECT_GE(frames, 114);
    EXPECT_LE(frames, 121);
}

TEST_F(Groups, AMemberAttacksWhenItsTargetIsInReachAndOneWithoutSkillsOnlyWalks)
{
    const CEnemySettings* zombie = Zombie(m_Level.GetResourceBucket());
    const CEnemySettings* husk = Husk();
    struct tCase {
        bool skill;
        float distance;
        bool attacks;
    } const cases[] = {{true, 2.0f, true}, {true, 2.5f, false}, {false, 0.5f, false}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skill << " at " << c.distance);
        CGroupEntityServer member;
        CTestSkill* skill = c.skill ? GiveSkill(member, Setting(0, 2.0f)) : nullptr;
        ASSERT_NE(member.Init(c.skill ? zombie : husk, 12, 0, 0), nullptr);
        member.SetPosition(At(0.0f, 0.0f));
        // A member is given a point to go to, not an entity, and measures its reach to that point.
        member.SetTarget(At(c.distance, 0.0f));
        ASSERT_TRUE(member.ActiveUpdate(0.01f, &m_Level));
        EXPECT_EQ(member.GetState(), c.attacks ? ENTITY_STATE_ATTACKING : ENTITY_STATE_WALKING);
        if (skill != nullptr) {
            EXPECT_EQ(skill->IsActive(), c.attacks);
        }
        // The member is a local object, so its skills must leave the manager before it goes out of
        // scope at the end of the case.
        PYX::UnlistSkills(m_Level.GetSkillManager(), member);
    }
}

TEST_F(Groups, APackWithoutSkillsWalksToItsTargetWithoutAttacking)
{
    // Spawn loads the definition by name during the call, so the directory has to point at the
    // fixtures here; Husk puts the old one back and would not help.
    CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_ENEMY_SETTINGS, "tests/fixtures/creatures/");
    AddPlayer(0, At(10.0f, 0.0f));
    CGroupServer* group = Spawn(At(0.0f, 0.0f), 2, "Husk.cfg");
    ASSERT_EQ(Member(group, 0)->GetMainSkill(), nullptr);
    bool attacked = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Looked at in each frame, since an attack could begin and end before the loop is over.
        attacked = attacked || Member(group, 0)->GetState() == ENTITY_STATE_ATTACKING;
    }
    EXPECT_FALSE(attacked);
    EXPECT_TRUE(group->GetActive());
    EXPECT_GT(PYX::PositionOf(*Member(group, 0)).x, At(1.0f, 0.0f).x);
}

TEST_F(Groups, DeadMembersBecomeCorpsesOnceAndTheLastDeathMarksTheGroupDead)
{
    CGroupServer* group = Spawn(At(0.0f, 0.0f), 3);
    CGroupEntityServer* dying = Member(group, 1);
    // Kept for the lookup after the member has left the group.
    const uint16_t dyingID = dying->GetID();
    dying->KillEntity();
    Frames(1);
    const std::list<IBaseEntity*> corpses = m_Level.GetEntityManager().GetCorpses();
    ASSERT_EQ(corpses.size(), 1u);
    EXPECT_EQ(corpses.front(), dying);
    EXPECT_EQ(group->GetTotal(), 2u);
    EXPECT_EQ(group->GetEntity(dyingID), nullptr);
    EXPECT_FALSE(group->GetDead());

    // The dead member is out of the list, so places 0 and 1 are now the two survivors. Both are
    // killed before the next frame, while the places still hold.
    Member(group, 0)->KillEntity();
    Member(group, 1)->KillEntity();
    Frames(2);
    EXPECT_EQ(group->GetTotal(), 0u);
    EXPECT_TRUE(group->GetDead());
    // Three deaths give three entries, so no member was filed twice.
    EXPECT_EQ(m_Level.GetEntityManager().GetDeadEntList().size(), 3u);
}

TEST_F(Groups, AGroupsOwnKillTakesItsLivingMembersSkillsOutOfTheSkillManager)
{
    CGroupServer* group = Spawn(At(0.0f, 0.0f), 2);
    CGroupEntityServer* member = Member(group, 0);
    CTestSkill* skill = GiveSkill(*member, Setting(0, 1.0f));
    // Listed twice on purpose: the group's Kill has to take out every entry of a skill, not just
    // the first it finds.
    m_Level.AddSkill(skill);
    m_Level.AddSkill(skill);

    // A non-member and an unknown id change nothing.
    CGroupEntityServer stranger;
    group->RemoveEntity(&stranger);
    EXPECT_EQ(group->GetTotal(), 2u);
    EXPECT_EQ(group->GetEntity(999), nullptr);

    // The entity manager's Kill reaches the group, whose members are still alive and so still have
    // their skills listed.
    m_Level.GetEntityManager().Kill();
    EXPECT_TRUE(m_Level.GetSkillManager().GetSkills().empty());
}

}  // namespace
