/*
 * Builds a four-vertex strip for a rectangle and draws it textured through the renderer. Create
 * loads the texture and fills both buffers; later SetColor and FitToRect rewrite just the vertex
 * data they change and push it with Update. The corners are relative to the element's origin, so
 * Render places the quad by translation alone. Without a renderer no buffers exist, and colouring
 * and drawing do nothing.
 */
#include "CUIImage.h"

#include "CRendererFactory.h"
#include "CTextureResource.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "core/MemManager.h"

#include <cmath>

namespace {

uint32_t ColorByte(float value)
{
    if (!(value > 0.0f))  // NaN as well
        return 0;
    if (value >= 1.0f)
        return 255;
    // Truncates rather than rounds: 0.5 becomes 127.
    return static_cast<uint32_t>(value * 255.0f);
}

}  // namespace

CUIImage::CUIImage() : m_pVertexBuffer(nullptr), m_pIndexBuffer(nullptr), m_pTexture(nullptr), m_bFitted(false) {}

CUIImage::~CUIImage()
{
    Release();
}

uint32_t CUIImage::PackColor(float r, float g, float b, float a)
{
    // For example (1, 0.5, 0, 1) packs to 0xFF007FFF.
    return ColorByte(a) << 24 | ColorByte(b) << 16 | ColorByte(g) << 8 | ColorByte(r);
}

void CUIImage::Create(const tVector3& pos, const tVector3& max, const char* texture)
{
    Release();
    SetRect(pos, max);
    // A new quad has the full width, so the next FitToRect must rewrite it even for the same
    // rectangle.
    m_bFitted = false;
    // The texture first: a name that does not load leaves no half-made quad behind.
    m_pTexture = m_Bucket.LoadResource(texture, RESOURCE_TEXTURE);
    IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer();
    if (renderer != nullptr) {
        m_pVertexBuffer = renderer->CreateVertexBuffer();
        m_pVertexBuffer->Create(VERTEX_POSITION | VERTEX_COLOR | VERTEX_TEXCOORD0, 4, true);
        m_pIndexBuffer = renderer->CreateIndexBuffer();
        const unsigned strip[4] = {0, 1, 2, 3};
        m_pIndexBuffer->Create(4, strip, true);
    }
    if (m_pVertexBuffer == nullptr)
        return;
    WriteQuad(GetWidth(), GetHeight());
    // One pair per corner in WriteQuad's order; v is 1 along the upper edge.
    const float coords[8] = {0, 1, 0, 0, 1, 1, 1, 0};
    m_pVertexBuffer->SetTexCoords(0, coords);
    for (unsigned v = 0; v < 4; ++v)
        m_pVertexBuffer->SetColor(v, 0xFFFFFFFFu);
    m_pVertexBuffer->Update();
    m_pIndexBuffer->SetCacheDirty(true);
    m_pIndexBuffer->Update();
    m_bTranslated = false;
}

void CUIImage::WriteQuad(float width, float height)
{
    // Upper left, lower left, upper right, lower right: the order in which indices 0 to 3 form the
    // strip's two triangles.
    const tVector3 corners[4] = {{0, height, 0}, {0, 0, 0}, {width, height, 0}, {width, 0, 0}};
    m_pVertexBuffer->SetPositions(corners);
}

void CUIImage::SetTexture(const char* texture)
{
    m_pTexture = m_Bucket.LoadResource(texture, RESOURCE_TEXTURE);
}

void CUIImage::SetColor(float r, float g, float b, float a)
{
    if (m_pVertexBuffer == nullptr)
        return;
    const uint32_t color = PackColor(r, g, b, a);
    for (unsigned v = 0; v < 4; ++v)
        m_pVertexBuffer->SetColor(v, color);
    m_pVertexBuffer->Update();
}

void CUIImage::FitToRect(const tVector3& pos, const tVector3& max)
{
    // Cleared before the early return, so that the next Render applies its translation in either
    // case.
    m_bTranslated = false;
    if (m_bFitted && pos == m_Pos && max == m_Max)
        return;
    SetRect(pos, max);
    m_bFitted = true;
    if (m_pVertexBuffer == nullptr)
        return;
    // The gap is on the right: an entry 30 wide gets a quad from 0 to 26, while GetWidth still
    // says 30.
    WriteQuad(GetWidth() - 4.0f, GetHeight());
    m_pVertexBuffer->Update();
}

void CUIImage::Render(IPainter* renderer, tMatrix4x4& m)
{
    if (renderer == nullptr || m_pVertexBuffer == nullptr)
        return;
    BeginTranslate(renderer, m);
    const auto* texture = static_cast<const CTextureResource*>(m_pTexture);
    renderer->SetTexture(0, texture ? const_cast<ITexture*>(texture->GetTexture()) : nullptr);
    renderer->DrawIndexedPrimitive(m_pIndexBuffer, m_pVertexBuffer, PRIMITIVE_TRIANGLE_STRIP);
    renderer->DisableTexture(0);
    EndTranslate(renderer, m);
}

void CUIImage::Release()
{
    CMemManager* memory = CMemManager::GetInstance();
    if (m_pVertexBuffer != nullptr) {
        m_pVertexBuffer->Destroy();
        memory->DeleteObject(m_pVertexBuffer);
    }
    if (m_pIndexBuffer != nullptr) {
        m_pIndexBuffer->Destroy();
        memory->DeleteObject(m_pIndexBuffer);
    }
    // The pointer came from the bucket and must not outlive its Destroy.
    m_pTexture = nullptr;
    m_Bucket.Destroy();
}
