// Enemies and pets on a generated level with Warrior bodies: the search in front, the
// chase in short runs, the attack at reach, the pet following its owner.

#include "CCharacterServer.h"
#include "CEffectOverTime.h"
#include "CEntityCharacterServer.h"
#include "CEnemyServer.h"
#include "CPetServer.h"
#include "CreatureTestSupport.h"
#include "IBasePathing.h"
#include "IBaseSkill.h"

#include <gtest/gtest.h>

namespace {

// Enemies and pets are placed in both the scene, where searches find them, and the entity manager,
// through which a level update reaches them. Some tests run whole frames with Step and the level's
// Update; others call IdleUpdate or ActiveUpdate directly to control the exact time and state. A
// skill has to be given before Init, so both helpers take the setting as an argument instead of
// leaving it to the test.
class Creatures : public CCreatureTest {
protected:
    // An enemy in the scene and the entity manager, with a test skill, facing +x.
    // Without a setting: the fixtures' enemy without skills.
    CEnemyServer* Enemy(const tVector3& at, const CSkillSetting* setting, uint16_t id = 10)
    {
        CEnemyServer* enemy = Make<CEnemyServer>();
        if (setting != nullptr)
            m_pSkill = GiveSkill(*enemy, *setting);
        // Without a setting the definition must bring no skill either, hence the husk.
        enemy->Init(setting != nullptr ? Zombie(m_Level.GetResourceBucket()) : Husk(), id, 0, 0);
        enemy->SetPosition(at);
        // Facing +x fixes what counts as behind: the -x side, on which the sight test depends.
        Face(*enemy, 1.0f, 0.0f);
        m_Level.GetSceneManager().AttachNode(enemy->GetSpatialNode());
        m_Level.GetEntityManager().AddEntity(enemy);
        return enemy;
    }
    const CEntitySettings* Wolf()
    {
        const IResource* resource = m_Level.GetResourceBucket().LoadResource("Wolf.cfg", RESOURCE_ENTITY_SETTINGS);
        return static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings();
    }
    CPetServer* Pet(const tVector3& at, IBaseCharacter* owner, const CSkillSetting* setting = nullptr)
    {
        CPetServer* pet = Make<CPetServer>();
        if (setting != nullptr)
            m_pSkill = GiveSkill(*pet, *setting);
        pet->Init(Wolf(), 20, 0, 0);
        pet->SetPosition(at);
        // This also tells the owner about its new pet, so a CPetOwner has recorded the call by the
        // time the helper returns.
        pet->SetOwner(owner);
        m_Level.GetSceneManager().AttachNode(pet->GetSpatialNode());
        m_Level.GetEntityManager().AddEntity(pet);
        return pet;
    }

    CTestSkill* m_pSkill = nullptr;
};

TEST_F(Creatures, AnEnemySeesABodyInEveryDirectionButExactlyBehindAndWithinItsBox)
{
    struct tCase {
        float dx, dz;
        bool seen;
    } const cases[] = {
        // The box meets the body's sphere, so a body just beyond 5 units is still found.
        {3.0f, 0.0f, true},   {0.0f, 3.0f, true},  {0.0f, -3.0f, true}, {-3.0f, 0.01f, true},
        {-3.0f, 0.0f, false}, {7.0f, 0.0f, false}, {0.0f, 7.0f, false},
    };
    const CSkillSetting& melee = Setting(0, 1.0f);
    CEnemyServer* enemy = Enemy(At(0.0f, 0.0f), &melee);
    IBaseCharacter* player = AddPlayer(0, At(0.0f, 0.0f));
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        player->GetEntity()->SetPosition(At(c.dx, c.dz));
        // Each case starts idle and without a target, or a sighting from the case before would
        // count for this one.
        enemy->SetActive(false);
        enemy->SetTarget(nullptr);
        // The body was moved by hand, so the scene has to file it again before the search.
        Refile();
        ASSERT_TRUE(enemy->IdleUpdate(1.0f / 60.0f, &m_Level));
        EXPECT_EQ(enemy->IsActive(), c.seen);
        EXPECT_EQ(enemy->GetTarget(), c.seen ? player->GetEntity() : nullptr);
    }
    // The run toward the sighting lasts one frame and 0.1 s.
    EXPECT_FLOAT_EQ(enemy->GetPathPlanner().GetPathing()->GetDuration(), 1.0f / 60.0f + 0.1f);
}

