/*
 * Runs the generator into a fresh temporary folder and compares its output with the files under
 * Resources, byte for byte. Changing either the generator or a listed file alone makes the test
 * fail. The committed paths are relative, so the working directory must be the one that holds
 * Resources.
 */
#include "AppearanceTestSupport.h"
#include "FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The committed appearances and textures are exactly what the generator writes.
TEST(SampleData, TheGeneratorReproducesTheCommittedFiles)
{
    char pattern[] = "/tmp/appearance_gen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // Both output folders are made before the generator runs, and && stops the chain at the first
    // failure, so a status of 0 covers every step.
    const std::string command = "mkdir -p '" + root + "/Graphics/Appearances' '" + root + "/Graphics/Textures' && '" +
                                GEN_APPEARANCES + "' '" + root + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The list is kept by hand: a new sample file is compared only once it is added here.
    const char* const files[] = {"Appearances/wallTile.apr.bin", "Appearances/wallCap_I.apr.bin",
                                 "Appearances/wallCap_O.apr.bin", "Appearances/PlayerRing.apr.bin",
                                 "Appearances/Sword1.apr.bin",    "Appearances/Sword2.apr.bin",
                                 "Appearances/Sword3.apr.bin",    "Appearances/Mace1.apr.bin",
                                 "Appearances/Mace2.apr.bin",     "Appearances/Mace3.apr.bin",
                                 "Appearances/Staff1.apr.bin",    "Appearances/Staff2.apr.bin",
                                 "Appearances/Wolf.apr.bin",      "Textures/Black.bmp"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::vector<unsigned char> committed;
        std::vector<unsigned char> generated;
        ASSERT_TRUE(PYX::ReadWholeFile((std::string("Resources/Graphics/") + file).c_str(), committed));
        ASSERT_TRUE(PYX::ReadWholeFile((root + "/Graphics/" + file).c_str(), generated));
        EXPECT_EQ(committed, generated);
    }
    std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
