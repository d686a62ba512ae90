// Writes the dungeon's tile textures and the prop textures of its static meshes as
// 64 x 64 uncompressed 24-bit TGA files (bottom row first), byte by byte, without any
// of the game's own code; HudArt adds the panels' and the minimap's pictures. Every
// pattern uses integer arithmetic only, so the output is the same on every machine;
// it is committed, and running this again must reproduce it.

#include "GenOutput.h"
#include "HudArt.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kSize = 64;

struct tRGB {
    int r, g, b;
};

class CImage {
public:
    CImage() : m_Pixels(kSize * kSize, tRGB{0, 0, 0}) {}

    // Coordinates wrap, so shapes drawn across an edge continue on the other side.
    tRGB& At(int x, int y) { return m_Pixels[static_cast<size_t>(Wrap(y) * kSize + Wrap(x))]; }
    const tRGB& At(int x, int y) const { return m_Pixels[static_cast<size_t>(Wrap(y) * kSize + Wrap(x))]; }

private:
    static int Wrap(int v) { return ((v % kSize) + kSize) % kSize; }

    std::vector<tRGB> m_Pixels;
};

uint32_t Hash(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Value noise 0 to 255 on a lattice of the given cell (a divisor of the size).
int Noise(int x, int y, int cell, uint32_t seed)
{
    const int cells = kSize / cell;
    const int cx = x / cell, cy = y / cell, fx = x % cell, fy = y % cell;
    auto corner = [&](int i, int j) { return static_cast<int>(Hash((cx + i) % cells, (cy + j) % cells, seed) & 0xFF); };
    const int top = corner(0, 0) * (cell - fx) + corner(1, 0) * fx;
    const int bottom = corner(0, 1) * (cell - fx) + corner(1, 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// Two octaves, centred on 0 (about -48 to 48).
int Grain(int x, int y, uint32_t seed)
{
    return (Noise(x, y, 16, seed) * 2 + Noise(x, y, 4, seed + 1) - 384) / 4;
}

int Clamp(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

tRGB Shade(const tRGB& c, int delta)
{
    return tRGB{Clamp(c.r + delta), Clamp(c.g + delta), Clamp(c.b + delta)};
}

tRGB Mix(const tRGB& a, const tRGB& b, int weight)  // weight 0 (a) to 256 (b)
{
    return tRGB{(a.r * (256 - weight) + b.r * weight) / 256, (a.g * (256 - weight) + b.g * weight) / 256,
                (a.b * (256 - weight) + b.b * weight) / 256};
}

// Blocks of w x h separated by mortar lines, every other row shifted by shift; each
// block has its own shade and the surface a grain.
CImage Blocks(const tRGB& stone, const tRGB& mortar, int w, int h, int shift, uint32_t seed)
{
    CImage image;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int row = y / h;
            const int bx = x + (row % 2) * shift;
            const int column = bx / w;
            const bool joint = y % h < 2 || bx % w < 2;
            const int own = static_cast<int>(Hash(column % (kSize / w), row, seed) % 25) - 12;
            image.At(x, y) = joint ? Shade(mortar, Grain(x, y, seed) / 4) : Shade(stone, own + Grain(x, y, seed) / 2);
        }
    return image;
}

CImage HallFloor()
{
    return Blocks({118, 114, 106}, {52, 50, 46}, 16, 16, 8, 11);
}

CImage HallWall()
{
    return Blocks({112, 96, 82}, {58, 52, 46}, 16, 8, 8, 12);
}

CImage RoomFloor()
{
    return Blocks({132, 120, 98}, {70, 62, 50}, 32, 32, 0, 13);
}

CImage RoomWall()
{
    return Blocks({128, 124, 116}, {76, 72, 66}, 32, 16, 16, 14);
}

void Disc(CImage& image, int cx, int cy, int radius, const tRGB& colour)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius)
                image.At(cx + dx, cy + dy) = colour;
}

// A line of the given half-width between two points, in integer steps.
void Line(CImage& image, int x0, int y0, int x1, int y1, int radius, const tRGB& colour)
{
    const int dx = x1 - x0, dy = y1 - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i <= steps; ++i) {
        const int x = steps == 0 ? x0 : x0 + (dx * i + (dx >= 0 ? steps / 2 : -steps / 2)) / steps;
        const int y = steps == 0 ? y0 : y0 + (dy * i + (dy >= 0 ? steps / 2 : -steps / 2)) / steps;
        Disc(image, x, y, radius, colour);
    }
}

