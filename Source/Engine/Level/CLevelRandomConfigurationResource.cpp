#include "CLevelRandomConfigurationResource.h"

#include "CLevelRandomConfiguration.h"
#include "CResourceManager.h"
#include "ResourceTypes.h"

#include "core/MemManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_LEVEL_RANDOM_CONFIGURATION, &MakeResourceObject<CLevelRandomConfigurationResource>);
}

CLevelRandomConfigurationResource::CLevelRandomConfigurationResource() : m_pPayload(nullptr)
{
    SetType(RESOURCE_LEVEL_RANDOM_CONFIGURATION);
}

CLevelRandomConfigurationResource::~CLevelRandomConfigurationResource()
{
    ReleasePayload();
}

void CLevelRandomConfigurationResource::ReleasePayload()
{
    if (m_pPayload == nullptr)
        return;
    m_pPayload->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pPayload);
}

void CLevelRandomConfigurationResource::Create(const char* path)
{
    ReleasePayload();
    CLevelRandomConfiguration* payload = nullptr;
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

void CLevelRandomConfigurationResource::Destroy()
{
    ReleasePayload();
    IResource::Destroy();
}
