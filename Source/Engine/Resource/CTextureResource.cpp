/*
 * Loads one texture through the renderer and holds it until Destroy, the destructor or another
 * Create releases it. A missing factory or renderer throws before the base Create, so the path is
 * not stored then.
 */
#include "CTextureResource.h"

#include "CRendererFactory.h"
#include "CResourceException.h"
#include "CResourceManager.h"
#include "IPainter.h"
#include "ITexture.h"
#include "core/MemManager.h"

namespace {

const CResourceClassRegistration g_Registration(RESOURCE_TEXTURE, &MakeResourceObject<CTextureResource>);

}  // namespace

CTextureResource::CTextureResource() : m_pTexture(nullptr)
{
    m_nType = RESOURCE_TEXTURE;
}

CTextureResource::~CTextureResource()
{
    ReleasePayload();
}

void CTextureResource::ReleasePayload()
{
    if (m_pTexture == nullptr)
        return;
    m_pTexture->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pTexture);
}

void CTextureResource::Create(const char* path)
{
    // Released before the renderer is looked up, so the old texture is gone even when this call
    // then throws.
    ReleasePayload();
    CRendererFactory* factory = CRendererFactory::GetInstance();
    if (factory == nullptr)
        throw PYX::CResourceException("No renderer Factory!", "CTextureResource", __LINE__);
    IPainter* renderer = factory->GetRenderer();
    if (renderer == nullptr)
        throw PYX::CResourceException("No renderer!", "CTextureResource", __LINE__);
    m_pTexture = renderer->CreateTexture();
    // A null texture does not count as a failure: the path is still stored and GetTexture returns
    // null.
    if (m_pTexture != nullptr)
        m_pTexture->Create(path, ITexture::kMipGenerate, 0);
    IResource::Create(path);
}

void CTextureResource::Destroy()
{
    ReleasePayload();
    IResource::Destroy();
}
