// The lightmap bake: texels lit by distance, falloff and angle, shadows of other blocks,
// the in-place blur, the ambient floor, and the map on texture unit 2.

#include "CLightmapBaker.h"
#include "CMesh.h"
#include "CMeshAppearance.h"
#include "CRecordingPainter.h"
#include "CResourceManager.h"
#include "CSceneLight.h"
#include "CSceneManager.h"
#include "CSceneMesh.h"
#include "CSceneSpatial.h"
#include "ITexture.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Checks baked light byte by byte at two levels. The first fixture hands AddLight a caller's map,
// one triangle, one light and a scene of boxes that may stand in the way; Blur and AddAmbient work
// on the same kind of map. AddLight adds to what the map already holds, so m_Map is refilled
// between cases unless the sum itself is under test. The second fixture derives from the first and
// runs GenerateLightmap on whole nodes, then reads the baker's textures and the appearance. In
// both, the resource manager is set up first and torn down last.
typedef std::array<unsigned char, CLightmapBaker::kMapBytes> tMap;

// The floor of tile (0, 0): (0, 0, 0) to (3, 0, -3), u along x, v along -z, facing up.
CLightmapBaker::tSurface FloorSurface()
{
    // The corners carry (u, v) of (0, 0), (1, 0) and (0, 1), so the 16 by 16 texels span the whole
    // 3-unit square although three points make just a triangle. A texel samples its centre: index
    // 8 lies (8 + 0.5) / 16 * 3 = 1.59375 units along an edge.
    CLightmapBaker::tSurface s;
    s.points[0] = tVector3{0, 0, 0};
    s.points[1] = tVector3{3, 0, 0};
    s.points[2] = tVector3{0, 0, -3};
    s.u[0] = 0;
    s.v[0] = 0;
    s.u[1] = 1;
    s.v[1] = 0;
    s.u[2] = 0;
    s.v[2] = 1;
    s.normal = tVector3{0, 1, 0};
    return s;
}

// Attenuation stays at the state's defaults; the worked value of the falloff test counts on a
// constant term of 1 and no quadratic term.
CLightState Light(const tVector3& position, const tColorf& diffuse)
{
    CLightState light;
    light.SetEnabled(true);
    light.SetType(0);
    light.SetPosition(position);
    light.SetDiffuse(diffuse);
    return light;
}

// Texels lie row by row, three bytes each in blue, green, red order, hence the + 2. Row 8, column
// 8 is byte (8 * 16 + 8) * 3 + 2 = 410.
unsigned char Red(const tMap& map, unsigned row, unsigned column) { return map[(row * 16 + column) * 3 + 2]; }

class LightmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        m_Scene.Create();
        m_Map.fill(0);
    }
    void TearDown() override
    {
        m_Scene.Destroy();
        CResourceManager::KillInstance();
    }
    // The block hangs directly on the scene, so it is unrelated to any node passed as own and can
    // shadow the surface. The tests do not delete it; TearDown destroys the scene.
    CSceneSpatial* AddBlock(const tVector3& min, const tVector3& max)
    {
        CSceneSpatial* block = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(block, 1);
        block->SetupAABB(min, max);
        m_Scene.AttachNode(block);
        return block;
    }
    // Adds to m_Map without clearing it. The node given as own is exempt from casting shadows on
    // the surface; with null no node is.
    void Bake(const CLightState& light, const ISceneNode* own = nullptr)
    {
        CLightmapBaker::AddLight(m_Map.data(), m_Surface, light, m_Scene, own);
    }

    CSceneManager m_Scene;
    CLightmapBaker::tSurface m_Surface = FloorSurface();
    tMap m_Map;
};

TEST_F(LightmapTest, TheBlurWorksInPlaceSoLaterTexelsSeeEarlierResults)
{
    m_Map[2] = 240;  // red of row 0, column 0
    CLightmapBaker::Blur(m_Map.data());
    // Each texel becomes the truncated mean of itself and its neighbours inside the map, in row
    // order. The corner has 4 texels: 240 / 4 = 60. The next has 6 and already reads the 60: 60 /
    // 6 = 10. Row 1, column 0 reads 60 + 10, so 70 / 6 = 11, and row 1, column 1 gives (60 + 10 +
    // 1 + 11) / 9 = 9. A blur into a second buffer would spread the 240 differently.
    const unsigned char expected[3][3] = {{60, 10, 1}, {11, 9, 2}, {3, 2, 1}};
    for (unsigned r = 0; r < 16; ++r) {
        for (unsigned c = 0; c < 16; ++c) {
            const unsigned char want = (r < 3 && c < 3) ? expected[r][c] : 0;
            EXPECT_EQ(Red(m_Map, r, c), want) << r << "," << c;
        }
    }
    // A flat map must stay flat, edges included: dividing by a fixed 9 would darken the border,
    // where fewer texels are summed.
    m_Map.fill(77);
    CLightmapBaker::Blur(m_Map.data());
    for (unsigned char value : m_Map)
        ASSERT_EQ(value, 77);
}

