// The committed panel, icon and minimap pictures and the minimap's default settings
// are exactly what their generators write, and every skill file's icon is among them.

#include "FileSystem.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <strings.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs two generator programs into a scratch folder and compares what they write, byte for byte,
// with the files under Resources. This list holds the fixed picture names; the picture test
// appends the icon names it reads out of the skill files, so a new skill file widens the check
// without an edit here. The paths are relative, so the tests have to run from the directory that
// holds Resources.
const char* const kPictures[] = {"hud.tga",          "hudcolour.tga",         "health.tga",
                                 "mom.tga",          "Hudoverlay.tga",        "HudGameOver.tga",
                                 "hudDeath.tga",     "minimapOverlay.tga",    "minimapBlip.tga",
                                 "minimapArrow.tga", "SkillHealthPotion.tga", "SkillMomentumPotion.tga"};

std::vector<std::string> FilesIn(const char* folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, not an error, so callers have to check
    // the count.
    if (DIR* dir = opendir(folder)) {
        while (const dirent* entry = readdir(dir))
            names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// The third line of every skill file names its icon.
std::vector<std::string> SkillIcons()
{
    std::vector<std::string> icons;
    for (const std::string& name : FilesIn("Resources/Scripts/Skills")) {
        // The length is checked first, because the suffix pointer would start before the name if
        // it had fewer than four characters.
        if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".skl") != 0)
            continue;
        std::ifstream file("Resources/Scripts/Skills/" + name);
        std::string line;
        // Each getline overwrites the line, so after three passes it holds the third one.
        for (int i = 0; i < 3 && std::getline(file, line); ++i) {
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        icons.push_back(line);
    }
    return icons;
}

void ExpectSame(const std::string& committed, const std::string& generated)
{
    SCOPED_TRACE(committed);
    std::vector<unsigned char> a, b;
    // A failed read leaves only this helper; the caller goes on to the next picture.
    ASSERT_TRUE(PYX::ReadWholeFile(committed.c_str(), a));
    ASSERT_TRUE(PYX::ReadWholeFile(generated.c_str(), b));
    EXPECT_EQ(a, b);
}

TEST(HudArt, TheGeneratorReproducesTheCommittedPicturesAndEverySkillIcon)
{
    CScratchFolder folder;
    ASSERT_EQ(std::system(("mkdir -p '" + folder.Path() + "/Graphics/Textures' && '" + GEN_TEXTURES + "' '" +
                           folder.Path() + "'")
                              .c_str()),
              0);
    std::vector<std::string> pictures(std::begin(kPictures), std::end(kPictures));
    const std::vector<std::string> icons = SkillIcons();
    // Without this an unreadable skill folder would pass with no icon checked.
    ASSERT_GE(icons.size(), 20u);
    pictures.insert(pictures.end(), icons.begin(), icons.end());
    const std::vector<std::string> shipped = FilesIn("Resources/Graphics/Textures");
    for (const std::string& picture : pictures) {
        ExpectSame(PYX::ResolvePath(("Resources/Graphics/Textures/" + picture).c_str()),
                   folder.Path() + "/Graphics/Textures/" + picture);
        // Two names that differ only in case would count as 2 and fail.
        int matches = 0;
        for (const std::string& name : shipped)
            matches += strcasecmp(name.c_str(), picture.c_str()) == 0;
        EXPECT_EQ(matches, 1) << picture;
    }
}

TEST(HudArt, TheSettingsToolReproducesTheCommittedMinimapDefaults)
{
    CScratchFolder folder;
    ASSERT_EQ(std::system(("mkdir -p '" + folder.Path() + "/Scripts' && '" + GEN_MINIMAP_SETTINGS + "' '" +
                           folder.Path() + "'")
                              .c_str()),
              0);
    ExpectSame("Resources/Scripts/Minimap.bin", folder.Path() + "/Scripts/Minimap.bin");
}

}  // namespace
