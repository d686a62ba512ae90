// A mesh dressed by a sample appearance, drawn by the real OpenGL renderer under Xvfb
// from above: lit by a point light beside it, with its planar shadow on a white floor
// (drawn blended, as the level's render pass draws it).

#include "CMesh.h"
#include "CModelAppearanceResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSceneMesh.h"
#include "GameWindow.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "Math3D.h"
#include "MeshRenderFunctions.h"
#include "core/MemManager.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

const int kSize = 64;

struct tRGB {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

class MeshPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(kSize, kSize);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager* resources = CResourceManager::GetInstance();
        resources->RegisterDefaultDirectories();
        m_pAppearance = resources->LoadResource("Sword3.apr.bin", RESOURCE_MODEL_APPEARANCE);
        // The floor spans the view at y = 0; the blade is a square of side 1 at y = 2.
        BuildSquare(m_Floor, 4.0f, 0.0f);
        BuildSquare(m_Blade, 0.5f, 2.0f);
        m_pFloor = MakeNode(m_Floor, nullptr);
        m_pFloor->SetRenderFunc(&RenderMeshNoLighting);
        m_pBlade = MakeNode(m_Blade, static_cast<CModelAppearanceResource*>(m_pAppearance)
                                         ->GetModelAppearance()
                                         ->GetMeshAppearance(0));
        LookDown();
    }

    void TearDown() override
    {
        CMemManager* memory = CMemManager::GetInstance();
        memory->DeleteObject(m_pFloor);
        memory->DeleteObject(m_pBlade);
        m_Floor.Destroy();
        m_Blade.Destroy();
        if (m_pAppearance != nullptr)
            m_pAppearance->Release();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    // A horizontal square facing up, white, wound counter-clockwise as seen from above.
    void BuildSquare(CMesh& mesh, float half, float y)
    {
        IVertexBuffer* vertices = m_pRenderer->CreateVertexBuffer();
        ASSERT_TRUE(vertices->Create(VERTEX_POSITION | VERTEX_NORMAL | VERTEX_COLOR | VERTEX_TEXCOORD0, 4, false));
        const tVector3 positions[] = {{-half, y, half}, {half, y, half}, {half, y, -half}, {-half, y, -half}};
        const float coords[] = {0, 0, 1, 0, 1, 1, 0, 1};
        vertices->SetPositions(positions);
        vertices->SetTexCoords(0, coords);
        for (unsigned i = 0; i < 4; ++i) {
            vertices->SetNormal(i, tVector3{0, 1, 0});
            vertices->SetColor(i, 0xFFFFFFFFu);
        }
        vertices->Update();
        IIndexBuffer* indices = m_pRenderer->CreateIndexBuffer();
        const unsigned order[] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(indices->Create(6, order, false));
        mesh.SetVB(vertices);
        mesh.CreateSubMeshes(1);
        mesh.SetSubMeshIB(0, indices);
    }

    CSceneMesh* MakeNode(const CMesh& mesh, const CMeshAppearance* appearance)
    {
        CSceneMesh* node = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
        node->SetMesh(&mesh);
        node->SetMeshAppearance(appearance);
        node->SetLocalPosition(tVector3{0, 0, 0});
        return node;
    }

    // An orthographic camera 10 units up looking straight down: world x to the right,
    // world -z upwards on the screen, 8 units across.
    void LookDown()
    {
        tMatrix4x4 move;
        tMatrix4x4 turn;
        tMatrix4x4 view;
        MatrixMultiply(view, MatrixTranslate(move, 0, -10, 0), MatrixRotationX(turn, 1.5707963f));
        m_pRenderer->SetMatrix(0, view);
        tMatrix4x4 projection;
        MatrixScale(projection, 0.25f, 0.25f, -2.0f / 19.0f);
        projection[14] = -21.0f / 19.0f;
        m_pRenderer->SetMatrix(1, projection);
    }

    // Draws the floor, then the blade with one point light at the given place.
    void DrawScene(const tVector3& lightPosition)
    {
        CLightState light;
        light.SetType(0);
        light.SetPosition(lightPosition);
        light.SetDiffuse(1, 1, 1, 1);
        light.SetEnabled(true);
        m_pRenderer->SetLightState(0, light, false);
        CLightingState lighting;
        lighting.SetEnabled(true);
        m_pRenderer->SetLightingState(lighting, false);
        CAlphaState blend;
        blend.SetEnabled(true);
        m_pRenderer->SetAlphaState(blend, false);
        m_pRenderer->ClearAllBuffers();
        m_pFloor->Render();
        m_pBlade->Render();
    }

    // (x, z) in world units on the floor plane.
    tRGB Pixel(float x, float z)
    {
        const int px = static_cast<int>((x / 4.0f + 1.0f) * 0.5f * kSize);
        const int py = static_cast<int>((-z / 4.0f + 1.0f) * 0.5f * kSize);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(PYX::ReadFramePixels(px, py, 1, 1, rgba));
        return rgba.size() == 4 ? tRGB{rgba[0], rgba[1], rgba[2]} : tRGB{-1, -1, -1};
    }

    IPainter* m_pRenderer = nullptr;
    IResource* m_pAppearance = nullptr;
    CMesh m_Floor;
    CMesh m_Blade;
    CSceneMesh* m_pFloor = nullptr;
    CSceneMesh* m_pBlade = nullptr;
};

TEST_F(MeshPixelTest, ALitMeshCastsAFadedShadowAwayFromTheLight)
{
    const tVector3 besideAndAbove{-4, 6, 0};
    DrawScene(besideAndAbove);
    const tRGB floor = Pixel(-3, 3);
    const tRGB blade = Pixel(0, 0);
    // The node stands 7.21 from the light: the shadow keeps 1 - 7.21 / 16 = 0.55 of
    // black, projected from the light to x 1.2 to 2.7 on the floor.
    const tRGB shadow = Pixel(2, 0);
    const tRGB besideShadow = Pixel(2, 1.5f);
    m_pRenderer->Present();
    EXPECT_GT(floor.Sum(), 3 * 250);
    EXPECT_NEAR(shadow.r, 115, 6);
    EXPECT_NEAR(shadow.g, 115, 6);
    EXPECT_NEAR(shadow.b, 115, 6);
    EXPECT_GT(besideShadow.Sum(), 3 * 250);
    // The blue steel texture of the sample appearance.
    EXPECT_GT(blade.b, blade.r + 40);

    CSceneMesh::SetShadows(false);
    DrawScene(besideAndAbove);
    const tRGB unshadowed = Pixel(2, 0);
    const tRGB sameBlade = Pixel(0, 0);
    m_pRenderer->Present();
    CSceneMesh::SetShadows(true);
    EXPECT_GT(unshadowed.Sum(), 3 * 250);
    EXPECT_EQ(sameBlade.Sum(), blade.Sum());

    // A light below the blade's face leaves it only the ambient part.
    DrawScene(tVector3{-4, 1, 0});
    const tRGB darkBlade = Pixel(0, 0);
    m_pRenderer->Present();
    EXPECT_GT(blade.Sum(), darkBlade.Sum() * 3);
}

}  // namespace
