// The two skinning paths under Xvfb with Mesa's software renderer: the GLSL programs
// and the processor must put the same posed wolf on the screen.

#include "CModelInstance.h"
#include "CModelResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSceneFrame.h"
#include "CSceneSkin.h"
#include "DynamicLibrary.h"
#include "FileSystem.h"
#include "GameWindow.h"
#include "IModel.h"
#include "IPainter.h"
#include "Matrix.h"
#include "WolfSkeleton.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Width and height of the window in pixels; each mask therefore has 4096 entries.
const int kSize = 64;

class SkinPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(kSize, kSize);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
    }

    void TearDown() override
    {
        // Taken down in reverse order of creation: the instance before its model, then the
        // resource manager, and the renderer last. The null checks cover a test that stopped
        // early.
        if (m_pInstance != nullptr)
            CMemManager::GetInstance()->DeleteObject(m_pInstance);
        if (m_pModel != nullptr)
            m_pModel->Release();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    // Seen from +x: screen right is +z, up is +y; orthographic.
    void SetCamera()
    {
        tMatrix4x4 view, projection;
        // Translation sits in elements 12 to 14, so these entries give x' = z, y' = y and z' = x -
        // 5. The origin lands five units in front of the camera.
        view[8] = 1.0f;
        view[5] = 1.0f;
        view[2] = 1.0f;
        view[14] = -5.0f;
        view[15] = 1.0f;
        projection[0] = 1.0f;
        // Maps y to (y - 0.4) / 0.6, so heights from -0.2 to 1.0 fill the screen. Sideways, z from
        // -1 to 1 is visible.
        projection[5] = 1.0f / 0.6f;
        projection[13] = -0.4f / 0.6f;
        // Depth becomes -0.2 * z' - 1. With z' = x - 5 that is -0.2 * x, so x from -5 to 5 stays
        // inside the clip range.
        projection[10] = -0.2f;
        projection[14] = -1.0f;
        projection[15] = 1.0f;
        m_pRenderer->SetMatrix(MATRIX_VIEW, view);
        m_pRenderer->SetMatrix(MATRIX_PROJECTION, projection);
        // Works on a copy of the current state, so settings other than the enabled flag are kept.
        CLightingState unlit = *m_pRenderer->GetLightingState();
        unlit.SetEnabled(false);
        m_pRenderer->SetLightingState(unlit, false);
    }

    // Which pixels the skin covers over a blue background.
    std::vector<bool> Draw(CSceneSkin* skin)
    {
        m_pRenderer->SetClearColor(0x00FF0000);
        m_pRenderer->ClearAllBuffers();
        SetCamera();
        skin->Render();
        std::vector<uint8_t> rgba;
        // Read before Present, because OpenGL leaves the back buffer undefined after a swap.
        // EXPECT is used since ASSERT cannot return from a function with a result.
        EXPECT_TRUE(PYX::ReadFramePixels(0, 0, kSize, kSize, rgba));
        std::vector<bool> covered(kSize * kSize);
        // The second condition stops the loop if fewer bytes arrived than expected; the remaining
        // pixels then count as uncovered.
        for (size_t i = 0; i < covered.size() && 4 * i + 2 < rgba.size(); ++i)
            covered[i] = !(rgba[4 * i] < 8 && rgba[4 * i + 1] < 8 && rgba[4 * i + 2] > 247);
        m_pRenderer->Present();
        return covered;
    }

    static int Count(const std::vector<bool>& mask)
    {
        int n = 0;
        for (bool b : mask)
            n += b ? 1 : 0;
        return n;
    }

    // Both masks must have the same length, which holds for any two results of Draw.
    static int Differ(const std::vector<bool>& a, const std::vector<bool>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    }

    // Replaces the joint's rotation by one about x and keeps its position. An earlier turn of the
    // same joint is discarded, not added to. The camera looks along x, so the bend shows in the
    // plane of the screen.
    void Turn(uint32_t joint, float angle)
    {
        CSceneFrame* frame = static_cast<CSceneFrame*>(m_pInstance->GetJoints()[joint]);
        tMatrix4x4 local = frame->GetLocal(), rotation;
        MatrixRotationX(rotation, angle);
        rotation[12] = local[12];
        rotation[13] = local[13];
        rotation[14] = local[14];
        frame->SetLocal(rotation);
    }

    IPainter* m_pRenderer = nullptr;
    // Holds the reference taken by LoadResource until TearDown releases it.
    CModelResource* m_pModel = nullptr;
    CModelInstance* m_pInstance = nullptr;
};

