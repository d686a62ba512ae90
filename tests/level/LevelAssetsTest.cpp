// The game's tileset, room templates and random configuration loaded with the real
// texture, model and appearance classes, through the OpenGL renderer under Xvfb, and
// the level's generated textures, models and appearances checked against the
// committed files.

#include "CLevelRandomConfiguration.h"
#include "CLevelRandomConfigurationResource.h"
#include "CLevelSettings.h"
#include "CLevelSettingsResource.h"
#include "CLevelTileset.h"
#include "CLevelTilesetResource.h"
#include "CMesh.h"
#include "CModelAppearanceResource.h"
#include "CModelResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CTextureResource.h"
#include "FileSystem.h"
#include "GameWindow.h"
#include "IModel.h"
#include "IPainter.h"
#include "ITexture.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Gives each test an open renderer and a resource manager that builds the real classes, and takes
// both down again afterwards.
class LevelAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(64, 64);
        // A fatal failure here keeps the test body from running without a renderer.
        ASSERT_NE(m_pRenderer, nullptr);
        // The other level fixtures swap these for name-only stand-ins and then clear them.
        CResourceManager::RegisterResourceClass(RESOURCE_TEXTURE, &MakeResourceObject<CTextureResource>);
        // Registration decides which class the manager creates for a resource type. The static
        // casts in the tests below rely on it, since they do not check what they were given.
        CResourceManager::RegisterResourceClass(RESOURCE_MODEL, &MakeResourceObject<CModelResource>);
        CResourceManager::RegisterResourceClass(RESOURCE_MODEL_APPEARANCE, &MakeResourceObject<CModelAppearanceResource>);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
    }

    void TearDown() override
    {
        // The manager goes before the renderer, so textures and buffers it still holds are dropped
        // while the renderer exists.
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    IPainter* m_pRenderer = nullptr;
};

// The null check is fatal because the size checks read through the pointer, but it ends only this
// function and the caller goes on.
void ExpectTexture(const ITexture* texture, const char* what)
{
    ASSERT_NE(texture, nullptr) << what;
    EXPECT_GT(texture->GetWidth(), 0u) << what;
    EXPECT_GT(texture->GetHeight(), 0u) << what;
}

// Gathers the meshes of all joints into one list. The pointers still belong to the model, so they
// are good only while its resource stays loaded.
std::vector<const CMesh*> MeshesOf(const IModel& model)
{
    std::vector<const CMesh*> meshes;
    for (uint32_t j = 0; j < model.GetNumFrames(); ++j)
        meshes.insert(meshes.end(), model.GetJoint(j)->meshes.begin(), model.GetJoint(j)->meshes.end());
    return meshes;
}

// Every mesh is built and dressed: its ID selects a mesh appearance with a textured
// record for each of its sub-meshes.
void ExpectDressedModel(const CLevelTileset::tStaticMesh& entry)
{
    const std::string name = entry.pModel->GetFilename();
    SCOPED_TRACE(name);
    const IModel* model = static_cast<const CModelResource*>(entry.pModel)->GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetRoot(), nullptr);
    ASSERT_NE(entry.pAppearance, nullptr);
    const IModelAppearance* appearance =
        static_cast<const CModelAppearanceResource*>(entry.pAppearance)->GetModelAppearance();
    ASSERT_NE(appearance, nullptr);
    const std::vector<const CMesh*> meshes = MeshesOf(*model);
    // With no meshes the loop below would check nothing and the model would pass.
    ASSERT_FALSE(meshes.empty());
    for (const CMesh* mesh : meshes) {
        ASSERT_NE(mesh->GetVB(), nullptr);
        ASSERT_GT(mesh->GetNumSubMeshes(), 0u);
        // The mesh's ID is used as an index into the appearance, so its range is checked before
        // the lookup.
        ASSERT_LT(mesh->GetID(), appearance->GetNumMeshAppearances());
        const CMeshAppearance* dress = appearance->GetMeshAppearance(mesh->GetID());
        // Equal counts are needed for the loop below, which runs over the appearance's records, to
        // cover each sub-mesh of the mesh.
        ASSERT_EQ(dress->GetNumSubMeshes(), mesh->GetNumSubMeshes());
        for (unsigned s = 0; s < dress->GetNumSubMeshes(); ++s)
            ExpectTexture(dress->GetSubMeshAppearance(s).textures[0], "sub-mesh texture");
    }
}

