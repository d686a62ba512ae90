/*
 * Checks how a skill definition is read from text, written back, edited and shared. Most tests
 * feed a stream or a file to a setting and look at the result through its getters; the round-trip
 * tests write it out again and compare both the fields and the text. Post effects are settings
 * nested inside settings, so comparing, measuring depth and generating input are all recursive.
 * The last tests turn to reference counting across buckets and to copying target algorithms.
 */
#include "CAreaCone.h"
#include "CAreaRadius.h"
#include "CSingleDirect.h"
#include "CSingleTrack.h"
#include "CSkillSetting.h"
#include "CSkillSettingsResource.h"
#include "DefinitionsTestSupport.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Relative to the working directory, so the tests must run where Resources is found.
const char* const kSkillFolder = "Resources/Scripts/Skills/";

// Gives an empty list when the folder cannot be opened, which the caller catches by demanding at
// least 20 files. The order is whatever readdir yields, so nothing may depend on it.
std::vector<std::string> SampleSkillFiles()
{
    std::vector<std::string> files;
    DIR* dir = opendir(kSkillFolder);
    if (dir == nullptr)
        return files;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The size test keeps the subtraction from wrapping and leaves out a file named just
        // ".skl". For "Heal.skl" the comparison starts at 8 - 4 = 4.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".skl") == 0)
            files.push_back(name);
    }
    closedir(dir);
    return files;
}

std::string Written(const CSkillSetting& setting)
{
    std::ostringstream out;
    setting.WriteFile(out);
    return out.str();
}

// The size check is fatal so that b is never indexed past its end. It leaves only this helper; the
// calling comparison carries on.
void ExpectSameTexts(const CSkillSetting::tTextList& a, const CSkillSetting::tTextList& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_STREQ(a[i], b[i]);
}

// Compares two settings field by field and then calls itself for each pair of post effects. The
// first argument is the one read from a file, the second the one read back from its text.
void ExpectSameSetting(const CSkillSetting& a, const CSkillSetting& b)
{
    // Traces pile up through the recursion, so a failure in a nested effect shows the names of the
    // skills around it.
    SCOPED_TRACE(a.GetName());
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_STREQ(a.GetScript(), b.GetScript());
    EXPECT_STREQ(a.GetIcon(), b.GetIcon());
    EXPECT_STREQ(a.GetDescription(), b.GetDescription());
    EXPECT_STREQ(a.GetAnimation(), b.GetAnimation());
    EXPECT_FLOAT_EQ(a.GetPower(), b.GetPower());
    EXPECT_FLOAT_EQ(a.GetDuration(), b.GetDuration());
    EXPECT_FLOAT_EQ(a.GetCastTime(), b.GetCastTime());
    EXPECT_FLOAT_EQ(a.GetRange(), b.GetRange());
    EXPECT_FLOAT_EQ(a.GetAreaRange(), b.GetAreaRange());
    EXPECT_FLOAT_EQ(a.GetVelocity(), b.GetVelocity());
    EXPECT_EQ(a.GetSkillType(), b.GetSkillType());
    EXPECT_EQ(a.GetMomentum(), b.GetMomentum());
    EXPECT_EQ(a.GetAffectType(), b.GetAffectType());
    EXPECT_EQ(a.GetTargetMethod(), b.GetTargetMethod());
    EXPECT_EQ(a.GetAllowedTargets(), b.GetAllowedTargets());
    ASSERT_NE(a.GetTargetAlgorithm(), nullptr);
    ASSERT_NE(b.GetTargetAlgorithm(), nullptr);
    // Dereferencing makes typeid report the class of the object rather than of the pointer, which
    // is why both pointers are checked for null first.
    EXPECT_EQ(typeid(*a.GetTargetAlgorithm()), typeid(*b.GetTargetAlgorithm()));
    for (int phase = 0; phase < CSkillSetting::kNumPhases; ++phase) {
        ExpectSameTexts(a.GetSoundEffects(phase), b.GetSoundEffects(phase));
        ExpectSameTexts(a.GetParticleEffects(phase), b.GetParticleEffects(phase));
        ExpectSameTexts(a.GetStatusEffects(phase), b.GetStatusEffects(phase));
        ASSERT_EQ(a.GetPostEffects(phase).size(), b.GetPostEffects(phase).size());
        for (size_t i = 0; i < a.GetPostEffects(phase).size(); ++i) {
            // A post effect is read from within its parent's text and has no file of its own, so
            // its file name stays empty.
            EXPECT_STREQ(a.GetPostEffects(phase)[i]->GetFilename(), "");
            ExpectSameSetting(*a.GetPostEffects(phase)[i], *b.GetPostEffects(phase)[i]);
        }
    }
}

