// Bosses on the server: the choice of skill group by distance and chance, the reach of
// each group, the cast records and the element factor against its own element.

#include "CBossServer.h"
#include "CBossSettingsResource.h"
#include "CreatureTestSupport.h"
#include "DamageRules.h"
#include "ElementType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bosses are built from fixture definitions through Boss, kept in m_Bosses and never handed to the
// entity manager, so a test drives them by calling ActiveUpdate or IdleUpdate itself. A test sets
// the roll, the target and the path by hand before an update, then reads the chosen group, the
// state and the cast records. TearDown removes the bosses while the level still exists, since
// their skills are listed in its skill manager.
class Bosses : public CCreatureTest {
protected:
    void SetUp() override
    {
        CCreatureTest::SetUp();
        CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_BOSS_SETTINGS, "tests/fixtures/creatures/");
    }

    // A boss of the fixture definition. Its skills are the fixtures' TestMelee (range
    // 20), TestBolt (thrown, 10 x 1), TestCurse (range 20) and TestRage (range 0), none
    // with a cast time.
    CBossServer* Boss(const char* definition)
    {
        CResourceManager* resources = CResourceManager::GetInstance();
        // Copied into a string before the directory changes, so the old path can be put back after
        // the load. The fixtures' skills are wanted only while the definition loads; Init already
        // runs with the old directory.
        const std::string skills = resources->GetResourceDirectory(RESOURCE_SKILL_SETTINGS);
        resources->SetResourceDirectory(RESOURCE_SKILL_SETTINGS, "tests/fixtures/creatures/");
        const IResource* resource = m_Level.GetResourceBucket().LoadResource(definition, RESOURCE_BOSS_SETTINGS);
        resources->SetResourceDirectory(RESOURCE_SKILL_SETTINGS, skills.c_str());
        const CBossSettings* settings = static_cast<const CBossSettingsResource*>(resource)->GetBossSettings();
        CBossServer* boss = Make<CBossServer>();
        // The id 30 comes back in the cast records. EXPECT is used because ASSERT cannot stand in
        // a function that returns a value.
        EXPECT_NE(boss->Init(settings, 30, 0, 0), nullptr);
        boss->SetPosition(At(0.0f, 0.0f));
        m_Bosses.push_back(boss);
        return boss;
    }
    void TearDown() override
    {
        for (CBossServer*& boss : m_Bosses) {
            // The skills leave the manager before the boss that owns them is deleted, or the
            // manager would keep pointers to them when the base class destroys the level.
            PYX::UnlistSkills(m_Level.GetSkillManager(), *boss);
            CMemManager::GetInstance()->DeleteObject(boss);
        }
        CCreatureTest::TearDown();
    }
    std::vector<CBossServer*> m_Bosses;
};

