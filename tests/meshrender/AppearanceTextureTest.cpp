/*
 * Tests the appearance readers together with the resource manager: textures named in a file must
 * be loaded, put on the right stage, counted once per use and released again. Appearances are
 * loaded either as resources by name or by a reader directly from a scratch file. A texture is
 * then identified by asking the manager for the same name and comparing pointers, which works
 * because the manager shares one resource per name.
 */
#include "../mesh/AppearanceTestSupport.h"
#include "CBINModelAppearance.h"
#include "CModelAppearanceResource.h"
#include "CTextureResource.h"
#include "CXMLModelAppearance.h"
#include "MeshRenderTestSupport.h"

namespace {

class AppearanceTextureTest : public MeshRenderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the appearance directory is added on top of it so that tests
        // can load by bare file name.
        MeshRenderTest::SetUp();
        CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_MODEL_APPEARANCE,
                                                              "Resources/Graphics/Appearances/");
    }

    // Returns a borrowed pointer. LoadResource adds a reference and Release gives it back at once,
    // so reference counts seen by the tests are not disturbed. Call it only while something else,
    // such as a loaded appearance, holds the texture.
    IResource* Texture(const char* name)
    {
        IResource* texture = CResourceManager::GetInstance()->LoadResource(name, RESOURCE_TEXTURE);
        texture->Release();
        return texture;
    }
};

TEST_F(AppearanceTextureTest, EverySampleAppearanceLoadsWithTheTexturesItNames)
{
    const char* const files[] = {"wallTile.apr.bin", "wallCap_I.apr.bin", "wallCap_O.apr.bin", "PlayerRing.apr.bin",
                                 "Sword1.apr.bin",   "Sword2.apr.bin",    "Sword3.apr.bin",    "Mace1.apr.bin",
                                 "Mace2.apr.bin",    "Mace3.apr.bin",     "Staff1.apr.bin",    "Staff2.apr.bin",
                                 "Wolf.apr.bin"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        IResource* resource = CResourceManager::GetInstance()->LoadResource(file, RESOURCE_MODEL_APPEARANCE);
        const IModelAppearance* appearance = static_cast<CModelAppearanceResource*>(resource)->GetModelAppearance();
        ASSERT_NE(appearance, nullptr);
        ASSERT_GE(appearance->GetNumMeshAppearances(), 1u);
        // This reference points into the appearance, so the checks have to come before the Release
        // at the end of the loop.
        const CMeshAppearance::tSubMeshAppearance& first = appearance->GetMeshAppearance(0)->GetSubMeshAppearance(0);
        ASSERT_NE(first.textures[0], nullptr);
        EXPECT_EQ(first.textures[0]->GetWidth(), 8u);
        EXPECT_NE(first.textureStates[0], nullptr);
        EXPECT_NE(first.combineStates[0], nullptr);
        // Each file is released before the next one is loaded.
        resource->Release();
    }
    // The wall's back face has no texture; its stages keep no states.
    IResource* wall = CResourceManager::GetInstance()->LoadResource("wallTile.apr.bin", RESOURCE_MODEL_APPEARANCE);
    // The back face is mesh 2 of the wall; it is dressed by its material alone.
    const CMeshAppearance* backFace =
        static_cast<CModelAppearanceResource*>(wall)->GetModelAppearance()->GetMeshAppearance(2);
    EXPECT_EQ(backFace->GetSubMeshAppearance(0).textures[0], nullptr);
    EXPECT_EQ(backFace->GetSubMeshAppearance(0).textureStates[0], nullptr);
    EXPECT_FLOAT_EQ(backFace->GetSubMeshAppearance(0).material.GetDiffuse().r, 0.05f);
    wall->Release();
}