// Counts levels of post effects below a setting: 0 without any, 1 when its effects have none
// themselves, and otherwise one more than the deepest of them.
int Depth(const CSkillSetting& setting)
{
    int deepest = 0;
    for (int phase = 0; phase < CSkillSetting::kNumPhases; ++phase)
        for (const CSkillSetting* nested : setting.GetPostEffects(phase))
            deepest = std::max(deepest, 1 + Depth(*nested));
    return deepest;
}

class SkillSetting : public CDefinitionsTest {};

TEST_F(SkillSetting, WritingThenReadingReproducesEverySampleSkill)
{
    const std::vector<std::string> files = SampleSkillFiles();
    ASSERT_GE(files.size(), 20u);
    int deepest = 0;
    for (const std::string& file : files) {
        CSkillSetting original;
        original.Init((kSkillFolder + file).c_str());
        // Init is given a path, yet only the part after the folder is kept as the file name.
        EXPECT_STREQ(original.GetFilename(), file.c_str());
        EXPECT_STRNE(original.GetName(), "") << file;
        std::istringstream in(Written(original));
        CSkillSetting copy;
        // The copy comes from text alone, so whatever the writer leaves out shows up as a
        // difference.
        ASSERT_TRUE(copy.LoadFile(in, false)) << file;
        ExpectSameSetting(original, copy);
        // Comparing the texts as well catches written values that the field comparison does not
        // look at.
        EXPECT_EQ(Written(original), Written(copy));
        deepest = std::max(deepest, Depth(original));
    }
    // Guards the samples as much as the code: at least one has a post effect within a post effect,
    // so the recursive paths above are really run.
    EXPECT_EQ(deepest, 2);
}

