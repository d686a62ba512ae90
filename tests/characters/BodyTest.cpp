// The player body: what equipment changes on it, how it takes damage and resists
// elements, its attack draw, its respawn and its starter skills.

#include "CharacterTestSupport.h"
#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "ElementType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class Body : public CCharacterTest {};

// The sum is 1.0 + 0.4 * 1.5 = 1.6. A new weapon speed replaces the old share instead of adding to
// it: 2.0 gives 1.8, and 0 restores the body's own speed.
TEST_F(Body, WeaponSpeedAddsFortyPerCentToTheAttackSpeed)
{
    CEntityCharacterServer body;
    body.SetAttackSpeed(1.0f);
    body.SetWeaponSpeed(1.5f);
    EXPECT_FLOAT_EQ(body.GetAttackSpeed(), 1.6f);
    body.SetWeaponSpeed(2.0f);
    EXPECT_FLOAT_EQ(body.GetAttackSpeed(), 1.8f);
    body.SetWeaponSpeed(0.0f);
    EXPECT_FLOAT_EQ(body.GetAttackSpeed(), 1.0f);
}

// Setting the armor class swaps the old value for the new one. Setting 40 twice gives 12 + 40 =
// 52, not 92, and changing to 25 gives 37.
TEST_F(Body, ArmorClassIsPartOfTheDefenseOnce)
{
    CEntityCharacterServer body;
    body.SetDefense(12);
    body.SetArmorClass(40);
    body.SetArmorClass(40);
    EXPECT_EQ(body.GetDefense(), 52);
    body.SetArmorClass(25);
    EXPECT_EQ(body.GetDefense(), 37);
    body.SetArmorClass(0);
    EXPECT_EQ(body.GetDefense(), 12);
}

