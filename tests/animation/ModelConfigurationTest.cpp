/*
 * Tests how a model configuration is read from XML and how the resource manager loads the files it
 * names. The first three tests write small XML files into a scratch folder and call Create
 * directly, checking the model, appearance and animation set names, the results for absent data,
 * and the exceptions for broken input. The last two go through the CResourceManager singleton: a
 * load returns a resource, the test casts it to reach its content, and a Release pays back the
 * load. Both end by expecting zero resources and calling KillInstance, so that the next test
 * starts with a fresh manager.
 */
#include "AnimationTestSupport.h"
#include "CAnimationException.h"
#include "CModelAnimationSetResource.h"
#include "CModelConfiguration.h"
#include "CModelConfigurationResource.h"
#include "CResourceManager.h"

#include <algorithm>
#include <string>

namespace {

// The input is untidy on purpose. The configuration element is lower case and sits inside another
// element after a header, and must still be found. A name is the first word of the element's text,
// so "  Wolf.mdl.bin  comment" gives "Wolf.mdl.bin". The Model inside Unknown is not a direct
// child and must not replace the real one.
TEST(ModelConfiguration, ReadsModelAppearanceAndAnimationSetsInOrder)
{
    CScratchFolder folder;
    const std::string path = folder.Write(
        "a.xml", "<?xml version=\"1.0\"?><Outer><Header><Type>x</Type></Header><modelconfiguration>"
                 "<Model>  Wolf.mdl.bin  comment</Model><ModelAppearance>Wolf.apr.bin</ModelAppearance>"
                 "<AnimationSet>A.anm.bin</AnimationSet><Unknown><Model>No.mdl.bin</Model></Unknown>"
                 "<AnimationSet>B.x</AnimationSet><AnimationSet>\n\tC.anim.xml</AnimationSet>"
                 "</modelconfiguration></Outer>");
    CModelConfiguration configuration;
    EXPECT_TRUE(configuration.Create(path.c_str()));
    EXPECT_STREQ(configuration.GetModelFilename(), "Wolf.mdl.bin");
    EXPECT_STREQ(configuration.GetAppearanceFilename(), "Wolf.apr.bin");
    ASSERT_EQ(configuration.GetNumberAnimationSets(), 3u);
    EXPECT_STREQ(configuration.GetAnimationSetFilename(0), "A.anm.bin");
    EXPECT_STREQ(configuration.GetAnimationSetFilename(1), "B.x");
    // Here the text begins with a line break and a tab, which are skipped like leading spaces.
    EXPECT_STREQ(configuration.GetAnimationSetFilename(2), "C.anim.xml");
}

// Absent data is not an error: Create returns true even for a file that does not exist, so callers
// have to test the names for null. When an element is repeated, the last one wins, here
// Two.mdl.bin.
TEST(ModelConfiguration, MissingFileOrElementsLeaveNullNamesAndDestroyIsHarmless)
{
    CScratchFolder folder;
    const std::string partial = folder.Write(
        "p.xml", "<ModelConfiguration><Model>One.mdl.bin</Model><Model>Two.mdl.bin</Model></ModelConfiguration>");
    CModelConfiguration configuration;
    EXPECT_TRUE(configuration.Destroy());
    EXPECT_TRUE(configuration.Create(partial.c_str()));
    EXPECT_STREQ(configuration.GetModelFilename(), "Two.mdl.bin");
    EXPECT_EQ(configuration.GetAppearanceFilename(), nullptr);
    EXPECT_EQ(configuration.GetNumberAnimationSets(), 0u);
    EXPECT_TRUE(configuration.Destroy());
    EXPECT_EQ(configuration.GetModelFilename(), nullptr);
    EXPECT_TRUE(configuration.Create((folder.Path() + "/none.xml").c_str()));
    EXPECT_EQ(configuration.GetModelFilename(), nullptr);
}

// The first text lacks its closing tag; the second has a name of 1024 characters, too long to be
// accepted.
TEST(ModelConfiguration, RefusesBrokenFilesAndOverlongNames)
{
    CScratchFolder folder;
    const std::string cases[] = {
        "<ModelConfiguration><Model>Wolf.mdl.bin</Model>",
        "<ModelConfiguration><Model>" + std::string(1024, 'w') + "</Model></ModelConfiguration>",
    };
    for (const std::string& text : cases) {
        const std::string path = folder.Write("broken.xml", text);
        CModelConfiguration configuration;
        EXPECT_THROW(configuration.Create(path.c_str()), CAnimationException);
        // The first case holds a complete Model element before the error, so this shows that a
        // failed Create leaves no half-read name behind.
        EXPECT_EQ(configuration.GetModelFilename(), nullptr);
    }
}

TEST(ModelConfiguration, SampleConfigurationsNameTheirFilesAndTheSetsLoad)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    manager->RegisterDefaultDirectories();
    for (const char* body : {"Wolf", "Warrior", "Wizard", "Druid"}) {
        SCOPED_TRACE(body);
        IResource* resource = manager->LoadResource((std::string(body) + ".xml").c_str(), RESOURCE_MODEL_CONFIGURATION);
        const CModelConfiguration* configuration =
            static_cast<CModelConfigurationResource*>(resource)->GetModelConfiguration();
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(std::string(configuration->GetModelFilename()), std::string(body) + ".mdl.bin");
        EXPECT_EQ(std::string(configuration->GetAppearanceFilename()), std::string(body) + ".apr.bin");
        ASSERT_GE(configuration->GetNumberAnimationSets(), 1u);
        // The names are copied into strings because each set is released before they are compared.
        std::vector<std::string> names;
        for (unsigned i = 0; i < configuration->GetNumberAnimationSets(); ++i) {
            IResource* loaded =
                manager->LoadResource(configuration->GetAnimationSetFilename(i), RESOURCE_MODEL_ANIMATION_SET);
            const IModelAnimationSet* set = static_cast<CModelAnimationSetResource*>(loaded)->GetModelAnimationSet();
            ASSERT_NE(set, nullptr);
            for (const auto& entry : set->GetAnimations())
                names.push_back(entry.first);
            loaded->Release();
        }
        // Sorting makes the comparison independent of how the animations are spread over the sets
        // and of their order within one.
        std::sort(names.begin(), names.end());
        // The player bodies also carry the skill animation "Cleave".
        std::vector<std::string> expected = {"Attack", "Death", "Hurt", "Idle", "Stun", "Walk"};
        // Position 1 lies between "Attack" and "Death", which keeps the expected list sorted like
        // the names.
        if (std::string(body) != "Wolf")
            expected.insert(expected.begin() + 1, "Cleave");
        EXPECT_EQ(names, expected);
        resource->Release();
    }
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
    CResourceManager::KillInstance();
}

TEST(AnimationSetResource, ReaderErrorsReachTheCallerAndNothingIsFiled)
{
    CScratchFolder folder;
    folder.Write("broken.anim.xml", "<AnimationSet><Animation><TotalModelJoints>-1</TotalModelJoints>");
    CResourceManager* manager = CResourceManager::GetInstance();
    const std::string path = folder.Path() + "/broken.anim.xml";
    // A plain EXPECT_THROW would not show the message, which must name the file that failed.
    try {
        manager->LoadResource(path.c_str(), RESOURCE_MODEL_ANIMATION_SET);
        ADD_FAILURE() << "a broken set was loaded";
    } catch (const PYX::CException& error) {
        EXPECT_NE(std::string(error.what()).find("broken.anim.xml"), std::string::npos) << error.what();
    }
    // No set.txt was written. The manager still returns a resource, but one with a null set, and
    // it has to be released like any other.
    IResource* unknown = manager->LoadResource((folder.Path() + "/set.txt").c_str(), RESOURCE_MODEL_ANIMATION_SET);
    EXPECT_EQ(static_cast<CModelAnimationSetResource*>(unknown)->GetModelAnimationSet(), nullptr);
    unknown->Release();
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
    CResourceManager::KillInstance();
}

}  // namespace