// Distance plays no part in the choice: the body 4 units away wins over the one about 1.4 units
// away, because the scene returns it first. The test asks the scene for the same box to learn that
// order.
TEST_F(Creatures, OfTwoBodiesInViewTheFirstTheSceneReturnsWinsAndAnEnemyWithoutSkillsSeesNone)
{
    // The address stays valid for the whole test because m_Settings owns each setting through its
    // own pointer, even when the vector grows.
    CEnemyServer* enemy = Enemy(At(0.0f, 0.0f), &Setting(0, 1.0f));
    CEnemyServer* skillless = Enemy(At(0.0f, 0.5f), nullptr, 11);
    AddPlayer(0, At(4.0f, 0.0f));
    AddPlayer(1, At(1.0f, 1.0f));
    Refile();
    std::vector<CSceneManager::tCollision> found;
    // The upper corner is built by hand because At gives a height of 0 and the box needs some. The
    // plain 5 for z works because the arena lies at z 0.
    m_Level.GetSceneManager().GetCollidingAABB(At(-5.0f, -5.0f), tVector3{At(5.0f, 5.0f).x, 1.0f, 5.0f}, found);
    IBaseEntity* first = nullptr;
    for (const auto& hit : found) {
        // The node type is checked before the cast, since the scene may return other kinds of
        // nodes.
        if (hit.other->IsType(SCENE_NODE_SPATIAL_ENTITY)) {
            IBaseEntity* actor = static_cast<CSceneSpatialEntity*>(hit.other)->GetEntity();
            // The box also holds the two enemies, with ids 10 and 11. Players carry their slot
            // number as id, so an id below 4 picks them out.
            if (actor->GetID() < 4) {
                first = actor;
                break;
            }
        }
    }
    ASSERT_NE(first, nullptr);
    // The scene gives the farther body first here.
    EXPECT_EQ(first->GetID(), 0);
    ASSERT_TRUE(enemy->IdleUpdate(0.01f, &m_Level));
    EXPECT_EQ(enemy->GetTarget(), first);

    // The same bodies are in view, yet an enemy that could not attack takes no target.
    ASSERT_TRUE(skillless->IdleUpdate(0.01f, &m_Level));
    EXPECT_FALSE(skillless->IsActive());
    EXPECT_EQ(skillless->GetTarget(), nullptr);
}

TEST_F(Creatures, AChasingEnemyReAimsAboutTenTimesASecondAndWalksTowardItsTarget)
{
    // A reach of 0.5 against a distance of 4.5 leaves the enemy a long way to walk, so it is still
    // chasing when the second is over.
    CEnemyServer* enemy = Enemy(At(0.0f, 0.0f), &Setting(0, 0.5f));
    AddPlayer(0, At(4.5f, 0.0f));
    Refile();
    int aims = 0;
    float lastElapsed = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        m_Level.Update();
        const float elapsed = enemy->GetPathPlanner().GetPathing()->GetElapsed();
        // A new run starts its elapsed time over, so a drop between frames marks a new aim. The
        // first frame has nothing to compare with and counts if the enemy woke in it.
        if (elapsed < lastElapsed || (frame == 0 && enemy->IsActive()))
            ++aims;
        lastElapsed = elapsed;
    }
    // A run of one frame and 0.1 s takes about 7 frames at 60 frames a second, which gives 8 or 9
    // aims in 60 frames. The bounds leave room on both sides.
    EXPECT_GE(aims, 6);
    EXPECT_LE(aims, 10);
    EXPECT_GT(PYX::PositionOf(*enemy).x, At(0.5f, 0.0f).x);
    EXPECT_NE(enemy->GetState(), ENTITY_STATE_ATTACKING);
}

