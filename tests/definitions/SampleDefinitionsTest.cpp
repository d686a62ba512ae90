/*
 * Loads the sample entity, enemy, boss and skill definitions through the resource manager and
 * checks what the parsed settings hold. The fixture's loader remembers each resource it hands out,
 * so the settings pointers used by a test stay valid until teardown releases them and then expects
 * an empty manager. The skill-order test works outside that path: it destroys the manager
 * singleton and builds new ones, and must leave a registered instance behind for teardown. The
 * skill-file test lets a resource bucket hold the references instead.
 */
#include "CBossSettings.h"
#include "CBossSettingsResource.h"
#include "CEnemySettingsResource.h"
#include "CEntitySettingsResource.h"
#include "CSkillSetting.h"
#include "CSkillSettingsResource.h"
#include "DefinitionsTestSupport.h"
#include "IModel.h"
#include "IModelAnimationSet.h"
#include "core/CException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SampleDefinitions : public CDefinitionsTest {
protected:
    void SetUp() override
    {
        CDefinitionsTest::SetUp();
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
    }

    // Returns the settings inside the loaded resource. The type passed in decides the static_cast,
    // so it must be the type the resource was really created with. The caller never releases
    // anything, because the reference is kept in m_Loaded.
    const CEntitySettings* Load(const char* file, uint32_t type)
    {
        IResource* resource = CResourceManager::GetInstance()->LoadResource(file, type);
        m_Loaded.push_back(resource);
        if (type == RESOURCE_ENTITY_SETTINGS)
            return static_cast<CEntitySettingsResource*>(resource)->GetEntitySettings();
        if (type == RESOURCE_ENEMY_SETTINGS)
            return static_cast<CEnemySettingsResource*>(resource)->GetEnemySettings();
        // Every type other than entity and enemy ends up here, so passing another kind of resource
        // would be cast wrongly.
        return static_cast<CBossSettingsResource*>(resource)->GetBossSettings();
    }

    void TearDown() override
    {
        // Each load took its own reference, so a file loaded three times, as Ooze.cfg is below, is
        // released three times.
        for (IResource* resource : m_Loaded)
            resource->Release();
        // Checked before the base teardown while the manager is still in use. A count above zero
        // means that a definition kept a reference to a resource it had loaded, such as a sound or
        // a skill.
        EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
        CDefinitionsTest::TearDown();
    }

    // One entry per Load call, repeats included; each stands for a reference that is still owed a
    // Release.
    std::vector<IResource*> m_Loaded;
};

// The animations may be spread over several sets, so a name counts as present when at least one
// set has it. An entity without sets gives false.
bool HasAnimation(const CEntitySettings& settings, const char* name)
{
    for (unsigned i = 0; i < settings.GetAnimationSetAmount(); ++i)
        if (settings.GetAnimationSet(i)->GetAnimations().count(name) != 0)
            return true;
    return false;
}