// The last digit of a code chooses the target and works alike in the sixties, seventies and
// eighties: 1 to 4 are the resists and 5 is the maximum health.
TEST_F(Body, SuffixCodesReachTheirResistOrTheHealth)
{
    struct {
        char code;
        uint32_t element;  // none: the maximum health
    } cases[] = {
        {61, ELEMENT_FIRE}, {62, ELEMENT_ICE}, {63, ELEMENT_LIGHT}, {64, ELEMENT_DARK}, {65, ELEMENT_NONE},
        {71, ELEMENT_FIRE}, {72, ELEMENT_ICE}, {73, ELEMENT_LIGHT}, {74, ELEMENT_DARK}, {75, ELEMENT_NONE},
        {81, ELEMENT_FIRE}, {82, ELEMENT_ICE}, {83, ELEMENT_LIGHT}, {84, ELEMENT_DARK}, {85, ELEMENT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        CEntityCharacterServer body;
        body.SetMaxHealth(100.0f);
        body.SetHealth(100.0f);
        // AddResist takes a code and value to remove, then a code and value to add, as when one
        // item replaces another. Code 0 means nothing on that side.
        body.AddResist(0, 0.0f, c.code, 5.0f);
        for (uint32_t element = ELEMENT_FIRE; element <= ELEMENT_LIGHT; ++element)
            EXPECT_FLOAT_EQ(body.GetResist(element), element == c.element ? 5.0f : 0.0f);
        EXPECT_FLOAT_EQ(body.GetMaxHealth(), c.element == ELEMENT_NONE ? 105.0f : 100.0f);
        // A larger maximum does not heal: with code 65 it rises to 105 while the current health
        // stays at 100.
        EXPECT_FLOAT_EQ(body.GetCurHealth(), 100.0f);
        // Taking the same suffix off must undo it completely, or repeated equipping would make the
        // values drift.
        body.AddResist(c.code, 5.0f, 0, 0.0f);
        for (uint32_t element = ELEMENT_FIRE; element <= ELEMENT_LIGHT; ++element)
            EXPECT_FLOAT_EQ(body.GetResist(element), 0.0f);
        EXPECT_FLOAT_EQ(body.GetMaxHealth(), 100.0f);
    }
}

// The codes sit just outside each valid run, or have a valid last digit with a wrong ten, such as
// 51 and 95. -61 checks that a negative char is not taken for 61.
TEST_F(Body, CodesOutsideTheTableChangeNothing)
{
    for (char code : {0, 51, 60, 66, 70, 76, 80, 86, 95, -61}) {
        SCOPED_TRACE(int(code));
        CEntityCharacterServer body;
        body.SetMaxHealth(100.0f);
        body.AddResist(code, 7.0f, code, 9.0f);
        EXPECT_FLOAT_EQ(body.GetMaxHealth(), 100.0f);
        for (uint32_t element = ELEMENT_FIRE; element <= ELEMENT_LIGHT; ++element)
            EXPECT_FLOAT_EQ(body.GetResist(element), 0.0f);
    }
}

TEST_F(Body, SwappingAHealthSuffixForAFireSuffixCapsTheHealth)
{
    CEntityCharacterServer body;
    body.SetMaxHealth(140.0f);
    body.SetHealth(100.0f);
    // The maximum falls from 140 to 100, which the current health of 100 just fits, so nothing is
    // lost. Only the fire resist is new.
    body.AddResist(65, 40.0f, 61, 10.0f);
    EXPECT_FLOAT_EQ(body.GetMaxHealth(), 100.0f);
    EXPECT_FLOAT_EQ(body.GetCurHealth(), 100.0f);
    EXPECT_FLOAT_EQ(body.GetResist(ELEMENT_FIRE), 10.0f);

    // This time the health of 130 lies above the new maximum of 100 and has to come down with it.
    body.SetMaxHealth(140.0f);
    body.SetHealth(130.0f);
    body.AddResist(65, 40.0f, 0, 0.0f);
    EXPECT_FLOAT_EQ(body.GetCurHealth(), 100.0f);
}

// A resist of 10 leaves a factor of 1 - 10 / 100 = 0.9. Codes and element numbers do not run in
// the same order: code 64 serves element 3 and code 63 element 4. Numbers outside 1 to 4 give the
// full factor of 1.
TEST_F(Body, ResistsScaleElementalHitsAndArmourScalesDamage)
{
    CEntityCharacterServer body;
    body.AddResist(0, 0.0f, 61, 10.0f);
    body.AddResist(0, 0.0f, 62, 20.0f);
    body.AddResist(0, 0.0f, 64, 30.0f);
    body.AddResist(0, 0.0f, 63, 40.0f);
    const struct {
        int element;
        float factor;
    } cases[] = {{0, 1.0f}, {1, 0.9f}, {2, 0.8f}, {3, 0.7f}, {4, 0.6f}, {5, 1.0f}, {-1, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(body.GetResistByType(c.element, 50), c.factor) << c.element;

    body.SetMaxHealth(100.0f);
    body.SetHealth(100.0f);
    body.SetDefense(250);
    // Element 2 has a factor of 0.8, which alone would leave 16 of the 20 points; the defense of
    // 250 brings it to 10. The return value is the damage actually taken from the health.
    EXPECT_FLOAT_EQ(body.ApplyDamage(20.0f, 2), 10.0f);
    EXPECT_FLOAT_EQ(body.GetCurHealth(), 90.0f);
}

// The result is the body's own attack of 10 plus a draw from the weapon range, so 2 to 4 gives 12
// to 14. In the full 32-bit range, maximum - minimum + 1 wraps to 0, which must not be used as a
// divisor.
TEST_F(Body, AttackDrawsWithinTheWeaponRange)
{
    const struct {
        uint32_t minimum, maximum;
        unsigned low, high;
    } cases[] = {
        {5, 5, 15, 15},
        {0, 0xFFFFFFFFu, 10, 10 + 32767},  // the draw is 0 to 32767
        {9, 3, 19, 19},                    // a maximum below the minimum gives the minimum
        {2, 4, 12, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum);
        CEntityCharacterServer body;
        body.SetAttack(10);
        body.SetWeaponDamage(c.minimum, c.maximum);
        // The draw is random, so it is repeated; the checks cover only the bounds, not how the
        // values are distributed.
        for (int i = 0; i < 50; ++i) {
            const unsigned attack = body.GetAttack();
            EXPECT_GE(attack, c.low);
            EXPECT_LE(attack, c.high);
        }
    }
}

TEST_F(Body, RespawnPassesThroughResetToIdle)
{
    CEntityCharacterServer* body = MakeBody();
    body->SetMomentum(7);
    body->KillEntity();
    ASSERT_EQ(body->GetState(), ENTITY_STATE_DEAD);
    ASSERT_FALSE(body->GetSpatialNode()->GetCollidable());
    // A dead body refuses a direct change to idle. Respawn is the way back, and it also restores
    // health, clears momentum and makes the body collidable again.
    EXPECT_FALSE(body->SetState(ENTITY_STATE_IDLE));

    EXPECT_TRUE(body->Respawn());
    EXPECT_EQ(body->GetState(), ENTITY_STATE_IDLE);
    EXPECT_FLOAT_EQ(body->GetCurHealth(), body->GetMaxHealth());
    EXPECT_EQ(body->GetCurMomentum(), 0);
    EXPECT_TRUE(body->GetSpatialNode()->GetCollidable());
    // No character has taken this body over, so the test has to delete it itself.
    CMemManager::GetInstance()->DeleteObject(body);
}

// The result follows the order of the starter names, not that of the body's skills: Bash was given
// before Slash but comes after it. A starter the body lacks is left out without a null entry, so
// positions in the two lists need not match.
TEST_F(Body, StarterSkillsAreTheBodysSkillsOfTheStarterNames)
{
    CEntityCharacterServer* body = MakeBody();
    std::vector<std::string> starters;
    for (const CSkillSetting* setting : Warrior()->GetStarterSkills())
        starters.push_back(setting->GetName());
    ASSERT_EQ(starters, (std::vector<std::string>{"Slash", "Cleave", "Bash"}));

    // Cleave is missing from the skills; Whirlwind is no starter.
    GiveSkills(*body, {"Bash.skl", "Whirlwind.skl", "Slash.skl"});
    body->FindStarterSkills();
    std::vector<std::string> found;
    for (IBaseSkill* skill : body->GetStarterSkills())
        found.push_back(skill->GetSetting()->GetName());
    EXPECT_EQ(found, (std::vector<std::string>{"Slash", "Bash"}));
    CMemManager::GetInstance()->DeleteObject(body);
}

// A skill used successfully stays the active one while it is either active or casting. An update
// drops it only once both flags are false, so clearing the active flag during a cast must not lose
// it.
TEST_F(Body, FinishedActiveSkillIsForgotten)
{
    CEntityCharacterServer* body = MakeBody();
    GiveSkills(*body, {"Slash.skl"});
    CTestSkill& skill = *static_cast<CTestSkill*>(body->GetSkills()[0]);
    ASSERT_TRUE(skill.UseSkill(nullptr));
    body->IdleUpdate(0.1f, nullptr);
    EXPECT_EQ(body->GetActiveSkill(), &skill);
    skill.SetActive(false);
    skill.SetCasting(true);
    body->ActiveUpdate(0.1f, nullptr);
    EXPECT_EQ(body->GetActiveSkill(), &skill);
    skill.SetCasting(false);
    body->ActiveUpdate(0.1f, nullptr);
    EXPECT_EQ(body->GetActiveSkill(), nullptr);
    CMemManager::GetInstance()->DeleteObject(body);
}

}  // namespace
