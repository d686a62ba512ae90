// The client skill's replay: the finisher flash, the weapon trail, the phase effects
// at their frames, post effects where the parent skill stood, and lost owners.

#include "ClientActorSupport.h"
#include "CSceneSpatialEntity.h"

namespace {

// Each test uses a skill on the recording level, moves time on with Frame, and then reads back the
// emitters and trails that the level wrote down. The level is created after the base fixture is up
// and destroyed before the base is torn down, so it never outlives what the base provides.
class ClientSkill : public CClientActorTest {
protected:
    void SetUp() override
    {
        CClientActorTest::SetUp();
        m_Level.Create(nullptr, 1);
    }
    void TearDown() override
    {
        m_Level.Destroy();
        CClientActorTest::TearDown();
    }
    // One frame of the level's skills, after the timer moved by dt.
    void Frame(float dt)
    {
        // The update is given no time of its own, so the timer has to move first for the skills to
        // see dt pass.
        Step(dt);
        m_Level.GetSkillManager().Update(&m_Level);
    }
    // One particle effect per phase, named after it.
    static void PhaseEffects(CSkillSetting& setting)
    {
        // Phase 0 shows when the skill is used, phase 1 when it hits and phase 2 when it ends.
        setting.AddParticleEffect(0, Text("start.eft"));
        setting.AddParticleEffect(1, Text("hit.eft"));
        setting.AddParticleEffect(2, Text("end.eft"));
    }