TEST_F(SampleDefinitions, EveryDefinitionLoadsValidWithItsBodyAndAnimations)
{
    // The expected values per file. The resource type picks the loader, while kind is what the
    // settings themselves report.
    const struct {
        const char* file;
        uint32_t type;
        int kind;
        uint32_t element;
        bool stun;
    } cases[] = {
        {"Warrior.cfg", RESOURCE_ENTITY_SETTINGS, 1, 0, true}, {"Wizard.cfg", RESOURCE_ENTITY_SETTINGS, 1, 0, true},
        {"Druid.cfg", RESOURCE_ENTITY_SETTINGS, 1, 0, true},   {"Wolf.cfg", RESOURCE_ENTITY_SETTINGS, 9, 0, true},
        {"Zombie.cfg", RESOURCE_ENEMY_SETTINGS, 2, ELEMENT_DARK, true},
        {"Ooze.cfg", RESOURCE_ENEMY_SETTINGS, 2, ELEMENT_ICE, false},
        {"Infernal.cfg", RESOURCE_BOSS_SETTINGS, 4, ELEMENT_FIRE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CEntitySettings* settings = Load(c.file, c.type);
        // Fatal, since the lines below dereference the pointer; the remaining files are then not
        // tried.
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->GetValid());
        EXPECT_EQ(settings->GetType(), c.kind);
        EXPECT_EQ(settings->GetElementTypes(), c.element);
        EXPECT_FALSE(settings->GetSkills().empty());
        for (const CSoundResource* sound : settings->GetSounds())
            EXPECT_NE(sound, nullptr);
        ASSERT_NE(settings->GetModel(), nullptr);
        for (const char* animation : {"Idle", "Walk", "Attack", "Death", "Hurt"})
            EXPECT_TRUE(HasAnimation(*settings, animation)) << animation;
        // Compared as a boolean so that it works both ways: Ooze.cfg has to lack the animation,
        // the others have to have it.
        EXPECT_EQ(HasAnimation(*settings, "Stun"), c.stun);
    }
    EXPECT_STREQ(Load("Zombie.cfg", RESOURCE_ENEMY_SETTINGS)->GetName(), "Zombie");
    EXPECT_STREQ(Load("Ooze.cfg", RESOURCE_ENEMY_SETTINGS)->GetName(), "Ooze");
    EXPECT_NE(Load("Ooze.cfg", RESOURCE_ENEMY_SETTINGS)->GetOffset().x, 0.0f);
    EXPECT_TRUE(s_Boxes.empty());
}

TEST_F(SampleDefinitions, PlayerBodiesHoldTheirWeaponAtJointTwentyOne)
{
    const struct {
        const char* file;
        const char* hand;
        const char* head;
    } cases[] = {{"Warrior.cfg", "RTHold", "Upperback|Neck|Head"},
                 {"Wizard.cfg", "RTHold_Wizard", "W_head"},
                 {"Druid.cfg", "RTHold", "Upperback|Neck|Head"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CEntitySettings* settings = Load(c.file, RESOURCE_ENTITY_SETTINGS);
        const IModel* model = settings->GetModel();
        // Joint 21 is read next, so the model needs at least 22 frames.
        ASSERT_GT(model->GetNumFrames(), 21u);
        EXPECT_STREQ(model->GetJoint(21)->name, c.hand);
        bool head = false;
        // The head joint is looked up by name over all frames because, unlike the hand, its index
        // is not fixed by the test.
        for (uint32_t i = 0; i < model->GetNumFrames(); ++i)
            head |= std::string(model->GetJoint(i)->name) == c.head;
        EXPECT_TRUE(head);
        // Every class can learn skills in the shop, up to requirement 6.
        int highest = 0;
        // The second half of each pair is the requirement. A maximum of exactly 6 proves both that
        // some skill needs 6 and that none needs more.
        for (const auto& skill : settings->GetSkills())
            highest = std::max(highest, skill.second);
        EXPECT_EQ(highest, 6);
        EXPECT_GE(settings->GetStarterSkills().size(), 2u);
        EXPECT_STRNE(settings->GetDescription(), "");
    }
}

TEST_F(SampleDefinitions, TheBossNamesAllFourGroupsAndEmitsFromItsModel)
{
    const CBossSettings* boss = static_cast<const CBossSettings*>(Load("Infernal.cfg", RESOURCE_BOSS_SETTINGS));
    for (int group = 0; group < BOSS_GROUP_COUNT; ++group)
        EXPECT_GT(boss->GetSkillGroupCount(group), 0) << group;
    // A group entry without a matching skill stays in the group as a null pointer and still
    // counts. The sample boss has exactly one, so code walking a group must test each entry.
    int unmatched = 0;
    for (int group = 0; group < BOSS_GROUP_COUNT; ++group)
        for (int i = 0; i < boss->GetSkillGroupCount(group); ++i)
            unmatched += boss->GetSkillGroup(group)[i] == nullptr;
    EXPECT_EQ(unmatched, 1);
    const CSkillSetting* buff = boss->GetSkillGroup(BOSS_GROUP_BUFF)[0];
    EXPECT_NE(buff->GetTargetMethod(), 1);
    EXPECT_FLOAT_EQ(buff->GetRange(), 0.0f);
    const CSkillSetting* debuff = boss->GetSkillGroup(BOSS_GROUP_DEBUFF)[0];
    EXPECT_EQ(debuff->GetTargetMethod(), 1);
    // The product is zero as soon as either velocity or duration is zero, so the debuff covers no
    // distance.
    EXPECT_FLOAT_EQ(debuff->GetVelocity() * debuff->GetDuration(), 0.0f);
    bool emitter = false;
    for (uint32_t i = 0; i < boss->GetModel()->GetNumFrames(); ++i)
        emitter |= !boss->GetModel()->GetJoint(i)->emitters.empty();
    EXPECT_TRUE(emitter);
}

TEST_F(SampleDefinitions, APathLoadsUnderOneTypeOnly)
{
    // The fixture keeps this reference, so the path is still held as an enemy resource when the
    // boss request comes and has to throw.
    Load("Zombie.cfg", RESOURCE_ENEMY_SETTINGS);
    EXPECT_THROW(CResourceManager::GetInstance()->LoadResource("Zombie.cfg", RESOURCE_BOSS_SETTINGS),
                 PYX::CException);
}

// Uses up a whole manager per call: it registers the directories, loads, and destroys the
// instance, so the next call starts from a new one. The names are copied into strings before the
// release because the settings belong to the resource.
std::vector<std::string> SkillFilesOf(const char* file)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    manager->RegisterDefaultDirectories();
    IResource* resource = manager->LoadResource(file, RESOURCE_ENTITY_SETTINGS);
    std::vector<std::string> files;
    for (const auto& skill : static_cast<CEntitySettingsResource*>(resource)->GetEntitySettings()->GetSkills())
        files.push_back(skill.first->GetFilename());
    resource->Release();
    CResourceManager::KillInstance();
    return files;
}

