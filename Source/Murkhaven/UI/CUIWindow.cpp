/*
 * Makes the quad that carries a window's background and overlay, draws it with either texture, and
 * frees it. Init sets up the buffers, textures and font; both draw calls then go through DrawQuad,
 * which does nothing until a renderer and a vertex buffer exist. The window destroys its two
 * buffers itself, while the textures and the font come from the resource bucket.
 */
#include "CUIWindow.h"

#include "CRendererFactory.h"
#include "CTextureResource.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "core/MemManager.h"

CUIWindow::CUIWindow()
    : m_pRenderer(nullptr), m_pVertexBuffer(nullptr), m_pIndexBuffer(nullptr), m_pBackground(nullptr),
      m_pOverlay(nullptr), m_pFont(nullptr)
{
}

CUIWindow::~CUIWindow()
{
    // The derived part is already gone here, so the virtual Release cannot be used; the base frees
    // what it holds itself.
    ReleaseBase();
}

bool CUIWindow::Init(const tVector3& pos, const tVector3& max, const char* background, const char* overlay,
                     const char* font)
{
    ReleaseBase();
    m_Pos = pos;
    m_Max = max;
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    if (m_pRenderer == nullptr)
        return false;
    const float w = max.x - pos.x, h = max.y - pos.y;
    m_pVertexBuffer = m_pRenderer->CreateVertexBuffer();
    m_pVertexBuffer->Create(VERTEX_POSITION | VERTEX_TEXCOORD0, 4, true);
    // Top left, bottom left, top right, bottom right: the order a strip needs for two triangles.
    // The corners start at 0, so the window's place on screen comes from a translation, not from
    // the quad: pos (10, 20) and max (50, 80) give a quad of 40 by 60.
    const tVector3 corners[4] = {{0, h, 0}, {0, 0, 0}, {w, h, 0}, {w, 0, 0}};
    const float coords[8] = {0, 1, 0, 0, 1, 1, 1, 0};
    m_pVertexBuffer->SetPositions(corners);
    m_pVertexBuffer->SetTexCoords(0, coords);
    m_pVertexBuffer->Update();
    m_pIndexBuffer = m_pRenderer->CreateIndexBuffer();
    const unsigned strip[4] = {0, 1, 2, 3};
    m_pIndexBuffer->Create(4, strip, true);
    m_pIndexBuffer->SetCacheDirty(true);
    m_pIndexBuffer->Update();
    m_pBackground = m_Bucket.LoadResource(background, RESOURCE_TEXTURE);
    m_pOverlay = m_Bucket.LoadResource(overlay, RESOURCE_TEXTURE);
    m_pFont = m_Bucket.LoadResource(font, RESOURCE_FONT);
    m_Group.SetRect(pos, max);
    return true;
}

void CUIWindow::DrawQuad(const IResource* texture)
{
    if (m_pRenderer == nullptr || m_pVertexBuffer == nullptr)
        return;
    const auto* resource = static_cast<const CTextureResource*>(texture);
    // A null resource still draws the quad, with no texture set.
    m_pRenderer->SetTexture(0, resource ? const_cast<ITexture*>(resource->GetTexture()) : nullptr);
    m_pRenderer->DrawIndexedPrimitive(m_pIndexBuffer, m_pVertexBuffer, PRIMITIVE_TRIANGLE_STRIP);
    m_pRenderer->DisableTexture(0);
}

void CUIWindow::DrawBackground()
{
    DrawQuad(m_pBackground);
}

void CUIWindow::DrawOverlay()
{
    DrawQuad(m_pOverlay);
}

void CUIWindow::ReleaseBase()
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
    m_pBackground = m_pOverlay = m_pFont = nullptr;
    m_Bucket.Destroy();
}