TEST_F(LevelAssets, TheDefaultTilesetLoadsEveryTextureModelAndAppearance)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    IResource* resource = manager->LoadResource("default.tst.xml", RESOURCE_LEVEL_TILESET);
    // A reference into the loaded resource, so it must not be used after the Release at the end.
    const CLevelTileset& tileset = *static_cast<CLevelTilesetResource*>(resource)->GetLevelTileset();
    // Exact counts catch entries that were dropped while loading, which the loops alone would
    // miss.
    ASSERT_EQ(tileset.GetNumTiles(), 11u);
    for (unsigned i = 0; i < tileset.GetNumTiles(); ++i) {
        const IResource* texture = tileset.GetTile(i)->pTexture;
        ASSERT_NE(texture, nullptr) << i;
        SCOPED_TRACE(texture->GetFilename());
        const ITexture* payload = static_cast<const CTextureResource*>(texture)->GetTexture();
        ExpectTexture(payload, "tile");
        EXPECT_EQ(payload->GetWidth(), 64u);
        EXPECT_EQ(payload->GetHeight(), 64u);
    }
    ASSERT_EQ(tileset.GetNumStaticMeshes(), 6u);
    for (unsigned i = 0; i < tileset.GetNumStaticMeshes(); ++i)
        ExpectDressedModel(*tileset.GetStaticMesh(i));
    resource->Release();
    // The tileset holds references to its textures, models and appearances, and releasing it has
    // to give up all of them.
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
}

// NO_TEXTURE means that nothing is drawn there and is let through. Otherwise the number must lie
// below the count: with 11 tiles, 0 to 10 are valid.
void ExpectIndex(uint32_t index, unsigned count, const char* what, const char* file)
{
    if (index != PYX::NO_TEXTURE) {
        EXPECT_LT(index, count) << what << " in " << file;
    }
}

// Every texture and static-mesh number of the template names an entry of its tileset.
void ExpectTemplateFitsItsTileset(const char* name)
{
    IResource* room = CResourceManager::GetInstance()->LoadResource(name, RESOURCE_LEVEL_SETTINGS);
    const CLevelSettings& layout = *static_cast<CLevelSettingsResource*>(room)->GetLevelSettings();
    const CLevelTileset* tileset = layout.GetLevelTileset();
    // Fatal, because the tile and mesh counts used as bounds below are read from this tileset.
    ASSERT_NE(tileset, nullptr) << name;
    const unsigned tiles = tileset->GetNumTiles();
    EXPECT_FALSE(layout.GetFloorTiles().empty()) << name;
    for (const auto& floor : layout.GetFloorTiles())
        for (uint32_t texture : floor.second->Textures)
            ExpectIndex(texture, tiles, "floor texture", name);
    for (const auto& wallTile : layout.GetWallTiles()) {
        ExpectIndex(wallTile.second->RailTexture, tiles, "rail texture", name);
        // A wall tile has one slot for each side, and a side without a wall is null.
        for (const CLevelSettings::tWall* wall : wallTile.second->pWalls)
            if (wall != nullptr)
                for (uint32_t texture : wall->Textures)
                    ExpectIndex(texture, tiles, "wall texture", name);
    }
    // Unlike textures, a static mesh has no value for none, so its model number is always checked
    // against the count.
    for (const auto& mesh : layout.GetStaticMeshes())
        EXPECT_LT(mesh.second->Model, tileset->GetNumStaticMeshes()) << "static mesh in " << name;
    room->Release();
}