TEST_F(Creatures, AnEnemyAttacksAtExactlyItsReachAndWalksAgainWhenTheSkillEnds)
{
    // The target method decides where the reach comes from. Method 0 uses the range: 2.0 attacks
    // and 2.25 does not. Method 1 uses velocity times duration, 4 x 0.5 = 2 units, and ignores the
    // range: it attacks at 2.0 with a range of 0, and a range of 9 does not help at 2.25. Reach
    // includes its own limit.
    struct tCase {
        int method;
        float range, velocity, duration, distance;
        bool attacks;
    } const cases[] = {
        {0, 2.0f, 0.0f, 0.0f, 2.0f, true},  {0, 2.0f, 0.0f, 0.0f, 2.25f, false},
        {1, 0.0f, 4.0f, 0.5f, 2.0f, true},  {1, 9.0f, 4.0f, 0.5f, 2.25f, false},
        {2, 2.0f, 9.0f, 9.0f, 2.0f, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " at " << c.distance);
        CEnemyServer enemy;
        CTestSkill* skill = GiveSkill(enemy, Setting(c.method, c.range, c.velocity, c.duration));
        ASSERT_NE(enemy.Init(Zombie(m_Level.GetResourceBucket()), 10, 0, 0), nullptr);
        enemy.SetPosition(tVector3{200.0f, 0.0f, 0.0f});
        CEntityServer target;
        target.Init(Warrior(), 0, 5, 180);
        target.SetPosition(tVector3{200.0f + c.distance, 0.0f, 0.0f});
        enemy.SetTarget(&target);
        enemy.SetActive(true);
        // The run is longer than the two updates, so the enemy does not have to search for a new
        // path.
        enemy.GetPathPlanner().SetTarget(tVector3{200.0f + c.distance, 0.0f, 0.0f}, 1.0f);
        ASSERT_TRUE(enemy.ActiveUpdate(0.01f, &m_Level));
        EXPECT_EQ(enemy.GetState() == ENTITY_STATE_ATTACKING, c.attacks);
        EXPECT_EQ(skill->IsActive(), c.attacks);
        if (c.attacks) {
            // The target is still in reach, but the update that finds the skill ended only returns
            // to walking; it does not attack again at once.
            skill->SetActive(false);
            ASSERT_TRUE(enemy.ActiveUpdate(0.01f, &m_Level));
            EXPECT_EQ(enemy.GetState(), ENTITY_STATE_WALKING);
        }
    }
}

// The time spent hurt counts only in active updates. Six seconds of idle updates change nothing,
// while 4 x 0.125 = 0.5 s of active ones end it. The step of 0.125 is exact in floating point, so
// the sum reaches the half second without rounding.
TEST_F(Creatures, AHurtEnemyStaysHurtWhileInactiveAndRecoversAfterHalfASecondOfActiveFrames)
{
    CEnemyServer* enemy = Enemy(At(0.0f, 0.0f), &Setting(0, 1.0f));
    ASSERT_TRUE(enemy->SetState(ENTITY_STATE_HURT));
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(enemy->IdleUpdate(0.1f, &m_Level));
    EXPECT_EQ(enemy->GetState(), ENTITY_STATE_HURT);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(enemy->ActiveUpdate(0.125f, &m_Level));
    EXPECT_EQ(enemy->GetState(), ENTITY_STATE_IDLE);
}

TEST_F(Creatures, APetWalksBeyondItsOwnerAtFourUnitsStaysAtThreeAndJumpsAtThirteen)
{
    CPetOwner* owner = AddPlayer<CPetOwner>(0, At(0.0f, 0.0f));
    CPetServer* pet = Pet(At(4.0f, 0.0f), owner);
    EXPECT_EQ(owner->pet, pet);
    EXPECT_TRUE(pet->IsActive());
    Refile();

    // A pet with an owner starts out active; it is put to rest here so that IdleUpdate has to wake
    // it.
    pet->SetActive(false);
    ASSERT_TRUE(pet->IdleUpdate(0.02f, &m_Level));
    EXPECT_TRUE(pet->IsActive());
    const IBasePathing* pathing = pet->GetPathPlanner().GetPathing();
    // The pet aims past its owner, not at it: from 4 through the owner at 0 and on to -1.2, along
    // the line between them.
    EXPECT_FLOAT_EQ(pathing->GetTarget().x, At(-1.2f, 0.0f).x);
    EXPECT_FLOAT_EQ(pathing->GetDuration(), 0.02f + 0.3f);

    pet->SetPosition(At(3.0f, 0.0f));
    pet->SetActive(false);
    ASSERT_TRUE(pet->IdleUpdate(0.02f, &m_Level));
    EXPECT_FALSE(pet->IsActive());
    EXPECT_FLOAT_EQ(PYX::PositionOf(*pet).x, At(3.0f, 0.0f).x);

    // Too far to walk: the pet is set down at its owner at once and stays inactive. The arena lies
    // at z 0, so a z of 0 is the owner's.
    pet->SetPosition(At(0.0f, 13.0f));
    ASSERT_TRUE(pet->IdleUpdate(0.02f, &m_Level));
    EXPECT_FALSE(pet->IsActive());
    EXPECT_FLOAT_EQ(PYX::PositionOf(*pet).z, 0.0f);
}

// At 20 units a pet with an owner would jump. Without one it neither walks nor jumps, and its
// kills count for nobody.
TEST_F(Creatures, APetWhoseOwnerIsGoneStaysWhereItIs)
{
    CPetOwner* owner = AddPlayer<CPetOwner>(0, At(0.0f, 0.0f));
    CPetServer* pet = Pet(At(20.0f, 0.0f), owner);
    pet->SetOwner(nullptr);
    pet->SetActive(false);
    ASSERT_TRUE(pet->IdleUpdate(0.02f, &m_Level));
    EXPECT_FALSE(pet->IsActive());
    EXPECT_FLOAT_EQ(PYX::PositionOf(*pet).x, At(20.0f, 0.0f).x);
    EXPECT_EQ(pet->GetKillID(), PYX::NO_ENTITY);
}

