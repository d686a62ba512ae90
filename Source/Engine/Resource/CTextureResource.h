#pragma once
// Resource type 0: a texture loaded through the renderer, all mip levels made.

#include "IResource.h"

class ITexture;

class CTextureResource : public IResource {
public:
    CTextureResource();
    ~CTextureResource() override;

    // Throws PYX::CResourceException "No renderer Factory!" or "No renderer!" when
    // there is nothing to make the texture with.
    void Create(const char* path) override;
    void Destroy() override;

    const ITexture* GetTexture() const { return m_pTexture; }

private:
    void ReleasePayload();

    ITexture* m_pTexture;
};
