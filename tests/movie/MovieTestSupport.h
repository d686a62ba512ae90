#pragma once
// What the movie generator (tools/gen_movies) wrote: four flat quadrants per frame
// whose colours follow the frame number, and where the title movies lie.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

struct tBgr {
    int b, g, r;
};

// Top-left, top-right, bottom-left, bottom-right of frame n of movie k (1 to 3).
inline std::array<tBgr, 4> QuadrantColours(int k, int n)
{
    return {{{(n * 8) % 256, 40 * k, 200},
             {255 - (n * 8) % 256, 100, 30 * k},
             {50, (n * 5) % 256, 255 - 40 * k},
             {(n * 3) % 256, 255 - (n * 3) % 256, 128}}};
}

inline std::string MoviePath(int k)
{
    return std::string(MURKHAVEN_SOURCE_DIR) + "/Resources/Graphics/Movies/Intro" + std::to_string(k) + ".avi";
}

// The pixel at (x, y) counted from the top-left of the picture, in a bottom-up buffer.
inline tBgr PixelAt(const uint8_t* pPixels, int nWidth, int nHeight, int x, int y)
{
    const uint8_t* p = pPixels + (static_cast<size_t>(nHeight - 1 - y) * nWidth + x) * 3;
    return {p[0], p[1], p[2]};
}

inline bool Near(const tBgr& a, const tBgr& b, int nTolerance)
{
    return std::abs(a.b - b.b) <= nTolerance && std::abs(a.g - b.g) <= nTolerance &&
           std::abs(a.r - b.r) <= nTolerance;
}
