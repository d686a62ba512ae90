// Server skills: phase timing, projectiles, momentum, the hit rule and its weapon
// modifiers, scripts and post effects.

#include "CEntityCharacterServer.h"
#include "CSkillSettingsResource.h"
#include "CSkillObjectManager.h"
#include "IBaseSkillObject.h"
#include "CLog.h"
#include "Random.h"
#include "SkillTestSupport.h"
#include "tLuaObject.h"

#include <gtest/gtest.h>

namespace {

// Drives server skills through their phases and checks when they hit, what a hit does and which
// effects follow. There are two routes: UseSkill followed by repeated Frame calls tests the
// timing, while HitOnce calls Effect directly and so leaves out wind-up, timers and target search.
// Either way the outcome is read from the level's damage list and from the state, health and
// momentum of the actors. Many checks first measure a plain hit and compare later amounts with it,
// so they do not depend on the actual stats.
constexpr float kFrame = 0.125f;

class SkillServer : public CSkillTest {
protected:
    // Time moves first and the skills are updated after it. A limit reached by a step is acted on
    // in the following update, which is why the expected frame numbers below are one higher than
    // the time divided by kFrame.
    void Frame()
    {
        Step(kFrame);
        m_Level.GetSkillManager().Update(&m_Level);
    }
    // Takes a setting from the game's own resources where a test needs the real values and not
    // those of tSettingValues.
    const CSkillSetting* Real(const char* name)
    {
        const IResource* resource = m_Level.GetResourceBucket().LoadResource(name, RESOURCE_SKILL_SETTINGS);
        return static_cast<const CSkillSettingsResource*>(resource)->GetSkillSettings();
    }
    std::list<tDamage>& Damage() { return m_Level.GetDamageList(); }
    // Damage taken by a fresh Zombie from one Effect of the skill.
    float HitOnce(CSkillServer& skill, CEntityServer& target)
    {
        // Old records are dropped so the amount belongs to this hit. The last record is read
        // because a leech puts its heal in front of the hit. An empty list counts as 0. Health is
        // not restored here, so callers refill it where it matters.
        Damage().clear();
        std::vector<CEntityServer*> targets{&target};
        skill.Effect(targets, &m_Level);
        return Damage().empty() ? 0.0f : Damage().back().amount;
    }
};

TEST_F(SkillServer, WindUpHitAndEndFallOnTheirFramesAndTheHitFrameHoldsTheTimer)
{
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    // A skill's duration is multiplied by its owner's attack speed, so 1 keeps the times in the
    // setting as they are.
    owner->SetAttackSpeed(1.0f);
    Enemy(11, 0.0f, 1.0f);
    tSettingValues v;
    v.castTime = 0.5f;
    v.duration = 1.0f;
    CSkillServer* skill = Give(*owner, Setting(v));
    ASSERT_TRUE(skill->UseSkill(&m_Level));
    // A skill that is already running refuses a second use; the last line of the test shows that
    // it accepts one again after its end.
    EXPECT_FALSE(skill->UseSkill(&m_Level));
    EXPECT_EQ(owner->GetActiveSkill(), skill);
    int activeFrom = 0, hitAt = 0, endAt = 0;
    for (int frame = 1; frame <= 16 && endAt == 0; ++frame) {
        Frame();
        if (activeFrom == 0 && skill->IsActive())
            activeFrom = frame;
        if (hitAt == 0 && !Damage().empty())
            hitAt = frame;
        // Requiring an active phase first keeps an early frame from being taken for the end.
        if (activeFrom != 0 && !skill->IsActive() && !skill->IsCasting())
            endAt = frame;
    }
    EXPECT_EQ(activeFrom, 5);  // 0.5 s of wind-up
    EXPECT_EQ(hitAt, 9);       // half of the 1 s active time later
    // The active second takes 8 frames from frame 5, which would be 13. The timer stands still in
    // the hit frame, so the end comes at 14.
    EXPECT_EQ(endAt, 14);      // the full second, one frame late for the hit
    EXPECT_TRUE(skill->UseSkill(&m_Level));
}

TEST_F(SkillServer, AProjectileSkillFiresAtHalfItsWindUpAndEndsWithoutAHit)
{
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    Enemy(11, 0.0f, 0.2f);
    // Arcane Missile: a wind-up of 0.2 s.
    CSkillServer* skill = Give(*owner, Real("ArcaneMissile.skl"));
    ASSERT_TRUE(skill->UseSkill(&m_Level));
    const auto& fired = m_Level.GetSkillObjectManager().GetNewSkillObjects();
    // Half of the wind-up is 0.1 s. Two steps of 0.0625 s reach 0.125 s and pass it, so the shot
    // comes with the third update. The shorter step keeps this point apart from the end of the
    // wind-up.
    const float step = 0.0625f;
    int firedAt = 0;
    for (int frame = 1; frame <= 5; ++frame) {
        Step(step);
        m_Level.GetSkillManager().Update(&m_Level);
        if (firedAt == 0 && !fired.empty())
            firedAt = frame;
    }
    EXPECT_EQ(firedAt, 3);
    // The list still holds one object after five updates, so the skill fires once and not in each
    // frame after the halfway point.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FLOAT_EQ(fired[0]->GetMomentum(), 1.0f);
    EXPECT_FALSE(skill->IsActive());
    EXPECT_FALSE(skill->IsCasting());
    // After the shot the skill is neither casting nor active, but it does not count as done. The
    // enemy at 0.2 stays unhurt because hitting is left to the object.
    EXPECT_FALSE(skill->IsDone());
    EXPECT_TRUE(Damage().empty());
}

TEST_F(SkillServer, AProjectileSkillWithoutWindUpIsActiveAtOnceAndNeverFires)
{
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    Enemy(11, 0.0f, 1.0f);
    tSettingValues v;
    // Firing belongs to the wind-up. With none, the skill goes straight to its active phase, runs
    // out within these 2 s and neither shoots nor hits the enemy in front of it.
    v.targetMethod = 1;
    CSkillServer* skill = Give(*owner, Setting(v));
    ASSERT_TRUE(skill->UseSkill(&m_Level));
    EXPECT_TRUE(skill->IsActive());
    for (int frame = 0; frame < 16; ++frame)
        Frame();
    EXPECT_TRUE(skill->IsDone());
    EXPECT_TRUE(m_Level.GetSkillObjectManager().GetNewSkillObjects().empty());
    EXPECT_TRUE(Damage().empty());
}

TEST_F(SkillServer, ABuilderGainsItsMomentumPerCountedTargetInvincibleOnesIncluded)
{
    CTestBody* owner = Body(0, 0.0f, 0.0f);
    owner->SetMaxMomentum(100);
    tSettingValues v;
    v.momentum = 5;
    CSkillServer* skill = Give(*owner, Setting(v));
    CEnemyServer* a = Enemy(11, 1.0f, 0.0f);
    CEnemyServer* b = Enemy(12, 2.0f, 0.0f);
    CEnemyServer* shielded = Enemy(13, 3.0f, 0.0f);
    shielded->SetInvincible(true);
    const float health = shielded->GetCurHealth();
    // The owner is put in the list on purpose. Three enemies at 5 each give 15, so the owner adds
    // nothing, while the invincible one counts for momentum but gets no damage record.
    std::vector<CEntityServer*> targets{a, b, shielded, owner};
    skill->Effect(targets, &m_Level);
    EXPECT_EQ(owner->GetCurMomentum(), 15);
    EXPECT_EQ(Damage().size(), 2u);
    EXPECT_EQ(shielded->GetCurHealth(), health);
    EXPECT_EQ(shielded->GetState(), ENTITY_STATE_IDLE);
    EXPECT_EQ(a->GetState(), ENTITY_STATE_HURT);
    // The killer is noted with an ordinary hit; the target is only hurt here.
    EXPECT_EQ(a->GetKiller(), 0);
}

TEST_F(SkillServer, AFinisherChargesByTheOwnersMomentumShareAndSpendsIt)
{
    // The factor is ten times the share of momentum: 50 of 100 gives 5, and an empty bar gives 0.
    // A maximum of 0 has no share to work out and leaves the hit at factor 1.
    const struct {
        int16_t current, maximum;
        float factor;
    } cases[] = {{50, 100, 5.0f}, {100, 100, 10.0f}, {0, 100, 0.0f}, {0, 0, 1.0f}};
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    CTestBody* body = Body(0, 0.0f, 1.0f);
    tSettingValues v;
    v.allowedTargets = 1;
    const float plain = HitOnce(*Give(*owner, Setting(v)), *body);
    ASSERT_GT(plain, 0.0f);
    v.skillType = 1;
    CSkillServer* finisher = Give(*owner, Setting(v));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << "/" << c.maximum);
        owner->SetMaxMomentum(c.maximum);
        owner->SetMomentum(c.current);
        // The previous row left the finisher active, and UseSkill would refuse it.
        finisher->SetActive(false);
        ASSERT_TRUE(finisher->UseSkill(&m_Level));
        // The skill is taken out of the manager so the next row can use it again and only HitOnce
        // makes it hit.
        m_Level.GetSkillManager().RemoveSkill(finisher);
        // UseSkill spends the momentum at once. The hit below must therefore use the share kept
        // from that moment, as the owner's bar is already empty.
        EXPECT_EQ(owner->GetCurMomentum(), 0);
        EXPECT_FLOAT_EQ(HitOnce(*finisher, *body), plain * c.factor);
        // With factor 0 HitOnce may have found no record at all, and back() on an empty list is
        // undefined.
        if (c.factor > 0.0f) {
            EXPECT_EQ(Damage().back().kind, DAMAGE_KIND_FINISHER);
        }
        body->SetHealth(body->GetMaxHealth());
    }
}

