#include "CLevelTilesetResource.h"

#include "CLevelTileset.h"
#include "CResourceManager.h"
#include "ResourceTypes.h"

#include "core/MemManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_LEVEL_TILESET, &MakeResourceObject<CLevelTilesetResource>);
}

CLevelTilesetResource::CLevelTilesetResource() : m_pPayload(nullptr)
{
    SetType(RESOURCE_LEVEL_TILESET);
}

CLevelTilesetResource::~CLevelTilesetResource()
{
    ReleasePayload();
}

void CLevelTilesetResource::ReleasePayload()
{
    if (m_pPayload == nullptr)
        return;
    m_pPayload->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pPayload);
}

void CLevelTilesetResource::Create(const char* path)
{
    ReleasePayload();
    CLevelTileset* payload = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(payload, 1);
    try {
        payload->Create(path);
    } catch (...) {
        CMemManager::GetInstance()->DeleteObject(payload);
        throw;
    }
    m_pPayload = payload;
    IResource::Create(path);
}

void CLevelTilesetResource::Destroy()
{
    ReleasePayload();
    IResource::Destroy();
}
