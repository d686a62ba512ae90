#pragma once
// Resource type 18: owns one CLevelTileset read from a tileset file.

#include "CLevelTileset.h"
#include "ResourceTypes.h"
#include "TPayloadResource.h"

class CLevelTilesetResource : public TPayloadResource<CLevelTileset, RESOURCE_LEVEL_TILESET> {
public:
    const CLevelTileset* GetLevelTileset() const { return GetPayload(); }
};
