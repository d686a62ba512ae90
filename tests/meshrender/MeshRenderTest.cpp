/*
 * Checks the mesh render functions by the exact sequence of calls they send to a painter that
 * records each call as text. DressedDraw and ShadowPass build the expected pieces, and Join
 * strings them together for comparison with Calls(). Set-up also sends calls, so most tests clear
 * the record just before rendering. Beyond the sequence, the tests check shadow strength, the
 * choice of light, and that state changed for a draw is put back.
 */
#include "CTextureResource.h"
#include "Math3D.h"
#include "MeshRenderFunctions.h"
#include "MeshRenderTestSupport.h"

#include <algorithm>

namespace {

// The main pass of one sub-mesh dressed by an appearance: its states, the draw, then
// the reset to the defaults.
std::vector<std::string> DressedDraw(unsigned indices, const std::vector<int>& textured)
{
    std::vector<std::string> calls = {"SetMaterialState force=0"};
    // All four stages are set, textured or not. A stage without a texture is disabled explicitly,
    // so that a texture left there by an earlier draw, such as the shadow's on stage 0, cannot
    // show.
    for (int s = 0; s < 4; ++s) {
        const bool hasTexture = std::find(textured.begin(), textured.end(), s) != textured.end();
        calls.push_back((hasTexture ? "SetTexture " : "DisableTexture ") + std::to_string(s));
        calls.push_back("SetTextureState " + std::to_string(s) + " force=0");
        calls.push_back("SetTextureCombineState " + std::to_string(s) + " force=0");
    }
    calls.push_back("DrawIndexedPrimitive 4 " + std::to_string(indices));
    calls.push_back("SetMaterialState force=0");
    // The reset runs the three calls of a stage in the opposite order: combine state, texture
    // state, then the texture itself.
    for (int s = 0; s < 4; ++s) {
        calls.push_back("SetTextureCombineState " + std::to_string(s) + " force=0");
        calls.push_back("SetTextureState " + std::to_string(s) + " force=0");
        calls.push_back("DisableTexture " + std::to_string(s));
    }
    return calls;
}

std::vector<std::string> ShadowPass(unsigned subMeshes)
{
    // Stage 0 is set up once for the whole pass. Its texture is not removed here: the main pass
    // that follows does that.
    std::vector<std::string> calls = {"SetMatrix 0", "SetMatrix 2", "SetTexture 0", "SetTextureState 0 force=0",
                                      "SetTextureCombineState 0 force=0"};
    // Sub-mesh i of the test mesh has 3 * (i + 1) indices, so the draws read 3, 6 and so on, and a
    // wrong order or a skipped sub-mesh is visible.
    for (unsigned i = 0; i < subMeshes; ++i)
        calls.push_back("DrawIndexedPrimitive 4 " + std::to_string(3 * (i + 1)));
    // Both matrices are sent again after the shadow, because the main pass needs the ones that
    // were in place before it.
    calls.push_back("SetMatrix 0");
    calls.push_back("SetMatrix 2");
    return calls;
}

// Flattens the parts in order. An empty part adds nothing, which lets a test pass an empty list
// where no draw is expected.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(MeshRenderTest, AMeshNodeIsAFrameQuadRenderAndMeshNodeDrawnByRenderMesh)
{
    EXPECT_EQ(m_pNode->GetType(), SCENE_NODE_FRAME | SCENE_NODE_QUAD | SCENE_NODE_RENDER | SCENE_NODE_MESH);
    EXPECT_EQ(m_pNode->GetRenderFunc(), &RenderMesh);
    ASSERT_NE(m_pNode->GetBlackTexture(), nullptr);
    EXPECT_STREQ(m_pNode->GetBlackTexture()->GetFilename(), "Resources/Graphics/Textures/Black.bmp");
    // The node holds the only reference to its black texture.
    EXPECT_EQ(m_pNode->GetBlackTexture()->GetReferences(), 1u);
}

TEST_F(MeshRenderTest, NoShadowDrawsEachSubMeshWithItsAppearanceStates)
{
    BuildMesh(2);
    // Sub-mesh 1, stage 2: this is why only the second expected draw below has a texture, and has
    // it on stage 2.
    m_Appearance.SetSubMeshTexture(1, 2, m_pNode->GetBlackTexture()->GetTexture());
    m_pNode->SetMeshAppearance(&m_Appearance);
    m_pNode->SetLocalPosition(tVector3{1, 0, 0});
    // An enabled light 1 unit from the node, so the missing shadow pass comes from the render
    // function and not from a lack of light.
    AddLight(0, tVector3{1, 1, 0});
    m_pNode->SetRenderFunc(&RenderMeshNoShadow);
    m_pPainter->ClearCalls();

    m_pNode->Render();
    EXPECT_EQ(Calls(), Join({{"SetMatrix 2"}, DressedDraw(3, {}), DressedDraw(6, {2})}));
    // Element 12 is the x part of the translation, here the node's position.
    EXPECT_EQ(m_pPainter->GetMatrix(2)[12], 1.0f);
}

TEST_F(MeshRenderTest, RenderMeshCastsAShadowTowardsTheNearestLightFirst)
{
    BuildMesh(1);
    m_pNode->SetMeshAppearance(&m_Appearance);
    // Light 1 is 8 units away and light 2 is 20. The fade is 1 - distance / 16, so the nearer one
    // gives the alpha of 0.5 expected below.
    AddLight(1, tVector3{0, 8, 0});
    AddLight(2, tVector3{0, 20, 0});
    tMatrix4x4 view;
    m_pPainter->SetMatrix(0, MatrixTranslate(view, 0, 0, -5));
    m_pPainter->ClearCalls();

    RenderMesh(m_pNode);
    EXPECT_EQ(Calls(), Join({{"SetMatrix 2"}, ShadowPass(1), DressedDraw(3, {})}));
    ASSERT_FALSE(m_pPainter->m_Combines.empty());
    // The shadow pass comes before the main pass, so the first recorded combine state is the
    // shadow's.
    const CTextureCombineState& shadow = m_pPainter->m_Combines.front();
    EXPECT_FLOAT_EQ(shadow.GetBlendColor().a, 0.5f);
    EXPECT_EQ(shadow.GetSrc1Alpha(), 2u);
    // The view matrix must be back to the one set above, with its z shift of -5.
    EXPECT_EQ(m_pPainter->GetMatrix(0)[14], -5.0f);
}

TEST_F(MeshRenderTest, ShadowFadeReachesZeroAtSixteenUnits)
{
    BuildMesh(1);
    // 1 - 16 / 16 = 0. The pass is still drawn at this distance, only with alpha 0, which is why a
    // combine state is recorded.
    AddLight(0, tVector3{0, 16, 0});
    RenderMesh(m_pNode);
    ASSERT_FALSE(m_pPainter->m_Combines.empty());
    EXPECT_FLOAT_EQ(m_pPainter->m_Combines.front().GetBlendColor().a, 0.0f);
}

TEST_F(MeshRenderTest, NoShadowForPlaneNamesFarOrDisabledLightsOrShadowsOff)
{
    BuildMesh(1);
    m_pNode->SetMeshAppearance(&m_Appearance);
    struct tCase {
        const char* name;
        tVector3 light;
        bool enabled;
        bool shadows;
    };
    // The first two rows are stopped by the node's name alone, as their light is close and
    // enabled. The other rows use a plain name with a light too far off, a disabled light, and
    // shadows switched off.
    const tCase cases[] = {
        {"BACKFACE", {0, 1, 0}, true, true},
        {"pplaneshape2", {0, 1, 0}, true, true},
        {"crate", {0, 31.63f, 0}, true, true},
        {"crate", {0, 1, 0}, false, true},
        {"crate", {0, 1, 0}, true, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_pNode->SetName(c.name);
        AddLight(0, c.light, c.enabled);
        // The switch is static and so shared by all mesh nodes; it is turned on again after the
        // loop for the tests that follow.
        CSceneMesh::SetShadows(c.shadows);
        m_pPainter->ClearCalls();
        RenderMesh(m_pNode);
        EXPECT_EQ(Calls(), Join({{"SetMatrix 2"}, DressedDraw(3, {})}));
    }
    CSceneMesh::SetShadows(true);
}

TEST_F(MeshRenderTest, NearestLightIsTheCloserEnabledOneAndTheLowerIndexOnATie)
{
    m_pNode->SetLocalPosition(tVector3{10, 0, 0});
    // Distances from the node at x = 10 are 5 for light 0, which is disabled, 6 for lights 1 and
    // 2, and 4 for light 3. Once light 3 moves 30 units away, lights 1 and 2 tie and the lower
    // index wins, while the disabled light 0 would be closer than both.
    AddLight(0, tVector3{10, 5, 0}, false);
    AddLight(1, tVector3{10, 0, 6});
    AddLight(2, tVector3{10, 6, 0});
    AddLight(3, tVector3{14, 0, 0});
    EXPECT_EQ(FindNearestLight(m_pPainter, m_pNode), 3);
    AddLight(3, tVector3{40, 0, 0});
    EXPECT_EQ(FindNearestLight(m_pPainter, m_pNode), 1);
}

TEST_F(MeshRenderTest, AShadowOnAMeshWithoutAppearanceGivesStageZeroBack)
{
    BuildMesh(1);
    // These are copies, not the painter's pointers, since rendering changes the painter's current
    // state and the comparison at the end needs the earlier values.
    CTextureState before = *m_pPainter->GetTextureState(0);
    before.SetFilter(0);
    m_pPainter->SetTextureState(0, before, false);
    const CTextureCombineState combineBefore = *m_pPainter->GetTextureCombineState(0);
    const CMaterialState material = *m_pPainter->GetMaterialState();
    AddLight(0, tVector3{0, 4, 0});
    m_pPainter->ClearCalls();

    RenderMesh(m_pNode);
    // Stage 0 is given back between the shadow and the main draw, so a mesh without an appearance
    // is drawn with the state it found and not with the black shadow texture. No material call is
    // expected, as there is no appearance to take one from.
    EXPECT_EQ(Calls(), Join({{"SetMatrix 2"}, ShadowPass(1),
                             {"SetTextureCombineState 0 force=0", "SetTextureState 0 force=0", "DisableTexture 0",
                              "DrawIndexedPrimitive 4 3"}}));
    EXPECT_EQ(*m_pPainter->GetTextureState(0), before);
    EXPECT_EQ(*m_pPainter->GetTextureCombineState(0), combineBefore);
    EXPECT_EQ(*m_pPainter->GetMaterialState(), material);
}

TEST_F(MeshRenderTest, UnlitFunctionsRestoreLightingAndDepthEvenWithoutSubMeshes)
{
    CLightingState lit;
    lit.SetEnabled(true);
    lit.SetAmbient(0.5f, 0.4f, 0.3f, 1.0f);
    m_pPainter->SetLightingState(lit, false);
    CDepthState depth;
    depth.SetDepthTest(true);
    m_pPainter->SetDepthState(depth, false);
    // With 0 sub-meshes nothing is drawn, yet the states are still changed and must still be put
    // back.
    for (unsigned subMeshes : {0u, 1u}) {
        SCOPED_TRACE(subMeshes);
        BuildMesh(subMeshes);
        m_pPainter->ClearCalls();
        RenderMeshNoLighting(m_pNode);
        const std::vector<std::string> bare =
            subMeshes ? std::vector<std::string>{"DrawIndexedPrimitive 4 3"} : std::vector<std::string>{};
        const std::vector<std::string> dressed = subMeshes ? DressedDraw(3, {}) : std::vector<std::string>{};
        EXPECT_EQ(Calls(), Join({{"SetMatrix 2", "SetLightingState force=0"}, bare, {"SetLightingState force=0"}}));
        EXPECT_EQ(*m_pPainter->GetLightingState(), lit);

        m_pNode->SetMeshAppearance(&m_Appearance);
        m_pPainter->ClearCalls();
        RenderMeshNoLightingNoDepthWrite(m_pNode);
        // The states are restored in reverse: depth is set first and put back last, around the
        // lighting.
        EXPECT_EQ(Calls(), Join({{"SetMatrix 2", "SetDepthState force=0", "SetLightingState force=0"}, dressed,
                                 {"SetLightingState force=0", "SetDepthState force=0"}}));
        EXPECT_EQ(*m_pPainter->GetLightingState(), lit);
        EXPECT_EQ(*m_pPainter->GetDepthState(), depth);
        // The next round has to start without an appearance again, as its first half expects bare
        // draws.
        m_pNode->SetMeshAppearance(nullptr);
    }
}

TEST(ShadowMatrix, ProjectsAPointOntoThePlaneFromTheLight)
{
    tMatrix4x4 shadow;
    tVector4 light;
    tVector4 plane;
    // The light is at height 10 and the plane is y = 0.
    CSceneRenderNode::CreateShadowMatrix(shadow, Vect4Set(light, 0, 10, 0, 1), Vect4Set(plane, 0, 1, 0, 0));
    const float p[4] = {3, 5, 2, 1};
    float out[4] = {};
    // The point is a row vector multiplied from the left, so the matrix is read as element 4 * row
    // + column.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r)
            out[c] += p[r] * shadow[4 * r + c];
    }
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    // The point is at height 5, halfway to the light, so its offset from the light's axis doubles
    // by the time the ray reaches the floor: 3 becomes 6 and 2 becomes 4. Dividing by the fourth
    // component is needed because this is a perspective projection.
    EXPECT_FLOAT_EQ(out[0] / out[3], 6.0f);
    EXPECT_FLOAT_EQ(out[2] / out[3], 4.0f);
}

// Runs without the fixture, so no painter exists. The node then has no black texture, and each
// function must return without using either.
TEST(RenderFunctions, DoNothingWithoutARenderer)
{
    CSceneMesh* node = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
    EXPECT_EQ(node->GetBlackTexture(), nullptr);
    for (tRenderFunc render : {&RenderMesh, &RenderMeshNoShadow, &RenderMeshNoLighting, &RenderMeshNoLightingNoDepthWrite})
        render(node);
    CMemManager::GetInstance()->DeleteObject(node);
    // No fixture tears down here, so the test ends the singletons itself.
    CResourceManager::KillInstance();
    CRendererFactory::KillInstance();
}

TEST_F(MeshRenderTest, ANodeWithoutFunctionOrThatIsNoMeshDrawsNothing)
{
    CSceneRenderNode* plain = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(plain, 1);
    m_pPainter->ClearCalls();
    // No function is set yet, so Render has nothing to call.
    plain->Render();
    // RenderMesh now receives a node that is not a mesh. It has to notice this before sending
    // anything, since even a matrix call would break the check for an empty record.
    plain->SetRenderFunc(&RenderMesh);
    plain->Render();
    EXPECT_TRUE(m_pPainter->GetCalls().empty());
    CMemManager::GetInstance()->DeleteObject(plain);
}

}  // namespace
