// Writes the pictures of the intro, the main menu and the help pages: flat colours,
// simple frames and short English captions rasterised from the DejaVu TrueType fonts
// (Debian's fonts-dejavu-core), as uncompressed TGA and DDS files written byte by byte
// without any of the game's own code. The output is committed; running this again
// reproduces it exactly.
//
// Both formats store the bottom row first: the TGA header says so, and the renderer
// takes a DDS file's first row as the bottom of the texture.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Channels are ints so that halving and mixing need no casts. The file writers narrow them to
// bytes without clamping, so values must lie in 0 to 255 by then.
struct tRGBA {
    int r, g, b, a;
};

// A picture in memory, stored row by row from the top, so pixel (x, y) sits at y * width + x. The
// drawing code works top-down, and the file writers turn the rows over.
class CImage {
public:
    CImage(int w, int h, const tRGBA& fill) : m_nW(w), m_nH(h), m_Pixels(static_cast<size_t>(w * h), fill) {}
    int W() const { return m_nW; }
    int H() const { return m_nH; }
    // Neither form of At checks its range, so callers clip first, as Rect does with its loop
    // limits and CWriter::Write does through Inside.
    tRGBA& At(int x, int y) { return m_Pixels[static_cast<size_t>(y * m_nW + x)]; }
    const tRGBA& At(int x, int y) const { return m_Pixels[static_cast<size_t>(y * m_nW + x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_nW && y < m_nH; }

private:
    int m_nW, m_nH;
    std::vector<tRGBA> m_Pixels;
};

typedef std::vector<unsigned char> tBytes;

// Low byte first, whatever the byte order of the host. Bits above the lowest 16 are dropped, so a
// picture side must stay below 65536.
void PutU16(tBytes& out, int v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void PutU32(tBytes& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

// Type 2 (true colour), 24 or 32 bits, origin at the lower left.
tBytes TgaFile(const CImage& image, bool alpha)
{
    // The first twelve bytes of the 18-byte header. The only one set is the image type, 2; the
    // zeros mean no ID field, no colour map and an origin of 0, 0. The sizes must start at byte
    // 12, so the list cannot grow or shrink.
    tBytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16(out, image.W());
    PutU16(out, image.H());
    out.push_back(alpha ? 32 : 24);
    // The low four bits give the number of alpha bits per pixel. Leaving bit 5 clear declares the
    // bottom row first, which must agree with the row loop below.
    out.push_back(alpha ? 8 : 0);
    for (int y = image.H() - 1; y >= 0; --y)
        for (int x = 0; x < image.W(); ++x) {
            const tRGBA& c = image.At(x, y);
            out.insert(out.end(), {static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.r)});
            if (alpha)
                out.push_back(static_cast<unsigned char>(c.a));
        }
    return out;
}

// Uncompressed 32-bit BGRA.
tBytes DdsFile(const CImage& image)
{
    // The header is 128 bytes: the four-byte magic and 31 fields of four bytes. A reader finds the
    // fields by position, so the zero fields have to be written too.
    tBytes out;
    PutU32(out, 0x20534444);                      // "DDS "
    PutU32(out, 124);                             // header size
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    PutU32(out, static_cast<uint32_t>(image.H()));
    PutU32(out, static_cast<uint32_t>(image.W()));
    PutU32(out, static_cast<uint32_t>(image.W() * 4));
    PutU32(out, 0);  // depth
    PutU32(out, 0);  // mip levels
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, 32);          // pixel format size
    PutU32(out, 0x1 | 0x40);  // alpha, RGB
    PutU32(out, 0);           // no FourCC
    PutU32(out, 32);
    // Masks for red, green, blue and alpha within a little-endian 32-bit pixel. Blue has the
    // lowest byte, which is why the loop below writes b, g, r, a.
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);
    PutU32(out, 0x1000);  // texture
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    // Only the rows are reversed; columns keep their left-to-right order.
    for (int y = image.H() - 1; y >= 0; --y)
        for (int x = 0; x < image.W(); ++x) {
            const tRGBA& c = image.At(x, y);
            out.insert(out.end(), {static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.a)});
        }
    return out;
}

