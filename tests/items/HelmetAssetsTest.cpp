#include "FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The committed helmet models and appearances are exactly what the generators write.
TEST(HelmetAssetFiles, TheGeneratorsReproduceTheCommittedFiles)
{
    char pattern[] = "/tmp/helmet_assets_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string resources = root + "/Resources";
    const std::string command = "mkdir -p '" + resources + "/Graphics/Models' '" + resources +
                                "/Graphics/Appearances' '" + resources + "/Graphics/Textures/Particles' '" +
                                resources + "/Scripts/Particles' '" + root + "/tests/fixtures/models' && '" +
                                GEN_APPEARANCES + "' '" + resources + "' && '" + GEN_MODELS + "' '" + root + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> names = {"legoHat"};
    for (int i = 1; i <= 8; ++i)
        names.push_back("Helmet" + std::to_string(i));
    for (const std::string& name : names) {
        for (const std::string& file : {"Models/" + name + ".mdl.bin", "Appearances/" + name + ".apr.bin"}) {
            SCOPED_TRACE(file);
            std::vector<unsigned char> committed;
            std::vector<unsigned char> generated;
            ASSERT_TRUE(PYX::ReadWholeFile(("Resources/Graphics/" + file).c_str(), committed));
            ASSERT_TRUE(PYX::ReadWholeFile((resources + "/Graphics/" + file).c_str(), generated));
            EXPECT_EQ(committed, generated);
        }
    }
    std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