// The two ways to end a pet differ in who is told. KillYourself lets go of the owner silently,
// while Kill also calls the owner's RemovePet. Both leave the pet without an owner.
TEST_F(Creatures, APetsKillsCountForItsPlayerAndItsEndTellsTheOwnerUnlessItKillsItself)
{
    CPetOwner* owner = AddPlayer<CPetOwner>(2, At(0.0f, 0.0f));
    CPetServer* pet = Pet(At(1.0f, 0.0f), owner, &Setting(0, 1.0f));
    EXPECT_EQ(pet->GetKillID(), 2);
    CEnemyServer* victim = Enemy(At(50.0f, 0.0f), nullptr, 11);
    // The effect carries the pet's kill id, which is the owner's slot, so the death is credited to
    // the player in slot 2 and not to the pet.
    victim->AddEffectOverTime(pet->GetKillID(), EFFECT_HEALTH, -1000.0f, 0.01f, 1);
    victim->SetActive(true);
    for (int i = 0; i < 3; ++i) {
        Step();
        m_Level.Update();
    }
    // Three frames ran, and the death was counted exactly once.
    EXPECT_EQ(owner->GetKillCount(), 1u);

    pet->KillYourself();
    EXPECT_EQ(pet->GetState(), ENTITY_STATE_DEAD);
    EXPECT_EQ(pet->GetOwner(), nullptr);
    EXPECT_EQ(owner->removePetCalls, 0);

    CPetServer* second = Pet(At(1.0f, 0.0f), owner);
    EXPECT_EQ(owner->pet, second);
    second->Kill();
    EXPECT_EQ(owner->removePetCalls, 1);
    EXPECT_EQ(second->GetOwner(), nullptr);
}

TEST_F(Creatures, APetOfAServerCharacterIsReplacedByTheNextAndForgetsItsOwnerWhenTheCharacterGoes)
{
    CEntityCharacterServer* body = Make<CEntityCharacterServer>();
    ASSERT_NE(body->Init(Warrior(), 1, 5.0f, 180.0f), nullptr);
    body->SetPosition(At(0.0f, 0.0f));
    auto character = std::make_unique<CCharacterServer>();
    ASSERT_TRUE(character->Init(body, 3, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    // The level holds only a plain pointer; the character belongs to the local unique_ptr and must
    // leave the slot before it is destroyed.
    m_Level.GetCharacters()[1] = character.get();
    m_Level.GetSceneManager().AttachNode(body->GetSpatialNode());

    uint16_t first = 0, second = 0;
    // SpawnPet returns the new pet's id through its third argument. The second call ends the first
    // pet.
    ASSERT_TRUE(m_Level.SpawnPet(1, "Wolf.cfg", first, 1));
    ASSERT_TRUE(m_Level.SpawnPet(1, "Wolf.cfg", second, 1));
    auto* old = static_cast<CPetServer*>(m_Level.GetEntityManager().GetEntity(first));
    auto* pet = static_cast<CPetServer*>(m_Level.GetEntityManager().GetEntity(second));
    EXPECT_EQ(old->GetState(), ENTITY_STATE_DEAD);
    // Its later deletion must not make the character forget the new pet.
    EXPECT_EQ(old->GetOwner(), nullptr);
    EXPECT_EQ(character->GetPet(), pet);
    EXPECT_EQ(pet->GetKillID(), 1);

    // The character goes before the level: the pet stays where it is.
    m_Level.GetSceneManager().RemoveNode(body->GetSpatialNode());
    // The order matters: the node leaves the scene and the character leaves its slot first, so the
    // level holds no pointer to either when reset destroys the character. The pet itself lives on
    // in the entity manager.
    m_Level.RemoveCharacter(1);
    character.reset();
    EXPECT_EQ(pet->GetOwner(), nullptr);
    EXPECT_EQ(pet->GetKillID(), PYX::NO_ENTITY);
    // Far enough for a jump, had the pet still an owner to jump to.
    pet->SetPosition(At(20.0f, 0.0f));
    pet->SetActive(false);
    ASSERT_TRUE(pet->IdleUpdate(0.02f, &m_Level));
    EXPECT_FALSE(pet->IsActive());
    EXPECT_FLOAT_EQ(PYX::PositionOf(*pet).x, At(20.0f, 0.0f).x);
}

}  // namespace
