#pragma once
// One named skeletal animation (a walk, an attack) for models with a given number of
// joints: a duration and, per joint ID, the track of poses of that joint relative to
// its parent, or none for a joint the animation leaves alone. Built once by a set
// reader, read only afterwards by the controllers.

#include "CAnimation.h"
#include "MathTypes.h"

class CModelAnimation {
public:
    // A joint's pose; applied as scale, then rotation, then translation.
    struct tModelAnimationKey {
        tVector3 scale;
        tVector3 translation;
        tQuaternion rotation;
    };
    typedef CAnimation<tModelAnimationKey> tJointAnimation;
    typedef tJointAnimation::tAnimationKey tKey;

    // The most joints an animation may be made for; the readers refuse more, so a
    // lying count cannot ask for an unbounded track table.
    static constexpr unsigned kMaxJoints = 65536;

    CModelAnimation();
    ~CModelAnimation();
    CModelAnimation(const CModelAnimation&) = delete;
    CModelAnimation& operator=(const CModelAnimation&) = delete;

    // Forgets everything, then takes a copy of the name (null reads as "") and makes
    // an empty track table of jointCount entries.
    void Create(const char* name, unsigned jointCount, float duration);
    // Replaces the joint's track with one of keyCount keys (copies of keys, or zeroed
    // when null). false, and nothing made, for a joint at or beyond the joint count.
    bool CreateJointAnimation(unsigned joint, unsigned keyCount, const tKey* keys);
    // Extends the duration to the key's time, then stores the key when the joint has
    // a track with that index; a joint without a track takes nothing.
    void SetJointAnimationKey(unsigned joint, unsigned keyIndex, const tKey& key);
    void Destroy();

    // Null for a joint without a track, including every joint at or beyond the count.
    const tJointAnimation* GetJointAnimation(unsigned joint) const
    {
        return joint < m_nNumJoints ? m_ppTracks[joint] : nullptr;
    }
    const char* GetName() const { return m_pName; }
    unsigned GetNumJoints() const { return m_nNumJoints; }
    float GetDuration() const { return m_fDuration; }
    void SetDuration(float duration) { m_fDuration = duration; }

private:
    char* m_pName;
    unsigned m_nNumJoints;
    float m_fDuration;
    tJointAnimation** m_ppTracks;
};

// The blend of every model track: scale and translation linearly, rotation by slerp.
// out may be a or b.
void InterpolateModelAnimationKey(CModelAnimation::tModelAnimationKey& out, const CModelAnimation::tModelAnimationKey& a,
                                  const CModelAnimation::tModelAnimationKey& b, float t);