// A crack wandering from a point: a dark line that turns a little at every step and
// forks once.
void Crack(CImage& image, int x, int y, int steps, uint32_t seed)
{
    static const int kDir[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    int direction = static_cast<int>(Hash(x, y, seed) % 8);
    for (int i = 0; i < steps; ++i) {
        image.At(x, y) = Shade(image.At(x, y), -70);
        image.At(x + 1, y) = Shade(image.At(x + 1, y), -30);
        const uint32_t turn = Hash(i, direction, seed) % 6;
        direction = (direction + (turn == 0 ? 1 : turn == 1 ? 7 : 0)) % 8;
        x += kDir[direction][0];
        y += kDir[direction][1];
        if (i == steps / 2)
            Crack(image, x, y, steps / 3, seed + 7);
    }
}

CImage FloorCracks()
{
    CImage image = HallFloor();
    Crack(image, 10, 12, 40, 21);
    Crack(image, 44, 40, 34, 22);
    return image;
}

CImage FloorMoss()
{
    CImage image = HallFloor();
    const tRGB moss = {62, 104, 44};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int n = Noise(x, y, 16, 31) + Noise(x, y, 4, 32) / 4 - 150;
            if (n > 0)
                image.At(x, y) = Mix(image.At(x, y), Shade(moss, Grain(x, y, 33) / 2), std::min(256, n * 6));
        }
    return image;
}

void Bone(CImage& image, int x0, int y0, int x1, int y1)
{
    const tRGB bone = {214, 204, 176};
    Line(image, x0, y0, x1, y1, 1, bone);
    for (int end : {0, 1}) {
        const int x = end ? x1 : x0, y = end ? y1 : y0;
        Disc(image, x - 1, y, 2, bone);
        Disc(image, x + 1, y + 1, 2, Shade(bone, -12));
    }
}

CImage FloorBones()
{
    CImage image = HallFloor();
    Bone(image, 12, 14, 26, 22);
    Bone(image, 40, 10, 50, 26);
    Bone(image, 20, 44, 34, 40);
    Disc(image, 46, 46, 5, {200, 190, 162});
    Disc(image, 44, 45, 1, {60, 56, 50});
    Disc(image, 48, 45, 1, {60, 56, 50});
    return image;
}

CImage WallBanner()
{
    CImage image = HallWall();
    const tRGB cloth = {142, 28, 30}, gold = {206, 168, 62};
    for (int y = 4; y < 58; ++y)
        for (int x = 20; x < 44; ++x) {
            // The lower edge is cut into a point.
            if (y >= 50 + (12 - std::abs(x - 32)) * 8 / 12)
                continue;
            const bool trim = x < 22 || x >= 42 || y < 6;
            image.At(x, y) = trim ? gold : Shade(cloth, Grain(x, y, 41) / 3);
        }
    for (int d = 0; d <= 7; ++d) {
        Line(image, 32 - d, 28 - 7 + d, 32 + d, 28 - 7 + d, 0, gold);
        Line(image, 32 - d, 28 + 7 - d, 32 + d, 28 + 7 - d, 0, gold);
    }
    return image;
}

CImage WallCracks()
{
    CImage image = HallWall();
    Crack(image, 30, 4, 44, 51);
    Crack(image, 8, 40, 24, 52);
    return image;
}

