// The entries of the lobby and the shop: item panels, the done entry and the four
// item descriptions, read back as labels (text, scale, rectangle).

#include "UITestSupport.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CHelmet.h"
#include "CWeapon.h"
#include "ItemDescriptions.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The shop's box.
const float kX = 1.6f, kWidth = 23.9f, kY = 0.0f, kHeight = 4.6f;

// y0 is the label's bottom and y1 its top, with y upward, measured from the group's origin and not
// the screen's.
struct tLabelExpect {
    std::string text;
    float scale, y0, y1;
};

// Tests build into m_pGroup through the out parameter of a Build function and hand the expected
// labels to ExpectLabels. The group is then the test's to free, through the memory manager, before
// the next build and in TearDown; the font stays the bucket's.
class Descriptions : public RecordedUI {
protected:
    void SetUp() override
    {
        RecordedUI::SetUp();
        m_pFont = m_Bucket.LoadResource("Grid.tga", RESOURCE_FONT);
    }
    void TearDown() override
    {
        // The group goes first, as its labels point to the font that the bucket holds; the base
        // class, set up first, is taken down last.
        CMemManager::GetInstance()->DeleteObject(m_pGroup);
        m_Bucket.Destroy();
        RecordedUI::TearDown();
    }
    // Checks the group's box, then its children in order. The group lies 1.2 to the right of the
    // box it was asked for, at both edges: with kX 1.6 and kWidth 23.9 it runs from 2.8 to 26.7. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void ExpectLabels(float groupHeight, const std::vector<tLabelExpect>& labels)
    {
        ASSERT_NE(m_pGroup, nullptr);
        EXPECT_NEAR(m_pGroup->GetPos().x, kX + 1.2f, 1e-5f);
        EXPECT_EQ(m_pGroup->GetPos().y, kY);
        EXPECT_NEAR(m_pGroup->GetMax().x, kX + kWidth + 1.2f, 1e-5f);
        EXPECT_NEAR(m_pGroup->GetMax().y, kY + groupHeight, 1e-5f);
        ASSERT_EQ(m_pGroup->GetNumChildren(), labels.size());
        for (unsigned i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(i);
            const auto* label = static_cast<const CUILabel*>(m_pGroup->GetChild(i));
            // A line without words is expected as an empty string, not null, which std::string
            // could not take.
            ASSERT_NE(label->GetText(), nullptr);
            EXPECT_EQ(std::string(label->GetText()), labels[i].text);
            EXPECT_EQ(label->GetScale(), labels[i].scale);
            EXPECT_EQ(label->GetPos().x, 0.0f);
            EXPECT_NEAR(label->GetPos().y, labels[i].y0, 1e-5f);
            EXPECT_EQ(label->GetMax().x, kWidth);
            EXPECT_NEAR(label->GetMax().y, labels[i].y1, 1e-5f);
            EXPECT_EQ(label->GetFont(), m_pFont);
            EXPECT_EQ(label->GetColor()[3], 1.0f);
        }
    }

    CResourceBucket m_Bucket;
    const IResource* m_pFont = nullptr;
    CUIGroup* m_pGroup = nullptr;
};

// The trace of a failed case prints these as numbers, 0 for a weapon up to 3 for a helmet.
enum Kind { WEAPON, ARMOR, ACCESSORY, HELMET };

// One row gives what to set on an item and the group and labels that should come out. Both codes
// are cast to char when set, so they have to fit in one; suffix and speed stay 0 for the kinds
// that do not read them.
struct tDescriptionCase {
    Kind kind;
    const char* name;
    int code;     // prefix of a weapon, suffix of the others
    int suffix;   // of a weapon
    float speed;  // of a weapon
    float groupHeight;
    std::vector<tLabelExpect> labels;
};

// A weapon's lines are L = 4.6 * 0.5 - 0.5 = 1.8 high, from 0.4 under the top.
const tLabelExpect kSword = {"Sword", 0.15f, 2.4f, 4.2f};
// The kinds other than weapons give the name the upper half of the 4.6 box, from 2.3 to 4.6.
const tLabelExpect kAxe = {"Axe", 0.15f, 2.3f, 4.6f};

