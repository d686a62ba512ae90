// The committed pictures of the widget kit are exactly what their generator writes, and
// each name exists once, whatever its case.

#include "FileSystem.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <strings.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Compares each listed picture byte for byte with a fresh run of the generator, then counts how
// often its name occurs in the committed folder. Both tests read Resources/ relative to the
// working directory, so the program has to start where that folder lies.
const char* const kPictures[] = {"windowBG.tga",  "window.tga",       "SelectedImage.bmp", "tabWindow.tga",
                                 "tabWeapon.tga", "tabArmor.tga",     "tabHelmet.tga",     "tabAccessory.tga",
                                 "ArrowUp.tga",   "ArrowDown.tga",    "SliderBar.tga"};

TEST(WidgetArt, TheGeneratorReproducesTheCommittedPictures)
{
    char pattern[] = "/tmp/ui_art_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // The folder tree is made before the generator writes into it, and && passes on the
    // generator's exit status, so a failed run stops the test before any comparison.
    ASSERT_EQ(std::system(("mkdir -p '" + root + "/Graphics/Textures' && '" + GEN_UI_ART + "' '" + root + "'").c_str()),
              0);
    for (const char* picture : kPictures) {
        SCOPED_TRACE(picture);
        std::vector<unsigned char> committed, generated;
        ASSERT_TRUE(PYX::ReadWholeFile((std::string("Resources/Graphics/Textures/") + picture).c_str(), committed));
        ASSERT_TRUE(PYX::ReadWholeFile((root + "/Graphics/Textures/" + picture).c_str(), generated));
        EXPECT_EQ(committed, generated);
    }
    std::system(("rm -rf '" + root + "'").c_str());
}

TEST(WidgetArt, NoPictureIsShippedTwiceInDifferentCase)
{
    DIR* folder = opendir("Resources/Graphics/Textures");
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder))
        names.push_back(entry->d_name);
    closedir(folder);
    for (const char* picture : kPictures) {
        // A case-sensitive file system can hold two spellings side by side: a count of 0 means
        // missing, 2 means doubled.
        int matches = 0;
        for (const std::string& name : names)
            matches += strcasecmp(name.c_str(), picture) == 0;
        EXPECT_EQ(matches, 1) << picture;
    }
}

}  // namespace
