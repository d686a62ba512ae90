#pragma once
// Runs the data generators into a scratch copy of the repository's data folders and
// compares what they write with the committed files, byte for byte. The tests run with
// the repository root as working directory, so the committed files are at
// "Resources/Graphics/...".

#include "FileSystem.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class CGeneratedData {
public:
    // The folders the model, appearance and texture generators write into.
    CGeneratedData()
    {
        for (const char* folder : {"Resources/Graphics/Models", "Resources/Graphics/Appearances",
                                   "Resources/Graphics/Textures/Particles", "Resources/Scripts/Particles",
                                   "tests/fixtures/models"})
            std::filesystem::create_directories(Root() + "/" + folder);
    }

    // The scratch repository root, and its "Resources" folder.
    const std::string& Root() const { return m_Folder.Path(); }
    std::string Resources() const { return Root() + "/Resources"; }

    // Runs the generator with the one folder argument it takes (Root() or Resources());
    // true when it succeeded.
    bool Run(const std::string& generator, const std::string& folder) const
    {
        return std::system(("'" + generator + "' '" + folder + "'").c_str()) == 0;
    }

    // file: below "Resources/Graphics/", for instance "Models/Barrel.mdl.bin".
    void ExpectSameAsCommitted(const std::string& file) const
    {
        SCOPED_TRACE(file);
        std::vector<unsigned char> committed;
        std::vector<unsigned char> generated;
        ASSERT_TRUE(PYX::ReadWholeFile(("Resources/Graphics/" + file).c_str(), committed));
        ASSERT_TRUE(PYX::ReadWholeFile((Resources() + "/Graphics/" + file).c_str(), generated));
        EXPECT_EQ(committed, generated);
    }

private:
    CScratchFolder m_Folder;
};
