#pragma once
// Resource type 17, the room templates: owns one CLevelSettings read from a level-settings file.

#include "CLevelSettings.h"
#include "ResourceTypes.h"
#include "TPayloadResource.h"

class CLevelSettingsResource : public TPayloadResource<CLevelSettings, RESOURCE_LEVEL_SETTINGS> {
public:
    const CLevelSettings* GetLevelSettings() const { return GetPayload(); }
};