TEST_F(LightmapTest, TheAmbientFloorSaturates)
{
    // 250 + 100 would wrap in a byte, so it is held at 255, while the untouched byte beside it
    // shows the plain ambient of 100.
    m_Map[0] = 250;
    CLightmapBaker::AddAmbient(m_Map.data(), CLightmapBaker::kRailAmbient);
    EXPECT_EQ(m_Map[0], 255);
    EXPECT_EQ(m_Map[1], 100);
}

// The first texel samples (0.09375, 0, -0.09375).
TEST_F(LightmapTest, ALightAddsByDistanceAndAngleAndNothingFromSixteenUnitsOrFromBehind)
{
    struct {
        const char* name;
        tVector3 position;
        bool lit;
    } cases[] = {
        {"exactly 16 units from the nearest texel", {0.09375f, 16.0f, -0.09375f}, false},
        {"15 units above it", {0.09375f, 15.0f, -0.09375f}, true},
        {"behind the surface", {1.5f, -2.0f, -1.5f}, false},
        {"in the surface's plane", {1.5f, 0.0f, 5.0f}, false},
    };
    // Falloff is 1 - distance / 16: 15 units leave 0.0625, a byte of about 15, and 16 units leave
    // exactly 0. The last two lights are well within reach, so there the angle alone must reject
    // them; in the plane its cosine is 0.
    for (const auto& c : cases) {
        m_Map.fill(0);
        Bake(Light(c.position, tColorf{1, 1, 1, 1}));
        EXPECT_EQ(Red(m_Map, 0, 0) > 0, c.lit) << c.name;
        unsigned lit = 0;
        // Counts lit bytes over the whole map, since an unlit case must leave all texels dark and
        // not just the first.
        for (unsigned char value : m_Map)
            lit += value > 0;
        if (!c.lit) {
            EXPECT_EQ(lit, 0u) << c.name;
        }
    }
}

TEST_F(LightmapTest, AContributionIsHeldTo255AndTheSumSaturates)
{
    // At about 1 unit the factor is near 0.93, so a diffuse of 10 gives roughly 2368, far beyond a
    // byte. The first bake shows the cap on one contribution, the second the cap on the sum 255 +
    // 255.
    const CLightState bright = Light(tVector3{1.5f, 1.0f, -1.5f}, tColorf{10, 10, 10, 1});
    Bake(bright);
    EXPECT_EQ(Red(m_Map, 8, 8), 255);
    Bake(bright);
    EXPECT_EQ(Red(m_Map, 8, 8), 255);

    // A channel below 0 adds nothing rather than darkening the map.
    m_Map.fill(100);
    // The map starts at 100 so that a subtraction would show. Green is checked too, to prove that
    // the light did reach this texel.
    Bake(Light(tVector3{1.5f, 1.0f, -1.5f}, tColorf{-1, 0.5f, 0, 1}));
    EXPECT_EQ(Red(m_Map, 8, 8), 100);
    EXPECT_GT(m_Map[(8 * 16 + 8) * 3 + 1], 100);
}

TEST_F(LightmapTest, TheSampleValueFollowsAttenuationFalloffAndLambert)
{
    // Straight above texel (0, 0) at 4 units: falloff 0.75, attenuation 1 + 0.5 * 4 = 3.
    CLightState light = Light(tVector3{0.09375f, 4.0f, -0.09375f}, tColorf{1, 1, 1, 1});
    light.SetLinearAttenuation(0.5f);
    Bake(light);
    // 0.25 * 255 is 63.75, and the cast drops the fraction, so the byte is 63 and not the rounded
    // 64.
    EXPECT_EQ(Red(m_Map, 0, 0), static_cast<int>(1.0f * 1.0f * (0.75f / 3.0f) * 255.0f));
}