TEST_F(SkillSetting, TargetMethodNamesTheAlgorithmClass)
{
    const struct {
        const char* method;
        // A null entry means that the number must select no algorithm.
        const std::type_info* algorithm;
    } cases[] = {{"0", &typeid(CSingleDirect)}, {"1", &typeid(CSingleTrack)}, {"2", &typeid(CAreaRadius)},
                 {"3", &typeid(CAreaCone)},     {"4", nullptr},               {"-1", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        std::istringstream in(std::string("N\n\n\n\n\n0\n0\n0\n0\n0\n0\n0\n0\n") + c.method + "\n0\n0\n");
        CSkillSetting setting;
        ASSERT_TRUE(setting.LoadFile(in, false));
        // Numbers outside 0 to 3 are no read error. The setting loads with a null algorithm, so
        // users of it have to check.
        if (c.algorithm == nullptr) {
            EXPECT_EQ(setting.GetTargetAlgorithm(), nullptr);
        } else {
            ASSERT_NE(setting.GetTargetAlgorithm(), nullptr);
            EXPECT_EQ(typeid(*setting.GetTargetAlgorithm()), *c.algorithm);
            EXPECT_TRUE(setting.GetTargetAlgorithm()->GetTargets().empty());
            EXPECT_EQ(setting.GetTargetAlgorithm()->GetFlags(), 0u);
        }
    }
}

TEST_F(SkillSetting, NegativeCountsMeanNoEntries)
{
    std::string text = "Minus\n\n\n\n\n1\n1\n0\n1\n1\n0\n0\n0\n2\n0\n6\n";
    // Twelve counts: sound, particle, status and post effect lists for each of three phases.
    for (int list = 0; list < 12; ++list)
        text += "-1\n";
    // The extra line would become a list entry if a negative count were taken for a positive one.
    std::istringstream in(text + "Next line\n");
    CSkillSetting setting;
    ASSERT_TRUE(setting.LoadFile(in, false));
    for (int phase = 0; phase < CSkillSetting::kNumPhases; ++phase) {
        EXPECT_TRUE(setting.GetSoundEffects(phase).empty());
        EXPECT_TRUE(setting.GetPostEffects(phase).empty());
    }
    ASSERT_NE(setting.GetTargetAlgorithm(), nullptr);
    // The writer puts out the real list sizes, so the negative counts do not survive. None of the
    // sixteen values is -1, which makes the plain search sufficient.
    EXPECT_EQ(Written(setting).find("-1"), std::string::npos);
}

TEST_F(SkillSetting, FixturesWithWindowsEndsOverlongLinesAndAnEarlyEndRead)
{
    CSkillSetting crlf;
    crlf.Init((FixtureFolder() + "crlf.skl").c_str());
    // With a carriage return left on the line these exact comparisons would fail.
    EXPECT_STREQ(crlf.GetName(), "Crlf Skill");
    EXPECT_STREQ(crlf.GetScript(), "crlf.lua");
    EXPECT_FLOAT_EQ(crlf.GetCastTime(), 0.25f);
    EXPECT_EQ(crlf.GetTargetMethod(), 3);
    ASSERT_EQ(crlf.GetSoundEffects(0).size(), 1u);
    EXPECT_STREQ(crlf.GetSoundEffects(0)[0], "SwordHit.wav");
    ASSERT_EQ(crlf.GetSoundResources(0).size(), 1u);
    EXPECT_NE(crlf.GetSoundResources(0)[0], nullptr);
    ASSERT_EQ(crlf.GetStatusEffects(1).size(), 1u);
    EXPECT_STREQ(crlf.GetStatusEffects(1)[0], "Stun");

    CSkillSetting overlong;
    overlong.Init((FixtureFolder() + "overlong.skl").c_str());
    // "Overlong " has 9 characters, and 9 + 54 = 63 is all the name keeps.
    EXPECT_EQ(std::string(overlong.GetName()), "Overlong " + std::string(54, 'x'));
    // Reading cuts the description at 255 characters, although the setter tested further down
    // accepts 1023.
    EXPECT_EQ(std::string(overlong.GetDescription()), std::string(255, 'D'));
    // The values after the long lines prove that the cut-off remainder is skipped; otherwise it
    // would be read as the next field and shift everything behind it.
    EXPECT_FLOAT_EQ(overlong.GetPower(), 2.5f);
    EXPECT_EQ(overlong.GetTargetMethod(), 2);
    ASSERT_EQ(overlong.GetStatusEffects(1).size(), 1u);
    EXPECT_STREQ(overlong.GetStatusEffects(1)[0], "Stun");

    CSkillSetting cut;
    cut.Init((FixtureFolder() + "cutshort.skl").c_str());
    EXPECT_STREQ(cut.GetName(), "Cut Short");
    EXPECT_FLOAT_EQ(cut.GetCastTime(), 0.5f);
    // The text ends before this value. Fields already read keep their contents and the later
    // numbers are zero, and a zero target method still selects an algorithm, as checked below.
    EXPECT_FLOAT_EQ(cut.GetRange(), 0.0f);
    EXPECT_EQ(cut.GetAllowedTargets(), 0);
    EXPECT_TRUE(cut.GetPostEffects(2).empty());
    ASSERT_NE(cut.GetTargetAlgorithm(), nullptr);
}

TEST_F(SkillSetting, StrayCarriageReturnsAtALineEndDoNotWearAwayOnEachRoundTrip)
{
    // All carriage returns at the end of a line have to go in a single read. If only one went each
    // time, the text would change with every round trip.
    std::istringstream in("Name\r\r\r\nscript.lua\r\r\n");
    CSkillSetting read;
    read.LoadFile(in, false);
    EXPECT_STREQ(read.GetName(), "Name");
    EXPECT_STREQ(read.GetScript(), "script.lua");
    std::istringstream again(Written(read));
    CSkillSetting reread;
    ASSERT_TRUE(reread.LoadFile(again, false));
    // Equal texts show that writing has reached a stable form.
    EXPECT_EQ(Written(read), Written(reread));
}

// The sound list's count line sits after the sixteen values.
std::string WithCounts(const std::vector<std::string>& counts)
{
    // Five text lines followed by eleven numbers; the target method is 0. The counts are appended
    // right behind them, in the order the reader expects.
    std::string text = "Bounded\n\n\n\n\n1\n1\n0\n1\n1\n0\n0\n0\n0\n0\n6\n";
    for (const std::string& count : counts)
        text += count + "\n";
    return text;
}

// A definition with one start-phase post effect, levels deep.
std::string Nested(int levels)
{
    // Nine zero counts cover the sound, particle and status lists of three phases. The three post
    // effect counts follow.
    const std::vector<std::string> none(9, "0");
    // The innermost definition closes with three empty post effect lists.
    if (levels == 0)
        return WithCounts({none.begin(), none.end()}) + "0\n0\n0\n";
    std::vector<std::string> counts = none;
    counts.push_back("1");
    // A nested definition stands directly after the count that announces it, ahead of the counts
    // of the later phases. Nested(1) is therefore the head, nine zeros, a 1, the whole of
    // Nested(0), and two zeros for the outer setting.
    return WithCounts(counts) + Nested(levels - 1) + "0\n0\n";
}

TEST_F(SkillSetting, OverlongListsAndDeepNestingRefuseTheFileAndKeepOnlyItsName)
{
    // Three refusals: a list of 65 entries, a count too large for a 32-bit integer, and nesting
    // one level past the limit. The counts promise entries that never follow, so the refusal must
    // not depend on reading them.
    const std::string cases[] = {WithCounts({"65"}), WithCounts({"0", "0", "0", "99999999999"}),
                                 Nested(CSkillSetting::kMaxPostEffectDepth + 1)};
    for (const std::string& text : cases) {
        const std::string path = m_Folder.Write("refused.skl", text);
        CSkillSetting setting;
        setting.Init(path.c_str());
        // The file name survives the refusal while everything else is as in an unread setting, so
        // an empty name or a null algorithm is what tells a refused file apart.
        EXPECT_STREQ(setting.GetFilename(), "refused.skl");
        EXPECT_STREQ(setting.GetName(), "");
        EXPECT_FLOAT_EQ(setting.GetPower(), 0.0f);
        EXPECT_EQ(setting.GetTargetAlgorithm(), nullptr);
        for (int phase = 0; phase < CSkillSetting::kNumPhases; ++phase)
            EXPECT_TRUE(setting.GetPostEffects(phase).empty());
    }
    // Eight levels are still read.
    std::istringstream in(Nested(CSkillSetting::kMaxPostEffectDepth));
    CSkillSetting setting;
    ASSERT_TRUE(setting.LoadFile(in, false));
    EXPECT_EQ(Depth(setting), CSkillSetting::kMaxPostEffectDepth);
}

TEST_F(SkillSetting, ListOperationsStayInsideTheirPhase)
{
    CSkillSetting setting;
    // The text is allocated from the memory manager because a successful add hands it to the
    // setting.
    char* effect = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(effect, 256);
    std::strcpy(effect, "HitFlare.eft");
    ASSERT_TRUE(setting.AddParticleEffect(1, effect));
    // This compares pointers, not characters: the list stores the very buffer it was given.
    EXPECT_EQ(setting.GetParticleEffects(1).back(), effect);
    EXPECT_TRUE(setting.GetParticleEffects(0).empty());
    EXPECT_TRUE(setting.GetParticleEffects(2).empty());

    char* stray = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(stray, 256);
    std::strcpy(stray, "Stun");
    // The valid phases are 0 to 2, so these are the nearest values outside. Adding reports false,
    // the getter still returns a usable empty list, and removing does nothing.
    for (int phase : {-1, 3}) {
        EXPECT_FALSE(setting.AddStatusEffect(phase, stray));
        EXPECT_TRUE(setting.GetStatusEffects(phase).empty());
        setting.RemoveParticleEffect(phase, "HitFlare.eft");
    }
    // A refused add leaves ownership with the caller, so the test has to free this buffer itself.
    CMemManager::GetInstance()->DeleteObject(stray);
    // Removal matches the exact spelling, so a name differing only in case leaves the entry in
    // place.
    setting.RemoveParticleEffect(1, "hitflare.eft");
    EXPECT_EQ(setting.GetParticleEffects(1).size(), 1u);
    setting.RemoveParticleEffect(1, "HitFlare.eft");
    EXPECT_TRUE(setting.GetParticleEffects(1).empty());

    CSkillSetting* nested = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(nested, 1);
    ASSERT_TRUE(setting.AddPostEffect(2, nested));
    // Post effects are removed by pointer, not by name. The test does not free the nested setting,
    // since it was handed over by the add.
    setting.RemovePostEffect(2, nested);
    EXPECT_TRUE(setting.GetPostEffects(2).empty());
}

TEST_F(SkillSetting, TextSettersCutToTheirFields)
{
    CSkillSetting setting;
    // 63 characters fit exactly; the longer name below shows that the rest is dropped and not
    // refused.
    setting.SetName(std::string(63, 'a').c_str());
    EXPECT_EQ(std::string(setting.GetName()), std::string(63, 'a'));
    setting.SetName(std::string(200, 'b').c_str());
    EXPECT_EQ(std::string(setting.GetName()), std::string(63, 'b'));
    setting.SetDescription(std::string(2000, 'c').c_str());
    EXPECT_EQ(std::string(setting.GetDescription()), std::string(1023, 'c'));
    // The six numbers after the animation end with the velocity, 6. Of the five that follow, the
    // fourth is the target method.
    setting.Set("Short", "s.lua", "i.tga", std::string(300, 'd').c_str(), 1, 2, 3, 4, 5, 6, 1, 2, 3, 1, 6);
    EXPECT_STREQ(setting.GetName(), "Short");
    EXPECT_EQ(std::string(setting.GetAnimation()), std::string(255, 'd'));
    EXPECT_STREQ(setting.GetIcon(), "i.tga");
    EXPECT_FLOAT_EQ(setting.GetVelocity(), 6.0f);
    EXPECT_EQ(setting.GetTargetMethod(), 1);
    // Set only records the method number. Unlike reading a file, it creates no algorithm, so the
    // pointer is still null.
    EXPECT_EQ(setting.GetTargetAlgorithm(), nullptr);
}

TEST_F(SkillSetting, TwoBucketsShareOneResource)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    {
        // Both buckets live in this inner block, so their references are gone before the count
        // after it is taken.
        CResourceBucket first;
        CResourceBucket second;
        const IResource* a = first.LoadResource("Fireball.skl", RESOURCE_SKILL_SETTINGS);
        const IResource* b = second.LoadResource("Fireball.skl", RESOURCE_SKILL_SETTINGS);
        ASSERT_EQ(a, b);
        // One reference per bucket on the same object, which is why neither bucket may destroy it
        // alone.
        EXPECT_EQ(a->GetReferences(), 2u);
        const CSkillSetting* setting = static_cast<const CSkillSettingsResource*>(a)->GetSkillSettings();
        EXPECT_STREQ(setting->GetName(), "Fireball");
        ASSERT_EQ(setting->GetSoundResources(1).size(), 1u);
        EXPECT_NE(setting->GetSoundResources(1)[0], nullptr);
        ASSERT_EQ(setting->GetEffectResources(1).size(), 1u);
        EXPECT_NE(setting->GetEffectResources(1)[0], nullptr);
        // The nested blast loads nothing of its own.
        ASSERT_EQ(setting->GetPostEffects(1).size(), 1u);
        EXPECT_TRUE(setting->GetPostEffects(1)[0]->GetEffectResources(1).empty());
    }
    // Zero also covers the sound and effect that the skill had loaded for itself.
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
}

