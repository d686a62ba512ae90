// The committed intro, menu and help pictures are what the generator writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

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
    const std::string out = testing::TempDir() + "murkhaven_menu_art_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + out + "' && '" MURKHAVEN_GEN_MENU_ART "' '" + out + "'").c_str()), 0);
    for (const char* name : {"Studio.tga", "Team.dds", "IntroBG.tga", "IntroOver.tga", "MenuLogo.dds", "MenuShield.tga",
                             "MenuSlider.tga", "velvetLRG.dds", "HowToScreen.dds", "ShopHelpSkills.dds"}) {
        const std::string made = Bytes(out + "/" + name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == Bytes(std::string(MURKHAVEN_SOURCE_DIR "/Resources/Graphics/Textures/") + name)) << name;
    }
    std::system(("rm -rf '" + out + "'").c_str());
#endif
}

}  // namespace
