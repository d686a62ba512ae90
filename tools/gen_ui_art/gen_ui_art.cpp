// Writes the pictures of the 2D widget kit (window backgrounds and frames, the page
// tabs, the highlight bar and the scroll bar's parts) byte by byte, without any of the
// game's own code: flat colours and frames, integer arithmetic only, so the output is
// the same on every machine. It is committed, and running this again must reproduce it.
//
// The window pictures are 64 x 128 (a 25 x 49.4 window on a 4:3 screen), the tab row
// is their top 9 rows, split into four tab slots of 16 columns (weapon, armour,
// helmet, accessory from the left). TGA files are 32-bit with alpha, bottom row first;
// the highlight is a 24-bit BMP.

#include "GenOutput.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct tRGBA {
    int r, g, b, a;
};

const tRGBA kClear = {0, 0, 0, 0};
const tRGBA kBody = {38, 42, 58, 255};
const tRGBA kBodyEdge = {26, 28, 40, 255};
const tRGBA kBronze = {168, 132, 64, 255};
const tRGBA kBronzeDark = {92, 70, 34, 255};
const tRGBA kButton = {70, 78, 104, 255};
const tRGBA kButtonLight = {200, 206, 224, 255};

const int kWindowWidth = 64, kWindowHeight = 128;
const int kTabRows = 9, kTabWidth = 16;

class CImage {
public:
    CImage(int width, int height, const tRGBA& fill)
        : m_nWidth(width), m_nHeight(height), m_Pixels(static_cast<size_t>(width * height), fill)
    {
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // y counts from the bottom row.
    tRGBA& At(int x, int y) { return m_Pixels[static_cast<size_t>(y * m_nWidth + x)]; }
    const tRGBA& At(int x, int y) const { return m_Pixels[static_cast<size_t>(y * m_nWidth + x)]; }

    void Fill(int x0, int y0, int x1, int y1, const tRGBA& colour)  // x1, y1 excluded
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                At(x, y) = colour;
    }
    // A border of the given thickness just inside the box.
    void Frame(int x0, int y0, int x1, int y1, int thickness, const tRGBA& colour)
    {
        Fill(x0, y0, x1, y0 + thickness, colour);
        Fill(x0, y1 - thickness, x1, y1, colour);
        Fill(x0, y0, x0 + thickness, y1, colour);
        Fill(x1 - thickness, y0, x1, y1, colour);
    }

private:
    int m_nWidth, m_nHeight;
    std::vector<tRGBA> m_Pixels;
};

// The opaque panel background with a darker edge.
CImage WindowBackground()
{
    CImage image(kWindowWidth, kWindowHeight, kBody);
    image.Frame(0, 0, kWindowWidth, kWindowHeight, 2, kBodyEdge);
    return image;
}

// The overlay: a bronze frame around a transparent centre.
CImage WindowFrame()
{
    CImage image(kWindowWidth, kWindowHeight, kClear);
    image.Frame(0, 0, kWindowWidth, kWindowHeight, 2, kBronze);
    image.Frame(2, 2, kWindowWidth - 2, kWindowHeight - 2, 1, kBronzeDark);
    return image;
}

// The background of a paged window: the body reaches into the tab row, so the current
// page's tab (which is not drawn) merges with the body.
CImage TabWindow()
{
    CImage image = WindowBackground();
    image.Fill(0, kWindowHeight - kTabRows - 1, kWindowWidth, kWindowHeight - kTabRows, kBodyEdge);
    return image;
}

// The tab of an other page: a darker framed slot with a mark in the family's colour.
CImage Tab(int slot, const tRGBA& mark)
{
    CImage image(kWindowWidth, kWindowHeight, kClear);
    const int x0 = slot * kTabWidth, x1 = x0 + kTabWidth, y0 = kWindowHeight - kTabRows;
    image.Fill(x0, y0, x1, kWindowHeight, kBodyEdge);
    image.Frame(x0, y0, x1, kWindowHeight, 1, kBronzeDark);
    image.Fill(x0 + 5, y0 + 3, x1 - 5, kWindowHeight - 3, mark);
    return image;
}

CImage SelectedImage()
{
    return CImage(32, 32, {255, 255, 255, 255});
}

// A framed button with a triangle pointing up or down.
CImage Arrow(bool up)
{
    CImage image(32, 32, kButton);
    image.Frame(0, 0, 32, 32, 2, kBronze);
    for (int row = 0; row < 12; ++row) {
        const int y = up ? 22 - row : 9 + row;
        image.Fill(16 - row, y, 16 + row, y + 1, kButtonLight);
    }
    return image;
}

CImage SliderBar()
{
    CImage image(32, 32, kButtonLight);
    image.Frame(0, 0, 32, 32, 3, kBronze);
    image.Fill(8, 15, 24, 17, kButton);
    return image;
}

// 32 bits with 8 alpha bits.
tBytes WriteTGA(const CImage& image)
{
    tBytes out;
    PutTGAHeader(out, image.Width(), image.Height(), 32, 8);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const tRGBA& c = image.At(x, y);
            out.insert(out.end(), {static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.a)});
        }
    return out;
}

tBytes WriteBMP(const CImage& image)
{
    tBytes out;
    PutBMPHeader(out, image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const tRGBA& c = image.At(x, y);
            out.insert(out.end(), {static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.r)});
        }
        out.resize(out.size() + static_cast<size_t>(BMPRowBytes(image.Width()) - image.Width() * 3), 0);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_ui_art <Resources folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/Graphics/Textures/";
    const struct {
        const char* file;
        CImage image;
    } tgas[] = {
        {"windowBG.tga", WindowBackground()},
        {"window.tga", WindowFrame()},
        {"tabWindow.tga", TabWindow()},
        {"tabWeapon.tga", Tab(0, {190, 70, 60, 255})},
        {"tabArmor.tga", Tab(1, {70, 110, 190, 255})},
        {"tabHelmet.tga", Tab(2, {80, 160, 90, 255})},
        {"tabAccessory.tga", Tab(3, {210, 180, 70, 255})},
        {"ArrowUp.tga", Arrow(true)},
        {"ArrowDown.tga", Arrow(false)},
        {"SliderBar.tga", SliderBar()},
    };
    bool ok = WriteFile("gen_ui_art", folder + "SelectedImage.bmp", WriteBMP(SelectedImage()));
    for (const auto& tga : tgas)
        ok = WriteFile("gen_ui_art", folder + tga.file, WriteTGA(tga.image)) && ok;
    return ok ? 0 : 1;
}
