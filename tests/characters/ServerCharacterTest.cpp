// The server character on a real level manager with a Warrior body and the timer in
// fixed steps: potions, experience, movement, skills, equipment, the pet and death.

#include "CEffectOverTime.h"
#include "CPetServer.h"
#include "CServerLevelManager.h"
#include "CharacterTestSupport.h"
#include "ElementType.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives one Warrior character by hand. The level has no layout and the character is never added
// to it; the level is only passed to the calls that need one, so nothing but the test updates the
// character.
class ServerCharacter : public CCharacterTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because loading the Warrior needs the renderer and the
        // registered resource directories.
        CCharacterTest::SetUp();
        m_Level.Create(nullptr, 1);
        InitCharacter(m_Character);
        // Borrowed: the character owns the body, so this pointer is good only until the character
        // is destroyed.
        m_pBody = static_cast<CEntityCharacterServer*>(m_Character.GetEntity());
    }
    void TearDown() override
    {
        // The character goes before the level it was updated with, and both go before the managers
        // that the base class shuts down.
        m_Character.Destroy();
        m_Level.Destroy();
        CCharacterTest::TearDown();
    }

    // Server frames of dt seconds for that long.
    void Run(float seconds, float dt = 0.1f)
    {
        // The frame count follows a running float sum, so rounding can add a frame. Callers should
        // choose a time with some slack rather than the exact end of an effect.
        for (float t = 0.0f; t < seconds; t += dt) {
            // The global timer and the dt argument advance together, so code that reads either one
            // sees the same frame.
            Step(dt);
            m_Character.Update(dt, &m_Level);
        }
    }
    size_t Held(const IItem* item) const
    {
        // The cast only reaches GetItems from a const method; the list is not changed. Counting,
        // rather than searching, also exposes an item listed twice.
        const std::list<IItem*>& items = const_cast<CCharacterServer&>(m_Character).GetItems();
        return static_cast<size_t>(std::count(items.begin(), items.end(), item));
    }

    CServerLevelManager m_Level;
    CCharacterServer m_Character;
    CEntityCharacterServer* m_pBody = nullptr;
};

TEST_F(ServerCharacter, HealthPotionHealsOnlyBelowTheMaximumAndNeverAboveIt)
{
    const float maximum = m_pBody->GetMaxHealth();
    // At full health the potion is refused at no cost: the count stays at 5 and no effect starts.
    EXPECT_FALSE(m_Character.UseHealthPotion());
    EXPECT_EQ(m_Character.GetHealthPotions(), 5);
    EXPECT_TRUE(m_pBody->GetEffects().empty());

    m_pBody->SetHealth(maximum - 1.0f);
    ASSERT_TRUE(m_Character.UseHealthPotion());
    EXPECT_EQ(m_Character.GetHealthPotions(), 4);
    ASSERT_EQ(m_pBody->GetEffects().size(), 1u);
    const CEffectOverTime& effect = *m_pBody->GetEffects().front();
    EXPECT_EQ(effect.GetType(), EFFECT_HEALTH);
    // Each tick heals one hundredth of the maximum. Twenty ticks half a second apart make 10
    // seconds and 20 percent in all.
    EXPECT_FLOAT_EQ(effect.GetAmount(), maximum * 0.01f);
    EXPECT_FLOAT_EQ(effect.GetInterval(), 0.5f);
    EXPECT_EQ(effect.GetTicksLeft(), 20);
    EXPECT_EQ(effect.GetSourceID(), m_pBody->GetID());

    float highest = 0.0f;
    // 105 frames of 0.1 seconds outlast the 10-second effect. The peak is recorded on every frame,
    // so even a brief rise above the maximum would be noticed.
    for (int frame = 0; frame < 105; ++frame) {
        Step(0.1f);
        m_Character.Update(0.1f, &m_Level);
        highest = std::max(highest, m_pBody->GetCurHealth());
    }
    EXPECT_FLOAT_EQ(highest, maximum);
    EXPECT_TRUE(m_pBody->GetEffects().empty());
}

