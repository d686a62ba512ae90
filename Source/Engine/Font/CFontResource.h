#pragma once
// Resource type 1: one bitmap font per texture file, its metrics read from beside it.

#include "CBitmapFont.h"
#include "ResourceTypes.h"
#include "TPayloadResource.h"

class CFontResource : public TPayloadResource<CBitmapFont, RESOURCE_FONT> {
public:
    ~CFontResource() override;

    // A texture or metrics file that cannot be read leaves a font without texture.
    const CBitmapFont* GetFont() const { return GetPayload(); }
};
