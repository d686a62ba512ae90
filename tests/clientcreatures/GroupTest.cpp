// The client group: the active flag the game program sets decides which frame its
// members run; members are found by id; the dead go to the entity manager as corpses.

#include "ClientCreatureSupport.h"

#include "CGroupClient.h"
#include "CGroupEntityClient.h"
#include "CSceneSpatialEntity.h"

namespace {

class ClientGroup : public CClientCreatureTest {
protected:
    // A group of three walking members, ids 20 to 22, in the level's entity manager.
    CGroupClient* MakeGroup()
    {
        CGroupClient* group = Make<CGroupClient>();
        tVector3 at{1.0f, 0.0f, 1.0f};
        uint16_t id = 12;
        group->Init(at, id);
        for (uint16_t member = 20; member < 23; ++member) {
            CGroupEntityClient* entity = MakeCreature<CGroupEntityClient>(Enemy("GhoulNone.cfg"), member);
            entity->SetVelocity(tVector3{1.0f, 0.0f, 0.0f});
            entity->SetDesiredVelocity(1.0f, 0.0f, 0.0f);
            m_pLevel->GetSceneManager().AttachNode(entity->GetSpatialNode());
            group->AddEntity(entity);
        }
        m_pLevel->GetEntityManager().AddGroup(group);
        return group;
    }
    static float X(IBaseEntity* member) { return member->GetSpatialNode()->GetLocalPosition().x; }
};

TEST_F(ClientGroup, TheActiveFlagDecidesBetweenIdleAndActiveFrames)
{
    CGroupClient* group = MakeGroup();
    EXPECT_EQ(group->GetID(), 12);
    EXPECT_EQ(group->GetPos().x, 1.0f);
    IBaseEntity* member = group->GetEntity(21);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(group->GetEntity(23), nullptr);
    EXPECT_EQ(group->GetEntity(12), nullptr) << "the group's id names no member";

    // Inactive: the idle frame runs (the walk times out), nobody moves.
    const float start = X(member);
    EXPECT_FALSE(group->Update(0.3f, m_pLevel));
    EXPECT_FALSE(member->IsActive());
    EXPECT_EQ(X(member), start);
    EXPECT_FLOAT_EQ(member->GetWalkTimer(), 0.3f);

    // Active: the members walk along their reported velocity.
    group->SetActive(true);
    EXPECT_TRUE(group->Update(0.1f, m_pLevel));
    EXPECT_TRUE(member->IsActive());
    EXPECT_FLOAT_EQ(X(member), start + 0.1f * member->GetMoveSpeed());
    for (IBaseEntity* other : group->GetEntList())
        EXPECT_GT(X(other), start);
}

TEST_F(ClientGroup, DeadMembersGoToTheEntityManagerAsCorpses)
{
    CGroupClient* group = MakeGroup();
    group->SetActive(true);
    IBaseEntity* dying = group->GetEntity(20);
    dying->SetState(ENTITY_STATE_DEAD);
    Step(1.0f / 60.0f);
    m_pLevel->Update();
    EXPECT_EQ(group->GetTotal(), 2);
    EXPECT_EQ(group->GetEntity(20), nullptr);
    EXPECT_TRUE(group->GetRecentDead().empty());
    const auto& dead = m_pLevel->GetEntityManager().GetDeadEntList();
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(dead.front(), dying);
    EXPECT_FALSE(group->GetDead());

    // Removing a member deletes it; a stranger changes nothing.
    CGroupEntityClient* stranger = MakeCreature<CGroupEntityClient>(Enemy("GhoulNone.cfg"), 99);
    group->RemoveEntity(stranger);
    EXPECT_EQ(group->GetTotal(), 2);
    Delete(stranger);
    group->RemoveEntity(group->GetEntity(21));
    EXPECT_EQ(group->GetTotal(), 1);
}

}  // namespace