TEST_F(LightmapTest, SurfacesThatCannotBeSolvedOrLightsWithoutAttenuationAddNothing)
{
    // This light would reach the plain floor, so each of the three bakes stays dark because of its
    // own defect. They share one map that is checked once at the end.
    const CLightState light = Light(tVector3{1.5f, 2.0f, -1.5f}, tColorf{1, 1, 1, 1});
    CLightState noAttenuation = light;
    // With the linear and quadratic terms unset, the divisor of the light is now 0.
    noAttenuation.SetConstantAttenuation(0.0f);
    Bake(noAttenuation);

    CLightmapBaker::tSurface degenerate = FloorSurface();
    degenerate.u[1] = 0;  // all three texture coordinates on one line
    CLightmapBaker::AddLight(m_Map.data(), degenerate, light, m_Scene, nullptr);

    CLightmapBaker::tSurface noNormal = FloorSurface();
    noNormal.normal = tVector3{0, 0, 0};
    CLightmapBaker::AddLight(m_Map.data(), noNormal, light, m_Scene, nullptr);
    for (unsigned char value : m_Map)
        ASSERT_EQ(value, 0);
}

TEST_F(LightmapTest, TheOwnBlockNeverShadowsItsSurfaceButANeighbourDoes)
{
    // The rail of a block: its points lie inside the block's 5-unit box, and a volume
    // of a model hung on the block (a wall's own) stands between it and the light.
    CSceneSpatial* own = nullptr;
    CSceneSpatial* part = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(own, 1);
    CMemManager::GetInstance()->AllocateObjectDirect(part, 1);
    own->SetupAABB(tVector3{0, 0, -3}, tVector3{3, 5, 0});
    part->SetupAABB(tVector3{0, 4, -3}, tVector3{3, 5.5f, 0});
    own->AddChild(part);
    part->SetParent(own);
    m_Scene.AttachNode(own);
    std::vector<CSceneQuadNode*> hits;
    // Shows that both boxes really cross the path from the light to the surface. Without this, the
    // lit result below could come from boxes that were simply out of the way.
    ASSERT_TRUE(m_Scene.RayTest(tVector3{1.5f, 8, -1.5f}, tVector3{1.5f, 3, -1.5f}, hits, 0x20));
    ASSERT_EQ(hits.size(), 2u);
    // Lifts the surface to height 3, inside the block's box, which reaches from 0 to 5.
    m_Surface.points[0].y = m_Surface.points[1].y = m_Surface.points[2].y = 3.0f;
    const CLightState light = Light(tVector3{1.5f, 8.0f, -1.5f}, tColorf{1, 1, 1, 1});
    Bake(light, own);
    EXPECT_GT(Red(m_Map, 8, 8), 0);

    m_Map.fill(0);
    AddBlock(tVector3{-1, 6, -4}, tVector3{4, 7, 1});  // a slab between the light and the rail
    Bake(light, own);
    EXPECT_EQ(Red(m_Map, 8, 8), 0);
}

// ---- whole bakes through a renderer

class LightmapBakeTest : public LightmapTest {
protected:
    // Runs in the reverse order of SetUp: the maps and the appearance go while the painter still
    // exists, and the base class ends the resource manager last.
    void TearDown() override
    {
        m_Baker.DeleteLightmaps();
        m_Appearance.Destroy();
        m_Painter.Destroy();
        LightmapTest::TearDown();
    }
    void SetUp() override
    {
        LightmapTest::SetUp();
        WindowHandle none = nullptr;
        ASSERT_TRUE(m_Painter.Create(none, 64, 64, true, tBufferParams()));
        m_Appearance.Create(0, 1);
    }
    // The node and its light state get the same position, so a search by node and a calculation
    // from the light agree.
    void AddLightNode(const tVector3& position)
    {
        CSceneLight* node = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
        node->SetLocalPosition(position);
        node->SetLight(Light(position, tColorf{1, 1, 1, 1}));
        m_Scene.AttachNode(node);
    }
    const unsigned char* Texels(unsigned i) const { return m_Baker.GetTextures()[i]->GetData(); }

    CRecordingPainter m_Painter;
    CMeshAppearance m_Appearance;
    CLightmapBaker m_Baker;
};