TEST_F(ServerCharacter, MomentumPotionAddsWholePointsOnly)
{
    // The gains fit one hundredth of the maximum per tick, cut to a whole number, over twenty
    // ticks. 99 gives 0.99, so nothing; 100 gives 1 a tick, so 20; 250 gives 2.5, cut to 2, so 40.
    const struct {
        int16_t maximum;
        int16_t gained;
    } cases[] = {{90, 0}, {99, 0}, {100, 20}, {250, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        m_pBody->SetMaxMomentum(c.maximum);
        m_pBody->SetMomentum(0);
        // A potion is used up even when the maximum is too small for it to add anything.
        ASSERT_TRUE(m_Character.UseMomentumPotion());
        Run(10.5f);
        EXPECT_EQ(m_pBody->GetCurMomentum(), c.gained);
        EXPECT_TRUE(m_pBody->GetEffects().empty());
    }
    // Four of the five potions are spent, so one is left and this refusal comes from the full
    // momentum. The next one comes from having no potions.
    m_pBody->SetMomentum(m_pBody->GetMaxMomentum());
    EXPECT_FALSE(m_Character.UseMomentumPotion());
    m_Character.SetMomentumPotions(0);
    m_pBody->SetMomentum(0);
    EXPECT_FALSE(m_Character.UseMomentumPotion());
}

TEST_F(ServerCharacter, PotionsAreRefusedWhileStunnedOrDead)
{
    // Low health rules out the refusal for being at the maximum, leaving the stun, and later
    // death, as the cause.
    m_pBody->SetHealth(1.0f);
    ASSERT_TRUE(m_pBody->SetState(ENTITY_STATE_STUNNED));
    EXPECT_FALSE(m_Character.UseHealthPotion());
    EXPECT_FALSE(m_Character.UseMomentumPotion());
    m_pBody->KillEntity();
    EXPECT_FALSE(m_Character.UseHealthPotion());
    EXPECT_EQ(m_Character.GetHealthPotions(), 5);
    EXPECT_EQ(m_Character.GetMomentumPotions(), 5);
}

TEST_F(ServerCharacter, ExperienceRaisesLevelsAtAThousandPerLevelLeft)
{
    // Leaving a level costs 1000 times that level, and the rest carries over. An award of 2500 at
    // level 1 pays 1000, and the remaining 1500 is short of the 2000 that level 2 asks for.
    const struct {
        uint16_t level;
        uint32_t amount;
        uint16_t levelAfter;
        uint32_t current, needed;
    } cases[] = {
        {1, 999, 1, 999, 1000},
        {1, 1000, 2, 0, 2000},
        {1, 2500, 2, 1500, 2000},
        {1, 6007, 4, 7, 4000},  // 1000 + 2000 + 3000 in one award
        {3, 2999, 3, 2999, 3000},
        {0, 5, 0, 5, 0},  // no level costs nothing: the award is kept, no endless loop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " + " << c.amount);
        m_Character.SetLevel(c.level);
        m_Character.SetCurrentExperience(0);
        m_Character.SetTotalExperience(100);
        m_Character.ApplyExperience(c.amount);
        EXPECT_EQ(m_Character.GetLevel(), c.levelAfter);
        EXPECT_EQ(m_Character.GetCurrentExperience(), c.current);
        // The test never sets the needed amount; it has to follow from the level.
        EXPECT_EQ(m_Character.GetNeededExperience(), c.needed);
        // The total grows by the whole award, without the level costs that are taken from the
        // current experience.
        EXPECT_EQ(m_Character.GetTotalExperience(), 100 + c.amount);
    }
}

TEST_F(ServerCharacter, LevelUpRaisesThePetToo)
{
    CPetServer pet;
    m_Character.SetPet(&pet);
    const float health = m_pBody->GetMaxHealth();
    const uint16_t petLevel = pet.GetLevel();
    // Exactly 1000 + 2000, so the character gains two levels in one award, and the pet must gain
    // one for each.
    m_Character.ApplyExperience(3000);
    EXPECT_EQ(m_Character.GetLevel(), 3);
    EXPECT_GT(m_pBody->GetMaxHealth(), health);
    EXPECT_EQ(pet.GetLevel(), petLevel + 2);
    // The pet is a local of this test, so it is detached before it goes out of scope; the
    // character lives on until TearDown.
    m_Character.RemovePet();
}

TEST_F(ServerCharacter, SetVelocityTurnsTheBodyToFaceAMove)
{
    // A position away from the origin shows below that turning the body keeps the translation in
    // the last matrix row.
    m_pBody->SetPosition(4.0f, 0.5f, -2.0f);
    CSceneSpatialEntity& node = *m_pBody->GetSpatialNode();
    // Copied by value, because the node's own matrix changes as the body turns.
    const tMatrix4x4 start = node.GetLocal();

    tVector3 still{0.0f, 0.0f, 0.0f};
    m_Character.SetVelocity(still);
    EXPECT_EQ(m_pBody->GetVelocity(), (tVector3{0.0f, 0.0f, 0.0f}));
    // A zero velocity has no direction to face, so the whole matrix must stay as it was.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(node.GetLocal()[i], start[i]) << i;

    // Length 5, so the stored velocity is the unit vector (0.6, 0, 0.8): the length of the input
    // does not count.
    tVector3 move{3.0f, 0.0f, 4.0f};
    m_Character.SetVelocity(move);
    EXPECT_EQ(m_pBody->GetState(), ENTITY_STATE_WALKING);
    const tVector3& v = m_pBody->GetVelocity();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    // The forward row is the reverse of the move, (-0.6, 0, -0.8). The right row is up x forward,
    // (-0.8, 0, 0.6), and the last row holds the position.
    const float rows[16] = {-0.8f, 0, 0.6f, 0, 0, 1, 0, 0, -0.6f, 0, -0.8f, 0, 4.0f, 0.5f, -2.0f, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(node.GetLocal()[i], rows[i]) << i;

    m_Character.SetVelocity(still);
    EXPECT_EQ(m_pBody->GetState(), ENTITY_STATE_IDLE);
    // Stopping changes the state to idle but keeps the last facing.
    EXPECT_FLOAT_EQ(node.GetLocal()[0], -0.8f);

    m_pBody->KillEntity();
    tVector3 again{1.0f, 0.0f, 0.0f};
    m_Character.SetVelocity(again);
    EXPECT_FLOAT_EQ(again.x, 1.0f);
    // Turning towards this move would have made the element 0, so the unchanged value shows that a
    // dead body ignores it.
    EXPECT_FLOAT_EQ(node.GetLocal()[0], -0.8f);
}

TEST_F(ServerCharacter, UseSkillIsRefusedWhenTheBodyCannotStartIt)
{
    GiveSkills(*m_pBody, {"Slash.skl", "Bash.skl"});
    CTestSkill& slash = *static_cast<CTestSkill*>(m_pBody->GetSkills()[0]);
    CTestSkill& bash = *static_cast<CTestSkill*>(m_pBody->GetSkills()[1]);
    // GiveSkills has deleted the body's earlier skills, so every slot is cleared before use. This
    // also makes slot 2 certain to be empty below.
    for (int i = 0; i < 4; ++i)
        m_Character.SetSkill(nullptr, i);
    m_Character.SetSkill(&slash, 0);
    m_Character.SetSkill(&bash, 1);

    // An empty slot, then one index on each side of the valid range 0 to 3.
    EXPECT_FALSE(m_Character.UseSkill(2, &m_Level));
    EXPECT_FALSE(m_Character.UseSkill(-1, &m_Level));
    EXPECT_FALSE(m_Character.UseSkill(4, &m_Level));

    ASSERT_TRUE(m_pBody->SetState(ENTITY_STATE_STUNNED));
    EXPECT_FALSE(m_Character.UseSkill(0, &m_Level));
    // The body's state is checked before the skill is asked, so the skill's counter does not move.
    EXPECT_EQ(slash.uses, 0);
    m_pBody->SetState(ENTITY_STATE_IDLE);

    // Moving first shows that an attack stops the body, and lets the later checks tell a return to
    // walking from a return to idle.
    tVector3 move{1.0f, 0.0f, 0.0f};
    m_Character.SetVelocity(move);
    ASSERT_TRUE(m_Character.UseSkill(0, &m_Level));
    EXPECT_EQ(m_pBody->GetState(), ENTITY_STATE_ATTACKING);
    EXPECT_EQ(m_pBody->GetVelocity(), (tVector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m_pBody->GetActiveSkill(), &slash);
    EXPECT_FALSE(m_Character.UseSkill(1, &m_Level));
    EXPECT_EQ(bash.uses, 0);

    // Test skills never end by themselves. Once this one is inactive, the updates clear it from
    // the body and bring back the walking state from before the attack.
    slash.SetActive(false);
    m_Character.Update(0.1f, &m_Level);
    m_Character.Update(0.1f, &m_Level);
    EXPECT_EQ(m_pBody->GetActiveSkill(), nullptr);
    EXPECT_EQ(m_pBody->GetState(), ENTITY_STATE_WALKING);

    // This time the skill itself refuses. The body has already entered the attacking state by
    // then, so it stays there until the next update although the call returned false.
    bash.refuse = true;
    EXPECT_FALSE(m_Character.UseSkill(1, &m_Level));
    EXPECT_EQ(m_pBody->GetState(), ENTITY_STATE_ATTACKING);
    m_Character.Update(0.1f, &m_Level);
    EXPECT_EQ(m_pBody->GetState(), ENTITY_STATE_WALKING);

    bash.refuse = false;
    m_pBody->KillEntity();
    EXPECT_FALSE(m_Character.UseSkill(1, &m_Level));
    // The single use is the refused attempt above; a dead body does not reach the skill.
    EXPECT_EQ(bash.uses, 1);
}

TEST_F(ServerCharacter, WeaponSwapsKeepEveryWeaponWithOneOwner)
{
    const float baseSpeed = m_pBody->GetAttackSpeed();
    CWeapon* sword = MakeWeapon(3, 7, 1.5f);
    CWeapon* axe = MakeWeapon(10, 20, 2.0f);
    CWeapon* bow = MakeWeapon(4, 5, 1.0f);
    CWeapon* staff = MakeWeapon(1, 2, 0.5f);

    // Null means that no weapon was displaced. A refused call also returns null, so the result
    // alone does not tell the two apart.
    EXPECT_EQ(m_Character.SetWeapon(sword, 0), nullptr);
    EXPECT_EQ(m_pBody->GetWeaponMinDamage(), 3u);
    EXPECT_EQ(m_pBody->GetWeaponMaxDamage(), 7u);
    // The weapon adds 0.4 times its speed: 1.5 gives 0.6, and the axe's 2.0 gives 0.8 below. Both
    // are measured from the base speed, so a swap must not pile the bonuses up.
    EXPECT_FLOAT_EQ(m_pBody->GetAttackSpeed(), baseSpeed + 0.6f);
    EXPECT_EQ(m_pBody->GetCurrentWeapon(), sword);

    // Refused: null, a bad slot, the same weapon again, a weapon worn in the other hand.
    EXPECT_EQ(m_Character.SetWeapon(nullptr, 0), nullptr);
    EXPECT_EQ(m_Character.SetWeapon(axe, 2), nullptr);
    EXPECT_EQ(m_Character.SetWeapon(axe, -1), nullptr);
    EXPECT_EQ(m_Character.SetWeapon(sword, 0), nullptr);
    EXPECT_EQ(m_Character.SetWeapon(sword, 1), nullptr);
    EXPECT_EQ(m_Character.GetWeapon(1), nullptr);
    EXPECT_TRUE(m_Character.GetItems().empty());

    // The weapon in hand goes back to the inventory; the new one leaves it.
    m_Character.AddItem(axe);
    // The returned sword is also in the inventory, so here the caller gets no ownership with it.
    EXPECT_EQ(m_Character.SetWeapon(axe, 0), sword);
    EXPECT_EQ(Held(sword), 1u);
    EXPECT_EQ(Held(axe), 0u);
    EXPECT_EQ(m_Character.GetItems().size(), 1u);
    EXPECT_FLOAT_EQ(m_pBody->GetAttackSpeed(), baseSpeed + 0.8f);

    // The other hand's weapon goes to the caller.
    EXPECT_EQ(m_Character.SetWeapon(bow, 1), nullptr);
    EXPECT_EQ(m_Character.SetWeapon(staff, 1), bow);
    EXPECT_EQ(Held(bow), 0u);
    EXPECT_EQ(m_Character.GetItems().size(), 1u);
    // Neither the character nor the inventory holds the bow any more, so the test has to delete
    // it.
    CMemManager::GetInstance()->DeleteObject(bow);
}

TEST_F(ServerCharacter, SwitchingWeaponsGivesTheBodyTheOtherWeapon)
{
    const float base = m_pBody->GetAttackSpeed();
    CWeapon* sword = MakeWeapon(3, 7, 1.5f);
    CWeapon* axe = MakeWeapon(10, 20, 2.0f);
    // Switching needs a weapon in the other hand: it does nothing with both hands empty, nor below
    // with only the first one filled.
    m_Character.SwitchSelectedWeapon();
    EXPECT_EQ(m_Character.GetSelectedWeapon(), 0u);

    m_Character.SetWeapon(sword, 0);
    m_Character.SwitchSelectedWeapon();
    EXPECT_EQ(m_Character.GetSelectedWeapon(), 0u);

    // Equipping the other hand gives the body that weapon, as the one made current.
    m_Character.SetWeapon(axe, 1);
    EXPECT_EQ(m_pBody->GetWeaponMaxDamage(), 20u);
    m_Character.SwitchSelectedWeapon();
    EXPECT_EQ(m_Character.GetSelectedWeapon(), 1u);
    // Back to the first hand: the damage must become the sword's 3 to 7, and the speed bonus 0.6
    // instead of 0.8.
    m_Character.SwitchSelectedWeapon();
    EXPECT_EQ(m_Character.GetSelectedWeapon(), 0u);
    EXPECT_EQ(m_pBody->GetWeaponMinDamage(), 3u);
    EXPECT_EQ(m_pBody->GetWeaponMaxDamage(), 7u);
    EXPECT_FLOAT_EQ(m_pBody->GetAttackSpeed(), base + 0.6f);
    // Switching changes the damage and speed but not this pointer, which still names the weapon
    // equipped last.
    EXPECT_EQ(m_pBody->GetCurrentWeapon(), axe);
    m_Character.SwitchSelectedWeapon();
    EXPECT_EQ(m_pBody->GetWeaponMinDamage(), 10u);
    EXPECT_EQ(m_pBody->GetWeaponMaxDamage(), 20u);
    EXPECT_FLOAT_EQ(m_pBody->GetAttackSpeed(), base + 0.8f);
}

TEST_F(ServerCharacter, ArmourSwapsMoveTheDefenseResistsAndHealth)
{
    const int16_t defense = m_pBody->GetDefense();
    const float health = m_pBody->GetMaxHealth();
    CArmor* fire = MakeArmor(40, 61, 10);
    CArmor* life = MakeArmor(20, 65, 40);
    CArmor* plain = MakeArmor(5, 0, 0);

    EXPECT_EQ(m_Character.SetArmor(fire), nullptr);
    EXPECT_EQ(m_pBody->GetDefense(), defense + 40);
    EXPECT_FLOAT_EQ(m_pBody->GetResist(ELEMENT_FIRE), 10.0f);
    // Putting on the worn piece again, or null, is refused; the defense stays at plus 40 and does
    // not become plus 80.
    EXPECT_EQ(m_Character.SetArmor(fire), nullptr);
    EXPECT_EQ(m_Character.SetArmor(nullptr), nullptr);
    EXPECT_EQ(m_pBody->GetDefense(), defense + 40);
    EXPECT_TRUE(m_Character.GetItems().empty());

    m_Character.AddItem(life);
    EXPECT_EQ(m_Character.SetArmor(life), fire);
    // The old piece's 40 is taken off before the new 20 is added, and its fire resistance goes
    // with it.
    EXPECT_EQ(m_pBody->GetDefense(), defense + 20);
    EXPECT_FLOAT_EQ(m_pBody->GetResist(ELEMENT_FIRE), 0.0f);
    EXPECT_FLOAT_EQ(m_pBody->GetMaxHealth(), health + 40.0f);
    // A higher maximum does not heal: the current health stays where it was.
    EXPECT_FLOAT_EQ(m_pBody->GetCurHealth(), health);
    EXPECT_EQ(Held(fire), 1u);
    EXPECT_EQ(Held(life), 0u);

    // Allowed while the maximum is 40 higher. Taking the armour off lowers the maximum again, and
    // the current health must be cut down to it.
    m_pBody->SetHealth(health + 30.0f);
    EXPECT_EQ(m_Character.SetArmor(plain), life);
    EXPECT_EQ(m_pBody->GetDefense(), defense + 5);
    EXPECT_FLOAT_EQ(m_pBody->GetMaxHealth(), health);
    EXPECT_FLOAT_EQ(m_pBody->GetCurHealth(), health);
    EXPECT_EQ(m_Character.GetItems().size(), 2u);
}

TEST_F(ServerCharacter, AccessoryAndHelmetOfLifeSwapThroughTheInventory)
{
    const float health = m_pBody->GetMaxHealth();
    CAccessory* ring = MakeAccessory(75, 25);
    CAccessory* amulet = MakeAccessory(72, 15);
    CHelmet* helm = MakeHelmet(85, 10);
    CHelmet* hood = MakeHelmet(84, 5);

    EXPECT_EQ(m_Character.SetAccessory(ring), nullptr);
    EXPECT_EQ(m_Character.SetHelmet(helm), nullptr);
    // The bonuses of different items add up: 25 from the ring and 10 from the helmet.
    EXPECT_FLOAT_EQ(m_pBody->GetMaxHealth(), health + 35.0f);
    EXPECT_EQ(m_Character.SetAccessory(ring), nullptr);
    EXPECT_EQ(m_Character.SetHelmet(nullptr), nullptr);

    m_Character.AddItem(amulet);
    EXPECT_EQ(m_Character.SetAccessory(amulet), ring);
    // The hood was never in the inventory, so a new item need not come from there to be worn.
    EXPECT_EQ(m_Character.SetHelmet(hood), helm);
    EXPECT_FLOAT_EQ(m_pBody->GetMaxHealth(), health);
    EXPECT_FLOAT_EQ(m_pBody->GetResist(ELEMENT_ICE), 15.0f);
    EXPECT_FLOAT_EQ(m_pBody->GetResist(ELEMENT_DARK), 5.0f);
    EXPECT_EQ(Held(ring), 1u);
    EXPECT_EQ(Held(helm), 1u);
    EXPECT_EQ(Held(amulet), 0u);

    // Back from the inventory: each item stays in exactly one place.
    EXPECT_EQ(m_Character.SetAccessory(ring), amulet);
    EXPECT_EQ(Held(ring), 0u);
    EXPECT_EQ(Held(amulet), 1u);
    // The amulet and the first helmet; the ring and the hood are worn.
    EXPECT_EQ(m_Character.GetItems().size(), 2u);
}

TEST_F(ServerCharacter, ASecondPetKillsTheFirst)
{
    CPetServer first;
    CPetServer second;
    m_Character.SetPet(&first);
    // Setting the same pet again must not count as replacing it, or the pet would be killed.
    m_Character.SetPet(&first);
    EXPECT_NE(first.GetState(), ENTITY_STATE_DEAD);
    m_Character.SetPet(&second);
    EXPECT_EQ(first.GetState(), ENTITY_STATE_DEAD);
    EXPECT_NE(second.GetState(), ENTITY_STATE_DEAD);
    EXPECT_EQ(m_Character.GetPet(), &second);
    // Unlike a replacement, a removal leaves the pet alive. It also detaches the local before it
    // goes out of scope.
    m_Character.RemovePet();
    EXPECT_EQ(m_Character.GetPet(), nullptr);
    EXPECT_NE(second.GetState(), ENTITY_STATE_DEAD);
}

TEST_F(ServerCharacter, DeathClearsTheEffectsAndTakesALife)
{
    // The result tells whether a life is left after this death. At zero the count stays zero; an
    // unsigned byte would otherwise wrap to 255.
    const struct {
        uint8_t lives;
        bool left;
        uint8_t after;
    } cases[] = {{3, true, 2}, {2, true, 1}, {1, false, 0}, {0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.lives));
        m_Character.SetLives(c.lives);
        // Gives each round an effect to clear. No update runs in between, so the effect cannot
        // simply have expired.
        m_pBody->AddEffectOverTime(20, EFFECT_HEALTH, -5.0f, 1.0f, 3);
        EXPECT_EQ(m_Character.HandleDeath(), c.left);
        EXPECT_EQ(m_Character.GetLives(), c.after);
        EXPECT_TRUE(m_pBody->GetEffects().empty());
    }
}

TEST_F(ServerCharacter, RespawnAndStateGoThroughTheBody)
{
    // Not zero, so that the reset to zero on respawn is visible.
    m_pBody->SetMomentum(9);
    m_pBody->KillEntity();
    EXPECT_EQ(m_Character.GetState(), static_cast<unsigned>(ENTITY_STATE_DEAD));
    EXPECT_TRUE(m_Character.Respawn());
    EXPECT_EQ(m_Character.GetState(), static_cast<unsigned>(ENTITY_STATE_IDLE));
    EXPECT_FLOAT_EQ(m_pBody->GetCurHealth(), m_pBody->GetMaxHealth());
    EXPECT_EQ(m_pBody->GetCurMomentum(), 0);
    m_pBody->SetDefense(250);
    // The return value is the damage after the reduction: with a defense of 250, a hit of 20 comes
    // back as 10.
    EXPECT_FLOAT_EQ(m_Character.ApplyDamage(20.0f, ELEMENT_FIRE), 10.0f);
}

}  // namespace
