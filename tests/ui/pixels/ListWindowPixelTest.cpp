// List windows drawn by the OpenGL back end under Xvfb and read back as pixels: the
// half-transparent highlight over the window background, and a shop-like page of item
// descriptions against a golden image.

#include "CAccessory.h"
#include "CArmor.h"
#include "CHelmet.h"
#include "CResourceManager.h"
#include "CTGAImage.h"
#include "CUIListWindow.h"
#include "CWeapon.h"
#include "IPainter.h"
#include "ItemDescriptions.h"
#include "core/MemManager.h"

#include "ScreenPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ListWindowPixels : public ScreenPixels {
protected:
    void TearDown() override
    {
        m_Window.Release();
        ScreenPixels::TearDown();
    }
    void Draw()
    {
        tMatrix4x4 m;
        m[0] = m[5] = m[10] = m[15] = 1.0f;
        m_Window.Render(m);
        Grab();
    }

    CUIListWindow m_Window;
};

CUIGroup* Entry(float height)
{
    CUIGroup* group = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(group, 1);
    group->SetRect({2.8f, 0, 0}, {42.8f, height, 0});
    return group;
}

TEST_F(ListWindowPixels, TheWindowBackgroundShowsThroughAHalfTransparentHighlight)
{
    ASSERT_TRUE(m_Window.Init({10, 10, 0}, {60, 90, 0}, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Arial.dds",
                              1));
    for (int i = 0; i < 3; ++i)
        m_Window.AddItem(Entry(10), 0);
    m_Window.SetHighlightColor(0, 1, 0, 0, 0.5f);
    Draw();
    // The first entry spans 73.5 down to 63.5 in the window, x 12.8 to 52.8; its bar
    // ends 4 units short of the entry's right edge.
    const tPixel background = At(30, 40);
    const tPixel bar = At(30, 10 + 68.5f);
    const tPixel besideBar = At(10 + 42.8f - 2, 10 + 68.5f);
    EXPECT_NEAR(background.r, 38, 3);
    EXPECT_NEAR(background.g, 42, 3);
    EXPECT_NEAR(background.b, 58, 3);
    EXPECT_NEAR(bar.r, (255 + background.r) / 2, 4);
    EXPECT_NEAR(bar.g, background.g / 2, 4);
    EXPECT_NEAR(bar.b, background.b / 2, 4);
    EXPECT_NEAR(besideBar.r, background.r, 3);
    EXPECT_NEAR(besideBar.b, background.b, 3);
}

// A page of the shop's equipment list, compared with the committed picture (made once
// from the generator's textures and written beside the test programs when missing).
TEST_F(ListWindowPixels, AShopPageOfDescriptionsMatchesItsGoldenImage)
{
    ASSERT_TRUE(m_Window.Init({0, 47, 0}, {25, 96.4f, 0}, "windowBG.tga", "window.tga", "SelectedImage.bmp",
                              "Arial.dds", 1));
    const IResource* font = m_Window.GetFont();
    CWeapon weapon;
    weapon.SetProperties(2, "Fire Sword of Stunning", 4, 9, 1.5f);
    weapon.SetPrefix(45, false);
    weapon.SetPrefixStrength(15);
    weapon.SetSuffix(54, false);
    CArmor armor;
    armor.SetProperties(15, "Chain Mail", 12);
    armor.SetSuffix(63, false);
    armor.SetSuffixStrength(5);
    CHelmet helmet;
    helmet.SetProperties(26, "Iron Cap");
    CUIGroup* entries[3] = {};
    BuildWeaponDescription(&entries[0], &weapon, 1.6f, 23.9f, 0, 4.6f, font);
    BuildArmorDescription(&entries[1], &armor, 1.6f, 23.9f, 0, 4.6f, font);
    BuildHelmetDescription(&entries[2], &helmet, 1.6f, 23.9f, 0, 4.6f, font);
    for (CUIGroup* entry : entries)
        ASSERT_TRUE(m_Window.AddItem(entry, 0));
    m_Window.SetHighlightColor(0, 1, 0, 0, 0.5f);
    m_Window.SelectNext();
    Draw();

    CTGAImage golden;
    const std::string goldenPath = std::string(MURKHAVEN_FIXTURES) + "/ui/ShopPage.tga";
    if (!golden.Create(goldenPath.c_str())) {
        const std::string written = std::string(MURKHAVEN_BIN_DIR) + "/ShopPage.tga";
        ASSERT_TRUE(SaveFrameAsTGA(written));
        FAIL() << "no golden image " << goldenPath << "; this frame was written to " << written;
    }
    ASSERT_EQ(golden.GetWidth(), static_cast<unsigned>(kWidth));
    ASSERT_EQ(golden.GetHeight(), static_cast<unsigned>(kHeight));
    const std::vector<unsigned char> bgr = FrameToBGR(m_Frame);
    const unsigned char* expected = golden.GetData();
    // Software rasterisers may differ by a unit here and there; a moved or missing
    // glyph, bar or frame changes hundreds of pixels.
    unsigned different = 0;
    for (size_t i = 0; i < bgr.size(); i += 3) {
        const int d = std::max({std::abs(expected[i] - bgr[i]), std::abs(expected[i + 1] - bgr[i + 1]),
                                std::abs(expected[i + 2] - bgr[i + 2])});
        different += d > 24;
    }
    EXPECT_LT(different, 40u);
}

}  // namespace
