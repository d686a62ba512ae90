#pragma once
// Resource type 1: one bitmap font per texture file, its metrics read from beside it.

#include "CBitmapFont.h"
#include "IResource.h"

class CFontResource : public IResource {
public:
    CFontResource();
    ~CFontResource() override;

    // A texture or metrics file that cannot be read leaves a font without texture.
    void Create(const char* path) override;
    void Destroy() override;

    const CBitmapFont* GetFont() const { return m_pFont; }

private:
    void FreeFont();

    CBitmapFont* m_pFont;
};