// Replaces an existing file but creates no folders, so the target folder must exist. Returns false
// if opening, writing or closing fails.
bool WriteFile(const std::string& path, const tBytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "gen_menu_art: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

int Mix(int a, int b, int weight)  // weight 0 (a) to 255 (b)
{
    // Adding 127 rounds to the nearest value instead of down. Mixing 20 with 230 at weight 128
    // gives (2540 + 29440 + 127) / 255 = 125.
    return (a * (255 - weight) + b * weight + 127) / 255;
}

// Lays a glyph's colour over a pixel, with coverage from 0 to 255. The colour channels are mixed
// by coverage alone; c.a matters only for the alpha.
void Blend(tRGBA& p, const tRGBA& c, int coverage)
{
    p.r = Mix(p.r, c.r, coverage);
    p.g = Mix(p.g, c.g, coverage);
    p.b = Mix(p.b, c.b, coverage);
    // Taking the larger alpha keeps a soft glyph edge from making its background more transparent.
    // On the logo's panel of alpha 200, coverage 100 leaves 200 and full coverage gives 255.
    p.a = std::max(p.a, coverage * c.a / 255);
}

// Fills from x0, y0 up to but not including x1, y1, replacing pixels without blending, alpha
// included. Parts outside the image are cut off, and an empty range draws nothing.
void Rect(CImage& image, int x0, int y0, int x1, int y1, const tRGBA& c)
{
    for (int y = std::max(0, y0); y < std::min(image.H(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.W(), x1); ++x)
            image.At(x, y) = c;
}

// Measures and draws single lines of text with a face it borrows, which must outlive it. Though
// its methods are const, they change the face's current size, so each sets the size it needs
// before loading glyphs.
class CWriter {
public:
    explicit CWriter(FT_Face face) : m_Face(face) {}

    int Width(const std::string& text, int pixels) const
    {
        FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixels));
        int width = 0;
        // Each byte is taken as one character code, so captions should stay in ASCII. The unsigned
        // type keeps codes above 127 from turning negative.
        for (unsigned char c : text)
            if (FT_Load_Char(m_Face, c, FT_LOAD_DEFAULT) == 0)
                width += static_cast<int>(m_Face->glyph->advance.x / 64);
        return width;
    }

    // The largest size up to pixels at which the text is at most width wide.
    int Fit(const std::string& text, int pixels, int width) const
    {
        // Measures again at each size, because hinting and whole-pixel advances keep the width
        // from scaling evenly. The search stops at size 1 even if the text is still too wide.
        while (pixels > 1 && Width(text, pixels) > width)
            --pixels;
        return pixels;
    }

    // Baseline at y (rows from the top); centred on cx.
    void Write(CImage& image, const std::string& text, int cx, int y, int pixels, const tRGBA& colour) const
    {
        int pen = cx - Width(text, pixels) / 2;
        FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixels));
        for (unsigned char c : text) {
            if (FT_Load_Char(m_Face, c, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = m_Face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    const int x = pen + slot->bitmap_left + static_cast<int>(col);
                    // bitmap_top counts upwards from the baseline while rows count downwards,
                    // hence the subtraction.
                    const int py = y - slot->bitmap_top + static_cast<int>(row);
                    if (image.Inside(x, py))
                        Blend(image.At(x, py), colour, bitmap.buffer[row * bitmap.pitch + col]);
                }
            pen += static_cast<int>(slot->advance.x / 64);
        }
    }

private:
    FT_Face m_Face;
};

const tRGBA kGold = {230, 190, 90, 255};
const tRGBA kParchment = {235, 225, 200, 255};

// Draws a bordered card with a gold title just above the middle and an optional smaller line below
// it. The title must not be null; a null line is left out.
CImage Card(const CWriter& text, int w, int h, const tRGBA& back, const char* title, const char* line)
{
    CImage image(w, h, back);
    // Half the background's brightness: {20, 30, 70} gives {10, 15, 35}.
    const tRGBA border = {back.r / 2, back.g / 2, back.b / 2, 255};
    Rect(image, 0, 0, w, 4, border);
    Rect(image, 0, h - 4, w, h, border);
    Rect(image, 0, 0, 4, h, border);
    Rect(image, w - 4, 0, w, h, border);
    // Inside the border with a margin, so that no text runs off the card.
    const int room = w - 16;
    // On a 256 x 256 card the title starts from size 36 and the line from 21, and each shrinks
    // until it fits 240 pixels.
    text.Write(image, title, w / 2, h / 2 - 4, text.Fit(title, h / 7, room), kGold);
    if (line != nullptr)
        text.Write(image, line, w / 2, h / 2 + h / 6, text.Fit(line, h / 12, room), kParchment);
    return image;
}

