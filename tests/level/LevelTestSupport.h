#pragma once
// What the level tests share: a resource manager with the game's directories (or the
// fixtures' level folder) and name-only textures, models and appearances, so that
// tilesets load without a renderer.

#include "CResourceManager.h"
#include "LayoutDump.h"
#include "ResourceTypes.h"

#include <gtest/gtest.h>

#include <string>

class CLevelResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PYX::RegisterNameOnlyResources();
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
    }
    void TearDown() override
    {
        CResourceManager::KillInstance();
        PYX::UnregisterNameOnlyResources();
    }

    // Level settings, tilesets and configurations come from tests/fixtures/level/.
    static void UseFixtureLevels()
    {
        const std::string folder = std::string(MURKHAVEN_FIXTURES) + "/level/";
        for (uint32_t type : {RESOURCE_LEVEL_SETTINGS, RESOURCE_LEVEL_TILESET, RESOURCE_LEVEL_RANDOM_CONFIGURATION})
            CResourceManager::GetInstance()->SetResourceDirectory(type, folder.c_str());
    }

    static std::string Fixture(const char* name) { return std::string(MURKHAVEN_FIXTURES) + "/level/" + name; }
};
