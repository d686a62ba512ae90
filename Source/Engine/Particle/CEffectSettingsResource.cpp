/*
 * Owns one effect setting through the memory manager and ties it to the resource system: the
 * static registration pairs the resource type with its maker function, Create builds and loads the
 * setting, and Destroy or the destructor frees it.
 */
#include "CEffectSettingsResource.h"

#include "CResourceManager.h"
#include "core/MemManager.h"

namespace {
CResourceClassRegistration registration(RESOURCE_EFFECT_SETTINGS, &MakeResourceObject<CEffectSettingsResource>);
}

CEffectSettingsResource::CEffectSettingsResource() : m_pSetting(nullptr)
{
    m_nType = RESOURCE_EFFECT_SETTINGS;
}

CEffectSettingsResource::~CEffectSettingsResource()
{
    FreeSetting();
}

void CEffectSettingsResource::FreeSetting()
{
    if (m_pSetting == nullptr)
        return;
    m_pSetting->Clear();
    CMemManager::GetInstance()->DeleteObject(m_pSetting);
}

void CEffectSettingsResource::Create(const char* path)
{
    FreeSetting();
    CMemManager::GetInstance()->AllocateObjectDirect(m_pSetting, 1);
    // The default constructor sets nothing; a file that cannot be opened must not
    // leave indeterminate values behind.
    m_pSetting->Clear();
    // The result is dropped: after a failure the setting is all zero and asks for 0 particles.
    m_pSetting->Load(path);
    IResource::Create(path);
}

void CEffectSettingsResource::Destroy()
{
    FreeSetting();
    IResource::Destroy();
}
