#pragma once
// Resource type 17, the room templates: owns one CLevelSettings read from a level-settings file.

#include "IResource.h"

class CLevelSettings;

class CLevelSettingsResource : public IResource {
public:
    CLevelSettingsResource();
    ~CLevelSettingsResource() override;

    void Create(const char* path) override;
    void Destroy() override;

    const CLevelSettings* GetLevelSettings() const { return m_pPayload; }

private:
    void ReleasePayload();

    CLevelSettings* m_pPayload;
};