    // Recorded effects pile up over the frames, so a count is a total since the list was last
    // cleared, not a count for one frame.
    CRecordingLevel m_Level;
};

TEST_F(ClientSkill, TheFinisherFlashesInThePlayersColourAndWhiteForOthers)
{
    // Players 0 to 3 have colours of their own; 10 stands for an id beyond them. Alpha is 0 in
    // every row.
    const struct {
        uint16_t id;
        tColorf colour;
    } cases[] = {{0, {1, 0, 0, 0}}, {1, {0, 0, 1, 0}}, {2, {0, 1, 0, 0}}, {3, {1, 1, 0, 0}}, {10, {1, 1, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The level is shared by all the cases, so without this emitters[0] below would still be
        // the first player's flash.
        m_Level.emitters.clear();
        CEntityClient owner;
        ASSERT_NE(owner.Init(Class("Warrior.cfg"), c.id, 5.0f, 180.0f), nullptr);
        owner.SetPosition(2.0f, 0.0f, -3.0f);
        CSkillSetting setting;
        // The numbers after the setting are the duration, then the wind-up. The 1 that follows
        // them sets this skill apart from the others tested here, and the finisher flash is
        // expected only for it.
        Numbers(setting, 1.0f, 0.5f, 1);
        CSkillClient skill;
        skill.Init(&setting, &owner, false);
        ASSERT_TRUE(skill.UseSkill(&m_Level));
        ASSERT_EQ(m_Level.Count("FinisherGeneric.eft"), 1u);
        const CRecordingLevel::tEmitter& flash = m_Level.emitters[0];
        EXPECT_TRUE(flash.coloured);
        EXPECT_FLOAT_EQ(flash.colour.r, c.colour.r);
        EXPECT_FLOAT_EQ(flash.colour.g, c.colour.g);
        EXPECT_FLOAT_EQ(flash.colour.b, c.colour.b);
        EXPECT_FLOAT_EQ(flash.colour.a, 0.0f);
        EXPECT_FLOAT_EQ(flash.lifetime, 0.1f);
        // Elements 12 and 14 of the placement hold its x and z translation, which must match the
        // position given to the owner above.
        EXPECT_FLOAT_EQ(flash.placement[12], 2.0f);
        EXPECT_FLOAT_EQ(flash.placement[14], -3.0f);
        EXPECT_EQ(owner.GetActiveSkill(), &skill);
        EXPECT_FALSE(skill.UseSkill(&m_Level));  // casting
        // The skill and its owner are locals of this pass, while the manager and the owner hold
        // plain pointers to the skill. Both links are cut here, before the skill goes out of
        // scope.
        m_Level.GetSkillManager().RemoveSkill(&skill);
        owner.SetActiveSkill(nullptr);
    }
}

TEST_F(ClientSkill, APhaseRunsItsEffectsOnceAtItsFrame)
{
    CEntityClient owner;
    ASSERT_NE(owner.Init(Class("Warrior.cfg"), 1, 5.0f, 180.0f), nullptr);
    // A factor other than 1 makes the scaled duration differ from the setting's: 0.5 x 2.0 gives
    // 1.0.
    owner.SetAttackSpeed(2.0f);
    CSkillSetting setting;
    Numbers(setting, 0.5f, 0.2f);
    PhaseEffects(setting);
    CSkillClient skill;
    skill.Init(&setting, &owner, false);
    ASSERT_TRUE(skill.UseSkill(&m_Level));
    EXPECT_FLOAT_EQ(skill.GetDuration(), 1.0f);  // setting duration x attack speed
    EXPECT_EQ(m_Level.Count("start.eft"), 1u);
    // The lifetime expected here is 0.5, not the 1.0 that GetDuration reports at this attack
    // speed.
    EXPECT_FLOAT_EQ(m_Level.emitters[0].lifetime, 0.5f);
    int hitFrame = -1, endFrame = -1;
    // The skill needs about 0.2 + 1.0 = 1.2 s. The cap of 40 frames allows 4 s, so a skill that
    // never ends fails the checks below instead of hanging the test.
    for (int frame = 0; frame < 40 && endFrame < 0; ++frame) {
        Frame(0.1f);
        if (hitFrame < 0 && m_Level.Count("hit.eft") == 1)
            hitFrame = frame;
        if (m_Level.Count("end.eft") == 1)
            endFrame = frame;
    }
    EXPECT_EQ(m_Level.Count("hit.eft"), 1u);
    EXPECT_EQ(m_Level.Count("end.eft"), 1u);
    // Had no hit been seen, hitFrame would still be -1 and any end would pass, so this relies on
    // the hit count checked above.
    EXPECT_GT(endFrame, hitFrame);
    EXPECT_FALSE(skill.IsActive());
    // Nothing is removed by hand here: a skill that runs to its end must leave both its owner and
    // the manager by itself.
    EXPECT_EQ(owner.GetActiveSkill(), nullptr);
    EXPECT_TRUE(m_Level.GetSkillManager().GetSkills().empty());
    // The end effect stays where the skill was used, in a node of the level's scene.
    const CRecordingLevel::tEmitter& end = m_Level.emitters.back();
    ASSERT_NE(end.parent, nullptr);
    EXPECT_EQ(end.parent->GetParent(), m_Level.GetSceneManager().GetSceneRoot());
}

TEST_F(ClientSkill, ADurationOfZeroHitsAndEndsInTheFrameItsWindUpEnds)
{
    CEntityClient owner;
    ASSERT_NE(owner.Init(Class("Warrior.cfg"), 0, 5.0f, 180.0f), nullptr);
    CSkillSetting setting;
    Numbers(setting, 0.0f, 0.25f);
    PhaseEffects(setting);
    CSkillClient skill;
    skill.Init(&setting, &owner, false);
    ASSERT_TRUE(skill.UseSkill(&m_Level));
    int frames = 0;
    // The hit count is checked before each step, so no hit may show while the skill still casts.
    // No frame runs after the loop, so the hit and the end must both come from the step that
    // finished the wind-up.
    while (skill.IsCasting() && frames < 20) {
        EXPECT_EQ(m_Level.Count("hit.eft"), 0u);
        Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(m_Level.Count("hit.eft"), 1u);
    EXPECT_EQ(m_Level.Count("end.eft"), 1u);
    EXPECT_FALSE(skill.IsActive());
}

TEST_F(ClientSkill, AProjectileSkillShowsOnlyItsTrailForTheWindUpAndFreesItsOwnerThere)
{
    CCharacterClient character;
    InitCharacter(character, "Warrior.cfg", 2);
    character.SetWeapon(MakeWeapon("Sword1.mdl.bin"), 0);
    IBaseEntity* owner = character.GetEntity();
    CSkillSetting setting;
    // The last argument makes this a projectile skill. Its trail is expected to last the 0.4 s
    // wind-up alone, although the duration is 2.0 s.
    Numbers(setting, 2.0f, 0.4f, 0, 1);
    PhaseEffects(setting);
    CSkillClient skill;
    skill.Init(&setting, owner, false);
    ASSERT_TRUE(skill.UseSkill(&m_Level));
    EXPECT_EQ(m_Level.Count("start.eft"), 0u);
    ASSERT_EQ(m_Level.trails.size(), 1u);
    const CRecordingLevel::tTrail& trail = m_Level.trails[0];
    EXPECT_FLOAT_EQ(trail.life, 0.4f);
    EXPECT_EQ(trail.a, owner->GetSpatialNode()->FindNode("weaponHi"));
    EXPECT_EQ(trail.b, owner->GetSpatialNode()->FindNode("weaponLo"));
    EXPECT_EQ(trail.parent, owner->GetSpatialNode());
    EXPECT_FLOAT_EQ(trail.c0.g, 1.0f);  // player 2 is green
    EXPECT_FLOAT_EQ(trail.c0.a, 0.5f);
    EXPECT_FLOAT_EQ(trail.c1.a, 0.0f);
    // As alphas are not negative, a sum of zero means that both are zero.
    EXPECT_FLOAT_EQ(trail.c2.a + trail.c3.a, 0.0f);
    for (int frame = 0; frame < 10 && skill.IsCasting(); ++frame)
        Frame(0.1f);
    EXPECT_TRUE(skill.HasSpawnedProjectile());
    EXPECT_FALSE(skill.IsCasting());
    EXPECT_FALSE(skill.IsActive());
    EXPECT_EQ(owner->GetActiveSkill(), nullptr);
    EXPECT_EQ(m_Level.Count("hit.eft") + m_Level.Count("end.eft"), 0u);
}

TEST_F(ClientSkill, AnOtherSkillsTrailLastsWindUpAndDurationAndNeedsBothFrames)
{
    CCharacterClient character;
    InitCharacter(character, "Warrior.cfg", 5);
    IBaseEntity* owner = character.GetEntity();
    CSkillSetting setting;
    Numbers(setting, 1.0f, 0.25f);
    CSkillClient skill;
    skill.Init(&setting, owner, false);
    ASSERT_TRUE(skill.UseSkill(&m_Level));
    EXPECT_TRUE(m_Level.trails.empty());  // no weapon in hand
    // A skill that is casting refuses another use, so the first use is withdrawn from the manager
    // and the owner before the second try with a weapon.
    m_Level.GetSkillManager().RemoveSkill(&skill);
    owner->SetActiveSkill(nullptr);
    character.SetWeapon(MakeWeapon("Mace1.mdl.bin"), 0);
    ASSERT_TRUE(skill.UseSkill(&m_Level));
    ASSERT_EQ(m_Level.trails.size(), 1u);
    EXPECT_FLOAT_EQ(m_Level.trails[0].life, 0.25f + 1.0f * owner->GetAttackSpeed());
    EXPECT_FLOAT_EQ(m_Level.trails[0].c0.r + m_Level.trails[0].c0.g + m_Level.trails[0].c0.b, 0.0f);  // black
    m_Level.GetSkillManager().RemoveSkill(&skill);
    owner->SetActiveSkill(nullptr);
}

TEST_F(ClientSkill, APostEffectStartsWhereItsParentStoodAndEndsWithoutItsOwner)
{
    CCharacterClient character;
    InitCharacter(character, "Warrior.cfg", 1);
    // The slot is filled by hand. Emptying it later plays the part of the player leaving, while
    // the character itself stays alive until the test ends.
    m_Level.GetCharacters()[1] = &character;
    IBaseEntity* owner = character.GetEntity();
    owner->SetPosition(1.0f, 0.0f, 1.0f);
    CSkillSetting setting;
    Numbers(setting, 1.0f, 0.0f);
    CSkillSetting* post = Make<CSkillSetting>();
    Numbers(*post, 3.0f, 0.0f);
    post->AddParticleEffect(0, Text("post.eft"));
    setting.AddPostEffect(1, post);
    CSkillClient skill;
    skill.Init(&setting, owner, false);
    ASSERT_TRUE(skill.UseSkill(&m_Level));
    owner->SetPosition(5.0f, 0.0f, 5.0f);  // the owner walks on during the skill
    for (int frame = 0; frame < 20 && m_Level.Count("post.eft") == 0; ++frame)
        Frame(0.1f);
    ASSERT_EQ(m_Level.Count("post.eft"), 1u);
    // This is a reference to the manager's own list, so the last loop sees skills drop out of it.
    const std::list<IBaseSkill*>& listed = m_Level.GetSkillManager().GetSkills();
    IBaseSkill* effect = nullptr;
    for (IBaseSkill* s : listed)
        if (s->IsPost())
            effect = s;
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->GetSpatialNode().GetLocalPosition().x, 1.0f);
    // The duration times itself, less the frame in which it was started.
    EXPECT_NEAR(effect->GetTimer(), 9.0f - 0.1f, 1e-4f);
    // The player leaves: the post effect ends on its next frame, reaching no one.
    m_Level.GetCharacters()[1] = nullptr;
    // Twenty frames are only 2 s, far less than the 8.9 s left on the timer, so an empty list
    // shows that the effect was cut short.
    for (int frame = 0; frame < 20 && !listed.empty(); ++frame)
        Frame(0.1f);
    EXPECT_TRUE(listed.empty());
}

}  // namespace