CImage Logo(const CWriter& text)
{
    CImage image(256, 64, {0, 0, 0, 0});
    Rect(image, 8, 10, 248, 54, {90, 20, 20, 200});
    Rect(image, 8, 10, 248, 12, {230, 190, 90, 255});
    Rect(image, 8, 52, 248, 54, {230, 190, 90, 255});
    // The size is fixed here, not fitted, so a longer word would need a smaller size or a wider
    // image.
    text.Write(image, "MURKHAVEN", 128, 44, 30, kGold);
    return image;
}

CImage Overlay()
{
    // A dark frame round a transparent window through which the story shows.
    CImage image(128, 128, {20, 12, 8, 255});
    Rect(image, 12, 16, 116, 112, {0, 0, 0, 0});
    Rect(image, 10, 14, 118, 16, {230, 190, 90, 255});
    Rect(image, 10, 112, 118, 114, {230, 190, 90, 255});
    return image;
}

CImage Background()
{
    CImage image(128, 128, {0, 0, 0, 255});
    // The colour depends on y alone and brightens downwards, from {60, 45, 30} in the top row to
    // {91, 70, 45} in the bottom one.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.At(x, y) = {60 + y / 4, 45 + y / 5, 30 + y / 8, 255};
    return image;
}

CImage Shield()
{
    CImage image(32, 32, {0, 0, 0, 0});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Doubled coordinates put the centre between pixels 15 and 16 without fractions, so
            // the radii 30 and 22 mean 15 and 11 pixels. In row 15, x = 0 gives 962 and stays
            // clear, x = 1 gives 842 and is rim, x = 5 gives 442 and is gold.
            const int dx = 2 * x - 31, dy = 2 * y - 31;
            const int d2 = dx * dx + dy * dy;
            if (d2 < 30 * 30)
                image.At(x, y) = d2 < 22 * 22 ? tRGBA{230, 190, 90, 255} : tRGBA{120, 80, 30, 255};
        }
    return image;
}

CImage Slider()
{
    CImage image(128, 16, {0, 0, 0, 0});
    Rect(image, 0, 4, 128, 12, {110, 80, 40, 255});
    Rect(image, 2, 6, 126, 10, {60, 40, 20, 255});
    return image;
}

CImage Velvet()
{
    CImage image(128, 128, {0, 0, 0, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Bands eight pixels wide that shift left by one pixel every two rows. The 128-pixel
            // side holds whole periods in both directions, so the picture tiles without a seam.
            const int fold = ((x + y / 2) % 16) < 8 ? 12 : 0;
            image.At(x, y) = {70 + fold, 8, 16 + fold / 2, 255};
        }
    return image;
}

// One captioned card: the file name within the output folder and the two texts handed to Card.
struct tHelp {
    const char* file;
    const char* title;
    const char* line;
};

const tHelp kHelp[] = {
    {"HowToScreen.dds", "How to Play", "Move, fight and find the exit"},
    {"GameGoal.dds", "The Goal", "Reach the exit of every level"},
    {"HUDHelp.dds", "The HUD", "Health, momentum and skills"},
    {"HelpDeath.dds", "Death", "You come back while lives last"},
    {"HelpPotions.dds", "Potions", "Health and momentum refills"},
    {"ObjectiveHelp.dds", "Objectives", "Extra experience per level"},
    {"ElementsHelp.dds", "Elements", "Fire, ice, dark and light"},
    {"ShopHelp.dds", "The Shop", "Spend experience between levels"},
    {"ShopHelpStat.dds", "Statistics", "How the last level went"},
    {"ShopHelpEquip.dds", "Equipment", "Wear items, sell the rest"},
    {"ShopHelpExp.dds", "Experience", "Level up your character"},
    {"ShopHelpBuy.dds", "Supplies", "Buy potions and lives"},
    {"ShopHelpSkills.dds", "Skills", "Choose four skills"},
};

// The lobby's backdrop (a door in a stone wall) and the pictures it shows while a
// level loads.
CImage Door()
{
    CImage image(256, 256, {48, 44, 40, 255});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int row = y / 16;
            // Bricks are 32 by 16 pixels, and odd rows move by half a brick. Upright joints fall
            // at x = 0, 32 and so on in row 0, but at x = 16, 48 and so on in row 1.
            const bool joint = y % 16 == 0 || (x + (row % 2) * 16) % 32 == 0;
            if (joint)
                image.At(x, y) = {30, 27, 25, 255};
        }
    Rect(image, 80, 56, 176, 256, {60, 36, 18, 255});
    // Plank gaps at x = 88, 110, 132 and 154, drawn after the door so that they show on top of it.
    for (int x = 88; x < 176; x += 22)
        Rect(image, x, 64, x + 2, 256, {40, 24, 12, 255});
    Rect(image, 156, 150, 164, 158, {200, 160, 60, 255});
    return image;
}

