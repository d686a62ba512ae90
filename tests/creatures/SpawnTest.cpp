// The creature spawns of the server level manager: ids in spawn order, placement,
// refused definitions, pets on their owner and KillEntity.

#include "CEnemyServer.h"
#include "CGroupServer.h"
#include "CPetServer.h"
#include "CResourceException.h"
#include "CreatureTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Spawning : public CCreatureTest {
protected:
    bool InScene(const IBaseEntity* actor)
    {
        return actor->GetSpatialNode()->GetParent() == m_Level.GetSceneManager().GetSceneRoot();
    }
    // Adds both lists, so the count does not depend on whether an actor is currently active.
    size_t Actors()
    {
        const CEntityManager& entities = m_Level.GetEntityManager();
        return entities.GetActiveEntList().size() + entities.GetInactiveEntList().size();
    }
};

// Opens the id counter to the test, so that the wrap at the end of the 16-bit range can be reached
// without spawning tens of thousands of actors.
class CCounterLevel : public CServerLevelManager {
public:
    void SetNextEntityID(uint32_t next) { m_nNextEntityID = next; }
};

TEST_F(Spawning, ActorsTakeIdsFromTenInSpawnOrderWithAGroupsMembersInARow)
{
    uint16_t first = 0, second = 0, last = 0, groupID = 0;
    ASSERT_TRUE(m_Level.SpawnEnemy(At(0, 0).x, 0.0f, "Zombie.cfg", first, 0.0f, 0.0f, 1));
    ASSERT_TRUE(m_Level.SpawnEnemy(At(2, 0).x, 0.0f, "Zombie.cfg", second, 3.0f, 4.0f, 3));
    IGroup* group = nullptr;
    uint16_t* ids = nullptr;
    // The next group id is read through a static function and not from the level, so it is
    // compared with a value taken just before the spawn and not with a fixed number.
    const uint16_t expectedGroupID = CGroupServer::PeekNextGroupID();
    ASSERT_TRUE(m_Level.SpawnGroup(At(4, 0).x, 1.0f, "Zombie.cfg", group, ids, groupID, 3, 1.0f, 0.0f, 2));
    ASSERT_TRUE(m_Level.SpawnEnemy(At(6, 0).x, 0.0f, "Zombie.cfg", last, 1.0f, 0.0f, 1));
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 11);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids[0], 12);
    EXPECT_EQ(ids[1], 13);
    EXPECT_EQ(ids[2], 14);
    EXPECT_EQ(last, 15);
    EXPECT_EQ(groupID, expectedGroupID);
    EXPECT_EQ(group->GetID(), groupID);
    EXPECT_EQ(m_Level.GetEntityManager().GetGroup(groupID), group);
    EXPECT_EQ(CGroupServer::PeekNextGroupID(), static_cast<uint16_t>(expectedGroupID + 1));

    // Members are reached through their group only.
    EXPECT_EQ(Actors(), 3u);
    // A look-up by id does find the members, and each one hangs directly under the scene root.
    for (uint16_t id = 10; id <= 15; ++id) {
        const IBaseEntity* actor = m_Level.GetEntityManager().GetEntity(id);
        ASSERT_NE(actor, nullptr);
        EXPECT_TRUE(InScene(actor));
    }
    EXPECT_EQ(group->GetEntity(13)->GetLevel(), 2);
    EXPECT_FLOAT_EQ(group->GetEntity(13)->GetSpatialNode()->GetLocalPosition().z, 1.0f);
    // SpawnGroup allocates the id array and leaves it to the caller to delete.
    CMemManager::GetInstance()->DeleteObject(ids);

    // A zero facing looks along +z; (3, 4) is normalised into the forward row.
    struct tCase {
        uint16_t id;
        float forwardX, forwardZ;
    } const cases[] = {{10, 0.0f, 1.0f}, {11, 0.6f, 0.8f}};
    // The side row is the forward row turned a quarter: forward (0.6, 0, 0.8) gives (0.8, 0,
    // -0.6), and their product 0.48 - 0.48 is zero. Zero facing gives the identity rotation.
    for (const tCase& c : cases) {
        const IBaseEntity* actor = m_Level.GetEntityManager().GetEntity(c.id);
        const tMatrix4x4& m = actor->GetSpatialNode()->GetLocal();
        EXPECT_FLOAT_EQ(m[8], c.forwardX);
        EXPECT_FLOAT_EQ(m[10], c.forwardZ);
        EXPECT_FLOAT_EQ(m[0], c.forwardZ);
        EXPECT_FLOAT_EQ(m[2], -c.forwardX);
        EXPECT_FLOAT_EQ(m[5], 1.0f);
        EXPECT_FLOAT_EQ(m[13], 0.0f);
    }
    EXPECT_EQ(m_Level.GetEntityManager().GetEntity(11)->GetLevel(), 3);
}

