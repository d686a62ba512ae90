// Renders the game's sample bitmap fonts from the DejaVu TrueType fonts (freely
// licensed, Debian's fonts-dejavu-core) into 16 × 16 glyph grids, and writes each grid
// as an uncompressed 32-bit DDS texture with its 512-byte metrics file beside it,
// byte by byte, without any of the game's own code. The output is committed; running
// this again reproduces it.
//
// Layout the font code expects: character code c sits in column c mod 16, row c div 16
// of the grid, centred in its cell; the metrics give each code's advance in texels of
// a 64-texel cell. The texture is stored turned by half a turn: the font reads its
// cells mirrored left to right (u = 1 - u) and the renderer takes a DDS file's first
// row as the bottom of the texture.

#include "GenOutput.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kCell = 32;             // texels of one cell in the texture
const int kGrid = 16 * kCell;     // texture side
const int kPixelSize = 24;        // em size of the glyphs in texels
const int kBaseline = 24;         // texels from a cell's top to the baseline
const double kMetricScale = 64.0 / kCell;

struct tFontJob {
    const char* output;  // texture file name; the metrics file ends in "dat"
    const char* source;  // TrueType file in the font folder
};

const tFontJob kJobs[] = {
    {"Arial.dds", "DejaVuSans.ttf"},
    {"Times New Roman.dds", "DejaVuSerif.ttf"},
    {"Bell MT.dds", "DejaVuSerifCondensed.ttf"},
};

// Codes with a printable Latin-1 glyph; the rest stay empty.
bool Printable(int code)
{
    return (code >= 32 && code < 127) || code >= 160;
}

// Draws the glyph of code into its cell of the coverage grid (row 0 at the top) and
// returns its advance in texels.
int DrawGlyph(FT_Face face, int code, std::vector<unsigned char>& coverage)
{
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
        return 0;
    const FT_GlyphSlot slot = face->glyph;
    const int advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
    const int cellX = (code % 16) * kCell, cellY = (code / 16) * kCell;
    const int left = cellX + (kCell - advance) / 2 + slot->bitmap_left;
    const int top = cellY + kBaseline - slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
            if (x < cellX || x >= cellX + kCell || y < cellY || y >= cellY + kCell)
                continue;
            coverage[y * kGrid + x] = bitmap.buffer[row * bitmap.pitch + col];
        }
    return advance;
}

tBytes DdsFile(const std::vector<unsigned char>& coverage)
{
    tBytes out;
    PutU32(out, 0x20534444);                  // "DDS "
    PutU32(out, 124);                         // header size
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    PutU32(out, kGrid);                       // height
    PutU32(out, kGrid);                       // width
    PutU32(out, kGrid * 4);                   // pitch
    PutU32(out, 0);                           // depth
    PutU32(out, 0);                           // mip levels
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, 32);                          // pixel format size
    PutU32(out, 0x1 | 0x40);                  // alpha, RGB
    PutU32(out, 0);                           // no FourCC
    PutU32(out, 32);
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);
    PutU32(out, 0x1000);                      // texture
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    // White glyphs whose alpha is their coverage, the grid turned by half a turn.
    for (int y = kGrid - 1; y >= 0; --y)
        for (int x = kGrid - 1; x >= 0; --x) {
            const unsigned char a = coverage[y * kGrid + x];
            out.insert(out.end(), {0xFF, 0xFF, 0xFF, a});
        }
    return out;
}

bool MakeFont(FT_Library library, const tFontJob& job, const std::string& outDir, const std::string& fontDir)
{
    FT_Face face = nullptr;
    const std::string source = fontDir + "/" + job.source;
    if (FT_New_Face(library, source.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "gen_fonts: cannot open %s\n", source.c_str());
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    std::vector<unsigned char> coverage(kGrid * kGrid, 0);
    int widths[256] = {};
    for (int code = 0; code < 256; ++code)
        if (Printable(code))
            widths[code] = DrawGlyph(face, code, coverage);
    FT_Done_Face(face);
    // Code 0 has no glyph; its width pads the right edge of a text's area by half a space.
    widths[0] = widths[' '];

    tBytes metrics;
    for (int code = 0; code < 256; ++code) {
        const long width = std::lround(widths[code] * kMetricScale);
        metrics.push_back(static_cast<unsigned char>(static_cast<int8_t>(std::min(width, 127L))));
        metrics.push_back(0);
    }
    std::string base = job.output;
    base.replace(base.size() - 3, 3, "dat");
    return WriteFile("gen_fonts", outDir + "/" + job.output, DdsFile(coverage)) &&
           WriteFile("gen_fonts", outDir + "/" + base, metrics);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gen_fonts <Resources/Fonts folder> [TrueType folder]\n");
        return 2;
    }
    const std::string fontDir = argc == 3 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "gen_fonts: FreeType failed to start\n");
        return 1;
    }
    bool ok = true;
    for (const tFontJob& job : kJobs)
        ok = MakeFont(library, job, argv[1], fontDir) && ok;
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
