// The committed lobby backdrop and loading pictures are what the generator writes,
// and the lobby names each one it shows.

#include <gtest/gtest.h>

#include "CLobbySubState.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string, which is how the tests notice a missing
// picture.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const std::string kTextures = MURKHAVEN_SOURCE_DIR "/Resources/Graphics/Textures/";

TEST(LobbyArt, EveryLoadingPictureIsShipped)
{
    for (int i = 0; i < CLobbySubState::kLoadingPictures; ++i)
        EXPECT_FALSE(Bytes(kTextures + CLobbySubState::GetLoadingPictureName(i)).empty()) << i;
    // Indexes just outside the list, at either end, give null.
    EXPECT_EQ(CLobbySubState::GetLoadingPictureName(CLobbySubState::kLoadingPictures), nullptr);
    EXPECT_EQ(CLobbySubState::GetLoadingPictureName(-1), nullptr);
}

TEST(LobbyArt, GeneratorReproducesTheCommittedPictures)
{
#ifndef MURKHAVEN_GEN_MENU_ART
    GTEST_SKIP() << "gen_menu_art needs FreeType";
#else
    // The process id keeps test runs that overlap in time out of each other's directory.
    const std::string out = testing::TempDir() + "murkhaven_lobby_art_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + out + "' && '" MURKHAVEN_GEN_MENU_ART "' '" + out + "'").c_str()), 0);
    for (const char* name : {"BGDoor4x3.dds", "HowToLoad.dds", "Loading1.dds", "Loading2.dds", "Loading3.dds",
                             "Loading4.dds", "Loading5.dds", "GameGoalLoad.dds", "HUDLoad.dds", "ShopLoad.dds"}) {
        const std::string made = Bytes(out + "/" + name);
        // Needed beside the comparison below, because two missing files would both read as empty
        // and compare equal.
        EXPECT_FALSE(made.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message, where
        // EXPECT_EQ would print them.
        EXPECT_TRUE(made == Bytes(kTextures + name)) << name;
    }
    std::system(("rm -rf '" + out + "'").c_str());
#endif
}

}  // namespace
