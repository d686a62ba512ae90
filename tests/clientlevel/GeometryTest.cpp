// The drawable pieces of a client's level, built from the sample tileset's models and
// appearances through the real renderer (Xvfb).

#include "CClientLevelGeometry.h"
#include "CLevelSettings.h"
#include "CMeshAppearance.h"
#include "CModelInstance.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "CSceneLight.h"
#include "CSceneMesh.h"
#include "CSceneSpatial.h"
#include "CSceneStatic.h"
#include "CTextureResource.h"
#include "core/MemManager.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the static functions of CClientLevelGeometry that turn tile data into model names,
// matrices and scene pieces. The name and matrix tests need no renderer; the others use the
// fixture, which loads the tileset from which the pieces take their textures and models. Pieces
// belong to the caller, so a test destroys the instance first, then the appearance made for it,
// then the node it hangs on. A rail appearance is shared by several walls or caps and goes once,
// after the last of them.
TEST(GeometryNames, ModelFilesFollowTheSideTheCornerAndTheCapType)
{
    // Sides run 0 to 3 as N, E, S, W; the rows for 4 and -1 show that values outside that range
    // fall back to N rather than wrapping.
    const struct {
        int16_t side;
        const char* model;
    } walls[] = {{0, "wallTile_N.mdl.bin"}, {1, "wallTile_E.mdl.bin"}, {2, "wallTile_S.mdl.bin"},
                 {3, "wallTile_W.mdl.bin"}, {4, "wallTile_N.mdl.bin"}, {-1, "wallTile_N.mdl.bin"}};
    for (const auto& w : walls)
        EXPECT_EQ(CClientLevelGeometry::WallModelName(w.side), w.model) << w.side;

    const struct {
        int16_t corner;
        uint32_t type;
        const char* model;
        const char* appearance;
    } caps[] = {
        {0, 1, "wallCap_NW_I.mdl.bin", "wallCap_I.apr.bin"}, {1, 1, "wallCap_SW_I.mdl.bin", "wallCap_I.apr.bin"},
        {2, 2, "wallCap_SE_O.mdl.bin", "wallCap_O.apr.bin"}, {3, 5, "wallCap_NE_I.mdl.bin", "wallCap_I.apr.bin"},
    };
    for (const auto& c : caps) {
        EXPECT_EQ(CClientLevelGeometry::CapModelName(c.corner, c.type), c.model);
        EXPECT_EQ(CClientLevelGeometry::CapAppearanceName(c.type), c.appearance);
    }
    EXPECT_STREQ(CClientLevelGeometry::MarkerEffect(1), "entrance.eft");
    EXPECT_STREQ(CClientLevelGeometry::MarkerEffect(2), "exit.eft");
    EXPECT_STREQ(CClientLevelGeometry::MarkerEffect(4), "trigger.eft");
    // 3 is not read as 1 and 2 combined: spawn types are matched as whole values, and one without
    // a marker gives null.
    EXPECT_EQ(CClientLevelGeometry::MarkerEffect(3), nullptr);
}

TEST(GeometryNames, StaticMeshesTurnByTheirDirectionModuloFour)
{
    // Elements 0, 2, 8, 10 of the turn.
    const struct {
        int16_t direction;
        float e0, e2, e8, e10;
    } turns[] = {{0, 1, 0, 0, 1}, {1, 0, -1, 1, 0}, {2, -1, 0, 0, -1}, {3, 0, 1, -1, 0}, {5, 0, -1, 1, 0},
                 {-1, 0, 1, -1, 0}};
    // Direction 5 equals 1, and -1 equals 3, so negative values must wrap; the plain % of C++
    // would leave -1. The comparison is exact, so the turns have to be whole numbers: a float
    // cosine of a quarter turn comes out near zero, not at it.
    for (const auto& t : turns) {
        tMatrix4x4 m;
        CClientLevelGeometry::StaticMeshMatrix(m, 1, 2, 3, t.direction);
        EXPECT_EQ(m[0], t.e0) << t.direction;
        EXPECT_EQ(m[2], t.e2) << t.direction;
        EXPECT_EQ(m[8], t.e8) << t.direction;
        EXPECT_EQ(m[10], t.e10) << t.direction;
        EXPECT_EQ(m[5], 1.0f);
        EXPECT_EQ(m[15], 1.0f);
        // Position sits in elements 12 to 14, unaffected by the turn.
        EXPECT_EQ(m[12], 1.0f);
        EXPECT_EQ(m[13], 2.0f);
        EXPECT_EQ(m[14], 3.0f);
        EXPECT_EQ(m[1] + m[4] + m[6] + m[9] + m[3] + m[7] + m[11], 0.0f);
    }
}

