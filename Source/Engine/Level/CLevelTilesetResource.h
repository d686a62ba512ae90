#pragma once
// Resource type 18: owns one CLevelTileset read from a tileset file.

#include "IResource.h"

class CLevelTileset;

class CLevelTilesetResource : public IResource {
public:
    CLevelTilesetResource();
    ~CLevelTilesetResource() override;

    void Create(const char* path) override;
    void Destroy() override;

    const CLevelTileset* GetLevelTileset() const { return m_pPayload; }

private:
    void ReleasePayload();

    CLevelTileset* m_pPayload;
};
