// Server skill objects: flight, hits, scenery, the end and its post effects, and the
// level's projectile spawning and ids.

#include "CSkillObjectServer.h"
#include "CSkillSettingsResource.h"
#include "SkillTestSupport.h"
#include "tLuaObject.h"

#include <gtest/gtest.h>

namespace {

// Fires skill objects from test actors and checks how they fly, whom they hit, what stops them and
// what they leave behind. Fire creates an object for an owner and hands it to the level's manager;
// Frame then moves time on and lets the manager update its objects. Hits show up in the level's
// damage list, ended objects in the manager's list of dead ids, and post effects in the skill
// manager. Tests that call Update on the object itself bypass the manager's own bookkeeping.
constexpr float kFrame = 0.125f;

class SkillObject : public CSkillTest {
protected:
    // An object of the manager's list, fired from the owner.
    CSkillObjectServer* Fire(CEntityServer* owner, const CSkillSetting* setting, float momentum = 1.0f)
    {
        CSkillObjectServer* object = Make<CSkillObjectServer>();
        object->Create(setting, owner, momentum, &m_Level);
        m_Level.GetSkillObjectManager().AddSkillObjectActive(object);
        return object;
    }
    // Time has to move before the manager runs, since the update works with the step just taken.
    // The skill manager is not updated here, so post effects started by an object stay in its
    // list.
    void Frame()
    {
        Step(kFrame);
        m_Level.GetSkillObjectManager().Update(&m_Level);
    }
    // With a velocity of 8 and frames of 0.125 s the object covers exactly 1 unit a frame, and its
    // 2 s last 16 frames.
    static tSettingValues Bolt()
    {
        tSettingValues v;
        v.targetMethod = 2;
        v.range = 0.4f;
        v.areaRange = 0.4f;
        v.velocity = 8.0f;
        v.duration = 2.0f;
        return v;
    }
    std::list<tDamage>& Damage() { return m_Level.GetDamageList(); }
};

TEST_F(SkillObject, FliesAlongTheOwnersFacingAtTheSettingsVelocity)
{
    CEnemyServer* owner = Enemy(10, 1.0f, 2.0f);
    // The last two numbers are the facing, here along x. Two frames take the object from x 1 to 3
    // and leave z at 2.
    Place(*owner, 1.0f, 2.0f, 1.0f, 0.0f);
    CSkillObjectServer* object = Fire(owner, Setting(Bolt()));
    EXPECT_TRUE(object->IsActive());
    EXPECT_NE(object->GetSceneNode().GetType() & SCENE_NODE_SKILL_OBJECT, 0u);
    EXPECT_EQ(object->GetSceneNode().GetDrawSet(), 7);
    Frame();
    Frame();
    const tVector3 at = object->GetSceneNode().GetLocalPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, 2.0f);
    EXPECT_FLOAT_EQ(object->GetLifetime(), 2.0f - 2 * kFrame);
}

TEST_F(SkillObject, EveryTargetInTheBoxIsHitInOneFrameAndTheObjectEnds)
{
    CTestBody* owner = Body(0, 0.0f, 0.0f);
    // Momentum needs room to grow: the two targets bring 5 each, which the check for 10 below
    // relies on.
    owner->SetMaxMomentum(100);
    CEnemyServer* a = Enemy(11, 0.0f, 1.0f);
    CEnemyServer* b = Enemy(12, 0.5f, 1.0f);
    tSettingValues v = Bolt();
    v.range = 2.0f;
    v.areaRange = 2.0f;
    v.momentum = 5;
    v.allowedTargets = 2;
    // The object's own momentum of 2 does not scale what the owner gains.
    CSkillObjectServer* object = Fire(owner, Setting(v), 2.0f);
    Frame();
    EXPECT_FALSE(object->IsActive());
    ASSERT_EQ(Damage().size(), 2u);
    for (const tDamage& record : Damage()) {
        EXPECT_EQ(record.sourceID, 0);
        EXPECT_EQ(record.kind, 0);
    }
    EXPECT_EQ(owner->GetCurMomentum(), 10);
    EXPECT_EQ(a->GetState(), ENTITY_STATE_HURT);
    EXPECT_EQ(b->GetState(), ENTITY_STATE_HURT);
}