// A glowing ring of the given colour on the room floor, with a mark in its middle.
CImage Marked(const tRGB& glow, bool arrow)
{
    CImage image = RoomFloor();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;
            const int d2 = dx * dx + dy * dy;  // doubled units: the radius 22 ring is 44
            if (d2 >= 40 * 40 && d2 <= 48 * 48)
                image.At(x, y) = Mix(image.At(x, y), glow, 200);
        }
    if (arrow) {
        Line(image, 32, 18, 32, 44, 1, glow);
        Line(image, 24, 26, 32, 18, 1, glow);
        Line(image, 40, 26, 32, 18, 1, glow);
    } else {
        // Steps going down: bands darker towards the middle.
        for (int band = 0; band < 4; ++band)
            for (int y = 20 + band * 3; y < 44 - band * 3; ++y)
                for (int x = 20 + band * 3; x < 44 - band * 3; ++x)
                    image.At(x, y) = Shade(image.At(x, y), -28);
    }
    return image;
}

CImage EntranceFloor()
{
    return Marked({96, 200, 230}, true);
}

CImage ExitFloor()
{
    return Marked({230, 150, 60}, false);
}

// Vertical staves with dark seams and two iron hoops.
CImage Barrel()
{
    CImage image;
    const tRGB wood = {120, 80, 42}, iron = {70, 70, 74};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int stave = x / 8;
            const int own = static_cast<int>(Hash(stave, 0, 61) % 21) - 10;
            tRGB c = x % 8 == 0 ? Shade(wood, -45) : Shade(wood, own + Grain(x, y * 4, 62) / 3);
            if ((y >= 10 && y < 15) || (y >= 49 && y < 54))
                c = Shade(iron, (y == 10 || y == 49 ? 30 : 0) + Grain(x, y, 63) / 6);
            image.At(x, y) = c;
        }
    return image;
}

// Horizontal planks inside a darker frame, with a diagonal brace.
CImage Crate()
{
    CImage image;
    const tRGB wood = {150, 112, 64};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int plank = y / 13;
            const int own = static_cast<int>(Hash(plank, 1, 71) % 21) - 10;
            tRGB c = y % 13 == 0 ? Shade(wood, -50) : Shade(wood, own + Grain(x * 4, y, 72) / 3);
            if (x < 6 || x >= kSize - 6 || y < 6 || y >= kSize - 6)
                c = Shade(wood, -25 + Grain(x, y, 73) / 4);
            image.At(x, y) = c;
        }
    Line(image, 8, 8, 55, 55, 2, Shade(wood, -20));
    return image;
}

// 24 bits; the image's y counts from the top row.
tBytes WriteTGA(const CImage& image)
{
    tBytes out;
    PutTGAHeader(out, kSize, kSize, 24, 0);
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const tRGB& c = image.At(x, y);
            out.push_back(static_cast<unsigned char>(c.b));
            out.push_back(static_cast<unsigned char>(c.g));
            out.push_back(static_cast<unsigned char>(c.r));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_textures <Resources folder>\n");
        return 2;
    }
    const struct {
        const char* file;
        CImage (*make)();
    } textures[] = {
        {"hallFloor.tga", HallFloor},         {"hallWall.tga", HallWall},     {"roomFloor.tga", RoomFloor},
        {"roomWall.tga", RoomWall},           {"floorCracks.tga", FloorCracks}, {"floorMoss.tga", FloorMoss},
        {"floorBones.tga", FloorBones},       {"wallBanner.tga", WallBanner}, {"wallCracks.tga", WallCracks},
        {"entranceFloor.tga", EntranceFloor}, {"exitFloor.tga", ExitFloor},   {"Barrel.tga", Barrel},
        {"Crate.tga", Crate},
    };
    const std::string folder = std::string(argv[1]) + "/Graphics/Textures/";
    bool ok = true;
    for (const auto& texture : textures)
        ok = WriteFile("gen_textures", folder + texture.file, WriteTGA(texture.make())) && ok;
    ok = WriteHudArt(folder) && ok;
    return ok ? 0 : 1;
}
