// The character record's own operations: Init, the player name, experience, the sale
// of the inventory, the bounded accessors and the release of what the character owns.

#include "CharacterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CharacterBase : public CCharacterTest {};

// A body whose definition name is longer than a player name.
class CLongNamedBody : public CEntityCharacterServer {
public:
    void Rename(const char* name) { SetName(name); }
};

// The body is checked before anything is stored. Although lives and potion counts are passed, a
// refused Init leaves them at 0 and the character invalid.
TEST_F(CharacterBase, InitWithoutABodyChangesNothing)
{
    CCharacterServer character;
    CWeapon* weapons[2] = {nullptr, nullptr};
    EXPECT_FALSE(character.Init(nullptr, 3, 1, 4, 5, weapons, nullptr, nullptr, nullptr));
    EXPECT_FALSE(character.IsValid());
    EXPECT_EQ(character.GetLives(), 0);
    EXPECT_EQ(character.GetHealthPotions(), 0);
    EXPECT_EQ(character.GetEntity(), nullptr);
    EXPECT_STREQ(character.GetPlayerName(), "");
}

TEST_F(CharacterBase, InitTakesTheBodyTheCountsAndTheEquipment)
{
    // Called before the memory is measured, so that whatever the definition keeps allocated is not
    // mistaken for a leak.
    Warrior();
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    {
        CCharacterServer character;
        CLongNamedBody* body = MakeBody<CLongNamedBody>();
        body->Rename("Bartholomew the Unbreakable of the North");
        // The 40 characters of the name are cut to 31 in the body. The player name taken from it
        // keeps 12, which is why it ends with the space after "Bartholomew".
        ASSERT_EQ(std::strlen(body->GetName()), 31u);
        CWeapon* weapons[2] = {MakeWeapon(1, 2, 1.0f), nullptr};
        CArmor* armor = MakeArmor(10, 0, 0);
        ASSERT_TRUE(character.Init(body, 3, 2, 4, 5, weapons, nullptr, armor, nullptr));
        EXPECT_TRUE(character.IsValid());
        EXPECT_EQ(character.GetEntity(), body);
        EXPECT_EQ(character.GetLives(), 3);
        EXPECT_EQ(character.GetHealthPotions(), 4);
        EXPECT_EQ(character.GetMomentumPotions(), 5);
        EXPECT_EQ(character.GetItemSet(), 0);
        EXPECT_STREQ(character.GetPlayerName(), "Bartholomew ");
        EXPECT_EQ(character.GetWeapon(0), weapons[0]);
        EXPECT_EQ(character.GetWeapon(1), nullptr);
        EXPECT_EQ(character.GetArmor(), armor);
        EXPECT_EQ(character.GetLevel(), 1);
        EXPECT_EQ(character.GetNeededExperience(), 1000u);
        EXPECT_EQ(body->GetSpatialNode()->GetPriority(), CCharacterServer::kPriority);
        EXPECT_EQ(body->GetSpatialNode()->GetTempPriority(), CCharacterServer::kPriority);
    }
    // The inner block has ended, so the character's destructor has run. Init took over the body,
    // the weapon and the armor, and all three must have been freed with it.
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before);
}