TEST_F(SkillServer, FriendlyFireDecidesWhetherAPlayersSkillReachesAnotherPlayer)
{
    // Bit 2 allows enemies and bit 1 players. Friendly fire lets a skill meant for enemies reach a
    // player too, while bit 1 reaches him without it.
    const struct {
        bool friendlyFire;
        int allowed;
        bool hit;
    } cases[] = {{false, 2, false}, {true, 2, true}, {false, 3, true}};
    CTestBody* owner = Body(0, 0.0f, 0.0f);
    CTestBody* ally = Body(1, 1.0f, 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.friendlyFire << " " << c.allowed);
        m_Level.SetFriendlyFire(c.friendlyFire);
        tSettingValues v;
        v.allowedTargets = c.allowed;
        EXPECT_EQ(HitOnce(*Give(*owner, Setting(v)), *ally) > 0.0f, c.hit);
    }
}

TEST_F(SkillServer, AttackingAndStunnedTargetsKeepTheirStateOthersTurnHurt)
{
    const struct {
        uint8_t before, after;
    } cases[] = {
        {ENTITY_STATE_ATTACKING, ENTITY_STATE_ATTACKING},
        {ENTITY_STATE_STUNNED, ENTITY_STATE_STUNNED},
        {ENTITY_STATE_IDLE, ENTITY_STATE_HURT},
        {ENTITY_STATE_WALKING, ENTITY_STATE_HURT},
    };
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    tSettingValues v;
    v.allowedTargets = 1;
    CSkillServer* skill = Give(*owner, Setting(v));
    CTestBody* body = Body(0, 1.0f, 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.before));
        // The body still has the state from the previous row. Passing through the reset state
        // first makes the new starting state independent of it.
        body->SetState(ENTITY_STATE_RESET);
        body->SetState(c.before);
        HitOnce(*skill, *body);
        EXPECT_EQ(body->GetState(), c.after);
    }
}

