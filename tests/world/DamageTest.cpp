// The damage rules and effects over time: armour, elements, resists, ticks, records
// and kill credit.

#include "CEffectOverTime.h"
#include "CEnemyServer.h"
#include "DamageRules.h"
#include "ElementType.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The factor functions are checked against tables, then whole effects run on a server entity. An
// effect added to a target waits until Step has moved time on and ActiveUpdate runs the ticks that
// are due. A tick changes health or momentum, and health ticks can also write a record to the
// level's damage list and credit a kill through the level's character table. Time must therefore
// advance before each update, or no tick is due.
TEST(DamageRules, ArmourFactorReadsTheDefenseAsUnsigned)
{
    // The factor is 1 - d / (d + 10) with d = 0.04 * defense. A defense of 250 gives d = 10 and
    // halves the damage; -1 is read as 65535, so d = 2621.4 and almost nothing gets through.
    const struct {
        int16_t defense;
        float factor;
    } cases[] = {
        {0, 1.0f},
        {250, 0.5f},
        {-1, 1.0f - 2621.4f / 2631.4f},  // 65535
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PYX::ArmorFactor(c.defense), c.factor, 1e-6f) << c.defense;
}

// Opposed elements, fire with ice or dark with light, give 1.5, and an element against itself
// gives 0.9. Strength counts as a percentage only between opposed elements: 20 makes 1.2. The rows
// with strength 50 show that it is ignored otherwise, and ELEMENT_NONE against itself gets no
// reduction.
TEST(DamageRules, ElementAndResistFactors)
{
    const struct {
        uint32_t own;
        int type;
        unsigned strength;
        float element;
        float resist;
    } cases[] = {
        {ELEMENT_FIRE, ELEMENT_ICE, 0, 1.5f, 1.0f},    {ELEMENT_FIRE, ELEMENT_FIRE, 0, 0.9f, 0.9f},
        {ELEMENT_FIRE, ELEMENT_DARK, 50, 1.0f, 1.0f},  {ELEMENT_NONE, ELEMENT_FIRE, 50, 1.0f, 1.0f},
        {ELEMENT_NONE, ELEMENT_NONE, 50, 1.0f, 1.0f},  {ELEMENT_DARK, ELEMENT_LIGHT, 20, 1.5f, 1.2f},
        {ELEMENT_DARK, ELEMENT_LIGHT, 0, 1.5f, 1.0f},  {ELEMENT_LIGHT, ELEMENT_NONE, 20, 1.0f, 1.0f},
        {ELEMENT_ICE, 7, 20, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " hit by " << c.type);
        EXPECT_FLOAT_EQ(PYX::ElementFactor(c.own, c.type), c.element);
        EXPECT_FLOAT_EQ(PYX::ResistFactor(c.own, c.type, c.strength), c.resist);
    }
}

class Effects : public CWorldTest {
protected:
    void SetUp() override
    {
        CWorldTest::SetUp();
        m_Target.SetMaxHealth(100.0f);
        m_Target.SetHealth(100.0f);
        m_Target.SetMaxMomentum(50);
    }
    // Step comes first, so the update sees the new time. A null manager stands for m_Level, so
    // this helper cannot run a tick without a level; a test that needs that calls the effect's
    // Update itself.
    void Tick(unsigned frames, float dt = 1.0f, CServerLevelManager* manager = nullptr)
    {
        for (unsigned i = 0; i < frames; ++i) {
            Step(dt);
            m_Target.ActiveUpdate(dt, manager ? manager : &m_Level);
        }
    }

    CServerLevelManager m_Level;
    CEntityServer m_Target;
};

TEST_F(Effects, AnEnemyTakesTheArmouredElementDamage)
{
    // The bucket is declared before the enemy made from it, so it is destroyed after it.
    CResourceBucket bucket;
    CEnemyServer zombie;
    ASSERT_NE(zombie.Init(Zombie(bucket), 10, 5, 180), nullptr);
    const float armour = PYX::ArmorFactor(zombie.GetDefense());
    const float before = zombie.GetCurHealth();
    // The return value is the damage left after both factors, the same amount that health loses.
    // Expecting it through the zombie's own defense keeps the test independent of that number.
    EXPECT_FLOAT_EQ(zombie.ApplyDamage(10.0f, ELEMENT_LIGHT), 10.0f * 1.5f * armour);
    EXPECT_FLOAT_EQ(zombie.GetCurHealth(), before - 10.0f * 1.5f * armour);
    EXPECT_FLOAT_EQ(zombie.GetResistByType(ELEMENT_LIGHT, 20), 1.2f);
    // A plain entity takes no damage this way and reports 0.
    EXPECT_FLOAT_EQ(m_Target.ApplyDamage(10.0f, 0), 0.0f);
}

TEST_F(Effects, TheFirstTickFallsOneIntervalAfterTheStartAndEachWritesItsRecord)
{
    // The damage is added before the heal, so the heal finds 95 health and is not lost against the
    // maximum of 100.
    m_Target.AddEffectOverTime(12, EFFECT_HEALTH, -5.0f, 1.0f, 3);
    m_Target.AddEffectOverTime(13, EFFECT_HEALTH, 2.0f, 1.0f, 1);
    Tick(1, 0.5f);
    EXPECT_TRUE(m_Level.GetDamageList().empty());
    Tick(1, 0.5f);
    ASSERT_EQ(m_Level.GetDamageList().size(), 2u);
    EXPECT_EQ(m_Level.GetDamageList().front().kind, DAMAGE_KIND_EFFECT);
    EXPECT_FLOAT_EQ(m_Level.GetDamageList().front().amount, -5.0f);
    EXPECT_EQ(m_Level.GetDamageList().front().sourceID, 12);
    EXPECT_EQ(m_Level.GetDamageList().back().kind, DAMAGE_KIND_HEAL);
    EXPECT_EQ(m_Target.GetEffects().size(), 1u);
    // The killer is the source of the latest health tick, even when that tick healed.
    EXPECT_EQ(m_Target.GetKiller(), 13);
    // Only two ticks of the first effect are left. The three extra frames show that it stops
    // there: 100 - 15 + 2 = 87.
    Tick(5);
    EXPECT_FLOAT_EQ(m_Target.GetCurHealth(), 100.0f - 15.0f + 2.0f);
    EXPECT_TRUE(m_Target.GetEffects().empty());
}