const tHelp kLoading[] = {
    {"HowToLoad.dds", "Loading", "Move, fight and find the exit"},
    {"Loading1.dds", "Loading", "The dungeon wakes"},
    {"GameGoalLoad.dds", "Loading", "Reach the exit of every level"},
    {"Loading2.dds", "Loading", "Torches are lit"},
    {"HUDLoad.dds", "Loading", "Watch health and momentum"},
    {"Loading3.dds", "Loading", "Doors are barred"},
    {"ShopLoad.dds", "Loading", "Spend experience in the shop"},
    {"Loading4.dds", "Loading", "Creatures gather"},
    {"Loading5.dds", "Loading", "The way down opens"},
};

}  // namespace

// Returns 2 for a missing argument, 1 if the font cannot be opened or a file cannot be written,
// and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_menu_art <Textures folder> [TrueType folder]\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string fonts = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The order matters: the face can be opened only once the library has started, and || stops at
    // the first failure.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, (fonts + "/DejaVuSerif.ttf").c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "gen_menu_art: cannot open %s/DejaVuSerif.ttf\n", fonts.c_str());
        return 1;
    }
    const CWriter text(face);
    bool ok = true;
    // &= does not short-circuit, so one failed write still lets the remaining files be written
    // while the exit code reports it.
    ok &= WriteFile(out + "/Studio.tga", TgaFile(Card(text, 256, 128, {20, 30, 70, 255}, "Murkhaven Studio", "presents"), false));
    ok &= WriteFile(out + "/Team.dds", DdsFile(Card(text, 256, 128, {70, 20, 20, 255}, "The Murkhaven Team", "a dungeon for four")));
    ok &= WriteFile(out + "/IntroBG.tga", TgaFile(Background(), false));
    ok &= WriteFile(out + "/IntroOver.tga", TgaFile(Overlay(), true));
    ok &= WriteFile(out + "/MenuLogo.dds", DdsFile(Logo(text)));
    ok &= WriteFile(out + "/MenuShield.tga", TgaFile(Shield(), true));
    ok &= WriteFile(out + "/MenuSlider.tga", TgaFile(Slider(), true));
    ok &= WriteFile(out + "/velvetLRG.dds", DdsFile(Velvet()));
    ok &= WriteFile(out + "/velvet.dds", DdsFile(Velvet()));
    for (const tHelp& help : kHelp)
        ok &= WriteFile(out + "/" + help.file, DdsFile(Card(text, 256, 256, {40, 30, 50, 255}, help.title, help.line)));
    ok &= WriteFile(out + "/BGDoor4x3.dds", DdsFile(Door()));
    for (const tHelp& loading : kLoading)
        ok &= WriteFile(out + "/" + loading.file, DdsFile(Card(text, 256, 256, {25, 35, 30, 255}, loading.title, loading.line)));
    // The face belongs to the library, so it has to go first. The writer holds the same face and
    // must not be used after this.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