// The property line is also 2.3 high but raised by 0.2, so its top at 2.5 reaches 0.2 into the
// name's rectangle.
tLabelExpect Property(const char* text)
{
    return {text, 0.11f, 0.2f, 2.5f};
}

// Suffix codes differ by kind: 71 is fire resistance on an accessory and adds nothing to armor. A
// weapon's group grows by a line of 1.8 for a nonzero prefix and again for a nonzero suffix, from
// 4.6 to 6.4 to 8.2. With prefix 48 and suffix 53 the name's top is 0.4 below 8.2, at 7.8, and
// four lines of 1.8 follow down to 0.6.
const tDescriptionCase kCases[] = {
    {ARMOR, "Axe", 0, 0, 0, 4.6f, {kAxe, Property("Armor: 12 ")}},
    {ARMOR, "Axe", 61, 0, 0, 4.6f, {kAxe, Property("Armor: 12  +5% Fire Resist")}},
    {ARMOR, "Axe", 62, 0, 0, 4.6f, {kAxe, Property("Armor: 12  +5% Ice Resist")}},
    {ARMOR, "Axe", 63, 0, 0, 4.6f, {kAxe, Property("Armor: 12  +5% Light Resist")}},
    {ARMOR, "Axe", 64, 0, 0, 4.6f, {kAxe, Property("Armor: 12  +5% Dark Resist")}},
    {ARMOR, "Axe", 65, 0, 0, 4.6f, {kAxe, Property("Armor: 12  +5 Max Health")}},
    {ARMOR, "Axe", 71, 0, 0, 4.6f, {kAxe, Property("Armor: 12 ")}},
    {ACCESSORY, "Axe", 71, 0, 0, 4.6f, {kAxe, Property("+5% Fire Resist")}},
    {ACCESSORY, "Axe", 72, 0, 0, 4.6f, {kAxe, Property("+5% Ice Resist")}},
    {ACCESSORY, "Axe", 73, 0, 0, 4.6f, {kAxe, Property("+5% Light Resist")}},
    {ACCESSORY, "Axe", 74, 0, 0, 4.6f, {kAxe, Property("+5% Dark Resist")}},
    {ACCESSORY, "Axe", 75, 0, 0, 4.6f, {kAxe, Property("+5 Max Health")}},
    {ACCESSORY, "Axe", 0, 0, 0, 4.6f, {kAxe, Property("")}},
    {ACCESSORY, "Axe", 81, 0, 0, 4.6f, {kAxe, Property("")}},
    {HELMET, "Axe", 81, 0, 0, 4.6f, {kAxe, Property("+5% Fire Resist")}},
    {HELMET, "Axe", 83, 0, 0, 4.6f, {kAxe, Property("+5% Light Resist")}},
    {HELMET, "Axe", 85, 0, 0, 4.6f, {kAxe, Property("+5 Max Health")}},
    {HELMET, "Axe", 0, 0, 0, 4.6f, {kAxe, Property("")}},
    {HELMET, "Axe", 75, 0, 0, 4.6f, {kAxe, Property("")}},
    {WEAPON, "Sword", 0, 0, 2.0f, 4.6f, {kSword, {"Damage: 3-7 Speed: 2.00", 0.11f, 0.6f, 2.4f}}},
    {WEAPON, "Sword", 0, 0, 0.257f, 4.6f, {kSword, {"Damage: 3-7 Speed: 0.26", 0.11f, 0.6f, 2.4f}}},
    {WEAPON, "Sword", 45, 0, 1.5f, 6.4f,
     {{"Sword", 0.15f, 4.2f, 6.0f}, {"Damage: 3-7 Speed: 1.50", 0.11f, 2.4f, 4.2f},
      {"20% more damage vs Ice", 0.11f, 0.6f, 2.4f}}},
    {WEAPON, "Sword", 46, 0, 1.5f, 6.4f,
     {{"Sword", 0.15f, 4.2f, 6.0f}, {"Damage: 3-7 Speed: 1.50", 0.11f, 2.4f, 4.2f},
      {"20% more damage vs Fire", 0.11f, 0.6f, 2.4f}}},
    {WEAPON, "Sword", 47, 0, 1.5f, 6.4f,
     {{"Sword", 0.15f, 4.2f, 6.0f}, {"Damage: 3-7 Speed: 1.50", 0.11f, 2.4f, 4.2f},
      {"20% more damage vs Dark", 0.11f, 0.6f, 2.4f}}},
    {WEAPON, "Sword", 0, 52, 1.5f, 6.4f,
     {{"Sword", 0.15f, 4.2f, 6.0f}, {"Damage: 3-7 Speed: 1.50", 0.11f, 2.4f, 4.2f},
      {"Steals health on hit", 0.11f, 0.6f, 2.4f}}},
    {WEAPON, "Sword", 48, 53, 1.5f, 8.2f,
     {{"Sword", 0.15f, 6.0f, 7.8f}, {"Damage: 3-7 Speed: 1.50", 0.11f, 4.2f, 6.0f},
      {"20% more damage vs Light", 0.11f, 2.4f, 4.2f}, {"Bonus damage on hit", 0.11f, 0.6f, 2.4f}}},
    {WEAPON, "Sword", 46, 54, 1.5f, 8.2f,
     {{"Sword", 0.15f, 6.0f, 7.8f}, {"Damage: 3-7 Speed: 1.50", 0.11f, 4.2f, 6.0f},
      {"20% more damage vs Fire", 0.11f, 2.4f, 4.2f}, {"Stuns on hit", 0.11f, 0.6f, 2.4f}}},
    // Codes without a text keep their line's room; an unknown prefix gets an empty label.
    {WEAPON, "Sword", 49, 0, 1.5f, 6.4f,
     {{"Sword", 0.15f, 4.2f, 6.0f}, {"Damage: 3-7 Speed: 1.50", 0.11f, 2.4f, 4.2f}, {"", 0.11f, 0.6f, 2.4f}}},
    {WEAPON, "Sword", 0, 61, 1.5f, 6.4f,
     {{"Sword", 0.15f, 4.2f, 6.0f}, {"Damage: 3-7 Speed: 1.50", 0.11f, 2.4f, 4.2f}}},
};

