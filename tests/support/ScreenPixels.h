#pragma once
// A fixture for pixel tests of the 2D screens: the real renderer plug-in with a
// 320 × 240 window, the screens' view (0 to 100 across and up, no depth test, cleared
// to black) and the frame read back with PYX::ReadFramePixels (RGBA rows, bottom first),
// looked at in per cent or written as a TGA picture.

#include "CResourceManager.h"
#include "CTGAImage.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "RenderStates.h"
#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct tPixel {
    int r, g, b;
};

// The frame as the blue, green, red triples a TGA picture holds.
inline std::vector<unsigned char> FrameToBGR(const std::vector<uint8_t>& rgba)
{
    std::vector<unsigned char> bgr;
    for (size_t i = 0; i < rgba.size(); i += 4)
        bgr.insert(bgr.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
    return bgr;
}

class ScreenPixels : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(kWidth, kHeight);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        SetScreenView(m_pRenderer);
        m_pRenderer->SetClearColor(0);
        m_pRenderer->ClearAllBuffers();
    }
    // A fixture that holds widgets releases them first.
    void TearDown() override
    {
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    void Grab() { ASSERT_TRUE(PYX::ReadFramePixels(0, 0, kWidth, kHeight, m_Frame)); }
    // x, y in per cent of the view, y upward.
    tPixel At(float x, float y) const
    {
        const int px = static_cast<int>(x * kWidth / 100), py = static_cast<int>(y * kHeight / 100);
        const size_t i = (static_cast<size_t>(py) * kWidth + px) * 4;
        return tPixel{m_Frame[i], m_Frame[i + 1], m_Frame[i + 2]};
    }
    bool SaveFrameAsTGA(const std::string& path) const
    {
        std::vector<unsigned char> bgr = FrameToBGR(m_Frame);
        CTGAImage image;
        image.SetWidth(kWidth);
        image.SetHeight(kHeight);
        image.SetFormat(IMAGE_FORMAT_BGR);
        image.SetData(bgr.data());
        return image.Save(path.c_str());
    }

    IPainter* m_pRenderer = nullptr;
    std::vector<uint8_t> m_Frame;
};
