#pragma once
// Resource type 2: a model configuration from "Resources/Scripts/ModelConfigs/".

#include "CModelConfiguration.h"
#include "IResource.h"

class CModelConfigurationResource : public IResource {
public:
    CModelConfigurationResource();
    ~CModelConfigurationResource() override;

    // Replaces the configuration with the one read from the path. A reader's
    // exception passes on, and the resource then keeps no file name.
    void Create(const char* path) override;
    void Destroy() override;

    const CModelConfiguration* GetModelConfiguration() const { return m_pConfiguration; }

private:
    void FreeConfiguration();

    CModelConfiguration* m_pConfiguration;
};
