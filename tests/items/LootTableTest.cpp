/*
 * Checks the way from a loot table file to a finished item. Loading gives tables of rows, and a
 * row holds a range of rolls and a list of mods; generating rolls 1 to 99, takes the first row
 * that holds the roll, lets its mods build the item and then draws once more to scale it. The
 * tests replay the number sequence with FindSeed and Draws, so they know beforehand which row is
 * hit and how many numbers are used. The handler is one shared instance, so a table must be loaded
 * before items are generated, and the fixture deletes it after each test.
 */
#include "CArmor.h"
#include "CArmorMod.h"
#include "CGraphicMod.h"
#include "CHelmet.h"
#include "CLootTable.h"
#include "CSubTable.h"
#include "CWeapon.h"
#include "CWeaponMod.h"
#include "ItemTestSupport.h"
#include "tField.h"

#include <cstring>
#include <memory>

namespace {

struct tItemDeleter {
    // Items come from the memory manager and must return to it, or the byte check in TearDown
    // fails. The unique_ptr does not call this for a null item.
    void operator()(IItem* item) const { CMemManager::GetInstance()->DeleteObject(item); }
};
typedef std::unique_ptr<IItem, tItemDeleter> tItemPtr;

class LootTableTest : public ItemTest {
protected:
    CLootHandler* Load(const char* fixture)
    {
        CLootHandler* handler = CLootHandler::GetInstance();
        handler->LoadLootTable(Fixture(fixture).c_str());
        return handler;
    }

    // Rolls an item from the sequence seeded with seed, then tells which draw of the
    // sequence comes next.
    tItemPtr Generate(unsigned seed, unsigned level, int& nextDraw)
    {
        // Seeding restarts the sequence, so earlier calls in the same test have no influence.
        PYX::Srand(seed);
        tItemPtr item(CLootHandler::GetInstance()->GenerateItem(level));
        // This extra draw shows how many numbers the item used up. After one roll and one scaling
        // draw, which are draws 0 and 1, it equals Draws(seed, 3)[2].
        nextDraw = PYX::Rand();
        return item;
    }
};

TEST_F(LootTableTest, TheSampleFileGivesAnOuterTableOfKindRowsEachEndingInItsAffixTable)
{
    CLootHandler* handler = CLootHandler::GetInstance();
    handler->LoadLootTable("Resources/Scripts/LootTable.xml");
    const std::vector<CLootTable*>& tables = handler->GetTables();
    // The outer table, one affix table per kind row and one nested in each weapon's.
    ASSERT_EQ(tables.size(), 1u + 16u + 9u);
    const std::vector<tField*>& rows = tables[0]->GetRows();
    ASSERT_EQ(rows.size(), 16u);
    // Rolls 81 to 99 belong to no row; this is the gap in which nothing drops.
    for (int roll = 81; roll <= 99; ++roll)
        for (const tField* row : rows)
            EXPECT_FALSE(row->Holds(roll)) << roll;
    for (const tField* row : rows) {
        // The affix table has to be the last mod, since it renames an item that the mods before it
        // have made.
        const CSubTable* affixes = dynamic_cast<const CSubTable*>(row->m_Mods.back());
        ASSERT_NE(affixes, nullptr);
        EXPECT_NE(affixes->GetTable(), nullptr);
    }
    handler->KillTable();
    EXPECT_TRUE(handler->GetTables().empty());
}

TEST_F(LootTableTest, EveryRollOfTheSampleFileGivesAnItemOfItsRowsFamilyOrNothingInTheGap)
{
    CLootHandler::GetInstance()->LoadLootTable("Resources/Scripts/LootTable.xml");
    const struct {
        // A null name marks a roll in the gap. 80 is the last roll that gives an item and 81 the
        // first that does not; 50 and 51 lie on either side of a border between two armour rows.
        int firstRoll;
        char type;
        const char* name;
    } cases[] = {{1, 2, "Sabre"}, {31, 9, "Stick"}, {36, 9, "Staff"}, {45, 9, "Bo"}, {50, 15, "Breastplate"}, {51, 15, "Chain Mail"},
                 {56, 20, "Medallion"}, {61, 20, "Ring"}, {76, 26, "Helm"}, {80, 26, "Helm"}, {81, 0, nullptr}, {99, 0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstRoll);
        // Roll 31, for instance, needs a first draw with draw % 99 = 30. FindSeed has no upper
        // limit, so a roll outside 1 to 99 would make it search forever.
        const unsigned seed = FindSeed(1, [&](const std::vector<int>& d) { return Roll(d[0]) == c.firstRoll; });
        int next = 0;
        tItemPtr item = Generate(seed, 1, next);
        if (c.name == nullptr) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(), c.type);
        // The affix table may add words around the base name, so only the base name is looked for.
        EXPECT_NE(std::strstr(item->GetName(), c.name), nullptr) << item->GetName();
    }
}