// Choice and reach are checked apart: a group can be chosen and still not cast. With a debuff
// group, a roll of 95 picks it and 90 does not. From 7.9 to 8.1 units the choice moves from melee
// to projectile, but only for a boss that has a projectile skill; one with melee alone keeps melee
// at 8.1. The unmatched boss chooses melee and finds an empty entry there, so it does not cast.
TEST_F(Bosses, TheBossChoosesItsGroupByDistanceAndChanceAndCastsWithinReach)
{
    const uint8_t none = CBossServer::kNoGroup;
    struct tCase {
        const char* definition;
        unsigned roll;
        float distance;
        uint8_t group;
        bool casts;
    } const cases[] = {
        {"BossMeleeDebuff.cfg", 95, 7.9f, BOSS_GROUP_DEBUFF, true},
        {"BossMeleeDebuff.cfg", 90, 7.9f, BOSS_GROUP_MELEE, true},
        {"BossMelee.cfg", 0, 7.9f, BOSS_GROUP_MELEE, true},
        {"BossMelee.cfg", 0, 8.1f, BOSS_GROUP_MELEE, true},
        {"BossMeleeProjectile.cfg", 0, 7.9f, BOSS_GROUP_MELEE, true},
        {"BossMeleeProjectile.cfg", 0, 8.1f, BOSS_GROUP_PROJECTILE, true},
        // Melee skills reach 0.66 of their squared range: 20 x 0.66 = 264 < 300.
        {"BossMelee.cfg", 0, 17.4f, BOSS_GROUP_MELEE, false},
        // A strengthening skill of range 0 that is not thrown reaches everywhere.
        {"BossBuff.cfg", 95, 300.0f, BOSS_GROUP_BUFF, true},
        {"BossEmpty.cfg", 95, 1.0f, none, false},
        {"BossUnmatched.cfg", 0, 1.0f, BOSS_GROUP_MELEE, false},
    };
    IBaseCharacter* player = AddPlayer(0, At(0.0f, 0.0f));
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.definition << " roll " << c.roll << " at " << c.distance);
        // A new boss for each case, so no running skill or state carries over. The player is
        // shared and only moved.
        CBossServer* boss = Boss(c.definition);
        // Set by hand, which makes the choice repeatable.
        boss->SetSupportRoll(c.roll);
        player->GetEntity()->SetPosition(At(c.distance, 0.0f));
        boss->SetTarget(player->GetEntity());
        boss->SetActive(true);
        // A run of 1 s outlasts the two updates of 0.01 s, so the path does not end within a case.
        boss->GetPathPlanner().SetTarget(At(c.distance, 0.0f), 1.0f);
        // The three lists run in parallel: the same index in each describes one cast. They belong
        // to the level, which all cases share, so without clearing them the count below would
        // include earlier casts.
        m_Level.GetSkillManager().GetBossSkillType().clear();
        m_Level.GetSkillManager().GetBossSkillIndex().clear();
        m_Level.GetSkillManager().GetBossID().clear();

        ASSERT_TRUE(boss->ActiveUpdate(0.01f, &m_Level));
        EXPECT_EQ(boss->GetChosenGroup(), c.group);
        // A chosen group out of reach leaves the boss walking, as in the case at 17.4 units.
        EXPECT_EQ(boss->GetState(), c.casts ? ENTITY_STATE_ATTACKING : ENTITY_STATE_WALKING);
        EXPECT_EQ(boss->GetCurrentSkill() != nullptr, c.casts);
        // One record per cast, however long the skill runs.
        ASSERT_TRUE(boss->ActiveUpdate(0.01f, &m_Level));
        ASSERT_EQ(m_Level.GetSkillManager().GetBossSkillType().size(), c.casts ? 1u : 0u);
        if (c.casts) {
            EXPECT_EQ(m_Level.GetSkillManager().GetBossSkillType()[0], c.group);
            // The index counts within the group, not within the boss's whole skill list. The bolt
            // of BossMeleeProjectile is the boss's second skill but the first of its group, so its
            // record holds 0.
            EXPECT_EQ(m_Level.GetSkillManager().GetBossSkillIndex()[0], 0);
            EXPECT_EQ(m_Level.GetSkillManager().GetBossID()[0], 30);
            EXPECT_TRUE(boss->GetCurrentSkill()->IsActive());
            // Whatever roll the boss holds after a cast must lie between 0 and 99.
            EXPECT_LT(boss->GetSupportRoll(), 100u);
        }
    }
}

// The end of a skill costs the boss no update: the one that finds the skill inactive also starts
// the next cast.
TEST_F(Bosses, AFinishedCastResetsTheBossForOneUpdateBeforeItChoosesAgain)
{
    IBaseCharacter* player = AddPlayer(0, At(3.0f, 0.0f));
    CBossServer* boss = Boss("BossMelee.cfg");
    boss->SetSupportRoll(0);
    boss->SetTarget(player->GetEntity());
    boss->SetActive(true);
    // The run of 10 s keeps the path alive through both updates, and at 3 units the player stays
    // within melee reach.
    boss->GetPathPlanner().SetTarget(At(3.0f, 0.0f), 10.0f);
    ASSERT_TRUE(boss->ActiveUpdate(0.01f, &m_Level));
    IBaseSkill* cast = boss->GetCurrentSkill();
    ASSERT_NE(cast, nullptr);
    // Ends the skill by hand, as if it had run out.
    cast->SetActive(false);
    // Set again so that the second choice does not depend on the roll held after the first cast.
    boss->SetSupportRoll(0);
    ASSERT_TRUE(boss->ActiveUpdate(0.01f, &m_Level));
    // The reset state is not attacking: the same update chooses and casts again.
    EXPECT_EQ(boss->GetState(), ENTITY_STATE_ATTACKING);
    // The records were not cleared in between: one is from the first cast and one from the second.
    EXPECT_EQ(m_Level.GetSkillManager().GetBossSkillType().size(), 2u);
}