TEST_F(SkinPixels, GlslAndProcessorSkinningDrawTheSamePose)
{
    m_pModel = static_cast<CModelResource*>(CResourceManager::GetInstance()->LoadResource("Wolf.mdl.bin", RESOURCE_MODEL));
    ASSERT_NE(m_pModel->GetModel(), nullptr);
    m_pInstance = m_pModel->GetModel()->CreateInstance(nullptr, nullptr, 0, false);
    ASSERT_NE(m_pInstance, nullptr);
    CSceneSkin* skin = static_cast<CSceneSkin*>(m_pInstance->FindNode("WolfShape"));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetRenderFunc(), &RenderSkinHardware) << "the skinning programs did not load";

    // Has to be drawn before the first Turn, as the picture the pose is compared with.
    const std::vector<bool> rest = Draw(skin);
    Turn(WOLF_NECK, -0.7f);
    Turn(WOLF_TAIL, 0.9f);
    Turn(WOLF_FRONT_LEFT_LEG, 0.6f);
    Turn(WOLF_BACK_RIGHT_LEG, -0.6f);
    const std::vector<bool> glsl = Draw(skin);
    // Sets up the same skin again, this time for the processor. The joints belong to the instance,
    // so the pose survives the change.
    skin->Create(m_pInstance, true);
    ASSERT_EQ(skin->GetRenderFunc(), &RenderSkinSoftware);
    const std::vector<bool> processor = Draw(skin);

    // Out of 4096 pixels. Without this floor, two empty pictures would agree perfectly.
    EXPECT_GT(Count(glsl), 300);
    // The pose visibly bends the wolf...
    EXPECT_GT(Differ(rest, glsl), 40);
    // ...and both paths agree to a few edge pixels.
    EXPECT_LE(Differ(glsl, processor), Count(glsl) / 50);
}

}  // namespace

namespace {

TEST_F(SkinPixels, ASecondSkinSharesTheProgramsAndAMissingShadowProgramMeansTheProcessor)
{
    m_pModel = static_cast<CModelResource*>(CResourceManager::GetInstance()->LoadResource("Wolf.mdl.bin", RESOURCE_MODEL));
    m_pInstance = m_pModel->GetModel()->CreateInstance(nullptr, nullptr, 0, false);
    ASSERT_NE(m_pInstance, nullptr);
    // The programs refuse a parameter name given twice: the second skin adds none.
    CModelInstance* second = m_pModel->GetModel()->CreateInstance(nullptr, nullptr, 0, false);
    ASSERT_NE(second, nullptr);
    CSceneSkin* first = static_cast<CSceneSkin*>(m_pInstance->FindNode("WolfShape"));
    CSceneSkin* other = static_cast<CSceneSkin*>(second->FindNode("WolfShape"));
    EXPECT_EQ(first->GetRenderFunc(), &RenderSkinHardware);
    EXPECT_EQ(other->GetRenderFunc(), &RenderSkinHardware);
    EXPECT_EQ(first->GetSkinShader(), other->GetSkinShader());
    CMemManager::GetInstance()->DeleteObject(second);

    char pattern[] = "/tmp/murkhaven-shaders-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The trailing slash matters, because file names are appended to this directly.
    const std::string dir = std::string(pattern) + "/";
    std::vector<unsigned char> source;
    ASSERT_TRUE(PYX::ReadWholeFile("Resources/Graphics/Shaders/skin4m.cg", source));
    // Only skin4m.cg is copied, so the new shader folder lacks the other program the skin needs.
    FILE* file = std::fopen((dir + "skin4m.cg").c_str(), "wb");
    std::fwrite(source.data(), 1, source.size(), file);
    std::fclose(file);
    // The old instance goes first, and the new one is made only after the shader directory has
    // been redirected, so its skin is set up against the incomplete folder.
    CMemManager::GetInstance()->DeleteObject(m_pInstance);
    CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_SHADER, dir.c_str());
    m_pInstance = m_pModel->GetModel()->CreateInstance(nullptr, nullptr, 0, false);
    CSceneSkin* skin = static_cast<CSceneSkin*>(m_pInstance->FindNode("WolfShape"));
    EXPECT_EQ(skin->GetRenderFunc(), &RenderSkinSoftware);
    // The processor path needs a vertex buffer of its own to write the posed vertices to.
    EXPECT_NE(skin->GetSkinVertexBuffer(), nullptr);
    // rmdir removes only an empty directory, so the file has to go first.
    std::remove((dir + "skin4m.cg").c_str());
    rmdir(pattern);
}

}  // namespace