// Holds the tileset and a resource bucket that the Make functions draw on. m_pTileset is borrowed
// from m_Layout and ends with it, so tests must release their pieces before TearDown.
class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(64, 64);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        m_Layout.LoadLevelTileset("default.tst.xml");
        m_pTileset = m_Layout.GetLevelTileset();
        ASSERT_NE(m_pTileset, nullptr);
    }
    void TearDown() override
    {
        m_Layout.Destroy();
        m_Bucket.Destroy();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }
    // Gives the texture the tileset itself returns for an index, to be compared by pointer with
    // what a piece wears.
    const ITexture* Tile(unsigned index) const { return CClientLevelGeometry::TileTexture(m_pTileset, index); }
    static CSceneMesh* Mesh(const CModelInstance* instance, const char* name)
    {
        return CClientLevelGeometry::FindMesh(instance, name);
    }
    // The instance goes before the appearance because its mesh still points at it.
    void Free(CClientLevelGeometry::tFloorPiece& piece)
    {
        CClientLevelGeometry::DestroyInstance(piece.instance);
        CClientLevelGeometry::DestroyAppearance(piece.appearance);
        CMemManager::GetInstance()->DeleteObject(piece.node);
    }

    IPainter* m_pRenderer = nullptr;
    CLevelSettings m_Layout;
    const CLevelTileset* m_pTileset = nullptr;
    CResourceBucket m_Bucket;
};

// Types 1 and 2 tint the floor green and red, while 0 and 4 leave it plain. Each pass builds and
// frees its own piece, so no colour can carry over from the case before.
TEST_F(GeometryTest, AFloorTileWearsItsTilesetTexturesAndTheMarkerColourOfItsSpawnType)
{
    const struct {
        uint32_t spawnType;
        bool marked;
        tColorf diffuse;
    } cases[] = {{0, false, {}}, {1, true, {0, 1, 0, 1}}, {2, true, {1, 0, 0, 1}}, {4, false, {}}};
    for (const auto& c : cases) {
        CClientLevelGeometry::tFloorPiece piece =
            CClientLevelGeometry::MakeFloorTile(m_Bucket, m_pTileset, 2, -3, 0, 4, c.spawnType);
        ASSERT_NE(piece.instance, nullptr);
        ASSERT_NE(piece.appearance, nullptr);
        EXPECT_EQ(Mesh(piece.instance, "floorTileShape")->GetMeshAppearance(), piece.appearance);
        const CMeshAppearance::tSubMeshAppearance& look = piece.appearance->GetSubMeshAppearance(0);
        EXPECT_EQ(look.textures[0], Tile(0));
        EXPECT_EQ(look.textures[1], Tile(4));
        ASSERT_NE(look.textureStates[1], nullptr);
        EXPECT_EQ(look.textureStates[1]->GetApplyMode(), 2u);
        // Plain floor must keep the diffuse colour of a newly made material, so that value is
        // asked for here instead of being written down.
        const tColorf expected = c.marked ? c.diffuse : CMaterialState().GetDiffuse();
        EXPECT_EQ(look.material.GetDiffuse().r, expected.r) << c.spawnType;
        EXPECT_EQ(look.material.GetDiffuse().g, expected.g) << c.spawnType;
        EXPECT_EQ(look.material.GetDiffuse().b, expected.b) << c.spawnType;
        EXPECT_EQ(piece.node->GetDrawSet(), 2);
        // Tile (2, -3) is placed at 2 * 3 = 6 and -3 * 3 = -9, the tile's corner and not its
        // centre.
        EXPECT_EQ(piece.node->GetLocal()[12], 6.0f);
        EXPECT_EQ(piece.node->GetLocal()[14], -9.0f);
        Free(piece);
    }
}

TEST_F(GeometryTest, TextureIndicesOutsideTheTilesetGiveNoTexture)
{
    EXPECT_NE(Tile(0), nullptr);
    EXPECT_EQ(Tile(PYX::NO_TEXTURE), nullptr);
    // The number of tiles is the first invalid index, one past the last entry.
    EXPECT_EQ(Tile(m_pTileset->GetNumTiles()), nullptr);
    // An index outside the tileset doesn't stop the build: the tile still gets its appearance,
    // just with an empty texture slot.
    CClientLevelGeometry::tFloorPiece piece =
        CClientLevelGeometry::MakeFloorTile(m_Bucket, m_pTileset, 0, 0, 4000, PYX::NO_TEXTURE, 0);
    ASSERT_NE(piece.appearance, nullptr);
    EXPECT_EQ(piece.appearance->GetSubMeshAppearance(0).textures[0], nullptr);
    Free(piece);
}

