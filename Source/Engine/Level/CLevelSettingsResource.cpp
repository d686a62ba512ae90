#include "CLevelSettingsResource.h"

#include "CLevelSettings.h"
#include "CResourceManager.h"
#include "ResourceTypes.h"

#include "core/MemManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_LEVEL_SETTINGS, &MakeResourceObject<CLevelSettingsResource>);
}

CLevelSettingsResource::CLevelSettingsResource() : m_pPayload(nullptr)
{
    SetType(RESOURCE_LEVEL_SETTINGS);
}

CLevelSettingsResource::~CLevelSettingsResource()
{
    ReleasePayload();
}

void CLevelSettingsResource::ReleasePayload()
{
    if (m_pPayload == nullptr)
        return;
    m_pPayload->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pPayload);
}

void CLevelSettingsResource::Create(const char* path)
{
    ReleasePayload();
    CLevelSettings* payload = nullptr;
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

void CLevelSettingsResource::Destroy()
{
    ReleasePayload();
    IResource::Destroy();
}
