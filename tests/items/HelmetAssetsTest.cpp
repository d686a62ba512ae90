/*
 * Runs the appearance generator and then the model generator, and compares the output for nine
 * helmets, legoHat and Helmet1 to Helmet8, with the committed files.
 */
#include "GeneratedData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The committed helmet models and appearances are exactly what the generators write.
TEST(HelmetAssetFiles, TheGeneratorsReproduceTheCommittedFiles)
{
    const CGeneratedData data;
    ASSERT_TRUE(data.Run(GEN_APPEARANCES, data.Resources()));
    ASSERT_TRUE(data.Run(GEN_MODELS, data.Root()));
    std::vector<std::string> names = {"legoHat"};
    for (int i = 1; i <= 8; ++i)
        names.push_back("Helmet" + std::to_string(i));
    // Each helmet needs both files, a model and an appearance.
    for (const std::string& name : names) {
        data.ExpectSameAsCommitted("Models/" + name + ".mdl.bin");
        data.ExpectSameAsCommitted("Appearances/" + name + ".apr.bin");
    }
}

}  // namespace