// Checks the configuration's own texture and mesh numbers against the tileset it names, then each
// listed template against the tileset that template loads for itself.
TEST_F(LevelAssets, EveryTemplateAndTheRandomConfigurationLoadOnTheRealTileset)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    IResource* resource = manager->LoadResource("random.cfg.xml", RESOURCE_LEVEL_RANDOM_CONFIGURATION);
    const CLevelRandomConfiguration& config =
        *static_cast<CLevelRandomConfigurationResource*>(resource)->GetLevelRandomConfiguration();
    IResource* tilesetResource = manager->LoadResource(config.GetTileset(), RESOURCE_LEVEL_TILESET);
    const CLevelTileset& tileset = *static_cast<CLevelTilesetResource*>(tilesetResource)->GetLevelTileset();
    for (unsigned i = 0; i < config.GetNumberOfFloorDetailTextures(); ++i)
        EXPECT_LT(config.GetFloorDetailTexture(i), tileset.GetNumTiles());
    for (unsigned i = 0; i < config.GetNumberOfWallDetailTextures(); ++i)
        EXPECT_LT(config.GetWallDetailTexture(i), tileset.GetNumTiles());
    for (unsigned i = 0; i < config.GetNumberOfHallMeshes(); ++i)
        EXPECT_LT(config.GetHallMesh(i), tileset.GetNumStaticMeshes());
    // Fixes the total, so the three loops below cannot pass by finding empty lists.
    ASSERT_EQ(config.GetNumberOfEntrances() + config.GetNumberOfExits() + config.GetNumberOfRooms(), 13u);
    for (unsigned i = 0; i < config.GetNumberOfEntrances(); ++i)
        ExpectTemplateFitsItsTileset(config.GetEntrance(i));
    for (unsigned i = 0; i < config.GetNumberOfExits(); ++i)
        ExpectTemplateFitsItsTileset(config.GetExit(i));
    for (unsigned i = 0; i < config.GetNumberOfRooms(); ++i)
        ExpectTemplateFitsItsTileset(config.GetRoom(i));
    tilesetResource->Release();
    resource->Release();
    // Both resources held here are released first, so anything still counted was left behind by a
    // template or by the configuration.
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
}

// The committed level textures, prop models and their appearances are exactly what the
// generators write.
TEST(LevelAssetFiles, TheGeneratorsReproduceTheCommittedFiles)
{
    // mkdtemp writes the unique name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/level_assets_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string resources = root + "/Resources";
    // The directories are made before the generators write into them, and && stops at the first
    // step that fails, so one exit status covers the whole chain. The model generator is given the
    // root instead of the resource directory, which is why a tests/fixtures/models directory is
    // made there as well.
    const std::string command =
        "mkdir -p '" + resources + "/Graphics/Models' '" + resources + "/Graphics/Appearances' '" + resources +
        "/Graphics/Textures/Particles' '" + resources + "/Scripts/Particles' '" + root + "/tests/fixtures/models' && '" +
        GEN_TEXTURES + "' '" + resources + "' && '" + GEN_APPEARANCES + "' '" + resources + "' && '" + GEN_MODELS +
        "' '" + root + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> files;
    // The names are listed by hand, so a newly generated file is compared only once it is added
    // here. The two lists give 13 textures plus a model and an appearance for each of 6 props, 25
    // files in all.
    for (const char* texture : {"hallFloor", "hallWall", "roomFloor", "roomWall", "floorCracks", "floorMoss",
                                "floorBones", "wallBanner", "wallCracks", "entranceFloor", "exitFloor", "Barrel",
                                "Crate"})
        files.push_back(std::string("Textures/") + texture + ".tga");
    for (const char* prop : {"Pillar", "Barrel", "Crate", "Torch", "Rubble", "Cobweb"}) {
        files.push_back(std::string("Models/") + prop + ".mdl.bin");
        files.push_back(std::string("Appearances/") + prop + ".apr.bin");
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::vector<unsigned char> committed;
        std::vector<unsigned char> generated;
        // The committed path is relative, so the test has to run from the directory that contains
        // Resources.
        ASSERT_TRUE(PYX::ReadWholeFile(("Resources/Graphics/" + file).c_str(), committed));
        ASSERT_TRUE(PYX::ReadWholeFile((resources + "/Graphics/" + file).c_str(), generated));
        // Not fatal, so one run reports each file whose bytes differ.
        EXPECT_EQ(committed, generated);
    }
    std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