TEST_F(LootTableTest, TheFirstRowThatHoldsTheRollWins)
{
    Load("overlap.xml");
    // The first row wins up to and including 50, and the second takes over at 51.
    const struct {
        int roll;
        const char* name;
    } cases[] = {{1, "Scimitar"}, {40, "Scimitar"}, {45, "Scimitar"}, {50, "Scimitar"}, {51, "Breastplate"},
                 {99, "Breastplate"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        const unsigned seed = FindSeed(1, [&](const std::vector<int>& d) { return Roll(d[0]) == c.roll; });
        int next = 0;
        tItemPtr item = Generate(seed, 2, next);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->GetName(), c.name);
    }
}

TEST_F(LootTableTest, ARollInTheGapGivesNothingAndDrawsNoScalingNumber)
{
    Load("gap.xml");
    const unsigned miss = FindSeed(1, [](const std::vector<int>& d) { return Roll(d[0]) > 10; });
    int next = 0;
    EXPECT_EQ(Generate(miss, 4, next), nullptr);
    // A miss uses only the outer roll, so the next number is draw 1.
    EXPECT_EQ(next, Draws(miss, 2)[1]);

    const unsigned hit = FindSeed(1, [](const std::vector<int>& d) { return Roll(d[0]) <= 10; });
    tItemPtr club = Generate(hit, 4, next);
    ASSERT_NE(club, nullptr);
    EXPECT_STREQ(club->GetName(), "Club");
    // A hit uses the roll and the scaling number, so the next is draw 2.
    EXPECT_EQ(next, Draws(hit, 3)[2]);
}

TEST_F(LootTableTest, ASubTableRollsAfreshIntoTheSameItem)
{
    Load("nested.xml");
    ASSERT_EQ(CLootHandler::GetInstance()->GetTables().size(), 3u);
    // Draws: the outer roll, the first nested roll, then scaling.
    const unsigned icy = FindSeed(3, [](const std::vector<int>& d) { return Roll(d[1]) <= 50 && d[2] % 30 == 10; });
    int next = 0;
    tItemPtr staff = Generate(icy, 2, next);
    ASSERT_NE(staff, nullptr);
    EXPECT_STREQ(staff->GetName(), "Icy Staff");
    EXPECT_EQ(staff->GetType(), 9);
    EXPECT_FLOAT_EQ(staff->GetItemLevel(), 2.0f);
    EXPECT_EQ(next, Draws(icy, 4)[3]);

    // The second nested row rolls the innermost table, whose armour replaces the staff.
    const unsigned mail = FindSeed(4, [](const std::vector<int>& d) { return Roll(d[1]) > 50 && d[3] % 30 == 0; });
    tItemPtr armor = Generate(mail, 2, next);
    ASSERT_NE(armor, nullptr);
    EXPECT_STREQ(armor->GetName(), "Chain Mail");
    // This check must come first, because the static_cast below is only valid for a CArmor.
    ASSERT_NE(dynamic_cast<CArmor*>(armor.get()), nullptr);
    // Armour class 5 at f = 1.0: 5 - trunc(5 * 1.0 * -0.5) = 5 + 2.
    EXPECT_EQ(static_cast<CArmor*>(armor.get())->GetArmorClass(), 7);
    EXPECT_EQ(next, Draws(mail, 5)[4]);
}

TEST_F(LootTableTest, AShortSwordRowMakesAFierySabreOfSmitingScaledToTheLevel)
{
    Load("short_sword.xml");
    // rand() % 30 = 10 at level 3: f = 1.0 - 1.0 + 3 = 3.0.
    const unsigned seed = FindSeed(2, [](const std::vector<int>& d) { return d[1] % 30 == 10; });
    int next = 0;
    tItemPtr item = Generate(seed, 3, next);
    const CWeapon* sabre = dynamic_cast<const CWeapon*>(item.get());
    ASSERT_NE(sabre, nullptr);
    EXPECT_STREQ(sabre->GetName(), "Fiery Sabre of Smiting");
    EXPECT_EQ(sabre->GetType(), 2);
    EXPECT_FLOAT_EQ(sabre->GetItemLevel(), 3.0f);
    // 8 - trunc(8 * 3 * -0.15) = 8 + 3; 4 - trunc(-1.8) = 5; 10 - trunc(-3.0) = 13.
    EXPECT_EQ(sabre->GetMinDamage(), 5);
    EXPECT_EQ(sabre->GetMaxDamage(), 11);
    EXPECT_EQ(sabre->GetPrefix(), 45);
    EXPECT_EQ(sabre->GetPrefixStrength(), 13);
    EXPECT_EQ(sabre->GetSuffix(), 53);
    // 1.25 is stored as 125 and never scaled; the chances keep their start values.
    EXPECT_FLOAT_EQ(sabre->GetAttackSpeed(), 1.25f);
    EXPECT_EQ(sabre->GetMinChanceSuffix(), 2);
    EXPECT_EQ(sabre->GetMaxChanceSuffix(), 6);
    const std::vector<IItemMod*>& mods = CLootHandler::GetInstance()->GetTables()[0]->GetRows()[0]->m_Mods;
    ASSERT_EQ(mods.size(), 7u);
    // The mod itself still holds 125, so the change back to 1.25 happens when the weapon is made
    // and not on loading.
    EXPECT_EQ(mods[3]->GetCode(), FIELD_ATTACK_SPEED);
    EXPECT_EQ(mods[3]->GetValue(), 125);
}