TEST_F(SkillObject, SceneryStopsTheObjectOnlyWhenItsTargetsAllowIt)
{
    // Bit 4 of the allowed targets stands for scenery and bit 2 for enemies.
    const struct {
        int allowed;
        bool stops;
    } cases[] = {{2 | 4, true}, {2, false}};
    CSceneSpatial* wall = Make<CSceneSpatial>();
    wall->SetupSphere(tVector3{0.0f, 0.0f, 0.0f}, 0.5f);
    wall->SetLocalPosition(tVector3{0.0f, 0.0f, 5.0f});
    m_Level.GetSceneManager().AttachNode(wall);
    m_Level.GetSceneManager().Update();
    CTestBody* owner = Body(0, 0.0f, 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowed);
        tSettingValues v = Bolt();
        v.allowedTargets = c.allowed;
        CSkillObjectServer* object = Fire(owner, Setting(v));
        // Eight frames would carry the object to z 8, well past the wall at 5, and use only half
        // of its lifetime. An object that is inactive here was therefore stopped by the wall and
        // did not run out.
        for (int frame = 0; frame < 8 && object->IsActive(); ++frame) {
            Step(kFrame);
            object->Update(&m_Level);
        }
        EXPECT_EQ(object->IsActive(), !c.stops);
        EXPECT_EQ(object->GetSceneNode().GetLocalPosition().z <= 5.0f, c.stops);
    }
}

TEST_F(SkillObject, AnEnemysObjectNeverHitsAnotherEnemy)
{
    // The owner and the first target are both enemies. The allowed targets include enemies, so it
    // is the owner's side that has to protect the target.
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    CEnemyServer* other = Enemy(11, 0.0f, 1.0f);
    tSettingValues v = Bolt();
    v.range = 2.0f;
    v.areaRange = 2.0f;
    v.allowedTargets = 2 | 1;
    CSkillObjectServer* object = Fire(owner, Setting(v));
    Frame();
    EXPECT_TRUE(object->IsActive());
    EXPECT_TRUE(Damage().empty());
    EXPECT_EQ(other->GetState(), ENTITY_STATE_IDLE);
    // The object has reached z 1 with the other enemy in its box. The player joins only now, so
    // the next frame must hit him alone and end the flight.
    Body(0, 1.0f, 2.0f);
    Frame();
    EXPECT_FALSE(object->IsActive());
    ASSERT_EQ(Damage().size(), 1u);
    EXPECT_EQ(Damage().back().targetID, 0);
    EXPECT_EQ(Damage().back().sourceID, 10);
}

TEST_F(SkillObject, ItStillLooksInItsLastFrameThenRunsExit)
{
    CTestBody* owner = Body(0, 0.0f, 0.0f);
    tSettingValues v = Bolt();
    // A lifetime of 0.25 s is used up after two frames, yet the object stays active until a third
    // update ends it.
    v.duration = 0.25f;
    v.script = "Meteor.lua";
    CSkillObjectServer* object = Fire(owner, Setting(v));
    // This is a reference to the live queue, so its size follows what the script adds. One record
    // comes from each of the two script calls.
    const auto& queue = CLuaObjectFactory::GetInstance()->GetLuaObjects();
    EXPECT_EQ(queue.size(), 1u);  // "Entry"
    Step(kFrame);
    object->Update(&m_Level);
    Step(kFrame);
    object->Update(&m_Level);
    EXPECT_TRUE(object->IsActive());
    EXPECT_EQ(queue.size(), 1u);
    // The lifetime is out: the last frame finds the Zombie, hits it and runs "Exit".
    Enemy(11, 0.0f, 2.2f);
    Step(kFrame);
    object->Update(&m_Level);
    EXPECT_FALSE(object->IsActive());
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(Damage().size(), 1u);
}

