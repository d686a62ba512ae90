/*
 * Controls one playing sound by calling the device with the channel kept in m_Channel. Its place
 * and velocity come from the stored pair or, after Attach, from two outside vectors that
 * ApplyAttached reads again each time CSoundManager::Update calls it. The device is asked for at
 * every call, so without a manager or a device these calls change only the stored values.
 * SetHolder and ClearHolder keep an owner's outside pointer in step with the handle's use.
 */
#include "CSoundAttributes.h"

#include "CAudioSystem.h"
#include "CSound.h"
#include "CSoundManager.h"

namespace {

PYX::tAudioVector ToAudio(const tVector3& v) { return PYX::tAudioVector{v.x, v.y, v.z}; }

PYX::CAudioSystem* System() { return CSoundManager::GetSystemIfAny(); }

}  // namespace

CSoundAttributes::CSoundAttributes()
    : m_bAttached(false),
      m_pSound(nullptr),
      m_pAttachedPosition(nullptr),
      m_pAttachedVelocity(nullptr),
      m_ppHolder(nullptr)
{
}

CSoundAttributes::CSoundAttributes(const CSound* pSound, bool bLoop, float x, float y, float z) : CSoundAttributes()
{
    Init(pSound, bLoop, x, y, z);
}

CSoundAttributes::CSoundAttributes(const CSound* pSound, bool bLoop, const tVector3& position) : CSoundAttributes()
{
    Init(pSound, bLoop, position);
}

void CSoundAttributes::Init(const CSound* pSound, bool, float x, float y, float z)
{
    // SetSound does not touch m_pSound, so it is set separately here; a recycled handle gets its
    // sound through SetSoundPointer instead.
    SetSound(x, y, z);
    m_pSound = pSound;
}

void CSoundAttributes::Init(const CSound* pSound, bool bLoop, const tVector3& position)
{
    Init(pSound, bLoop, position.x, position.y, position.z);
}

void CSoundAttributes::SetSound(float x, float y, float z)
{
    // The followed vectors are dropped first, so that a recycled handle no longer reads vectors of
    // its previous user.
    m_bAttached = false;
    m_pAttachedPosition = nullptr;
    m_pAttachedVelocity = nullptr;
    SetVolume(1.0f);
    m_Position = tVector3{x, y, z};
    m_Velocity = tVector3{};
    Apply3D(m_Position, m_Velocity);
}

void CSoundAttributes::SetSound(const tVector3& position) { SetSound(position.x, position.y, position.z); }

void CSoundAttributes::SetPosition(float x, float y, float z) { SetPosition(tVector3{x, y, z}); }

void CSoundAttributes::SetPosition(const tVector3& position)
{
    // While attached this place lasts only until the next ApplyAttached, and Detach overwrites it.
    m_Position = position;
    Apply3D(m_Position, m_Velocity);
}

void CSoundAttributes::SetVelocity(float x, float y, float z) { SetVelocity(tVector3{x, y, z}); }

void CSoundAttributes::SetVelocity(const tVector3& velocity)
{
    m_Velocity = velocity;
    Apply3D(m_Position, m_Velocity);
}

void CSoundAttributes::Attach(tVector3* pPosition, tVector3* pVelocity)
{
    // Both or nothing, since ApplyAttached reads the two unchecked. A refused call leaves an
    // earlier attachment as it was.
    if (pPosition == nullptr || pVelocity == nullptr)
        return;
    m_pAttachedPosition = pPosition;
    m_pAttachedVelocity = pVelocity;
    m_bAttached = true;
    // Sent now, so that the sound does not stay at its old place until the manager's next Update.
    ApplyAttached();
}

void CSoundAttributes::Detach()
{
    if (!m_bAttached)
        return;
    // The last followed values are copied before the pointers go, so the sound stays where it was
    // instead of jumping back to the stored place. Both vectors must still be alive here.
    m_Position = *m_pAttachedPosition;
    m_Velocity = *m_pAttachedVelocity;
    m_pAttachedPosition = nullptr;
    m_pAttachedVelocity = nullptr;
    m_bAttached = false;
    Apply3D(m_Position, m_Velocity);
}

void CSoundAttributes::ApplyAttached()
{
    if (m_bAttached)
        Apply3D(*m_pAttachedPosition, *m_pAttachedVelocity);
}

void CSoundAttributes::Apply3D(const tVector3& position, const tVector3& velocity)
{
    if (PYX::CAudioSystem* system = System())
        system->Set3DAttributes(m_Channel, ToAudio(position), ToAudio(velocity));
}

void CSoundAttributes::Pause()
{
    if (PYX::CAudioSystem* system = System())
        system->SetPaused(m_Channel, true);
}

void CSoundAttributes::Unpause()
{
    if (PYX::CAudioSystem* system = System())
        system->SetPaused(m_Channel, false);
}

void CSoundAttributes::Stop()
{
    if (PYX::CAudioSystem* system = System())
        system->Stop(m_Channel);
}

void CSoundAttributes::SetVolume(float volume)
{
    if (PYX::CAudioSystem* system = System())
        system->SetVolume(m_Channel, volume);
}

void CSoundAttributes::IncreaseVolume(float step)
{
    // Steps from the volume read back from the channel, as the handle keeps none itself: 0.5 with
    // a step of 0.25 gives 0.75.
    if (PYX::CAudioSystem* system = System())
        system->SetVolume(m_Channel, system->GetVolume(m_Channel) + step);
}

void CSoundAttributes::DecreaseVolume(float step)
{
    if (PYX::CAudioSystem* system = System())
        system->SetVolume(m_Channel, system->GetVolume(m_Channel) - step);
}

void CSoundAttributes::SetHolder(CSoundAttributes** ppHolder)
{
    // Null only unregisters: the former holder's pointer is not changed, so PlayFMODSound sets it
    // to null itself.
    m_ppHolder = ppHolder;
    if (m_ppHolder != nullptr)
        *m_ppHolder = this;
}

void CSoundAttributes::ClearHolder()
{
    // Reads through the holder, which must therefore still exist. Forgetting it afterwards makes a
    // second call harmless, as when StopSound has cleared it and Update later finds the sound
    // ended.
    if (m_ppHolder != nullptr && *m_ppHolder == this)
        *m_ppHolder = nullptr;
    m_ppHolder = nullptr;
}

PYX::CAudioSound* CSoundAttributes::GetFMODSound() const
{
    return m_pSound != nullptr ? m_pSound->GetFMODSound() : nullptr;
}
