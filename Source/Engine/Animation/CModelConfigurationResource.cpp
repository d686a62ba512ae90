/*
 * Owns one model configuration on behalf of the resource system, replacing it on each Create and
 * freeing it on Destroy or destruction.
 */
#include "CModelConfigurationResource.h"

#include "CResourceManager.h"

namespace {
CResourceClassRegistration registration(RESOURCE_MODEL_CONFIGURATION, &MakeResourceObject<CModelConfigurationResource>);
}

CModelConfigurationResource::CModelConfigurationResource() : m_pConfiguration(nullptr)
{
    m_nType = RESOURCE_MODEL_CONFIGURATION;
}

CModelConfigurationResource::~CModelConfigurationResource()
{
    FreeConfiguration();
}

void CModelConfigurationResource::FreeConfiguration()
{
    if (!m_pConfiguration)
        return;
    m_pConfiguration->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pConfiguration);
}

void CModelConfigurationResource::Create(const char* path)
{
    FreeConfiguration();
    CMemManager::GetInstance()->AllocateObjectDirect(m_pConfiguration, 1);
    // The object is already in the member when it reads, so if this throws, the next
    // FreeConfiguration still finds it and frees it.
    m_pConfiguration->Create(path);
    IResource::Create(path);
}

void CModelConfigurationResource::Destroy()
{
    FreeConfiguration();
    IResource::Destroy();
}