TEST_F(LightmapBakeTest, ASurfaceWithoutLightsGetsTheAmbientOnUnitTwo)
{
    CSceneSpatial* block = AddBlock(tVector3{0, 0, -3}, tVector3{3, 5, 0});
    // There is no mesh node here, just the block, and the scene holds no light.
    m_Baker.GenerateLightmap(m_Scene, &m_Painter, nullptr, &m_Appearance, block);
    ASSERT_EQ(m_Baker.GetBuffers().size(), 1u);
    ASSERT_EQ(m_Baker.GetTextures().size(), 1u);
    const ITexture* texture = m_Baker.GetTextures()[0];
    EXPECT_EQ(texture->GetWidth(), 16u);
    EXPECT_EQ(texture->GetFormat(), IMAGE_FORMAT_BGR);
    EXPECT_EQ(texture->GetMipMode(), ITexture::kMipGenerate);
    for (unsigned i = 0; i < CLightmapBaker::kMapBytes; ++i)
        ASSERT_EQ(Texels(0)[i], 100) << i;
    const CMeshAppearance::tSubMeshAppearance& unit = m_Appearance.GetSubMeshAppearance(0);
    EXPECT_EQ(unit.textures[2], texture);
    ASSERT_NE(unit.textureStates[2], nullptr);
    EXPECT_EQ(unit.textureStates[2]->GetFilter(), 0u);
    EXPECT_EQ(unit.textureStates[2]->GetMipFilter(), 2u);
    EXPECT_EQ(unit.textureStates[2]->GetCoordModeU(), 3u);
    EXPECT_EQ(unit.textureStates[2]->GetCoordModeV(), 3u);
    EXPECT_EQ(unit.textureStates[2]->GetApplyMode(), 2u);

    // TearDown calls this again, so it must also cope with empty lists.
    m_Baker.DeleteLightmaps();
    EXPECT_TRUE(m_Baker.GetBuffers().empty());
    EXPECT_TRUE(m_Baker.GetTextures().empty());
}

TEST_F(LightmapBakeTest, AMeshSurfaceIsLitByTheLightsNearItAboveItsAmbient)
{
    CMesh mesh;
    CRecordingVertexBuffer* vertices = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(vertices, 1);
    vertices->Create(VERTEX_POSITION | VERTEX_NORMAL | VertexTexCoordField(0), 3, false);
    const CLightmapBaker::tSurface floor = FloorSurface();
    for (unsigned i = 0; i < 3; ++i) {
        vertices->SetPosition(i, floor.points[i]);
        vertices->SetNormal(i, floor.normal);
        const float uv[2] = {floor.u[i], floor.v[i]};
        vertices->SetTexCoord(0, i, uv);
    }
    mesh.SetVB(vertices);
    CSceneMesh* node = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
    node->SetMesh(&mesh);
    node->SetupAABB(tVector3{0, 0, -3}, tVector3{3, 0.1f, 0});
    m_Scene.AttachNode(node);
    AddLightNode(tVector3{1.5f, 2.0f, -1.5f});

    // The node is both the mesh to light and the own node, so its box does not shadow its own
    // floor. The light stands 2 units up and adds about 222 near the middle; the mesh ambient of
    // 30 alone would fail the check below.
    m_Baker.GenerateLightmap(m_Scene, &m_Painter, node, &m_Appearance, node);
    ASSERT_EQ(m_Baker.GetTextures().size(), 1u);
    EXPECT_GT(Texels(0)[(8 * 16 + 8) * 3], 30);
    // The scene outlives this function but the mesh is a local, so the node that points to it must
    // go first.
    m_Scene.Destroy();
    mesh.Destroy();
}

TEST_F(LightmapBakeTest, AMeshWithoutNormalsOrANullAppearanceGetsNoMap)
{
    CMesh mesh;
    CRecordingVertexBuffer* vertices = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(vertices, 1);
    vertices->Create(VERTEX_POSITION | VertexTexCoordField(0), 3, false);
    mesh.SetVB(vertices);
    CSceneMesh node;
    node.SetMesh(&mesh);
    // The appearance is valid here, so the missing normals are the sole reason for getting no map.
    // The second call has a usable block but nowhere to put its map.
    m_Baker.GenerateLightmap(m_Scene, &m_Painter, &node, &m_Appearance, nullptr);
    CSceneSpatial* block = AddBlock(tVector3{0, 0, -3}, tVector3{3, 5, 0});
    m_Baker.GenerateLightmap(m_Scene, &m_Painter, nullptr, nullptr, block);
    EXPECT_TRUE(m_Baker.GetBuffers().empty());
    EXPECT_EQ(m_Appearance.GetSubMeshAppearance(0).textures[2], nullptr);
    mesh.Destroy();
}

}  // namespace
