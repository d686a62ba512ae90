/*
 * Checks the item classes on their own: how affix codes change a name, how long a name can get,
 * what a new weapon holds, and how models are attached, shared and released. The tests build on
 * the ItemTest fixture, which registers the resource folders first and at the end compares the
 * memory manager's byte total with the one taken at the start, so an item made with
 * AllocateObjectDirect has to go back through DeleteObject. Ownership of models is read from the
 * resource manager's count: one shown model accounts for two resources, and they stay until the
 * last holder lets go.
 */
#include "CAccessory.h"
#include "CArmor.h"
#include "CHelmet.h"
#include "CModelInstance.h"
#include "CWeapon.h"
#include "IModel.h"
#include "ItemTestSupport.h"

#include <cstring>
#include <string>

namespace {

class ItemRecordTest : public ItemTest {};

TEST_F(ItemRecordTest, PrefixesAndSuffixesRenameOnlyWhenAskedAndOnlyWithTheirFamilysCodes)
{
    CWeapon staff;
    staff.SetProperties(9, "Staff", 1, 1, 3.0f);
    // With false the code is stored but the name is left alone.
    staff.SetPrefix(46, false);
    EXPECT_STREQ(staff.GetName(), "Staff");
    EXPECT_EQ(staff.GetPrefix(), 46);
    staff.SetPrefix(46, true);
    staff.SetSuffix(61, true);  // an armour code: stored only
    EXPECT_STREQ(staff.GetName(), "Icy Staff");
    EXPECT_EQ(staff.GetSuffix(), 61);
    // The suffix is added to the name as it stands, so the earlier prefix stays; code 61 left no
    // text behind that would have to be removed.
    staff.SetSuffix(52, true);
    EXPECT_STREQ(staff.GetName(), "Icy Staff of Leeching");

    const struct {
        // A bare base name means that the code does not belong to that class. 65, 75 and 85 all
        // read "of Life", each for a different class; 66 and 53 rename none of the three.
        char code;
        const char* armor;
        const char* accessory;
        const char* helmet;
    } cases[] = {
        {61, "Plate of Fire", "Ring", "Cap"},         {64, "Plate of Darkness", "Ring", "Cap"},
        {65, "Plate of Life", "Ring", "Cap"},         {74, "Plate", "Ring of Darkness", "Cap"},
        {75, "Plate", "Ring of Life", "Cap"},         {83, "Plate", "Ring", "Cap of Light"},
        {85, "Plate", "Ring", "Cap of Life"},         {66, "Plate", "Ring", "Cap"},
        {53, "Plate", "Ring", "Cap"},
    };
    for (const auto& c : cases) {
        // Without the cast the trace would print a character, such as '=' for 61.
        SCOPED_TRACE(static_cast<int>(c.code));
        CArmor armor;
        armor.SetProperties(15, "Plate", 5);
        armor.SetSuffix(c.code, true);
        CAccessory accessory;
        accessory.SetProperties(20, "Ring");
        accessory.SetSuffix(c.code, true);
        CHelmet helmet;
        helmet.SetProperties(26, "Cap");
        helmet.SetSuffix(c.code, true);
        EXPECT_STREQ(armor.GetName(), c.armor);
        EXPECT_STREQ(accessory.GetName(), c.accessory);
        EXPECT_STREQ(helmet.GetName(), c.helmet);
        EXPECT_EQ(armor.GetSuffix(), c.code);
        EXPECT_EQ(accessory.GetSuffix(), c.code);
        EXPECT_EQ(helmet.GetSuffix(), c.code);
    }
}

TEST_F(ItemRecordTest, NamesNeverGrowPast127Characters)
{
    // 200 characters are too many from the start; 125 fit and leave room for two, so there it is
    // the affix that overruns.
    const std::string long200(200, 'x');
    const std::string long125(125, 'y');
    CWeapon weapon;
    weapon.SetProperties(2, long200.c_str(), 1, 1, 3.0f);
    EXPECT_EQ(std::strlen(weapon.GetName()), 127u);
    weapon.SetProperties(2, long125.c_str(), 1, 1, 3.0f);
    weapon.SetPrefix(45, true);
    // "Fiery " takes 6 of the 127 characters, which leaves 121: the prefix stays whole and the end
    // of the base name is lost.
    EXPECT_EQ(std::string(weapon.GetName()), "Fiery " + long125.substr(0, 121));
    CArmor armor;
    armor.SetProperties(15, long125.c_str(), 5);
    armor.SetSuffix(62, true);
    // Only 127 - 125 = 2 characters of " of Ice" still fit.
    EXPECT_EQ(std::string(armor.GetName()), long125 + " o");
}

TEST_F(ItemRecordTest, AWeaponStartsWithTheSuffixChancesTwoAndSix)
{
    CWeapon weapon;
    EXPECT_EQ(weapon.GetMinChanceSuffix(), 2);
    EXPECT_EQ(weapon.GetMaxChanceSuffix(), 6);
    EXPECT_EQ(weapon.GetPrefixStrength(), 0);
    EXPECT_FLOAT_EQ(weapon.GetItemLevel(), 0.0f);
    EXPECT_STREQ(weapon.GetName(), "");
}

TEST_F(ItemRecordTest, ArmourAndAccessoriesShowNoModel)
{
    CArmor armor;
    CAccessory accessory;
    // These two files do load for a helmet, so the refusal comes from the class and not from a
    // missing file.
    EXPECT_FALSE(armor.SetModelInfo("Helmet1.mdl.bin", "Helmet1.apr.bin"));
    EXPECT_FALSE(accessory.SetModelInfo("Helmet1.mdl.bin", "Helmet1.apr.bin"));
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

TEST_F(ItemRecordTest, ASecondModelIsRefusedAndTheFirstKept)
{
    CWeapon weapon;
    ASSERT_TRUE(weapon.SetModelInfo("Helmet2.mdl.bin", "Helmet2.apr.bin"));
    CModelInstance* first = weapon.GetModelInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetModelRoot()->GetParent(), weapon.GetSceneFrame());
    // Other file names are used here, so a count of 2 below also shows that nothing of the refused
    // model is held.
    EXPECT_FALSE(weapon.SetModelInfo("Helmet3.mdl.bin", "Helmet3.apr.bin"));
    EXPECT_EQ(weapon.GetModelInstance(), first);
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 2u);
}

