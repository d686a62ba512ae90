// The entity manager's frame: list moves, corpses, inactive ids, look-ups, deletions,
// and the skill managers.

#include "CEntityManager.h"
#include "IBaseSkillObject.h"
#include "IGroup.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A group of hand-added members with its own dead list.
class CTestGroup : public IGroup {
public:
    // Frees only the members still in m_Members. A member that Update has moved to m_RecentDead is
    // no longer reached from here, so whoever takes that list takes over the object too.
    ~CTestGroup() override
    {
        for (IBaseEntity* member : m_Members) {
            member->Kill();
            CMemManager::GetInstance()->DeleteObject(member);
        }
    }
    void Init(tVector3& position, uint16_t& id) override
    {
        m_Position = position;
        m_nID = id;
    }
    void AddEntity(IBaseEntity* entity) override
    {
        // There is no check for duplicates: an entity added twice would be listed twice, counted
        // twice and deleted twice by the destructor.
        m_Members.push_back(entity);
        ++m_nCount;
    }
    void RemoveEntity(IBaseEntity*) override {}
    // Moves each member whose health is 0 or less from m_Members to m_RecentDead and lowers
    // m_nCount with it, so the count matches the living list. It returns true even when the last
    // member has gone.
    bool Update(float, CServerLevelManager*) override
    {
        for (auto it = m_Members.begin(); it != m_Members.end();) {
            if ((*it)->GetCurHealth() > 0.0f) {
                ++it;
                continue;
            }
            m_RecentDead.push_back(*it);
            // erase invalidates the iterator it is given, so the walk goes on from the one it
            // returns and does not advance in this branch.
            it = m_Members.erase(it);
            --m_nCount;
        }
        return true;
    }
    IBaseEntity* GetEntity(uint16_t id) override
    {
        // Searches the living list alone. A member that has just been killed is still found until
        // the next Update moves it out.
        for (IBaseEntity* member : m_Members)
            if (member->GetID() == id)
                return member;
        return nullptr;
    }

private:
    std::list<IBaseEntity*> m_Members;
};

class EntityManager : public CWorldTest {
protected:
    CServerLevelManager m_Level;
    CEntityManager& Entities() { return m_Level.GetEntityManager(); }
    static bool Has(const std::list<IBaseEntity*>& list, const IBaseEntity* entity)
    {
        return std::find(list.begin(), list.end(), entity) != list.end();
    }
};

TEST_F(EntityManager, AnActorThatActivatesInItsIdleFrameGetsBothUpdatesInThatFrame)
{
    CCountingActor* waking = CCountingActor::Make(10);
    waking->activateInIdle = true;
    CCountingActor* hurt = CCountingActor::Make(11);
    hurt->activateInIdle = true;
    // Both actors ask to be activated in their idle update; the negative health is what sets this
    // one apart.
    hurt->SetHealth(-1.0f);
    Entities().AddEntity(waking);
    // The same pointer is added a second time on purpose. The inactive list must still hold two
    // entries, waking and hurt, not three.
    Entities().AddEntity(waking);
    Entities().AddEntity(hurt);
    EXPECT_EQ(Entities().GetInactiveEntList().size(), 2u);
    Step();
    m_Level.Update();
    EXPECT_EQ(waking->idleUpdates, 1);
    EXPECT_EQ(waking->activeUpdates, 1);
    EXPECT_TRUE(Has(Entities().GetActiveEntList(), waking));
    // Health below 0 keeps it inactive.
    EXPECT_TRUE(Has(Entities().GetInactiveEntList(), hurt));
    EXPECT_EQ(hurt->activeUpdates, 0);
}

TEST_F(EntityManager, AnActorGoingInactiveIsRecordedAndNotUpdatedAgainThatFrame)
{
    CCountingActor* actor = CCountingActor::Make(10);
    // The actor is active before it is added, so its first frame gives it an idle update and then
    // the active update in which it switches itself off. One of each is expected, with no further
    // idle update after the move.
    actor->SetActive(true);
    actor->deactivateInActive = true;
    Entities().AddEntity(actor);
    Step();
    m_Level.Update();
    EXPECT_EQ(actor->idleUpdates, 1);
    EXPECT_EQ(actor->activeUpdates, 1);
    EXPECT_TRUE(Has(Entities().GetInactiveEntList(), actor));
    EXPECT_EQ(Entities().GetRecentInactive(), std::list<uint16_t>{10});
    // The recent-inactive list holds ids for one frame. The actor is still inactive after this
    // second frame, but its id 10 must not be reported again.
    Step();
    m_Level.Update();
    EXPECT_TRUE(Entities().GetRecentInactive().empty());
}