// All four sides hang on one block and wear one rail appearance, whereas each wall has a wall
// appearance of its own. That is why the loop destroys wall.appearance but leaves rail alone.
TEST_F(GeometryTest, WallsShareTheRailAppearanceAndDrawTheirBackFacesInSetThree)
{
    CSceneSpatial* block = CClientLevelGeometry::MakeWallTileNode(1, 1);
    EXPECT_EQ(block->GetLocalMax().y, 5.0f);
    CMeshAppearance* rail = CClientLevelGeometry::MakeRailAppearance(m_pTileset, 1);
    EXPECT_EQ(rail->GetSubMeshAppearance(0).textures[0], Tile(1));
    for (int16_t side = 0; side < 4; ++side) {
        CClientLevelGeometry::tWallPiece wall =
            CClientLevelGeometry::MakeWall(m_Bucket, m_pTileset, block, side, 3, 7, rail);
        ASSERT_NE(wall.instance, nullptr) << side;
        ASSERT_NE(wall.appearance, nullptr) << side;
        EXPECT_EQ(Mesh(wall.instance, "wallTile")->GetMeshAppearance(), wall.appearance);
        EXPECT_EQ(wall.appearance->GetSubMeshAppearance(0).textures[1], Tile(7));
        EXPECT_EQ(Mesh(wall.instance, "railTile")->GetMeshAppearance(), rail);
        // Back faces go to set 3 while the wall's front stays in set 2, so the two can be drawn
        // separately.
        CSceneMesh* back = Mesh(wall.instance, "backFace");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetDrawSet(), 3);
        EXPECT_EQ(Mesh(wall.instance, "wallTile")->GetDrawSet(), 2);
        EXPECT_EQ(wall.instance->GetModelRoot()->GetParent(), block);
        CClientLevelGeometry::DestroyInstance(wall.instance);
        CClientLevelGeometry::DestroyAppearance(wall.appearance);
    }
    // Destroying an instance must also unhook its root from the block; otherwise the block would
    // keep pointers to deleted nodes.
    EXPECT_TRUE(block->GetChildren().empty());
    CClientLevelGeometry::DestroyAppearance(rail);
    CMemManager::GetInstance()->DeleteObject(block);
}

// Covers both cap types at all four corners, eight models in total. The rail is made without a
// texture here, and the caps must wear it all the same.
TEST_F(GeometryTest, CapsAreLiftedAndDrawTheirPlanesInSetThree)
{
    CSceneSpatial* block = CClientLevelGeometry::MakeWallTileNode(0, 0);
    CMeshAppearance* rail = CClientLevelGeometry::MakeRailAppearance(m_pTileset, PYX::NO_TEXTURE);
    for (uint32_t type : {1u, 2u}) {
        for (int16_t corner = 0; corner < 4; ++corner) {
            CModelInstance* cap = CClientLevelGeometry::MakeWallCap(m_Bucket, block, corner, type, rail);
            ASSERT_NE(cap, nullptr);
            const CSceneFrame* root = static_cast<const CSceneFrame*>(cap->GetModelRoot());
            // The lift is stored as a float and compared with the double 0.005, hence the small
            // tolerance.
            EXPECT_NEAR(root->GetLocal()[13], 0.005f, 1e-7);
            EXPECT_EQ(Mesh(cap, "railTile")->GetMeshAppearance(), rail);
            // Both planes are looked up by name, so each of the cap models must contain meshes
            // with these names.
            for (const char* plane : {"pPlaneShape2", "pPlaneShape3"}) {
                CSceneMesh* node = Mesh(cap, plane);
                ASSERT_NE(node, nullptr) << plane;
                EXPECT_EQ(node->GetDrawSet(), 3) << plane;
            }
            // MakeWallCap returns the bare instance and no appearance, so there is nothing else to
            // free per cap.
            CClientLevelGeometry::DestroyInstance(cap);
        }
    }
    CClientLevelGeometry::DestroyAppearance(rail);
    CMemManager::GetInstance()->DeleteObject(block);
}

// An index equal to the number of static meshes is one past the end and gives a piece with neither
// node nor instance, so nothing has to be freed for it.
TEST_F(GeometryTest, AStaticMeshNeedsATilesetEntry)
{
    CClientLevelGeometry::tStaticPiece none =
        CClientLevelGeometry::MakeStaticMesh(m_pTileset, m_pTileset->GetNumStaticMeshes(), 0, 0, 0, 0, 7);
    EXPECT_EQ(none.node, nullptr);
    EXPECT_EQ(none.instance, nullptr);

    CClientLevelGeometry::tStaticPiece crate = CClientLevelGeometry::MakeStaticMesh(m_pTileset, 2, 3, 0, -3, 1, 7);
    ASSERT_NE(crate.node, nullptr);
    ASSERT_NE(crate.instance, nullptr);
    EXPECT_EQ(crate.node->GetID(), 7u);
    // Direction 1 puts -1 in element 2, as in the table of turns above, which shows that the
    // node's matrix uses the direction passed in.
    EXPECT_EQ(crate.node->GetLocal()[2], -1.0f);
    EXPECT_EQ(crate.node->GetLocalMax().y, 3.0f);
    CClientLevelGeometry::DestroyInstance(crate.instance);
    CMemManager::GetInstance()->DeleteObject(crate.node);
}

// The position is checked in both places that hold it, the light state (z = -5) and the scene node
// (x = 4), because code may read it from either.
TEST_F(GeometryTest, ALightNodeCarriesItsStateAndIdInSetOne)
{
    CLightState state;
    state.SetEnabled(true);
    state.SetPosition(4, 2, -5);
    CSceneLight* light = CClientLevelGeometry::MakeLight(9, state);
    EXPECT_EQ(light->GetID(), 9u);
    EXPECT_EQ(light->GetDrawSet(), 1);
    EXPECT_EQ(light->GetLight().GetPosition().z, -5.0f);
    EXPECT_EQ(light->GetLocalPosition().x, 4.0f);
    CMemManager::GetInstance()->DeleteObject(light);
}

}  // namespace
