/*
 * Fetches the two menu samples from the caller's bucket and plays them; only raw pointers into
 * that bucket are kept.
 */
#include "CMenuSounds.h"

#include "CResourceBucket.h"
#include "CSoundManager.h"
#include "CSoundResource.h"

namespace {

const CSound* LoadSample(CResourceBucket& bucket, const char* name)
{
    return static_cast<const CSoundResource*>(bucket.LoadResource(name, RESOURCE_2D_SAMPLE))->GetSound();
}

}  // namespace

void CMenuSounds::Load(CResourceBucket& bucket)
{
    m_pCycle = LoadSample(bucket, "MenuCycle.wav");
    m_pConfirm = LoadSample(bucket, "MenuConfirm.wav");
}

void CMenuSounds::Play(const CSound* sound)
{
    // Null before Load and after Forget, so a menu without sounds stays silent.
    if (sound != nullptr)
        CSoundManager::GetInstance()->PlayFMODSound(sound, false, false, false, false, 0, 0, 0, 10.0f, 500.0f);
}
