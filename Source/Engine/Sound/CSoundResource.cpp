/*
 * Wraps one CSound as a resource for four resource types. The registrations tie each type to this
 * same class, and Create turns m_nType into the CSound kind, so the type must be set before Create
 * is called.
 */
#include "CSoundResource.h"

#include "CResourceManager.h"
#include "CSound.h"
#include "core/MemManager.h"

namespace {

int KindOf(uint32_t type)
{
    switch (type) {
    case RESOURCE_3D_STREAM: return CSound::KIND_3D_STREAM;
    case RESOURCE_2D_STREAM: return CSound::KIND_2D_STREAM;
    case RESOURCE_2D_SAMPLE: return CSound::KIND_2D_SAMPLE;
    // Covers RESOURCE_3D_SAMPLE, the type the constructor sets, and any type not listed above.
    default: return CSound::KIND_3D_SAMPLE;
    }
}

const CResourceClassRegistration kRegistrations[] = {
    {RESOURCE_3D_STREAM, &MakeResourceObject<CSoundResource>},
    {RESOURCE_3D_SAMPLE, &MakeResourceObject<CSoundResource>},
    {RESOURCE_2D_STREAM, &MakeResourceObject<CSoundResource>},
    {RESOURCE_2D_SAMPLE, &MakeResourceObject<CSoundResource>},
};

}  // namespace

CSoundResource::CSoundResource() : m_pSound(nullptr) { m_nType = RESOURCE_3D_SAMPLE; }

CSoundResource::~CSoundResource() { ReleaseSound(); }

void CSoundResource::Create(const char* path)
{
    ReleaseSound();
    CMemManager::GetInstance()->AllocateObjectDirect(m_pSound, 1);
    // The result is not used: after a failed load m_pSound still points to a CSound. The length is
    // 0 because only memory streams read it.
    m_pSound->Create(path, KindOf(m_nType), 0);
    IResource::Create(path);
}

void CSoundResource::Destroy()
{
    ReleaseSound();
    IResource::Destroy();
}

void CSoundResource::ReleaseSound()
{
    if (m_pSound == nullptr)
        return;
    m_pSound->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pSound);
}