// The first seed from start whose first roll is (or is not) a proc.
unsigned SeedFor(bool proc)
{
    // Rolls 0 to 6 out of 0 to 100 count as a proc, about 7 in 100. The condition has to match the
    // one in the skill code, or the seeds select the wrong case. The search itself uses up a roll,
    // so callers must seed again with the result.
    for (unsigned seed = 1;; ++seed) {
        PYX::Srand(seed);
        if ((PYX::Rand() % 101 < 7) == proc)
            return seed;
    }
}

TEST_F(SkillServer, WeaponProcsRollOncePerTargetAndLeechSmiteOrStun)
{
    // Suffix 52 heals the owner, 53 doubles the hit and 54 stuns the target. Each comes once with
    // a proc and once without, where the hit must stay plain.
    const struct {
        char suffix;
        bool proc;
        float factor;
        uint8_t kind;
        bool healed;
        bool stunned;
    } cases[] = {
        {52, true, 1.0f, DAMAGE_KIND_LEECH, true, false}, {52, false, 1.0f, 0, false, false},
        {53, true, 2.0f, DAMAGE_KIND_DOUBLE, false, false}, {53, false, 1.0f, 0, false, false},
        {54, true, 1.0f, 0, false, true},                   {54, false, 1.0f, 0, false, false},
    };
    CTestBody* owner = Body(0, 0.0f, 0.0f);
    CWeapon weapon;
    owner->weapon = &weapon;
    tSettingValues v;
    CSkillServer* skill = Give(*owner, Setting(v));
    CEnemyServer* target = Enemy(11, 1.0f, 0.0f);
    // The plain hit is measured before the weapon gets a suffix, so no proc can slip into it.
    const float plain = HitOnce(*skill, *target);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.suffix) << (c.proc ? " proc" : " miss"));
        // Full health keeps the target alive, as the last check expects it hurt or stunned and not
        // dead.
        target->SetHealth(target->GetMaxHealth());
        target->SetState(ENTITY_STATE_RESET);
        weapon.SetSuffix(c.suffix, false);
        // Starting at 1 leaves the owner room for the heal, so the health check can use the full
        // amount.
        owner->SetHealth(1.0f);
        // The seed is set right before the hit, since the roll that decides the proc has to be the
        // first one after it.
        PYX::Srand(SeedFor(c.proc));
        Damage().clear();
        std::vector<CEntityServer*> targets{target};
        skill->Effect(targets, &m_Level);
        ASSERT_FALSE(Damage().empty());
        EXPECT_FLOAT_EQ(Damage().back().amount, plain * c.factor);
        EXPECT_EQ(Damage().back().kind, c.kind);
        EXPECT_EQ(Damage().size(), c.healed ? 2u : 1u);
        if (c.healed) {
            // The heal is recorded before the hit, so it is in front and the hit at the back. For
            // a leech the owner is both source and target.
            const tDamage& heal = Damage().front();
            EXPECT_EQ(heal.kind, DAMAGE_KIND_HEAL);
            EXPECT_EQ(heal.sourceID, 0);
            EXPECT_EQ(heal.targetID, 0);
            // The share of the hit before the target's armour.
            EXPECT_FLOAT_EQ(heal.amount, std::min(static_cast<float>(owner->GetAttack()) * 0.4f, 50.0f));
            EXPECT_FLOAT_EQ(owner->GetCurHealth(), 1.0f + heal.amount);
        }
        EXPECT_EQ(target->GetState(), c.stunned ? ENTITY_STATE_STUNNED : ENTITY_STATE_HURT);
    }
}