// The count behaves like a byte that is lowered before it is compared with 0: 0 wraps to 255 and
// takes 256 ticks to come back. A caller passing 0 therefore gets the longest effect, not none.
TEST_F(Effects, ATickCountOfZeroRunsTwoHundredFiftySixTicks)
{
    m_Target.AddEffectOverTime(12, EFFECT_HEALTH, 0.0f, 1.0f, 0);
    Tick(255);
    EXPECT_EQ(m_Target.GetEffects().size(), 1u);
    Tick(1);
    EXPECT_TRUE(m_Target.GetEffects().empty());
    // An amount of 0 changes nothing and writes nothing.
    EXPECT_TRUE(m_Level.GetDamageList().empty());
    EXPECT_FLOAT_EQ(m_Target.GetCurHealth(), 100.0f);
}

TEST_F(Effects, AnInvincibleTargetKeepsItsHealthButItsRecordIsWritten)
{
    m_Target.SetInvincible(true);
    m_Target.AddEffectOverTime(12, EFFECT_HEALTH, -30.0f, 1.0f, 1);
    Tick(1);
    EXPECT_FLOAT_EQ(m_Target.GetCurHealth(), 100.0f);
    ASSERT_EQ(m_Level.GetDamageList().size(), 1u);
    // The record holds the amount of the tick, not the health actually lost, which is 0 for this
    // target.
    EXPECT_FLOAT_EQ(m_Level.GetDamageList().front().amount, -30.0f);
}

TEST_F(Effects, KillCreditGoesOnceToThePlayerWhoseTickKilled)
{
    CTestCharacter player;
    CTestCharacter self(&m_Target);
    m_Level.GetCharacters()[1] = &player;
    m_Level.GetCharacters()[2] = &self;
    struct Case {
        uint16_t source;
        uint16_t targetID;
        unsigned playerKills;
    } cases[] = {{1, 20, 1}, {2, 2, 0}, {3, 20, 0}, {12, 20, 0}};
    // Source 1 is a player and earns the kill. Source 2 is the target's own ID, and killing
    // oneself earns nothing. The test puts no character under 3 or 12, so nobody is credited.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        player.SetKillCount(0);
        player.SetCurrentExperience(0);
        CCountingActor target;
        target.SetTestID(c.targetID);
        target.SetMaxHealth(10.0f);
        target.SetHealth(10.0f);
        // Two lethal ticks: the second finds a corpse.
        target.AddEffectOverTime(c.source, EFFECT_HEALTH, -20.0f, 1.0f, 2);
        for (int i = 0; i < 2; ++i) {
            Step(1.0f);
            target.ActiveUpdate(1.0f, &m_Level);
        }
        EXPECT_EQ(player.GetKillCount() + self.GetKillCount(), c.playerKills);
        // A kill brings 50 experience along with the count. Crediting the second tick too would
        // give 100.
        EXPECT_EQ(player.GetCurrentExperience() + self.GetCurrentExperience(), 50u * c.playerKills);
    }
    // The characters are locals of this test while m_Level belongs to the fixture and outlives
    // them, so its pointers are cleared before they dangle.
    m_Level.GetCharacters()[1] = nullptr;
    m_Level.GetCharacters()[2] = nullptr;
}

// Truncation makes 2.7 into 2 and -5.9 into -5, where rounding down would give -6. The first tick
// leaves 10 + 2 - 5 = 7; the second has only the loss left and leaves 2. Momentum ticks write no
// damage records.
TEST_F(Effects, MomentumTicksTruncateTowardZero)
{
    m_Target.SetMomentum(10);
    m_Target.AddEffectOverTime(12, EFFECT_MOMENTUM, 2.7f, 1.0f, 1);
    m_Target.AddEffectOverTime(12, EFFECT_MOMENTUM, -5.9f, 1.0f, 2);
    Tick(1);
    EXPECT_EQ(m_Target.GetCurMomentum(), 10 + 2 - 5);
    Tick(1);
    EXPECT_EQ(m_Target.GetCurMomentum(), 2);
    EXPECT_TRUE(m_Level.GetDamageList().empty());
}

TEST_F(Effects, WithoutALevelManagerATickChangesHealthButRecordsAndCreditsNothing)
{
    CEffectOverTime effect;
    effect.Init(&m_Target, 0, EFFECT_HEALTH, -200.0f, 1.0f, 1);
    Step(1.0f);
    // False means the effect is finished, here because its only tick has run. The health change
    // and the killer do not depend on a level.
    EXPECT_FALSE(effect.Update(nullptr));
    EXPECT_EQ(m_Target.GetState(), ENTITY_STATE_DEAD);
    EXPECT_EQ(m_Target.GetKiller(), 0);
    CEffectOverTime untargeted;
    // An effect that was never given a target ends at once and writes nothing, even with a level
    // at hand.
    EXPECT_FALSE(untargeted.Update(&m_Level));
    EXPECT_TRUE(m_Level.GetDamageList().empty());
}

}  // namespace