TEST_F(Spawning, AnInvalidDefinitionMakesNothingAndTakesNoIdWhileAMisfiledNameThrows)
{
    // With a player in slot 0, the pet below is refused for its definition and not for a missing
    // owner.
    AddPlayer(0, At(0, 0));
    // The values 77 and null are markers: if they are still there after the refusals, no output
    // was written.
    uint16_t id = 77;
    IGroup* group = nullptr;
    uint16_t* ids = nullptr;
    uint16_t groupID = 77;
    const uint16_t nextGroup = CGroupServer::PeekNextGroupID();
    EXPECT_FALSE(m_Level.SpawnEnemy(0, 0, "NoSuchCreature.cfg", id, 1, 0, 1));
    EXPECT_FALSE(m_Level.SpawnBoss(0, 0, "NoSuchBoss.cfg", id, 1, 0, 1));
    EXPECT_FALSE(m_Level.SpawnPet(0, "NoSuchPet.cfg", id, 1));
    EXPECT_FALSE(m_Level.SpawnGroup(0, 0, "NoSuchCreature.cfg", group, ids, groupID, 3, 1, 0, 1));
    EXPECT_EQ(id, 77);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(groupID, 77);
    EXPECT_EQ(CGroupServer::PeekNextGroupID(), nextGroup);

    // The bucket holds Zombie.cfg as enemy settings; as a boss the name is refused.
    ASSERT_TRUE(m_Level.SpawnEnemy(0, 0, "Zombie.cfg", id, 1, 0, 1));
    // The first id is still 10, so the four refusals used none up.
    EXPECT_EQ(id, 10);
    EXPECT_THROW(m_Level.SpawnBoss(0, 0, "Zombie.cfg", id, 1, 0, 1), PYX::CResourceException);
    EXPECT_EQ(Actors(), 1u);
    ASSERT_TRUE(m_Level.SpawnEnemy(0, 0, "Zombie.cfg", id, 1, 0, 1));
    // Id 11 follows 10 directly, so the spawn that threw took no id either.
    EXPECT_EQ(id, 11);
}

TEST_F(Spawning, AGroupOfNoMembersIsFiledWithoutIdsAndDiesAtItsFirstUpdate)
{
    IGroup* group = nullptr;
    // Starts as a non-null pointer that must not be read, so that the null found below can only
    // have been written by SpawnGroup.
    uint16_t* ids = reinterpret_cast<uint16_t*>(&group);
    uint16_t groupID = 0;
    ASSERT_TRUE(m_Level.SpawnGroup(0, 0, "Zombie.cfg", group, ids, groupID, 0, 1, 0, 1));
    EXPECT_EQ(ids, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetTotal(), 0u);
    Step();
    m_Level.Update();
    EXPECT_TRUE(group->GetDead());
    uint16_t id = 0;
    ASSERT_TRUE(m_Level.SpawnEnemy(0, 0, "Zombie.cfg", id, 1, 0, 1));
    // The empty group took no actor id, so the first enemy still gets 10.
    EXPECT_EQ(id, 10);
}