TEST_F(Descriptions, EachItemKindShowsItsNameOverItsPropertiesInWords)
{
    for (const tDescriptionCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.kind) + " code " + std::to_string(c.code) + " suffix " +
                     std::to_string(c.suffix));
        // Frees the group of the row before, as the next build overwrites the pointer; on the
        // first row it is still null.
        CMemManager::GetInstance()->DeleteObject(m_pGroup);
        switch (c.kind) {
        // The item ends with its case block, before ExpectLabels reads the labels, so their text
        // must not depend on the item's memory.
        case WEAPON: {
            CWeapon weapon;
            weapon.SetProperties(2, c.name, 3, 7, c.speed);
            weapon.SetPrefix(static_cast<char>(c.code), false);
            // The 20 shows only in a prefix line; the weapon suffix texts hold no number, so no
            // suffix strength is set.
            weapon.SetPrefixStrength(20);
            weapon.SetSuffix(static_cast<char>(c.suffix), false);
            BuildWeaponDescription(&m_pGroup, &weapon, kX, kWidth, kY, kHeight, m_pFont);
            break;
        }
        case ARMOR: {
            CArmor armor;
            armor.SetProperties(15, c.name, 12);
            armor.SetSuffix(static_cast<char>(c.code), false);
            // The 5 reads as "+5%" for a resistance and as "+5" for health.
            armor.SetSuffixStrength(5);
            BuildArmorDescription(&m_pGroup, &armor, kX, kWidth, kY, kHeight, m_pFont);
            break;
        }
        case ACCESSORY: {
            CAccessory accessory;
            accessory.SetProperties(20, c.name);
            accessory.SetSuffix(static_cast<char>(c.code), false);
            accessory.SetSuffixStrength(5);
            BuildAccessoryDescription(&m_pGroup, &accessory, kX, kWidth, kY, kHeight, m_pFont);
            break;
        }
        case HELMET: {
            CHelmet helmet;
            helmet.SetProperties(26, c.name);
            helmet.SetSuffix(static_cast<char>(c.code), false);
            helmet.SetSuffixStrength(5);
            BuildHelmetDescription(&m_pGroup, &helmet, kX, kWidth, kY, kHeight, m_pFont);
            break;
        }
        }
        ExpectLabels(c.groupHeight, c.labels);
    }
}

