/*
 * Keeps the position, velocity, forward and up vectors of the 3D listener and sends them, always
 * as a full set, to the audio device that CSoundManager::GetSystemIfAny returns. A setter stores
 * its vector and sends the stored set at once. After Attach the public Apply reads four outside
 * vectors instead, so their owner moves the listener just by changing them. Without a manager or a
 * device the values are only stored, and a later Apply delivers them.
 */
#include "CListener.h"

#include "CAudioSystem.h"
#include "CSoundManager.h"

namespace {

PYX::tAudioVector ToAudio(const tVector3& v) { return PYX::tAudioVector{v.x, v.y, v.z}; }

}  // namespace

CListener::CListener()
    : m_Position{0.0f, 0.0f, 0.0f},
      m_Up{0.0f, 1.0f, 0.0f},
      m_Velocity{0.0f, 0.0f, 0.0f},
      m_Forward{0.0f, 0.0f, -1.0f},
      m_pAttachedPosition(nullptr),
      m_pAttachedUp(nullptr),
      m_pAttachedVelocity(nullptr),
      m_pAttachedForward(nullptr),
      m_bAttached(false)
{
}

CListener::CListener(float px, float py, float pz, float fx, float fy, float fz, float ux, float uy, float uz,
                     float vx, float vy, float vz)
    : CListener()
{
    // Each setter sends all four vectors, so the delegated constructor must have filled them
    // first; otherwise the early calls here would send unset values.
    SetVelocity(vx, vy, vz);
    SetUp(ux, uy, uz);
    SetForward(fx, fy, fz);
    SetPosition(px, py, pz);
}

void CListener::SetPosition(float x, float y, float z) { SetPosition(tVector3{x, y, z}); }

void CListener::SetPosition(const tVector3& position)
{
    m_Position = position;
    // Goes out even while attached; the followed vectors take over again at the next public Apply.
    ApplyStored();
}

void CListener::SetForward(float x, float y, float z) { SetForward(tVector3{x, y, z}); }

void CListener::SetForward(const tVector3& forward)
{
    m_Forward = forward;
    ApplyStored();
}

void CListener::SetUp(float x, float y, float z) { SetUp(tVector3{x, y, z}); }

void CListener::SetUp(const tVector3& up)
{
    m_Up = up;
    ApplyStored();
}

void CListener::SetVelocity(float x, float y, float z) { SetVelocity(tVector3{x, y, z}); }

void CListener::SetVelocity(const tVector3& velocity)
{
    m_Velocity = velocity;
    ApplyStored();
}

void CListener::Attach(tVector3* pForward, tVector3* pUp, tVector3* pVelocity, tVector3* pPosition)
{
    // All four or nothing, because Apply reads them unchecked once m_bAttached is set. A refused
    // call leaves an earlier attachment in force.
    if (pForward == nullptr || pUp == nullptr || pVelocity == nullptr || pPosition == nullptr)
        return;
    m_pAttachedForward = pForward;
    m_pAttachedUp = pUp;
    m_pAttachedVelocity = pVelocity;
    m_pAttachedPosition = pPosition;
    m_bAttached = true;
}

void CListener::Detach()
{
    // The stored vectors are not updated from the followed ones, so the next Apply returns the
    // listener to the last values given through the setters.
    m_pAttachedForward = nullptr;
    m_pAttachedUp = nullptr;
    m_pAttachedVelocity = nullptr;
    m_pAttachedPosition = nullptr;
    m_bAttached = false;
}

void CListener::Apply() const
{
    if (m_bAttached)
        Apply(*m_pAttachedPosition, *m_pAttachedVelocity, *m_pAttachedForward, *m_pAttachedUp);
    else
        ApplyStored();
}

void CListener::ApplyStored() const { Apply(m_Position, m_Velocity, m_Forward, m_Up); }

void CListener::Apply(const tVector3& position, const tVector3& velocity, const tVector3& forward,
                      const tVector3& up) const
{
    if (PYX::CAudioSystem* system = CSoundManager::GetSystemIfAny())
        system->Set3DListener(ToAudio(position), ToAudio(velocity), ToAudio(forward), ToAudio(up));
}
