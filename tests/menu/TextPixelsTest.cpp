// A string and a menu drawn by the OpenGL back end under Xvfb, read back as pixels.
// The frame is also written as a PNG beside the test programs ("text_and_menu.png")
// for a reader to look at.

#include "CBitmapFont.h"
#include "CFontResource.h"
#include "CMenu.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "DynamicLibrary.h"
#include "IPainter.h"

#include "ScreenPixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class TextPixels : public ScreenPixels {
protected:
    void TearDown() override
    {
        m_Menu.Destroy();
        ScreenPixels::TearDown();
    }

    // The largest red, green and blue over a box in per cent.
    tPixel Brightest(float x0, float y0, float x1, float y1) const
    {
        tPixel best{0, 0, 0};
        for (float y = y0; y < y1; y += 0.25f)
            for (float x = x0; x < x1; x += 0.25f) {
                const tPixel p = At(x, y);
                best = {std::max(best.r, p.r), std::max(best.g, p.g), std::max(best.b, p.b)};
            }
        return best;
    }
    void SavePicture()
    {
        const std::string base = std::string(MURKHAVEN_BIN_DIR) + "/text_and_menu";
        ASSERT_TRUE(SaveFrameAsTGA(base + ".tga"));
        EXPECT_EQ(std::system(("convert '" + base + ".tga' -flip '" + base + ".png' && rm '" + base + ".tga'").c_str()), 0);
    }

    CMenu m_Menu;
};

TEST_F(TextPixels, WritesUprightColouredGlyphsAndAMenuWithItsFocusInTheSelectedColour)
{
    const CBitmapFont* font =
        static_cast<const CFontResource*>(CResourceManager::GetInstance()->LoadResource("Arial.dds", RESOURCE_FONT))
            ->GetFont();
    ASSERT_NE(font->GetTexture(), nullptr);
    // One large "L" in yellow at (5, 60): a cell of 64 × 0.2 × 2 = 25.6 per cent.
    font->Begin(nullptr);
    EXPECT_EQ(font->WriteString("L", 5, 60, false, 2, 1.5f, 1, 1, 0, 1, 0), 1);
    font->WriteString("Murkhaven", 40, 85, false, 0.8f, 0.8f, 1, 1, 1, 1, 0);
    font->End();

    m_Menu.Create("Times New Roman.dds", false, false, true, 0.6f, 0.6f);
    m_Menu.AddElement(false, "New Game", 45, 50);
    m_Menu.AddElement(true, "Load Game", 45, 35);
    m_Menu.AddElement(false, "Quit", 45, 20);
    m_Menu.Draw();
    Grab();
    SavePicture();

    // The "L": its stem on the left of the glyph box, its foot at the bottom, and
    // nothing in the top right (a mirrored or upside-down grid fails this).
    const float k = 2 * 0.2f, left = 5 - 32 * k + font->GetWidth('L') * k * 0.5f;
    const float cell = 64 * k, top = 60 + 64 * 0.2f * 1.5f * 4.0f / 3.0f;
    const tPixel stem = Brightest(left + cell * 0.3f, 60 + (top - 60) * 0.45f, left + cell * 0.45f, 60 + (top - 60) * 0.6f);
    const tPixel foot = Brightest(left + cell * 0.5f, 60 + (top - 60) * 0.2f, left + cell * 0.7f, 60 + (top - 60) * 0.3f);
    const tPixel empty = Brightest(left + cell * 0.6f, 60 + (top - 60) * 0.55f, left + cell * 0.9f, 60 + (top - 60) * 0.85f);
    EXPECT_GT(stem.r, 200);
    EXPECT_GT(stem.g, 200);
    EXPECT_LT(stem.b, 30);  // yellow: the constant colour times the white glyph
    EXPECT_GT(foot.r, 200);
    EXPECT_LT(empty.r, 30);

    // The menu: the focused label red, the others blue, the space between dark.
    const tPixel focused = Brightest(45, 35, 75, 40);
    const tPixel other = Brightest(45, 50, 75, 55);
    EXPECT_GT(focused.r, 150);
    EXPECT_LT(focused.b, 60);
    EXPECT_GT(other.b, 150);
    EXPECT_LT(other.r, 60);
    const tPixel gap = Brightest(45, 44, 75, 49);
    EXPECT_LT(std::max(gap.r, gap.b), 30);
    EXPECT_GT(Brightest(40, 85, 90, 92).g, 200);  // the white title
}

}  // namespace