TEST_F(Descriptions, ALongNameIsCutToTheLineBuffer)
{
    const std::string name(100, 'N');
    CArmor armor;
    armor.SetProperties(15, name.c_str(), 1000000000);
    armor.SetSuffix(65, false);
    armor.SetSuffixStrength(-2000000000);
    BuildArmorDescription(&m_pGroup, &armor, kX, kWidth, kY, kHeight, m_pFont);
    ASSERT_NE(m_pGroup, nullptr);
    // 63 characters and the terminator fill a buffer of 64.
    EXPECT_EQ(std::string(static_cast<CUILabel*>(m_pGroup->GetChild(0))->GetText()), name.substr(0, 63));
    // This line comes to 42 characters and is not cut. The plus sign is fixed text, hence the "+-"
    // before a negative strength.
    EXPECT_EQ(std::string(static_cast<CUILabel*>(m_pGroup->GetChild(1))->GetText()),
              "Armor: 1000000000  +-2000000000 Max Health");

    CMemManager::GetInstance()->DeleteObject(m_pGroup);
    CWeapon weapon;
    // Uncut, the second line would have 73 characters: 39 up to the speed, then 31 digits, a point
    // and two decimals for 1e30.
    weapon.SetProperties(2, name.c_str(), -2000000000, -2000000000, 1e30f);
    BuildWeaponDescription(&m_pGroup, &weapon, kX, kWidth, kY, kHeight, m_pFont);
    ASSERT_NE(m_pGroup, nullptr);
    EXPECT_EQ(std::strlen(static_cast<CUILabel*>(m_pGroup->GetChild(0))->GetText()), 63u);
    EXPECT_EQ(std::strlen(static_cast<CUILabel*>(m_pGroup->GetChild(1))->GetText()), 63u);
}

TEST_F(Descriptions, ANullItemLeavesTheOutParameterAlone)
{
    // This address is only compared, not followed. m_pGroup stays null, so TearDown has no group
    // to free.
    CUIGroup* const untouched = reinterpret_cast<CUIGroup*>(0x1234);
    CUIGroup* out = untouched;
    const unsigned before = CountMemoryObjects();
    BuildWeaponDescription(&out, nullptr, kX, kWidth, kY, kHeight, m_pFont);
    BuildArmorDescription(&out, nullptr, kX, kWidth, kY, kHeight, m_pFont);
    BuildAccessoryDescription(&out, nullptr, kX, kWidth, kY, kHeight, m_pFont);
    BuildHelmetDescription(&out, nullptr, kX, kWidth, kY, kHeight, m_pFont);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(CountMemoryObjects(), before);
}

TEST_F(Descriptions, ItemPanelsPutTheTopTextOverTheBottomText)
{
    // The texts are passed top first but the scales bottom first, so 0.11 belongs to the lower
    // text. With both texts null the group is still made, at full height and without children.
    BuildItemPanel(&m_pGroup, nullptr, nullptr, kX, kWidth, kY, kHeight, m_pFont, 0.11f, 0.15f);
    ExpectLabels(kHeight, {});

    CMemManager::GetInstance()->DeleteObject(m_pGroup);
    BuildItemPanel(&m_pGroup, "Press Accept", "To Join", kX, kWidth, kY, kHeight, m_pFont, 0.11f, 0.13f);
    ExpectLabels(kHeight, {{"Press Accept", 0.13f, 2.3f, 4.6f}, {"To Join", 0.11f, 0.0f, 2.3f}});

    CMemManager::GetInstance()->DeleteObject(m_pGroup);
    // A lone bottom text keeps the lower half, 0 to 2.3, and becomes the only child.
    BuildItemPanel(&m_pGroup, nullptr, "Player", kX, kWidth, kY, kHeight, m_pFont, 0.11f, 0.13f);
    ExpectLabels(kHeight, {{"Player", 0.11f, 0.0f, 2.3f}});

    CMemManager::GetInstance()->DeleteObject(m_pGroup);
    BuildDonePanel(&m_pGroup, kX, kWidth, kY, kHeight, m_pFont);
    // The lower label holds a single space, so the done entry has two children like a full panel.
    ExpectLabels(kHeight, {{"Done", 0.15f, 2.3f, 4.6f}, {" ", 0.15f, 0.0f, 2.3f}});
}

}  // namespace