TEST_F(AppearanceTextureTest, TwoSubMeshesNamingOneTextureHoldTwoReferencesUntilDestroy)
{
    CScratchFolder folder;
    // The same file name in two spellings, on unit 1 of sub-mesh 0 and unit 3 of sub-mesh 1. Both
    // must lead to one resource, so names are matched without regard to case.
    const std::string path = folder.Write(
        "shared.apr.bin",
        CAprBytes().Header(1).U32(0).U32(2).Textured(0, "Stone.bmp", 1).Textured(1, "stone.BMP", 3).Bytes());
    CBINModelAppearance appearance;
    ASSERT_TRUE(appearance.Create(path.c_str()));
    IResource* stone = Texture("Stone.bmp");
    // One reference for each sub-mesh; the one taken inside Texture is already returned.
    EXPECT_EQ(stone->GetReferences(), 2u);
    const CMeshAppearance* mesh = appearance.GetMeshAppearance(0);
    EXPECT_EQ(mesh->GetSubMeshAppearance(0).textures[1], static_cast<CTextureResource*>(stone)->GetTexture());
    EXPECT_EQ(mesh->GetSubMeshAppearance(1).textures[3], static_cast<CTextureResource*>(stone)->GetTexture());
    // The file stores no texture state, so the stage gets one with the default apply mode.
    EXPECT_EQ(mesh->GetSubMeshAppearance(1).textureStates[3]->GetApplyMode(), CTextureState().GetApplyMode());
    EXPECT_EQ(mesh->GetSubMeshAppearance(1).textures[0], nullptr);

    const unsigned loaded = CResourceManager::GetInstance()->GetNumberOfResources();
    appearance.Destroy();
    // Destroy drops both references, and the count falls by one because they were to a single
    // resource. From here on stone must not be used.
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), loaded - 1);
}

TEST_F(AppearanceTextureTest, XmlTexturesGoOnTheUnitNamedBeforeThem)
{
    CScratchFolder folder;
    // The units are given as 2 and then 0, so a reader that filled the stages in file order would
    // put Rail.bmp on stage 0 and fail. Unit stands before Filename in each Texture.
    const std::string path = folder.Write("textured.xml", R"(<ModelAppearance>
  <NumberOfMeshes>1</NumberOfMeshes>
  <ParticleBegin><R>0.1</R><G>0.2</G><B>0.3</B><A>0.4</A></ParticleBegin>
  <Mesh><ID>0</ID><NumberOfSubMeshes>1</NumberOfSubMeshes>
    <SubMesh><ID>0</ID>
      <Texture><Unit>2</Unit><Filename>Rail.bmp</Filename></Texture>
      <Texture><Unit>0</Unit><Filename>Ring.bmp</Filename></Texture>
    </SubMesh>
  </Mesh>
</ModelAppearance>)");
    CXMLModelAppearance appearance;
    ASSERT_TRUE(appearance.Create(path.c_str()));
    const CMeshAppearance::tSubMeshAppearance& sub = appearance.GetMeshAppearance(0)->GetSubMeshAppearance(0);
    EXPECT_EQ(sub.textures[2], static_cast<CTextureResource*>(Texture("Rail.bmp"))->GetTexture());
    EXPECT_EQ(sub.textures[0], static_cast<CTextureResource*>(Texture("Ring.bmp"))->GetTexture());
    // Stage 1 lies between the two used stages and must stay empty.
    EXPECT_EQ(sub.textures[1], nullptr);
    EXPECT_FLOAT_EQ(appearance.GetParticleBeginColor().b, 0.3f);
    EXPECT_FLOAT_EQ(appearance.GetParticleBeginColor().a, 0.4f);
}

TEST_F(AppearanceTextureTest, AFileWithoutAReaderIsRefusedAndNothingStays)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    // Taken after the set-up, so what the fixture already holds is part of the total and only
    // leftovers of the failed load would change it.
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    try {
        // Without ".bin" the name has no reader. The message must show the full path, with the
        // directory put in front of the bare name.
        manager->LoadResource("Wolf.apr", RESOURCE_MODEL_APPEARANCE);
        ADD_FAILURE() << "loaded";
    } catch (const PYX::CException& error) {
        EXPECT_NE(std::string(error.what()).find("No reader for Resources/Graphics/Appearances/Wolf.apr"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(manager->GetNumberOfResources(), 1u);  // the mesh node's black texture
    // The half-made resource has to be freed on the way out of the exception.
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before);
}

}  // namespace