TEST_F(SkillObject, TheEndPhaseStartsItsPostEffectsWhereTheObjectEndedAndReportsItsIdOnce)
{
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    tSettingValues v = Bolt();
    v.duration = 0.25f;
    // Phase 2 is the end phase. The object flies two frames to z 2 and ends in the third without
    // moving on, which is where the post effect has to stand.
    CSkillObjectServer* object = Fire(owner, Setting(v, {{2, PostSetting(1.0f)}}));
    object->SetID(42);
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    const auto& dead = m_Level.GetSkillObjectManager().GetDeadSkillObjects();
    EXPECT_EQ(dead, std::vector<unsigned>{42});
    const auto& skills = m_Level.GetSkillManager().GetSkills();
    ASSERT_EQ(skills.size(), 1u);
    const tVector3 at = skills.front()->GetSpatialNode().GetLocalPosition();
    EXPECT_FLOAT_EQ(at.z, 2.0f);
    EXPECT_TRUE(skills.front()->IsPost());
    // One more frame shows that the id is not reported again.
    Frame();
    EXPECT_EQ(dead.size(), 1u);
}

TEST_F(SkillObject, WithoutAnOwnerItStaysInactiveAndItsEndPhaseStartsNothing)
{
    tSettingValues v = Bolt();
    const CSkillSetting* setting = Setting(v, {{2, PostSetting(1.0f)}});
    // Without an owner the object is inactive from the start, but it still goes into the manager's
    // list.
    CSkillObjectServer* orphan = Fire(nullptr, setting);
    EXPECT_FALSE(orphan->IsActive());
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    CSkillObjectServer* bereaved = Fire(owner, setting);
    // The second object loses its owner after it was fired and must notice this at its next
    // update. Both ids are reported as dead, while the end effect that the setting asks for is not
    // started.
    ASSERT_TRUE(m_Level.GetEntityManager().DeleteEntity(owner->GetID()));
    Frame();
    EXPECT_FALSE(bereaved->IsActive());
    Frame();
    EXPECT_EQ(m_Level.GetSkillObjectManager().GetDeadSkillObjects().size(), 2u);
    EXPECT_TRUE(m_Level.GetSkillManager().GetSkills().empty());
}

TEST_F(SkillObject, SpawnProjectileNumbersItsObjectsAndSkipsOwnersThatNameNothing)
{
    Body(0, 0.0f, 0.0f);
    Enemy(10, 3.0f, 0.0f);
    // Slot 1 gets a character without a body, which must be refused just like an empty slot.
    m_Characters.push_back(std::make_unique<CTestCharacter>(nullptr));
    m_Level.GetCharacters()[1] = m_Characters.back().get();
    const struct {
        unsigned owner;
        bool made;
    } cases[] = {{0, true}, {1, false}, {2, false}, {7, false}, {70000, false}, {10, true}, {11, false}};
    // Ids count up from 0 only for objects that are made. Owner 0 gets id 0 and owner 10 gets id
    // 1, although five refused owners come between or after them; the 99 passed as first argument
    // is not used as the id.
    unsigned expected = 0;
    auto& made = m_Level.GetSkillObjectManager().GetNewSkillObjects();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        const size_t before = made.size();
        m_Level.SpawnProjectile(99, 1.5f, c.owner, "ArcaneMissile.skl");
        ASSERT_EQ(made.size(), before + (c.made ? 1 : 0));
        if (c.made) {
            EXPECT_EQ(made.back()->GetID(), expected++);
            EXPECT_FLOAT_EQ(made.back()->GetMomentum(), 1.5f);
            EXPECT_EQ(made.back()->GetOwner()->GetID(), c.owner);
        }
    }
}

}  // namespace