TEST_F(Spawning, APetStandsOnItsOwnerAndIsRefusedWithoutACharacterOrBody)
{
    uint16_t id = 0;
    EXPECT_FALSE(m_Level.SpawnPet(4, "Wolf.cfg", id, 1));
    EXPECT_FALSE(m_Level.SpawnPet(1, "Wolf.cfg", id, 1));
    CTestCharacter bodiless;
    // Slot 1 now holds a character, but one without a body for the pet to stand on. The object is
    // a local, so it is taken out of the level again before it goes out of scope.
    m_Level.GetCharacters()[1] = &bodiless;
    EXPECT_FALSE(m_Level.SpawnPet(1, "Wolf.cfg", id, 1));
    m_Level.RemoveCharacter(1);
    EXPECT_EQ(Actors(), 0u);

    CPetOwner* owner = AddPlayer<CPetOwner>(2, At(4.0f, -7.0f));
    // The owner is raised to y = 2 to show that the pet copies x and z only and starts at height
    // 0.
    owner->GetEntity()->SetPosition(tVector3{At(4.0f, 0).x, 2.0f, -7.0f});
    ASSERT_TRUE(m_Level.SpawnPet(2, "Wolf.cfg", id, 4));
    EXPECT_EQ(id, 10);
    auto* pet = static_cast<CPetServer*>(m_Level.GetEntityManager().GetEntity(id));
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(owner->pet, pet);
    EXPECT_EQ(pet->GetKillID(), 2);
    EXPECT_EQ(pet->GetLevel(), 4);
    EXPECT_TRUE(InScene(pet));
    const tVector3 at = pet->GetSpatialNode()->GetLocalPosition();
    EXPECT_FLOAT_EQ(at.x, At(4.0f, 0).x);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, -7.0f);
}

TEST_F(Spawning, KillEntityDeletesAnActorAfterItsSkillsLeaveTheSkillManagerButOnlyUnfilesAMember)
{
    uint16_t id = 0, groupID = 0;
    ASSERT_TRUE(m_Level.SpawnEnemy(0, 0, "Zombie.cfg", id, 1, 0, 1));
    IBaseEntity* enemy = m_Level.GetEntityManager().GetEntity(id);
    CTestSkill* skill = GiveSkill(*enemy, Setting(0, 1.0f));
    // The skill is now known to both the enemy and the skill manager. KillEntity has to clear the
    // manager's entry before the enemy goes, or the manager would be left with a pointer to a
    // deleted skill.
    m_Level.AddSkill(skill);
    IGroup* group = nullptr;
    uint16_t* ids = nullptr;
    ASSERT_TRUE(m_Level.SpawnGroup(6, 0, "Zombie.cfg", group, ids, groupID, 2, 1, 0, 1));
    IBaseEntity* member = group->GetEntity(ids[0]);

    // For a group member the result is false although something happened: its node leaves the
    // scene, while the object stays in the group.
    EXPECT_FALSE(m_Level.KillEntity(ids[0]));
    EXPECT_EQ(member->GetSpatialNode()->GetParent(), nullptr);
    EXPECT_EQ(group->GetEntity(ids[0]), member);
    EXPECT_FALSE(m_Level.KillEntity(999));
    // Cut to 16 bits this number would equal the live enemy's id (0x1000A becomes 10), so the id
    // has to be compared at full width.
    EXPECT_FALSE(m_Level.KillEntity(0x10000u + id));

    // The enemy is deleted here, so the pointer taken above must not be used any more.
    EXPECT_TRUE(m_Level.KillEntity(id));
    EXPECT_EQ(m_Level.GetEntityManager().GetEntity(id), nullptr);
    EXPECT_TRUE(m_Level.GetSkillManager().GetSkills().empty());
    EXPECT_FALSE(m_Level.KillEntity(id));
    CMemManager::GetInstance()->DeleteObject(ids);
}

TEST_F(Spawning, AfterTheCounterWrapsReservedIdsAndIdsOfLiveActorsAreSkipped)
{
    CCounterLevel level;
    level.Create(nullptr, 1);
    uint16_t id = 0;
    ASSERT_TRUE(level.SpawnEnemy(0, 0, "Zombie.cfg", id, 1, 0, 1));
    EXPECT_EQ(id, 10);
    // The next spawn takes 0xFFFE. After that 0xFFFF and 0 to 9 are passed over and 10 still
    // belongs to the first enemy, which makes 11 the next free id.
    level.SetNextEntityID(0xFFFEu);
    ASSERT_TRUE(level.SpawnEnemy(0, 0, "Zombie.cfg", id, 1, 0, 1));
    EXPECT_EQ(id, 0xFFFE);
    ASSERT_TRUE(level.SpawnEnemy(0, 0, "Zombie.cfg", id, 1, 0, 1));
    EXPECT_EQ(id, 11);
    // This level is the test's own and not the fixture's, so the test has to shut it down.
    level.Destroy();
}

}  // namespace