// A group entry points to a skill in the boss's own list. An index past the end gives null, but so
// can an index below the count, when the definition names a skill that matched nothing. Code that
// walks a group must therefore test each entry and not rely on the count.
TEST_F(Bosses, TheGroupsHoldTheMatchingSkillsAndAnUnmatchedNameLeavesAnEmptyEntry)
{
    CBossServer* boss = Boss("BossMeleeProjectile.cfg");
    EXPECT_EQ(boss->GetGroupCount(BOSS_GROUP_MELEE), 1);
    EXPECT_EQ(boss->GetGroupCount(BOSS_GROUP_PROJECTILE), 1);
    EXPECT_EQ(boss->GetGroupCount(BOSS_GROUP_BUFF), 0);
    EXPECT_EQ(boss->GetGroupSkill(BOSS_GROUP_MELEE, 0), boss->GetSkills()[0]);
    EXPECT_EQ(boss->GetGroupSkill(BOSS_GROUP_PROJECTILE, 0), boss->GetSkills()[1]);
    EXPECT_EQ(boss->GetGroupSkill(BOSS_GROUP_MELEE, 1), nullptr);
    EXPECT_FLOAT_EQ(boss->GetSightHalfSize(), 18.0f);

    CBossServer* unmatched = Boss("BossUnmatched.cfg");
    EXPECT_EQ(unmatched->GetGroupCount(BOSS_GROUP_MELEE), 1);
    EXPECT_EQ(unmatched->GetGroupSkill(BOSS_GROUP_MELEE, 0), nullptr);
}

TEST_F(Bosses, AnIdleBossFollowsAPlayerItCanSeeWithinEighteenUnits)
{
    // Unlike a plain enemy, a boss without skills still looks for players.
    CBossServer* boss = Boss("BossEmpty.cfg");
    m_Level.GetSceneManager().AttachNode(boss->GetSpatialNode());
    IBaseCharacter* player = AddPlayer(0, At(17.0f, 0.0f));
    // The scene must know where the player stands before the search. At 17 units the player is
    // inside the half size of 18.
    Refile();
    ASSERT_TRUE(boss->IdleUpdate(0.02f, &m_Level));
    EXPECT_TRUE(boss->IsActive());
    EXPECT_EQ(boss->GetTarget(), player->GetEntity());

    // Without skills it walks after the player and never casts.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(boss->ActiveUpdate(0.02f, &m_Level));
    EXPECT_EQ(boss->GetState(), ENTITY_STATE_WALKING);
    EXPECT_TRUE(m_Level.GetSkillManager().GetBossSkillType().empty());
    // The node leaves the scene before TearDown deletes the boss, or the scene would keep a
    // pointer to it.
    m_Level.GetSceneManager().RemoveNode(boss->GetSpatialNode());
}

TEST_F(Bosses, AFireBossTakesMoreFromFireAndIceAndNeitherFromNeutralHits)
{
    CBossServer* boss = Boss("BossEmpty.cfg");
    ASSERT_EQ(boss->GetElementType(), ELEMENT_FIRE);
    // Taken from the boss's own defense, so the expected damage holds for whatever defense the
    // fixture gives. Fire then costs 100 x 1.1 x armor and ice 100 x 1.5 x armor.
    const float armor = PYX::ArmorFactor(boss->GetDefense());
    struct tCase {
        int element;
        float factor;
    } const cases[] = {{ELEMENT_FIRE, 1.1f}, {ELEMENT_ICE, 1.5f}, {ELEMENT_NONE, 1.0f}, {ELEMENT_DARK, 1.0f}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.element);
        // Read anew before each hit because the damage adds up over the cases. The value
        // ApplyDamage returns must equal the health really lost.
        const float before = boss->GetCurHealth();
        EXPECT_FLOAT_EQ(boss->ApplyDamage(100.0f, c.element), 100.0f * c.factor * armor);
        EXPECT_FLOAT_EQ(before - boss->GetCurHealth(), 100.0f * c.factor * armor);
    }
}

}  // namespace