// The two actors die at different times: fading in the idle update of frame one, victim between
// frames one and two. Each should be a corpse for a single frame and stay in the dead list
// afterwards.
TEST_F(EntityManager, CorpsesLastOneFrameAndTheDeadCanBeNeitherDeletedNorFiledAgain)
{
    CCountingActor* victim = CCountingActor::Make(10);
    victim->SetActive(true);
    CCountingActor* fading = CCountingActor::Make(11);
    fading->dieInIdle = true;
    Entities().AddEntity(victim);
    Entities().AddEntity(fading);
    Step();
    m_Level.Update();
    victim->KillEntity();
    // The active flag is raised again after the kill, so the manager has to recognise the dead by
    // something other than that flag.
    victim->SetActive(true);
    Step();
    m_Level.Update();
    // This is a copy, taken after frame two. It holds victim alone, because the corpse of fading
    // belonged to frame one.
    std::list<IBaseEntity*> corpses = Entities().GetCorpses();
    EXPECT_TRUE(Has(corpses, victim));
    EXPECT_EQ(corpses.size(), 1u);
    Step();
    m_Level.Update();
    EXPECT_TRUE(Entities().GetCorpses().empty());
    EXPECT_TRUE(Has(Entities().GetDeadEntList(), victim));
    EXPECT_TRUE(Has(Entities().GetDeadEntList(), fading));
    // The dead list still holds victim, yet look-up and deletion by id must both miss it. Adding
    // it again must leave it where it is and not file it as inactive.
    EXPECT_EQ(Entities().GetEntity(10), nullptr);
    EXPECT_FALSE(Entities().DeleteEntity(10));
    Entities().AddEntity(victim);
    EXPECT_FALSE(Has(Entities().GetInactiveEntList(), victim));
    EXPECT_TRUE(Has(Entities().GetDeadEntList(), victim));
}

TEST_F(EntityManager, GroupMembersAreFoundThroughTheirGroupAndTheirDeadBecomeCorpses)
{
    CTestGroup* group = Make<CTestGroup>();
    // Init takes both arguments by non-const reference, so they need named variables; a literal
    // would not bind.
    tVector3 position{1.0f, 0.0f, 2.0f};
    uint16_t id = 7;
    group->Init(position, id);
    CCountingActor* member = CCountingActor::Make(30);
    CCountingActor* other = CCountingActor::Make(31);
    group->AddEntity(member);
    group->AddEntity(other);
    Entities().AddGroup(group);
    Entities().AddGroup(group);
    EXPECT_EQ(Entities().GetGroupList().size(), 1u);
    EXPECT_EQ(Entities().GetEntity(31), other);
    EXPECT_EQ(Entities().GetGroup(7), group);
    // Look-up by id reaches into groups but deletion does not: GetEntity(31) finds the member,
    // while DeleteEntity(31) refuses it.
    EXPECT_FALSE(Entities().DeleteEntity(31));

    // Both members die before the same frame. The group's Update moves them to its recent dead,
    // and the manager must then empty that list into its corpses and leave the group marked dead.
    member->KillEntity();
    other->KillEntity();
    Step();
    m_Level.Update();
    EXPECT_EQ(Entities().GetCorpses().size(), 2u);
    EXPECT_TRUE(group->GetDead());
    EXPECT_TRUE(group->GetRecentDead().empty());
}

TEST_F(EntityManager, EverySkillOfADeletedActorLeavesTheSkillManager)
{
    CSkillSetting setting;
    CCountingActor* actor = CCountingActor::Make(10);
    CTestSkill* skill = Make<CTestSkill>();
    skill->Init(&setting, actor, false);
    // With 100 frames left the skill cannot run out by itself during the test, so its
    // disappearance from the manager comes from the deletion.
    skill->framesLeft = 100;
    actor->GetSkills().push_back(skill);
    actor->GetSkillRequirements().push_back(1);
    Entities().AddEntity(actor);
    // Used again before its removal: listed twice.
    m_Level.AddSkill(skill);
    m_Level.AddSkill(skill);
    CCountingActor* bystander = CCountingActor::Make(11);
    Entities().AddEntity(bystander);
    // Both entries of the skill have to go. One left behind would still be walked by the level
    // update at the end of the test, after its actor was deleted.
    EXPECT_TRUE(Entities().DeleteEntity(10));
    EXPECT_TRUE(m_Level.GetSkillManager().GetSkills().empty());
    EXPECT_EQ(Entities().GetEntity(11), bystander);
    Step();
    m_Level.Update();
}

class SkillManagers : public CWorldTest {
protected:
    // Members are destroyed in reverse order, so the setting outlives the level, and skills that
    // the level still lists can keep pointing to it.
    CSkillSetting m_Setting;
    CServerLevelManager m_Level;
};