// "Brunhilde Ax" has exactly 12 characters and fits whole; the longer name is cut to the same
// text.
TEST_F(CharacterBase, PlayerNameKeepsTwelveCharacters)
{
    const struct {
        const char* name;
        const char* kept;
    } cases[] = {
        {"Brunhi", "Brunhi"},
        {"Brunhilde Ax", "Brunhilde Ax"},
        {"Brunhilde Axebreaker", "Brunhilde Ax"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CCharacterServer character;
        character.SetPlayerName(c.name);
        EXPECT_STREQ(character.GetPlayerName(), c.kept) << c.name;
    }
}

// Asking for 701 out of 700 fails and takes nothing, not even a part. Spending lowers the current
// experience only, while the total keeps all 700. Spending 0 succeeds even with nothing left.
TEST_F(CharacterBase, SpendingExperienceNeedsTheWholeAmount)
{
    CCharacterServer character;
    character.AddExperience(700);
    EXPECT_FALSE(character.SpendExperience(701));
    EXPECT_EQ(character.GetCurrentExperience(), 700u);
    EXPECT_TRUE(character.SpendExperience(700));
    EXPECT_EQ(character.GetCurrentExperience(), 0u);
    EXPECT_EQ(character.GetTotalExperience(), 700u);
    EXPECT_TRUE(character.SpendExperience(0));
}

// Each price is ten times the level with the fraction dropped, so 1.99 pays 19. A negative level
// pays 0 and must not reduce the sum or turn into a huge unsigned number. The mixed case is 19 +
// 23 + 0 + 100 = 142.
TEST_F(CharacterBase, SellingTheInventoryPaysTenPerLevelTruncated)
{
    const struct {
        std::initializer_list<float> levels;
        uint32_t price;
    } cases[] = {
        {{}, 0},
        {{1.99f}, 19},
        {{2.3f}, 23},
        {{-4.0f}, 0},
        {{-0.05f}, 0},
        {{1.99f, 2.3f, -4.0f, 10.0f}, 142},
    };
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    for (const auto& c : cases) {
        CCharacterServer character;
        for (float level : c.levels) {
            CArmor* item = MakeArmor(1, 0, 0);
            item->SetItemLevel(level);
            character.AddItem(item);
        }
        EXPECT_EQ(character.SellAllItems(), c.price);
        EXPECT_TRUE(character.GetItems().empty());
        // The character still exists here, so the sale itself must have deleted the items; its
        // destructor would come too late for this check.
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before);
    }
}

TEST_F(CharacterBase, CountsAndIndexesStayInRange)
{
    CCharacterServer character;
    // One more potion brings 254 to 255, and the next must leave it there, as an 8-bit count would
    // wrap to 0. Valid indexes are 0 and 1 for weapons and 0 to 3 for skills; reading past them
    // gives null.
    character.SetHealthPotions(254);
    character.SetMomentumPotions(255);
    character.AddHealthPotion();
    character.AddHealthPotion();
    character.AddMomentumPotion();
    EXPECT_EQ(character.GetHealthPotions(), 255);
    EXPECT_EQ(character.GetMomentumPotions(), 255);
    EXPECT_EQ(character.GetWeapon(2), nullptr);
    EXPECT_EQ(character.GetSkill(4), nullptr);
    CTestSkill skill;
    character.SetSkill(&skill, 4);
    // Writes outside the slots must be ignored, for a negative index as well as for one past the
    // end.
    character.SetSkill(&skill, -1);
    EXPECT_EQ(character.GetSkill(4), nullptr);
    character.SetSkill(&skill, 3);
    EXPECT_EQ(character.GetSkill(3), &skill);
}

TEST_F(CharacterBase, DestroyTwiceReleasesEverythingOnce)
{
    Warrior();
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    {
        CCharacterServer character;
        CWeapon* weapons[2] = {MakeWeapon(1, 2, 1.0f), MakeWeapon(3, 4, 1.0f)};
        ASSERT_TRUE(character.Init(MakeBody(), 3, 0, 1, 1, weapons, MakeAccessory(71, 5), MakeArmor(10, 61, 5),
                                   MakeHelmet(81, 5)));
        character.AddItem(MakeArmor(20, 0, 0));
        character.AddItem(MakeWeapon(5, 6, 1.0f));
        // The skill lives on the stack, so the character merely refers to it. Destroy may empty
        // the slot but must not delete the skill, unlike the body and the items.
        CTestSkill skill;
        character.SetSkill(&skill, 0);
        character.Destroy();
        EXPECT_EQ(character.GetEntity(), nullptr);
        EXPECT_EQ(character.GetWeapon(0), nullptr);
        EXPECT_EQ(character.GetArmor(), nullptr);
        EXPECT_EQ(character.GetHelmet(), nullptr);
        EXPECT_EQ(character.GetSkill(0), nullptr);
        EXPECT_TRUE(character.GetItems().empty());
        // Everything is already freed while the character still exists, so the credit goes to
        // Destroy and not to the destructor.
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before);
        // The second call, and the destructor after it, find only empty slots. A pointer left set
        // by the first call would be freed twice here.
        character.Destroy();
    }
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before);
}

}  // namespace
