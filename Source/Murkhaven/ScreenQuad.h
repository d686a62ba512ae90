#pragma once
// Four-vertex quads of the 2D screens (0 to 100 on both axes), made once through the
// renderer with caching on, and their release.

#include <cstdint>

class IPainter;
class IVertexBuffer;
class IIndexBuffer;

struct tQuadCorner {
    float x, y;
    float u, v;
};

// Position plus texture coordinates when textured, plus one colour for all four when
// coloured. Null without a renderer.
IVertexBuffer* MakeScreenQuad(IPainter* renderer, const tQuadCorner corners[4], bool textured, bool coloured,
                              uint32_t colour);
void SetQuadColour(IVertexBuffer* quad, uint32_t colour);
void DestroyQuad(IVertexBuffer*& quad);
void DestroyIndices(IIndexBuffer*& indices);
// A vertex colour: bytes red, green, blue, alpha from the low end.
uint32_t PackColour(float r, float g, float b, float a);