TEST_F(SkillManagers, APostSkillIsDeletedWhenItEndsAndAnOwnedOneOnlyUnlisted)
{
    CEntityServer owner;
    // This skill lives on the stack, so the manager may unlist it but must not delete it. The post
    // skills come from Make and can be deleted by the manager.
    CTestSkill owned;
    owned.Init(&m_Setting, &owner, false);
    owned.UseSkill(&m_Level);
    owned.framesLeft = 2;
    CTestSkill* post = Make<CTestSkill>();
    post->Init(&m_Setting, &owner, true);
    post->UseSkill(&m_Level);
    // A post effect started during the walk runs in that same walk.
    CTestSkill* late = Make<CTestSkill>();
    late->Init(&m_Setting, &owner, true);
    late->UseSkill(&m_Level);
    // Adds to the manager's list while the manager is walking it. Appending to a std::list leaves
    // the iterators in use valid.
    post->onUpdate = [late](CServerLevelManager* level) { level->AddSkill(late); };
    m_Level.AddSkill(&owned);
    m_Level.AddSkill(post);
    // Measured once all the skills exist, so the only change expected is the release of post and
    // late, two CTestSkill objects.
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    Step();
    m_Level.GetSkillManager().Update(&m_Level);
    // post and late ended and were deleted; owned goes on.
    EXPECT_EQ(m_Level.GetSkillManager().GetSkills(), std::list<IBaseSkill*>{&owned});
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before - 2u * sizeof(CTestSkill));
    // The owned skill was given two frames: it survived the first walk and is unlisted, not
    // deleted, in this one. Its update count of 2 is then still readable.
    m_Level.GetSkillManager().Update(&m_Level);
    EXPECT_TRUE(m_Level.GetSkillManager().GetSkills().empty());
    EXPECT_EQ(owned.updates, 2);
    m_Level.RemoveSkill(nullptr);
}

TEST_F(SkillManagers, BossCastsFillTheThreeVectors)
{
    CSkillManager& skills = m_Level.GetSkillManager();
    // The vectors run in parallel, one position per cast: position 0 is type 0, index 1, boss 12,
    // and position 1 is type 3, index 0, boss 12. The shared boss ID does not merge them.
    skills.AddBossSkill(0, 1, 12);
    skills.AddBossSkill(3, 0, 12);
    EXPECT_TRUE(skills.GetBossSkillSpawn());
    EXPECT_EQ(skills.GetBossSkillType(), (std::vector<uint8_t>{0, 3}));
    EXPECT_EQ(skills.GetBossSkillIndex(), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(skills.GetBossID(), (std::vector<int16_t>{12, 12}));
}

class CTestObject : public IBaseSkillObject {
public:
    void Create(const CSkillSetting*, IBaseEntity*, float, CServerLevelManager*) override { m_bActive = true; }
    void Update(CServerLevelManager*) override { ++(*updates); }
    void Destroy() override {}
    void SpawnEffects(unsigned phase, CServerLevelManager*) override { ends->push_back(phase); }

    // The tallies live outside the object so that they can still be read after the manager has
    // deleted it. Both pointers must be set before the object is updated or ended, since neither
    // method checks them.
    int* updates = nullptr;
    std::vector<unsigned>* ends = nullptr;
};

TEST_F(SkillManagers, NewObjectsWaitAndADisabledObjectEndsOnceWithItsID)
{
    int updates = 0;
    std::vector<unsigned> ends;
    CSkillObjectManager& objects = m_Level.GetSkillObjectManager();
    CTestObject* waiting = Make<CTestObject>();
    CTestObject* flying = Make<CTestObject>();
    for (CTestObject* object : {waiting, flying}) {
        object->updates = &updates;
        object->ends = &ends;
        object->Create(&m_Setting, nullptr, 1.0f, &m_Level);
    }
    waiting->SetID(4);
    flying->SetID(5);
    // An object added this way sits in the new list and gets no updates, while one added as active
    // is updated at once. That is why one Update gives a count of 1 and not 2.
    objects.AddSkillObject(waiting);
    objects.AddSkillObjectActive(flying);
    objects.Update(&m_Level);
    EXPECT_EQ(updates, 1);
    objects.DisableSkillObject(5);
    // No object has ID 99, so this request must change nothing, and 99 must not show up among the
    // dead IDs.
    objects.DisableSkillObject(99);
    // The first of these updates ends the object: phase 2 is spawned, ID 5 is recorded, and the
    // object gets no further update. The second shows that the ending is not repeated.
    objects.Update(&m_Level);
    objects.Update(&m_Level);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(ends, std::vector<unsigned>{2});
    EXPECT_EQ(objects.GetDeadSkillObjects(), std::vector<unsigned>{5});
    EXPECT_TRUE(objects.GetSkillObjects().empty());
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    // One object's worth of bytes is released: the waiting one, since the flying one was already
    // gone when the total was read. The recorded dead ID outlasts Destroy.
    objects.Destroy();
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before - sizeof(CTestObject));
    EXPECT_TRUE(objects.GetNewSkillObjects().empty());
    EXPECT_EQ(objects.GetDeadSkillObjects(), std::vector<unsigned>{5});
    EXPECT_EQ(updates, 1);
}

}  // namespace