TEST_F(SkillServer, ElementsScaleTheHitFireAgainstIceAndDarkAgainstAPlayersResist)
{
    // A fire-prefixed weapon of strength 40 against the ice Ooze.
    CTestBody* player = Body(0, 0.0f, 0.0f);
    CWeapon weapon;
    tSettingValues v;
    CSkillServer* skill = Give(*player, Setting(v));
    CEnemyServer* ooze = Enemy(11, 1.0f, 0.0f, "Ooze.cfg");
    const float plain = HitOnce(*skill, *ooze);
    // A prefix strength of 40 adds 40 percent, which makes the factor 1.4. The weapon is put on
    // only after the plain hit was measured.
    weapon.SetPrefix(45, false);
    weapon.SetPrefixStrength(40);
    player->weapon = &weapon;
    ooze->SetHealth(ooze->GetMaxHealth());
    EXPECT_FLOAT_EQ(HitOnce(*skill, *ooze), plain * 1.4f);
    // A Zombie's hit meets the player's resist against its own element.
    CEnemyServer* zombie = Enemy(12, 0.0f, 2.0f);
    tSettingValues z;
    z.allowedTargets = 1;
    CSkillServer* claw = Give(*zombie, Setting(z));
    const float full = HitOnce(*claw, *player);
    // A resist of 0.5 takes away half of the hit. The recorded element shows that the resist was
    // asked for the attacker's element, and the last check makes sure that this is not merely the
    // value 0.
    player->resist = 0.5f;
    EXPECT_FLOAT_EQ(HitOnce(*claw, *player), full * 0.5f);
    EXPECT_EQ(player->lastResistElement, static_cast<int>(zombie->GetElementType()));
    EXPECT_NE(zombie->GetElementType(), 0u);
}