TEST_F(ItemRecordTest, AModelThatDoesNotLoadLeavesTheBucketEmpty)
{
    CHelmet helmet;
    EXPECT_FALSE(helmet.SetModelInfo("NoSuchHelmet.mdl.bin", "Helmet1.apr.bin"));
    // Here the first name is good and the second fails, so whatever was loaded for the first must
    // be given back.
    EXPECT_FALSE(helmet.SetModelInfo("Helmet1.mdl.bin", "NoSuchHelmet.xyz"));
    EXPECT_EQ(helmet.GetModelInstance(), nullptr);
    CResourceManager* manager = CResourceManager::GetInstance();
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
    ASSERT_TRUE(helmet.SetModelInfo("Helmet1.mdl.bin", "Helmet1.apr.bin"));
}

TEST_F(ItemRecordTest, DeletingAnItemTakesItsFrameOffTheHandOrHeadAndReleasesItsModel)
{
    CSceneFrame hand;
    CSceneFrame head;
    CWeapon* weapon = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(weapon, 1);
    CHelmet* helmet = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(helmet, 1);
    ASSERT_TRUE(weapon->SetModelInfo("Helmet4.mdl.bin", "Helmet4.apr.bin"));
    ASSERT_TRUE(helmet->SetModelInfo("Helmet5.mdl.bin", "Helmet5.apr.bin"));
    hand.AddChild(weapon->GetSceneFrame());
    // The link is made in both directions. Both parent frames outlive the items, so a frame left
    // in their lists would dangle.
    weapon->GetSceneFrame()->SetParent(&hand);
    head.AddChild(helmet->GetSceneFrame());
    helmet->GetSceneFrame()->SetParent(&head);
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 4u);

    CMemManager::GetInstance()->DeleteObject(weapon);
    EXPECT_TRUE(hand.GetChildren().empty());
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 2u);
    // Deleting through the base pointer must still run the helmet's own clean-up.
    IItem* item = helmet;
    CMemManager::GetInstance()->DeleteObject(item);
    EXPECT_TRUE(head.GetChildren().empty());
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

// Armour that shows a model, so a copy has resources to share.
class CShownArmor : public CArmor {
public:
    bool Show(CSceneFrame& frame)
    {
        m_pInstance = CreateModelInstance(frame, "Helmet6.mdl.bin", "Helmet6.apr.bin");
        return m_pInstance != nullptr;
    }
    // The body runs before the members are destroyed, so m_Frame still exists while the model is
    // detached from it.
    ~CShownArmor() override { DetachModel(m_Frame, m_pInstance); }
    CSceneFrame m_Frame;

private:
    CModelInstance* m_pInstance = nullptr;
};

TEST_F(ItemRecordTest, ACopiedArmourHasTheSameFieldsAndItsOwnReferencesToTheSameResources)
{
    CArmor* copy = nullptr;
    {
        // The block ends the source and the second copy before the final checks, so what is still
        // counted then belongs to copy alone.
        CShownArmor source;
        source.SetProperties(15, "Chain Mail", 9);
        source.SetSuffix(62, true);
        source.SetSuffixStrength(12);
        source.SetItemLevel(2.5f);
        ASSERT_TRUE(source.Show(source.m_Frame));
        // The target is a plain CArmor, so the assignment takes neither the frame nor the instance
        // pointer of CShownArmor.
        CMemManager::GetInstance()->AllocateObjectDirect(copy, 1);
        *copy = source;
        CArmor second(source);
        EXPECT_STREQ(second.GetName(), "Chain Mail of Ice");
        EXPECT_EQ(second.GetArmorClass(), 9);
    }
    // The source has released its references; the copy still holds the model.
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 2u);
    EXPECT_STREQ(copy->GetName(), "Chain Mail of Ice");
    EXPECT_EQ(copy->GetType(), 15);
    EXPECT_FLOAT_EQ(copy->GetItemLevel(), 2.5f);
    EXPECT_EQ(copy->GetArmorClass(), 9);
    EXPECT_EQ(copy->GetSuffix(), 62);
    EXPECT_EQ(copy->GetSuffixMod(), 12);
    CMemManager::GetInstance()->DeleteObject(copy);
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);

    CAccessory ring;
    ring.SetProperties(20, "Ring");
    ring.SetSuffix(75, true);
    ring.SetSuffixStrength(40);
    const CAccessory other(ring);
    EXPECT_STREQ(other.GetName(), "Ring of Life");
    EXPECT_EQ(other.GetSuffixMod(), 40);
}

}  // namespace
