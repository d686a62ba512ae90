// The committed intro, menu and help pictures are what the generator writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A file that can't be opened gives an empty string, not an error, so callers have to check for
// emptiness themselves.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(MenuArt, GeneratorReproducesTheCommittedPictures)
{
#ifndef MURKHAVEN_GEN_MENU_ART
    GTEST_SKIP() << "gen_menu_art needs FreeType";
#else
    // The process id in the name keeps test runs going on at the same time out of each other's
    // output.
    const std::string out = testing::TempDir() + "murkhaven_menu_art_" + std::to_string(getpid());
    // The shell's && makes the result nonzero when either mkdir or the generator fails, and the
    // test then stops before it compares stale or absent files.
    ASSERT_EQ(std::system(("mkdir -p '" + out + "' && '" MURKHAVEN_GEN_MENU_ART "' '" + out + "'").c_str()), 0);
    for (const char* name : {"Studio.tga", "Team.dds", "IntroBG.tga", "IntroOver.tga", "MenuLogo.dds", "MenuShield.tga",
                             "MenuSlider.tga", "velvetLRG.dds", "HowToScreen.dds", "ShopHelpSkills.dds"}) {
        const std::string made = Bytes(out + "/" + name);
        // Two unreadable files would compare equal as empty strings, so the generated one must
        // hold something.
        EXPECT_FALSE(made.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary pictures.
        EXPECT_TRUE(made == Bytes(std::string(MURKHAVEN_SOURCE_DIR "/Resources/Graphics/Textures/") + name)) << name;
    }
    std::system(("rm -rf '" + out + "'").c_str());
#endif
}

uint32_t U32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // Low byte first: 00 02 00 00 reads as 512. The unsigned char cast stops bytes above 127 from
    // sign-extending into the higher bits.
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// A card's text stays inside its margin: the four columns inside each side border
// hold only the card's background (a long line once ran off both sides).
TEST(MenuArt, CardTextsStayInsideTheirMargins)
{
    for (const char* name : {"HowToScreen.dds", "GameGoal.dds", "HUDHelp.dds", "HelpDeath.dds", "HelpPotions.dds",
                             "ObjectiveHelp.dds", "ElementsHelp.dds", "ShopHelp.dds", "ShopHelpStat.dds",
                             "ShopHelpEquip.dds", "ShopHelpExp.dds", "ShopHelpBuy.dds", "ShopHelpSkills.dds",
                             "HowToLoad.dds", "GameGoalLoad.dds", "HUDLoad.dds", "ShopLoad.dds", "Team.dds"}) {
        const std::string file = Bytes(std::string(MURKHAVEN_SOURCE_DIR "/Resources/Graphics/Textures/") + name);
        ASSERT_GT(file.size(), 128u) << name;
        // A DDS file starts with a 4-byte magic and a 124-byte header, so pixels begin at 128.
        const uint32_t height = U32(file, 12), width = U32(file, 16);
        ASSERT_EQ(file.size(), 128u + 4u * width * height) << name;
        const auto pixel = [&](uint32_t x, uint32_t y) { return U32(file, 128 + 4 * (y * width + x)); };
        const uint32_t background = pixel(width / 2, 5);
        int strays = 0;
        // Writing y + 4 < height avoids an unsigned wrap on tiny pictures. Columns 4 to 7 are
        // mirrored to width - 5 down to width - 8.
        for (uint32_t y = 4; y + 4 < height; ++y)
            for (uint32_t x = 4; x < 8; ++x)
                strays += (pixel(x, y) != background) + (pixel(width - 1 - x, y) != background);
        EXPECT_EQ(strays, 0) << name;
    }
}

}  // namespace
