// The sample creature put together from its model configuration and driven by the
// controller, drawn under Xvfb with Mesa's software renderer: two times of its walk
// must put different pixels on the screen. The test also leaves a strip of walk
// frames as a PNG in the build folder for a person to look at.

#include "CModelAnimationController.h"
#include "CModelAnimationSetResource.h"
#include "CModelAppearanceResource.h"
#include "CModelConfigurationResource.h"
#include "CModelInstance.h"
#include "CModelResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "DynamicLibrary.h"
#include "GameWindow.h"
#include "IModel.h"
#include "IPainter.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int kSize = 96;
const int kStripFrames = 8;

class WalkPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(kSize, kSize);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
    }

    void TearDown() override
    {
        m_Controller.Destroy();
        if (m_pInstance) {
            m_pInstance->Destroy();
            CMemManager::GetInstance()->DeleteObject(m_pInstance);
        }
        for (IResource* resource : m_Resources)
            resource->Release();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    IResource* Load(const char* name, uint32_t type)
    {
        IResource* resource = CResourceManager::GetInstance()->LoadResource(name, type);
        m_Resources.push_back(resource);
        return resource;
    }

    // The creature as the game puts it together: its configuration names the model,
    // the appearance and the animation sets.
    void Assemble(const char* configurationName)
    {
        const CModelConfiguration* configuration =
            static_cast<CModelConfigurationResource*>(Load(configurationName, RESOURCE_MODEL_CONFIGURATION))
                ->GetModelConfiguration();
        ASSERT_NE(configuration->GetModelFilename(), nullptr);
        const IModel* model =
            static_cast<CModelResource*>(Load(configuration->GetModelFilename(), RESOURCE_MODEL))->GetModel();
        const IModelAppearance* appearance = static_cast<CModelAppearanceResource*>(
            Load(configuration->GetAppearanceFilename(), RESOURCE_MODEL_APPEARANCE))->GetModelAppearance();
        ASSERT_NE(model, nullptr);
        m_pInstance = model->CreateInstance(nullptr, appearance, 0, false);
        ASSERT_NE(m_pInstance, nullptr);
        ASSERT_TRUE(m_Controller.Create(m_pInstance, 2));
        for (unsigned i = 0; i < configuration->GetNumberAnimationSets(); ++i)
            m_Controller.LoadAnimationSet(static_cast<CModelAnimationSetResource*>(
                Load(configuration->GetAnimationSetFilename(i), RESOURCE_MODEL_ANIMATION_SET))->GetModelAnimationSet());
    }

    // Seen from +x: screen right is +z, up is +y; orthographic.
    void SetCamera()
    {
        tMatrix4x4 view, projection;
        view[8] = 1.0f;
        view[5] = 1.0f;
        view[2] = 1.0f;
        view[14] = -5.0f;
        view[15] = 1.0f;
        projection[0] = 1.0f;
        projection[5] = 1.0f / 0.6f;
        projection[13] = -0.4f / 0.6f;
        projection[10] = -0.2f;
        projection[14] = -1.0f;
        projection[15] = 1.0f;
        m_pRenderer->SetMatrix(MATRIX_VIEW, view);
        m_pRenderer->SetMatrix(MATRIX_PROJECTION, projection);
        CLightingState unlit = *m_pRenderer->GetLightingState();
        unlit.SetEnabled(false);
        m_pRenderer->SetLightingState(unlit, false);
    }

    // The frame's pixels, bottom row first, over a blue background.
    std::vector<uint8_t> Draw()
    {
        m_pRenderer->SetClearColor(0x00FF0000);
        m_pRenderer->ClearAllBuffers();
        SetCamera();
        m_pInstance->Render();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(PYX::ReadFramePixels(0, 0, kSize, kSize, rgba));
        m_pRenderer->Present();
        return rgba;
    }

    static std::vector<bool> Covered(const std::vector<uint8_t>& rgba)
    {
        std::vector<bool> covered(rgba.size() / 4);
        for (size_t i = 0; i < covered.size(); ++i)
            covered[i] = !(rgba[4 * i] < 8 && rgba[4 * i + 1] < 8 && rgba[4 * i + 2] > 247);
        return covered;
    }

    static int Count(const std::vector<bool>& mask)
    {
        int n = 0;
        for (bool b : mask)
            n += b ? 1 : 0;
        return n;
    }

    static int Differ(const std::vector<bool>& a, const std::vector<bool>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    }

    // Frames side by side, top row first, as a PNG through ImageMagick; false when it
    // could not be written (the picture is a courtesy, not part of the check).
    static bool WriteStrip(const std::vector<std::vector<uint8_t>>& frames, const std::string& png)
    {
        const std::string ppm = png + ".ppm";
        std::ofstream out(ppm, std::ios::binary);
        const int width = kSize * static_cast<int>(frames.size());
        out << "P6\n" << width << " " << kSize << "\n255\n";
        for (int y = kSize - 1; y >= 0; --y)
            for (const std::vector<uint8_t>& frame : frames)
                for (int x = 0; x < kSize; ++x)
                    out.write(reinterpret_cast<const char*>(&frame[4 * (y * kSize + x)]), 3);
        out.close();
        const bool converted = std::system(("convert '" + ppm + "' '" + png + "' 2>/dev/null").c_str()) == 0;
        std::remove(ppm.c_str());
        return converted;
    }

    IPainter* m_pRenderer = nullptr;
    std::vector<IResource*> m_Resources;
    CModelInstance* m_pInstance = nullptr;
    CModelAnimationController m_Controller;
};

TEST_F(WalkPixels, TwoTimesOfTheWalkDrawDifferently)
{
    Assemble("Wolf.xml");
    ASSERT_TRUE(m_Controller.HasAnimation("Walk"));
    ASSERT_TRUE(m_Controller.Play("Walk", 1, 0.0f, 0.0f, 0));
    const float duration = m_Controller.GetChannel(0).m_pAnimation->GetDuration();

    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < kStripFrames; ++i) {
        m_Controller.Update(i == 0 ? 0.0f : duration / kStripFrames);
        frames.push_back(Draw());
    }
    const std::vector<bool> start = Covered(frames[0]);
    const std::vector<bool> quarter = Covered(frames[kStripFrames / 4]);
    EXPECT_GT(Count(start), 300);
    EXPECT_GT(Differ(start, quarter), 30);

    const std::string png = std::string(MURKHAVEN_BIN_DIR) + "/Wolf_Walk_strip.png";
    if (WriteStrip(frames, png))
        std::printf("Walk frames: %s\n", png.c_str());
}

}  // namespace
