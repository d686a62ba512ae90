#pragma once
// For pixel tests of the 2D screens: the screens' view set up on a renderer, and a frame
// read back with PYX::ReadFramePixels (RGBA rows, bottom first) looked at in per cent or
// written as a TGA picture.

#include "CTGAImage.h"
#include "IPainter.h"
#include "RenderStates.h"

#include <cstdint>
#include <string>
#include <vector>

struct tPixel {
    int r, g, b;
};

// The 2D screens' projection: 0 to 100 across and up the view; no depth test, and the
// buffers cleared to black.
inline void SetUpScreenDrawing(IPainter* renderer)
{
    tMatrix4x4 ortho;
    ortho[0] = ortho[5] = 2.0f / 100.0f;
    ortho[10] = -1;
    ortho[12] = ortho[13] = -1;
    ortho[15] = 1;
    renderer->SetMatrix(MATRIX_PROJECTION, ortho);
    renderer->ClearMatrix(MATRIX_WORLD);
    renderer->ClearMatrix(MATRIX_VIEW);
    CDepthState depth;
    depth.SetDepthTest(false);
    renderer->SetDepthState(depth, false);
    renderer->SetClearColor(0);
    renderer->ClearAllBuffers();
}

// The pixel at x, y in per cent of a frame width pixels wide, y upward.
inline tPixel PixelAt(const std::vector<uint8_t>& rgba, int width, int height, float x, float y)
{
    const int px = static_cast<int>(x * width / 100), py = static_cast<int>(y * height / 100);
    const size_t i = (static_cast<size_t>(py) * width + px) * 4;
    return tPixel{rgba[i], rgba[i + 1], rgba[i + 2]};
}

// The frame as the blue, green, red triples a TGA picture holds.
inline std::vector<unsigned char> FrameToBGR(const std::vector<uint8_t>& rgba)
{
    std::vector<unsigned char> bgr;
    for (size_t i = 0; i < rgba.size(); i += 4)
        bgr.insert(bgr.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
    return bgr;
}

inline bool SaveFrameAsTGA(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path)
{
    std::vector<unsigned char> bgr = FrameToBGR(rgba);
    CTGAImage image;
    image.SetWidth(width);
    image.SetHeight(height);
    image.SetFormat(IMAGE_FORMAT_BGR);
    image.SetData(bgr.data());
    return image.Save(path.c_str());
}
