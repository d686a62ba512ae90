/*
 * Holds an animation's name, duration and table of joint tracks, all allocated through
 * CMemManager. Create comes first, as it sets the count that joint indices are checked against;
 * CreateJointAnimation then makes a track and SetJointAnimationKey fills it. Every track gets
 * InterpolateModelAnimationKey as its blend function, which Evaluate calls between two keys.
 */
#include "CModelAnimation.h"

#include "Quaternion.h"

#include <cstring>

namespace {

tVector3 Lerp(const tVector3& a, const tVector3& b, float t)
{
    // The weights add up to 1: from 2 to 6 at t = 0.25 gives 2 * 0.75 + 6 * 0.25 = 3.
    const float s = 1.0f - t;
    tVector3 result;
    result.x = a.x * s + b.x * t;
    result.y = a.y * s + b.y * t;
    result.z = a.z * s + b.z * t;
    return result;
}

}  // namespace

void InterpolateModelAnimationKey(CModelAnimation::tModelAnimationKey& out, const CModelAnimation::tModelAnimationKey& a,
                                  const CModelAnimation::tModelAnimationKey& b, float t)
{
    // Built apart, so a and b stay whole until the last read even when out is one of them.
    CModelAnimation::tModelAnimationKey result;
    result.scale = Lerp(a.scale, b.scale, t);
    result.translation = Lerp(a.translation, b.translation, t);
    QuaternionSlerp(result.rotation, a.rotation, b.rotation, t);
    out = result;
}

CModelAnimation::CModelAnimation() : m_pName(nullptr), m_nNumJoints(0), m_fDuration(0.0f), m_ppTracks(nullptr)
{
}

CModelAnimation::~CModelAnimation()
{
    Destroy();
}

void CModelAnimation::Create(const char* name, unsigned jointCount, float duration)
{
    Destroy();
    CMemManager* memory = CMemManager::GetInstance();
    const char* text = name ? name : "";
    const size_t length = std::strlen(text);
    memory->AllocateObjectDirect(m_pName, static_cast<int>(length + 1));
    std::memcpy(m_pName, text, length + 1);
    m_fDuration = duration;
    if (jointCount == 0)
        return;
    memory->AllocateObjectDirect(m_ppTracks, static_cast<int>(jointCount));
    // Null marks a joint without a track. Every entry is later passed to DeleteObject, so none may
    // stay unset.
    for (unsigned i = 0; i < jointCount; ++i)
        m_ppTracks[i] = nullptr;
    // Set only once the table is there, because GetJointAnimation indexes it for every joint below
    // this count.
    m_nNumJoints = jointCount;
}

bool CModelAnimation::CreateJointAnimation(unsigned joint, unsigned keyCount, const tKey* keys)
{
    if (joint >= m_nNumJoints)
        return false;
    CMemManager* memory = CMemManager::GetInstance();
    memory->DeleteObject(m_ppTracks[joint]);
    tJointAnimation* track = nullptr;
    memory->AllocateObjectDirect(track, 1);
    track->Create(keyCount, &InterpolateModelAnimationKey, keys);
    m_ppTracks[joint] = track;
    return true;
}

void CModelAnimation::SetJointAnimationKey(unsigned joint, unsigned keyIndex, const tKey& key)
{
    if (joint >= m_nNumJoints || !m_ppTracks[joint])
        return;
    // A key at 2.5 s stretches a 2 s animation to 2.5 s, even if SetKey then ignores the index.
    if (key.time > m_fDuration)
        m_fDuration = key.time;
    m_ppTracks[joint]->SetKey(keyIndex, key);
}

void CModelAnimation::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    memory->DeleteObject(m_pName);
    // The tracks go before the table that holds their pointers, and the count is reset after this
    // loop has used it.
    for (unsigned i = 0; i < m_nNumJoints; ++i)
        memory->DeleteObject(m_ppTracks[i]);
    memory->DeleteObject(m_ppTracks);
    m_nNumJoints = 0;
}