TEST_F(SampleDefinitions, SkillOrderIsFileOrderInEveryManager)
{
    // Drops the instance the fixture registered, so that the first reading also starts with a new
    // manager.
    CResourceManager::KillInstance();
    const std::vector<std::string> first = SkillFilesOf("Druid.cfg");
    // Other allocations first, so the second manager's settings land elsewhere.
    std::vector<std::vector<char>> padding(64, std::vector<char>(sizeof(CSkillSetting)));
    const std::vector<std::string> second = SkillFilesOf("Druid.cfg");
    // Neither alphabetical nor sorted by requirement is promised here; Thorns before Heal shows
    // that sorting by name would fail.
    const std::vector<std::string> file = {"Thorns.skl", "Heal.skl",  "SummonWolf.skl",
                                           "Entangle.skl", "Swarm.skl", "Wrath.skl"};
    EXPECT_EQ(first, file);
    EXPECT_EQ(second, file);
    // Teardown asks the manager for its resource count, so a usable instance is put back after the
    // last one was destroyed.
    CResourceManager::GetInstance()->RegisterDefaultDirectories();
}

TEST_F(SampleDefinitions, EverySkillFileLoadsThroughTheManagerWithItsResources)
{
    // The bucket is local and gives up its references when the test body ends, which is before
    // teardown counts the resources.
    CResourceBucket bucket;
    for (const char* file : {"Slash.skl", "Cleave.skl", "Fireball.skl", "FrostBolt.skl", "Heal.skl", "Meteor.skl",
                             "InfernalCurse.skl", "OozeSpit.skl"}) {
        SCOPED_TRACE(file);
        const CSkillSetting* setting =
            static_cast<const CSkillSettingsResource*>(bucket.LoadResource(file, RESOURCE_SKILL_SETTINGS))
                ->GetSkillSettings();
        ASSERT_NE(setting->GetTargetAlgorithm(), nullptr);
        for (int phase = 0; phase < CSkillSetting::kNumPhases; ++phase) {
            for (const CSoundResource* sound : setting->GetSoundResources(phase))
                EXPECT_NE(sound, nullptr);
            for (const CEffectSettingsResource* effect : setting->GetEffectResources(phase))
                EXPECT_NE(effect, nullptr);
        }
    }
}

}  // namespace
