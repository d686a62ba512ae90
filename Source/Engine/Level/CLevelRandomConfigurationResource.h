#pragma once
// Resource type 19: owns one CLevelRandomConfiguration read from a configuration file.

#include "CLevelRandomConfiguration.h"
#include "ResourceTypes.h"
#include "TPayloadResource.h"

class CLevelRandomConfigurationResource : public TPayloadResource<CLevelRandomConfiguration, RESOURCE_LEVEL_RANDOM_CONFIGURATION> {
public:
    const CLevelRandomConfiguration* GetLevelRandomConfiguration() const { return GetPayload(); }
};
