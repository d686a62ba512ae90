#pragma once
// Resource type 19: owns one CLevelRandomConfiguration read from a configuration file.

#include "IResource.h"

class CLevelRandomConfiguration;

class CLevelRandomConfigurationResource : public IResource {
public:
    CLevelRandomConfigurationResource();
    ~CLevelRandomConfigurationResource() override;

    void Create(const char* path) override;
    void Destroy() override;

    const CLevelRandomConfiguration* GetLevelRandomConfiguration() const { return m_pPayload; }

private:
    void ReleasePayload();

    CLevelRandomConfiguration* m_pPayload;
};
