/*
 * Checks how player, enemy and boss definitions are read from text files. A test fills a
 * tDefinitionLines, writes its text to the scratch folder and hands the path to Init, then looks
 * at the result through the getters. Several tests give one file to both the base and the enemy
 * reader to show where the two differ. The boss tests also write the group file that the script
 * line names. The captured message boxes are static and emptied only in SetUp, so a loop that
 * counts them per case has to clear them itself.
 */
#include "CBossSettings.h"
#include "CEnemySettings.h"
#include "CEnemySettingsResource.h"
#include "CEntitySettings.h"
#include "CSkillSetting.h"
#include "DefinitionsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EntitySettings : public CDefinitionsTest {
protected:
    // Returns the path to hand to Init. The default name is the same on each call, so the cases of
    // a loop reuse one file.
    std::string Write(const tDefinitionLines& lines, const std::string& name = "Tester.cfg")
    {
        return m_Folder.Write(name, lines.Text());
    }
};

TEST_F(EntitySettings, EachReaderMapsTheKindItsOwnWay)
{
    // The readers part ways only at kind 3, which the base reader turns into 9 and the enemy
    // reader keeps as 3. A kind without a mapping, such as 7, passes through unchanged in both.
    const struct {
        int kind;
        int player;
        int enemy;
    } cases[] = {{0, 1, 1}, {1, 2, 2}, {2, 4, 4}, {3, 9, 3}, {7, 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        tDefinitionLines lines;
        lines.kind = c.kind;
        const std::string path = Write(lines);
        CEntitySettings player;
        CEnemySettings enemy;
        EXPECT_TRUE(player.Init(path.c_str()));
        EXPECT_TRUE(enemy.Init(path.c_str()));
        EXPECT_EQ(player.GetType(), c.player);
        EXPECT_EQ(enemy.GetType(), c.enemy);
        // The enemy lines (kinds 1 and 2 only) must not shift the stats that follow.
        EXPECT_FLOAT_EQ(player.GetRadius(), 0.5f);
        EXPECT_FLOAT_EQ(enemy.GetRadius(), 0.5f);
    }
}

TEST_F(EntitySettings, ElementBitsPickOneElementInTheirOrder)
{
    // When several bits are set, one element wins: 12 is 8 + 4 and gives dark before light, 3 is 2
    // + 1 and gives fire before ice. 16 has none of the known bits. The number is read from the
    // front of the line, after spaces, so "4 dark" counts as 4 and "dark" as 0.
    const struct {
        const char* bits;
        uint32_t element;
    } cases[] = {{"12", ELEMENT_DARK}, {"3", ELEMENT_FIRE}, {"16", ELEMENT_NONE}, {"8", ELEMENT_LIGHT},
                 {"2", ELEMENT_ICE},   {"  4 dark", ELEMENT_DARK}, {"dark", ELEMENT_NONE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        tDefinitionLines lines;
        lines.elementBits = c.bits;
        lines.script = "Tester.lua";
        const std::string path = Write(lines);
        CEnemySettings enemy;
        CEntitySettings player;
        enemy.Init(path.c_str());
        player.Init(path.c_str());
        EXPECT_EQ(enemy.GetElementTypes(), c.element);
        EXPECT_STREQ(enemy.GetScriptFilename(), "Tester.lua");
        // The base reader steps over the element line without keeping it.
        EXPECT_EQ(player.GetElementTypes(), 0u);
    }
}

TEST_F(EntitySettings, BaseReaderKeepsStarterSkillsAndDescriptionTheEnemyReaderSkipsThem)
{
    tDefinitionLines lines;
    lines.kind = 0;
    lines.starters = {"Slash.skl", "Bash.skl"};
    lines.skills = {{"Slash.skl", "1"}};
    lines.offsetX = "0.25";
    lines.offsetZ = "-1.5";
    const std::string path = Write(lines);
    CEntitySettings player;
    CEnemySettings enemy;
    ASSERT_TRUE(player.Init(path.c_str()));
    ASSERT_TRUE(enemy.Init(path.c_str()));
    ASSERT_EQ(player.GetStarterSkills().size(), 2u);
    EXPECT_STREQ(player.GetStarterSkills()[1]->GetName(), "Bash");
    EXPECT_TRUE(enemy.GetStarterSkills().empty());
    EXPECT_STREQ(player.GetDescription(), "A test definition.");
    EXPECT_STREQ(enemy.GetDescription(), "");
    // Both readers must agree on all that follows the starter list. The enemy reader keeps no
    // starters but still has to read past their lines, or it would take a starter's name for the
    // skill count.
    for (const CEntitySettings* settings : {static_cast<const CEntitySettings*>(&player),
                                            static_cast<const CEntitySettings*>(&enemy)}) {
        ASSERT_EQ(settings->GetSkills().size(), 1u);
        EXPECT_STREQ(settings->GetSkills()[0].first->GetName(), "Slash");
        EXPECT_FLOAT_EQ(settings->GetOffset().x, 0.25f);
        // The file has a 7 between the x and z offsets; it is read past and y stays 0.
        EXPECT_FLOAT_EQ(settings->GetOffset().y, 0.0f);
        EXPECT_FLOAT_EQ(settings->GetOffset().z, -1.5f);
        EXPECT_FLOAT_EQ(settings->GetScale(), 1.25f);
        EXPECT_EQ(settings->GetMaxMomentum(), 10);
    }
}

TEST_F(EntitySettings, FileNameIsThePartAfterTheLastSlash)
{
    tDefinitionLines lines;
    const std::string path = Write(lines, "Named.cfg");
    CEntitySettings withFolder;
    withFolder.Init(path.c_str());
    EXPECT_STREQ(withFolder.GetFilename(), "Named.cfg");

    // A name without a slash is opened relative to the working directory, so the test moves into
    // the scratch folder for it.
    ASSERT_EQ(chdir(m_Folder.Path().c_str()), 0);
    CEntitySettings bare;
    bare.Init("Named.cfg");
    // The working directory belongs to the whole process, so it is put back before other code uses
    // a relative path.
    ASSERT_EQ(chdir(MURKHAVEN_SOURCE_DIR), 0);
    EXPECT_STREQ(bare.GetFilename(), "Named.cfg");
    EXPECT_STREQ(bare.GetName(), "Tester");
}

TEST_F(EntitySettings, ModelConfigurationDecidesValidity)
{
    // A configuration without animation sets is valid, while a missing model, appearance, file or
    // set is not. Only the missing set also shows a message box; the other failures are silent, so
    // callers have to look at the result of Init.
    const struct {
        const char* configuration;
        bool valid;
        size_t boxes;
    } cases[] = {
        {"NoSets.xml", true, 0},         {"MissingModel.xml", false, 0}, {"NoAppearance.xml", false, 0},
        {"Absent.xml", false, 0},        {"MissingSet.xml", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configuration);
        s_Boxes.clear();
        tDefinitionLines lines;
        lines.configuration = c.configuration;
        const std::string path = Write(lines);
        CEnemySettings enemy;
        EXPECT_EQ(enemy.Init(path.c_str()), c.valid);
        EXPECT_EQ(enemy.GetValid(), c.valid);
        ASSERT_EQ(s_Boxes.size(), c.boxes);
        if (c.boxes != 0) {
            // The "(none)" is what RecordBox writes for a null caption.
            EXPECT_EQ(s_Boxes[0], "Failure to load animations!|(none)");
        }
    }
    tDefinitionLines lines;
    CEnemySettings noSets;
    noSets.Init(Write(lines).c_str());
    EXPECT_EQ(noSets.GetAnimationSetAmount(), 0u);
    // Asking for a set past the amount gives null, which matters here because a valid definition
    // may have no sets.
    EXPECT_EQ(noSets.GetAnimationSet(0), nullptr);
    ASSERT_NE(noSets.GetModel(), nullptr);
    ASSERT_NE(noSets.GetModelAppearance(), nullptr);
}

TEST_F(EntitySettings, SkillsKeepFileOrderAndARepeatKeepsItsFirstPlaceAndLastRequirement)
{
    tDefinitionLines lines;
    // Whirlwind comes first with 4 and again with 6: it keeps index 0 and takes the 6, so five
    // lines give four skills.
    lines.skills = {{"Whirlwind.skl", "4"}, {"Bash.skl", "2"}, {"Missing.skl", "9"},
                    {"Whirlwind.skl", "6"}, {"Slash.skl", "1"}};
    CEnemySettings enemy;
    ASSERT_TRUE(enemy.Init(Write(lines).c_str()));
    const CEntitySettings::tSkillList& skills = enemy.GetSkills();
    // A missing skill file still gives a setting, which holds only its file name.
    ASSERT_EQ(skills.size(), 4u);
    const char* const files[] = {"Whirlwind.skl", "Bash.skl", "Missing.skl", "Slash.skl"};
    const int requirements[] = {6, 2, 9, 1};
    for (size_t i = 0; i < skills.size(); ++i) {
        EXPECT_STREQ(skills[i].first->GetFilename(), files[i]) << i;
        EXPECT_EQ(skills[i].second, requirements[i]) << i;
    }
    EXPECT_STREQ(skills[2].first->GetName(), "");
}

TEST_F(EntitySettings, SoundsThatDoNotLoadLeaveNullEntries)
{
    tDefinitionLines lines;
    lines.sounds = {"SwordHit.wav", "Missing.wav"};
    CEnemySettings enemy;
    ASSERT_TRUE(enemy.Init(Write(lines).c_str()));
    // A sound that fails to load neither spoils the definition nor shortens the list, so the
    // positions still match the lines of the file.
    ASSERT_EQ(enemy.GetSounds().size(), 2u);
    EXPECT_NE(enemy.GetSounds()[0], nullptr);
}

TEST_F(EntitySettings, CountsAboveTheBoundRefuseTheDefinition)
{
    for (int list = 0; list < 3; ++list) {
        SCOPED_TRACE(list);
        tDefinitionLines lines;
        lines.kind = 0;
        // With kind 0 the text has no element and script lines, and the only line holding just 7
        // is the middle offset. The search for the counts starts from there, past the zeros among
        // the stats.
        std::string text = lines.Text();
        // Replace the starter, skill or sound count (all 0) by a huge one.
        size_t at = text.find("\n0\n", text.find("\n7\n") + 3);
        // Neighbouring counts share a line break: the one that ends a match also begins the next.
        // Going on from at + 2 lands on that break, while at + 3 would jump over a count.
        for (int skip = 0; skip < list; ++skip)
            at = text.find("\n0\n", at + 2);
        text.replace(at, 3, "\n65\n");
        CEntitySettings player;
        EXPECT_FALSE(player.Init(m_Folder.Write("Huge.cfg", text).c_str()));
        EXPECT_TRUE(player.GetSkills().empty());
    }
}

TEST_F(EntitySettings, LinesWithWindowsEndsAndOverlongNamesRead)
{
    tDefinitionLines lines;
    lines.name = std::string(300, 'N');
    lines.skills = {{"Slash.skl", "3"}};
    std::string text;
    // Each line now ends in a carriage return and a line feed. If the return were kept, the
    // skill's file name below would not compare equal.
    for (char c : lines.Text())
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    CEnemySettings enemy;
    ASSERT_TRUE(enemy.Init(m_Folder.Write("Windows.cfg", text).c_str()));
    // The name is cut to 31 characters, and the other 269 have to be dropped with the line. Left
    // unread, they would be taken for the next lines and shift everything after them.
    EXPECT_EQ(std::string(enemy.GetName()), std::string(31, 'N'));
    ASSERT_EQ(enemy.GetSkills().size(), 1u);
    EXPECT_STREQ(enemy.GetSkills()[0].first->GetFilename(), "Slash.skl");
    EXPECT_EQ(enemy.GetSkills()[0].second, 3);
}

TEST_F(EntitySettings, BossGroupsMatchSkillFileNamesAndALaterBlockReplacesAnEarlierOne)
{
    tDefinitionLines lines;
    lines.kind = 2;
    lines.script = "Tester.grp";
    lines.skills = {{"InfernalSlam.skl", "1"}, {"InfernalClaw.skl", "1"}, {"InfernalRage.skl", "1"}};
    const std::string path = Write(lines);
    // The first MELEE block lists two skills and the last one only InfernalClaw, which replaces
    // both. The noise line is passed over, and so are the lower-case "melee" and its 9, since
    // headings must match in case.
    m_Folder.Write("Tester.grp", "MELEE\n2\nInfernalSlam.skl\nInfernalClaw.skl\nnoise line\nBUFF\n2\n"
                                 "InfernalRage.skl\nNoSuchSkill.skl\nmelee\n9\nMELEE\n1\nInfernalClaw.skl\n");
    CBossSettings boss;
    ASSERT_TRUE(boss.Init(path.c_str()));
    ASSERT_EQ(boss.GetSkillGroupCount(BOSS_GROUP_MELEE), 1);
    EXPECT_STREQ(boss.GetSkillGroup(BOSS_GROUP_MELEE)[0]->GetFilename(), "InfernalClaw.skl");
    ASSERT_EQ(boss.GetSkillGroupCount(BOSS_GROUP_BUFF), 2);
    EXPECT_STREQ(boss.GetSkillGroup(BOSS_GROUP_BUFF)[0]->GetFilename(), "InfernalRage.skl");
    // A listed skill that the definition does not have keeps its place as null. The count of 2
    // includes it, so each entry has to be checked before use.
    EXPECT_EQ(boss.GetSkillGroup(BOSS_GROUP_BUFF)[1], nullptr);
    EXPECT_EQ(boss.GetSkillGroupCount(BOSS_GROUP_PROJECTILE), 0);
    // A group the file does not mention and an index outside the groups both give null.
    EXPECT_EQ(boss.GetSkillGroup(BOSS_GROUP_DEBUFF), nullptr);
    EXPECT_EQ(boss.GetSkillGroup(7), nullptr);
    EXPECT_EQ(boss.GetElementTypes(), 0u);
}

TEST_F(EntitySettings, AnOversizedBossGroupRefusesTheBoss)
{
    tDefinitionLines lines;
    lines.kind = 2;
    lines.script = "Huge.grp";
    lines.skills = {{"InfernalSlam.skl", "1"}};
    // The MELEE block is fine by itself, but the count of 300 after it refuses the whole boss, and
    // the group already read is not kept.
    m_Folder.Write("Huge.grp", "MELEE\n1\nInfernalSlam.skl\nBUFF\n300\n");
    CBossSettings boss;
    EXPECT_FALSE(boss.Init(Write(lines).c_str()));
    EXPECT_FALSE(boss.GetValid());
    EXPECT_EQ(boss.GetSkillGroupCount(BOSS_GROUP_MELEE), 0);
}

TEST_F(EntitySettings, MissingEnemyFileIsFiledButNotValid)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    // Loading a missing file still returns a resource, and it stays filed until it is released.
    // Callers therefore have to ask GetValid, as neither a null pointer nor a message box tells
    // them of the failure.
    IResource* resource = manager->LoadResource("NoSuchEnemy.cfg", RESOURCE_ENEMY_SETTINGS);
    const CEnemySettings* enemy = static_cast<CEnemySettingsResource*>(resource)->GetEnemySettings();
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->GetValid());
    EXPECT_STREQ(enemy->GetFilename(), "NoSuchEnemy.cfg");
    EXPECT_EQ(manager->GetNumberOfResources(), 1u);
    EXPECT_TRUE(s_Boxes.empty());
    resource->Release();
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
}

}  // namespace
