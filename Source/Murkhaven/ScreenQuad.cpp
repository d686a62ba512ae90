/*
 * Builds, recolours and releases four-corner vertex buffers that lie flat at z = 0. MakeScreenQuad
 * picks the vertex fields once from its two flags, while SetQuadColour later rewrites the colours
 * alone, so it belongs with a quad that was made coloured. Both release functions accept null and
 * call Destroy before the memory manager takes the object.
 */
#include "ScreenQuad.h"

#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "core/MemManager.h"

IVertexBuffer* MakeScreenQuad(IPainter* renderer, const tQuadCorner corners[4], bool textured, bool coloured,
                              uint32_t colour)
{
    if (renderer == nullptr)
        return nullptr;
    IVertexBuffer* quad = renderer->CreateVertexBuffer();
    const unsigned fields = VERTEX_POSITION | (textured ? VERTEX_TEXCOORD0 : 0u) | (coloured ? VERTEX_COLOR : 0u);
    quad->Create(fields, 4, true);
    for (unsigned v = 0; v < 4; ++v) {
        quad->SetPosition(v, tVector3{corners[v].x, corners[v].y, 0.0f});
        if (textured) {
            const float uv[2] = {corners[v].u, corners[v].v};
            quad->SetTexCoord(0, v, uv);
        }
        if (coloured)
            quad->SetColor(v, colour);
    }
    quad->Update();
    return quad;
}

void SetQuadColour(IVertexBuffer* quad, uint32_t colour)
{
    if (quad == nullptr)
        return;
    for (unsigned v = 0; v < 4; ++v)
        quad->SetColor(v, colour);
    quad->Update();
}

void DestroyQuad(IVertexBuffer*& quad)
{
    if (quad == nullptr)
        return;
    quad->Destroy();
    CMemManager::GetInstance()->DeleteObject(quad);
}

void DestroyIndices(IIndexBuffer*& indices)
{
    if (indices == nullptr)
        return;
    indices->Destroy();
    CMemManager::GetInstance()->DeleteObject(indices);
}

// Each channel is clamped to 0..1 and its fraction cut off, so 0.5 gives 127. Opaque red (1, 0, 0,
// 1) packs to 0xFF0000FF.
uint32_t PackColour(float r, float g, float b, float a)
{
    const auto byte = [](float c) { return static_cast<uint32_t>(c <= 0.0f ? 0 : c >= 1.0f ? 255 : c * 255.0f); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}