// Stands in for a detection, which fills the result.
class CDetectedCone : public CAreaCone {
public:
    // Fills the inherited protected members directly, so the copy tests need no world with
    // entities in it.
    CDetectedCone(const std::vector<CEntityServer*>& targets, uint32_t flags)
    {
        m_Targets = targets;
        m_nFlags = flags;
    }
};

TEST_F(SkillSetting, CopiedTargetAlgorithmKeepsTheSameTargetsInOrder)
{
    // The integers only lend three distinct addresses; the pointers are compared and never
    // dereferenced. Their order 2, 0, 1 differs from address order, so a copy that sorted them
    // would be noticed.
    int actors[3];
    const std::vector<CEntityServer*> targets = {reinterpret_cast<CEntityServer*>(&actors[2]),
                                                 reinterpret_cast<CEntityServer*>(&actors[0]),
                                                 reinterpret_cast<CEntityServer*>(&actors[1])};
    const CDetectedCone detected(targets, 5);
    // Copies just the CAreaCone part of the derived object, which is where targets and flags are
    // stored.
    const CAreaCone copy(detected);
    EXPECT_EQ(copy.GetTargets(), targets);
    EXPECT_EQ(copy.GetFlags(), 5u);
    CAreaCone assigned;
    // Shows the flags start at zero, so the 5 seen later must come from the assignment.
    EXPECT_EQ(assigned.GetFlags(), 0u);
    assigned = copy;
    EXPECT_EQ(assigned.GetTargets(), targets);
    EXPECT_EQ(assigned.GetFlags(), 5u);
}

}  // namespace