TEST_F(SkillServer, APlayerBodysOwnWeaponReachesTheElementRule)
{
    // This uses the real player class instead of the test body, so its own weapon handling takes
    // part in the hit.
    CEntityCharacterServer body;
    ASSERT_NE(body.Init(Definition("Warrior.cfg", RESOURCE_ENTITY_SETTINGS), 0, 5.0f, 180.0f), nullptr);
    Place(body, 0.0f, 0.0f, 0.0f, 1.0f);
    tSettingValues v;
    CSkillServer* skill = Give(body, Setting(v));
    CEnemyServer* ooze = Enemy(11, 1.0f, 0.0f, "Ooze.cfg");
    const float plain = HitOnce(*skill, *ooze);
    CWeapon weapon;
    weapon.SetPrefix(45, false);
    weapon.SetPrefixStrength(40);
    body.SetCurrentWeapon(&weapon);
    ooze->SetHealth(ooze->GetMaxHealth());
    EXPECT_FLOAT_EQ(HitOnce(*skill, *ooze), plain * 1.4f);
    // The weapon was declared after the body and is destroyed before it, so the body must let go
    // of the pointer first.
    body.SetCurrentWeapon(nullptr);
}

TEST_F(SkillServer, ADamageHookReplacesTheEnginesDamageRecordAndCredit)
{
    CTestBody* owner = Body(0, 0.0f, 0.0f);
    CEnemyServer* target = Enemy(11, 1.0f, 0.0f);
    // With 1 health left, a single hit that deals damage kills. This separates a hook that does
    // nothing from one that works.
    target->SetHealth(1.0f);
    tSettingValues v;
    // A script without "Damage": the failed call leaves the target untouched.
    v.script = "SummonWolf.lua";
    CSkillServer* silent = Give(*owner, Setting(v));
    // The script has to be loaded, or the missing damage could not be put down to its missing
    // hook.
    ASSERT_NE(silent->GetScript(), nullptr);
    HitOnce(*silent, *target);
    EXPECT_TRUE(Damage().empty());
    EXPECT_FLOAT_EQ(target->GetCurHealth(), 1.0f);
    EXPECT_EQ(target->GetKiller(), PYX::NO_ENTITY);
    // The state change does not depend on the hook: the target turns hurt although its health, the
    // damage list and its killer are untouched.
    EXPECT_EQ(target->GetState(), ENTITY_STATE_HURT);
    // Thorns answers with "ApplyDamage" and drains into the caster.
    v.script = "Thorns.lua";
    CSkillServer* thorns = Give(*owner, Setting(v));
    HitOnce(*thorns, *target);
    ASSERT_EQ(Damage().size(), 1u);
    EXPECT_EQ(Damage().back().sourceID, 0);
    EXPECT_EQ(Damage().back().targetID, 11);
    EXPECT_EQ(target->GetState(), ENTITY_STATE_DEAD);
    EXPECT_EQ(m_Characters[0]->GetKillCount(), 1u);
    // The one effect on the owner is the drain that the script starts along with its damage.
    EXPECT_EQ(owner->GetEffects().size(), 1u);
    // A corpse hit again pays nothing more.
    HitOnce(*thorns, *target);
    EXPECT_EQ(m_Characters[0]->GetKillCount(), 1u);
    EXPECT_EQ(m_Characters[0]->GetCurrentExperience(), 50u);
}

