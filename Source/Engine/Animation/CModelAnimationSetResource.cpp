/*
 * Owns one animation set on behalf of the resource system: the path selects the set's class, that
 * object reads the file, and the set held before is freed first.
 */
#include "CModelAnimationSetResource.h"

#include "CResourceManager.h"

namespace {
CResourceClassRegistration registration(RESOURCE_MODEL_ANIMATION_SET, &MakeResourceObject<CModelAnimationSetResource>);
}

CModelAnimationSetResource::CModelAnimationSetResource() : m_pAnimationSet(nullptr)
{
    m_nType = RESOURCE_MODEL_ANIMATION_SET;
}

CModelAnimationSetResource::~CModelAnimationSetResource()
{
    FreeSet();
}

void CModelAnimationSetResource::FreeSet()
{
    if (!m_pAnimationSet)
        return;
    m_pAnimationSet->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pAnimationSet);
}

void CModelAnimationSetResource::Create(const char* path)
{
    FreeSet();
    m_pAnimationSet = IModelAnimationSet::GetModelAnimationSet(path);
    if (m_pAnimationSet)
        m_pAnimationSet->Create(path);
    // Comes last, so an exception from the set's own Create skips it and the base class never
    // takes the path.
    IResource::Create(path);
}

void CModelAnimationSetResource::Destroy()
{
    FreeSet();
    IResource::Destroy();
}
