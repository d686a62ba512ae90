#include "CAccessory.h"
#include "CArmor.h"
#include "CHelmet.h"
#include "CWeapon.h"
#include "ItemTestSupport.h"

namespace {

class ScaleItemTest : public ItemTest {
protected:
    // Scales with the next draw's rand() % 30 equal to r.
    void Scale(IItem& item, unsigned level, int r)
    {
        PYX::Srand(FindSeed(1, [r](const std::vector<int>& d) { return d[0] % 30 == r; }));
        CLootHandler::GetInstance()->ScaleItem(&item, level);
    }
};

// f = r * 0.1 - 1.0 + level in single precision; each number becomes
// n - trunc(n * f * k), k = -0.15 (damage), -0.5 (armour class), -0.1 (strengths).
// At level 1 with r = 4, f is 0.39999998f (0.4 in double), so 5 * f * -0.5 is
// -0.99999994 and truncates to 0, where double arithmetic gives -1.
TEST_F(ScaleItemTest, WeaponsGrowTheirDamageAndAnActivePrefixStrength)
{
    const struct {
        unsigned level;
        int r;
        char prefix;
        int min, max, strength;
        float itemLevel;
        int wantMin, wantMax, wantStrength;
    } cases[] = {
        // f = -1.0: 10 - trunc(1.5) = 9, 4 - trunc(0.6) = 4, 10 - trunc(1.0) = 9.
        {0, 0, 45, 4, 10, 10, -1.0f, 4, 9, 9},
        // f = 1.0: 10 - trunc(-1.5) = 11; no prefix, so its strength stays.
        {1, 10, 0, 4, 10, 10, 1.0f, 4, 11, 10},
        // f = 10.9: 10 - trunc(-16.35) = 26, 4 - trunc(-6.54) = 10; strength 0 stays 0.
        {9, 29, 46, 4, 10, 0, 10.9f, 10, 26, 0},
        // f = 9.0: strength 7 - trunc(-6.3) = 13.
        {9, 10, 47, 0, 0, 7, 9.0f, 0, 0, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.r);
        CWeapon weapon;
        weapon.SetProperties(2, "Mace", c.min, c.max, 3.0f);
        weapon.SetPrefix(c.prefix, false);
        weapon.SetPrefixStrength(c.strength);
        Scale(weapon, c.level, c.r);
        EXPECT_FLOAT_EQ(weapon.GetItemLevel(), c.itemLevel);
        EXPECT_EQ(weapon.GetMinDamage(), c.wantMin);
        EXPECT_EQ(weapon.GetMaxDamage(), c.wantMax);
        EXPECT_EQ(weapon.GetPrefixStrength(), c.wantStrength);
        EXPECT_FLOAT_EQ(weapon.GetAttackSpeed(), 3.0f);
        EXPECT_EQ(weapon.GetMinChanceSuffix(), 2);
    }
}

TEST_F(ScaleItemTest, ArmourGrowsItsClassAndTheStrengthOfASuffix)
{
    const struct {
        unsigned level;
        int r;
        char suffix;
        int armorClass, strength;
        int wantClass, wantStrength;
    } cases[] = {
        {0, 0, 61, 10, 10, 5, 9},   // f = -1.0: 10 - trunc(5) = 5, 10 - trunc(1.0) = 9
        {1, 4, 62, 5, 20, 5, 20},   // float truncation: double would give 6 and 20
        {9, 10, 62, 5, 10, 27, 19}, // f = 9.0: 5 - trunc(-22.5) = 27, 10 - trunc(-9.0) = 19
        {9, 10, 0, 5, 10, 27, 10},  // no suffix: its strength stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.r);
        CArmor armor;
        armor.SetProperties(15, "Breastplate", c.armorClass);
        armor.SetSuffix(c.suffix, false);
        armor.SetSuffixStrength(c.strength);
        Scale(armor, c.level, c.r);
        EXPECT_EQ(armor.GetArmorClass(), c.wantClass);
        EXPECT_EQ(armor.GetSuffixMod(), c.wantStrength);
    }
}

TEST_F(ScaleItemTest, AccessoriesAndHelmetsGrowTheirStrengthWhateverTheSuffix)
{
    const struct {
        unsigned level;
        int r;
        int strength;
        int want;
    } cases[] = {
        {0, 0, 10, 9},   // f = -1.0: 10 - trunc(1.0)
        {1, 4, 25, 25},  // 25 * 0.39999998 * -0.1 = -0.99999994; double gives 26
        {9, 10, 5, 9},   // f = 9.0: 5 - trunc(-4.5)
        {9, 10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.r);
        CAccessory ring;
        ring.SetProperties(22, "Ring");
        ring.SetSuffixStrength(c.strength);
        Scale(ring, c.level, c.r);
        EXPECT_EQ(ring.GetSuffixMod(), c.want);
        CHelmet helm;
        helm.SetProperties(28, "Helm");
        helm.SetSuffix(81, false);
        helm.SetSuffixStrength(c.strength);
        Scale(helm, c.level, c.r);
        EXPECT_EQ(helm.GetSuffixMod(), c.want);
    }
}

TEST_F(ScaleItemTest, AnItemOutsideTheFamiliesOnlyTakesTheLevel)
{
    CWeapon odd;
    odd.SetProperties(14, "Odd", 4, 10, 3.0f);
    Scale(odd, 9, 10);
    EXPECT_FLOAT_EQ(odd.GetItemLevel(), 9.0f);
    EXPECT_EQ(odd.GetMaxDamage(), 10);
    // A family code on an item of another class is not scaled as that family.
    CArmor armor;
    armor.SetProperties(2, "Plate", 5);
    Scale(armor, 9, 10);
    EXPECT_EQ(armor.GetArmorClass(), 5);
}

}  // namespace