TEST_F(SkillServer, PostEffectsHitAtHalfTheirDurationAndEndAtTheSquareOfIt)
{
    // A post effect lasts its duration squared and hits when the time left has fallen to half the
    // duration. For 2 s that is 4 s in total with the hit after 3 s, or 24 frames, so frame 25.
    // The end takes 32 frames, one for the late update and one held by the hit, which gives 34.
    const struct {
        float duration;
        int hitAt, endAt;
    } cases[] = {{1.0f, 5, 10}, {2.0f, 25, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
        Enemy(11, 0.0f, 1.0f);
        tSettingValues v;
        // The skill itself may hit nobody and is over after 0.25 s. The first damage and the
        // moment the list empties therefore belong to the post effect.
        v.allowedTargets = 0;
        v.duration = 0.25f;
        CSkillServer* skill = Give(*owner, Setting(v, {{0, PostSetting(c.duration)}}));
        ASSERT_TRUE(skill->UseSkill(&m_Level));
        int hitAt = 0, endAt = 0;
        for (int frame = 1; frame <= 40 && endAt == 0; ++frame) {
            Frame();
            if (hitAt == 0 && !Damage().empty())
                hitAt = frame;
            if (m_Level.GetSkillManager().GetSkills().empty())
                endAt = frame;
        }
        EXPECT_EQ(hitAt, c.hitAt);
        EXPECT_EQ(endAt, c.endAt);
        // The actors are removed so the next row can use ids 10 and 11 again.
        m_Level.GetEntityManager().Kill();
        Damage().clear();
    }
}

TEST_F(SkillServer, APostEffectWhoseOwnerIsGoneEndsWithoutTouchingIt)
{
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    Enemy(11, 0.0f, 1.0f);
    tSettingValues v;
    v.allowedTargets = 0;
    CSkillServer* skill = Give(*owner, Setting(v, {{0, PostSetting(2.0f)}, {2, PostSetting(1.0f)}}));
    ASSERT_TRUE(skill->UseSkill(&m_Level));
    Frame();
    ASSERT_TRUE(m_Level.GetEntityManager().DeleteEntity(10));
    // Deleting the owner takes its own skill out of the manager, and the one that remains is the
    // post effect of phase 0. It has to end at the next update, and the effect set for phase 2
    // must not start.
    ASSERT_EQ(m_Level.GetSkillManager().GetSkills().size(), 1u);
    Frame();
    EXPECT_TRUE(m_Level.GetSkillManager().GetSkills().empty());
    EXPECT_TRUE(Damage().empty());
}

TEST_F(SkillServer, ActorsGetOneServerSkillPerDefinitionSkillInOrder)
{
    CTestBody* druid = Body(0, 0.0f, 0.0f);
    const char* names[] = {"Thorns", "Heal", "Summon Wolf", "Entangle", "Swarm", "Wrath"};
    const std::vector<int> requirements{1, 1, 1, 2, 3, 6};
    ASSERT_EQ(druid->GetSkills().size(), 6u);
    EXPECT_EQ(druid->GetSkillRequirements(), requirements);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CSkillServer* skill = dynamic_cast<const CSkillServer*>(druid->GetSkills()[i]);
        // The list holds base pointers; the cast proves that the level's actors were given the
        // server kind of skill.
        ASSERT_NE(skill, nullptr);
        EXPECT_STREQ(skill->GetSetting()->GetName(), names[i]);
        EXPECT_EQ(skill->GetOwner(), druid);
        EXPECT_NE(skill->GetScript(), nullptr);
        // The duration is scaled by attack speed when the skill is set up, so it can differ from
        // the one in its setting.
        EXPECT_FLOAT_EQ(skill->GetDuration(), skill->GetSetting()->GetDuration() * druid->GetAttackSpeed());
    }
}

TEST_F(SkillServer, AScriptNameThatLeavesTheScriptFolderIsRefusedAndLogged)
{
    CEnemyServer* owner = Enemy(10, 0.0f, 0.0f);
    // The names cover a climb to the parent folder, an absolute path, a path that goes down one
    // folder and up two, a backslash and a drive letter.
    const char* names[] = {"../Skills/Heal.skl", "/etc/hostname", "Sub/../../Heal.skl", "..\\Heal.lua", "C:Heal.lua"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        tSettingValues v;
        v.script = name;
        EXPECT_EQ(Give(*owner, Setting(v))->GetScript(), nullptr);
        const std::string log = CLog::GetInstance()->GetText(0);
        // The log may still hold messages from earlier rows, so the name is what ties the entry to
        // this one.
        EXPECT_NE(log.find(name), std::string::npos);
        EXPECT_NE(log.find("leaves the script folder"), std::string::npos);
    }
}

TEST_F(SkillServer, TheDruidsSummonQueuesItsWolfAtTheCallersLevel)
{
    CTestBody* druid = Body(0, 0.0f, 0.0f);
    druid->SetLevel(3);
    IBaseSkill* summon = druid->FindSkill("Summon Wolf");
    ASSERT_NE(summon, nullptr);
    // No frame is run afterwards: the request is queued within UseSkill itself.
    ASSERT_TRUE(summon->UseSkill(&m_Level));
    const auto& queue = CLuaObjectFactory::GetInstance()->GetLuaObjects();
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_EQ(queue.front()->kind, LUA_OBJECT_PET);
    const tPet* pet = static_cast<const tPet*>(queue.front());
    EXPECT_EQ(pet->playerSlot, 0u);
    // The pet gets the Druid's level of 3 and not a fixed one.
    EXPECT_EQ(pet->level, 3);
    EXPECT_STREQ(pet->entity, "Wolf.cfg");
}

}  // namespace