TEST_F(LootTableTest, AnEntryNamingNoModClassKeepsItsEnclosingSubTable)
{
    Load("unknown_entry.xml");
    ASSERT_EQ(CLootHandler::GetInstance()->GetTables().size(), 2u);
    const std::vector<IItemMod*>& mods = CLootHandler::GetInstance()->GetTables()[0]->GetRows()[0]->m_Mods;
    // The unknown entry adds neither a mod here nor a table above.
    ASSERT_EQ(mods.size(), 2u);
    const CSubTable* affixes = dynamic_cast<const CSubTable*>(mods[1]);
    ASSERT_NE(affixes, nullptr);
    EXPECT_EQ(affixes->GetTable(), CLootHandler::GetInstance()->GetTables()[1]);
    int next = 0;
    // Seed 1 starts with draws 41 and 18467, so the outer roll is 42 and the affix roll 54.
    tItemPtr item = Generate(1, 1, next);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetName(), "Icy Mace");
}

TEST_F(LootTableTest, TextsAreTrimmedAndCutToTheLoadersBuffer)
{
    Load("long_text.xml");
    const std::vector<IItemMod*>& mods = CLootHandler::GetInstance()->GetTables()[0]->GetRows()[0]->m_Mods;
    ASSERT_EQ(mods.size(), 3u);
    EXPECT_EQ(mods[0]->GetCode(), FIELD_HELMET_KIND);
    EXPECT_EQ(mods[0]->GetValue(), 28);
    const CGraphicMod* model = dynamic_cast<const CGraphicMod*>(mods[1]);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetCode(), FIELD_APPEARANCE);
    EXPECT_EQ(std::strlen(model->GetMainString()), 255u);
    // Comparing the whole text also shows that no leading blanks took up part of the 255
    // characters.
    EXPECT_EQ(std::string(model->GetSecondString()), std::string(255, 'M'));
    const CGraphicMod* icon = dynamic_cast<const CGraphicMod*>(mods[2]);
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->GetMainString(), "helm.tga");
    // The cut names load nothing: the helm is made without a model.
    int next = 0;
    tItemPtr helm = Generate(1, 1, next);
    ASSERT_NE(helm, nullptr);
    EXPECT_STREQ(helm->GetName(), "Helm");
    // A model that fails to load does not stop the item from being made.
    EXPECT_EQ(static_cast<CHelmet*>(helm.get())->GetModelInstance(), nullptr);
}

TEST_F(LootTableTest, AMissingFileLeavesNoTablesAndNoItems)
{
    // A good file is loaded first, so the empty list below shows that the failed load dropped the
    // old tables.
    CLootHandler* handler = Load("nested.xml");
    handler->LoadLootTable(Fixture("no_such_table.xml").c_str());
    EXPECT_TRUE(handler->GetTables().empty());
    EXPECT_EQ(handler->GenerateItem(3), nullptr);
}

TEST_F(LootTableTest, AKindFieldReplacesTheItemTheReferenceHeld)
{
    CWeaponMod* weapon = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(weapon, 1);
    weapon->SetFields(FIELD_WEAPON_KIND, 12);
    CArmorMod* armor = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(armor, 1);
    armor->SetFields(FIELD_ARMOR_KIND, 16);
    IItem* item = nullptr;
    // SetItem takes the pointer by reference and may start from null.
    weapon->SetItem(item);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetName(), "Bo");
    // The staff must be deleted here: its only pointer is overwritten, and the byte check in
    // TearDown would notice it.
    armor->SetItem(item);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetName(), "Breastplate");
    // A kind number outside the family makes nothing and leaves nothing.
    weapon->SetFields(FIELD_WEAPON_KIND, 16);
    weapon->SetItem(item);
    // The armour is gone too, so only the two mods are left to delete.
    EXPECT_EQ(item, nullptr);
    CMemManager::GetInstance()->DeleteObject(weapon);
    CMemManager::GetInstance()->DeleteObject(armor);
}

}  // namespace
