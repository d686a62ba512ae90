#pragma once
// The handle of one playing sound. The sound manager owns it and hands it out again
// once the sound has ended, so a holder uses it only while its sound plays, or lets
// the manager clear its copy when the sound ends (see PlayFMODSound).

#include "AudioTypes.h"
#include "MathTypes.h"

class CSound;

namespace PYX {
class CAudioSound;
}

class CSoundAttributes {
public:
    CSoundAttributes();
    CSoundAttributes(const CSound* pSound, bool bLoop, float x, float y, float z);
    CSoundAttributes(const CSound* pSound, bool bLoop, const tVector3& position);

    // The loop flag is the caller's to apply: the manager sets it on the channel.
    void Init(const CSound* pSound, bool bLoop, float x, float y, float z);
    void Init(const CSound* pSound, bool bLoop, const tVector3& position);

    // Back to a fresh playing: detached, volume 1, at the position, standing still.
    void SetSound(float x, float y, float z);
    void SetSound(const tVector3& position);
    void SetPosition(float x, float y, float z);
    void SetPosition(const tVector3& position);
    void SetVelocity(float x, float y, float z);
    void SetVelocity(const tVector3& velocity);

    // The sound follows the two vectors, which the manager reads every frame; they
    // must live until Detach or the end of the sound.
    void Attach(tVector3* pPosition, tVector3* pVelocity);
    void Detach();

    void Pause();
    void Unpause();
    void Stop();
    void SetVolume(float volume);
    void IncreaseVolume(float step);
    void DecreaseVolume(float step);

    PYX::CAudioSound* GetFMODSound() const;
    const CSound* GetSound() const { return m_pSound; }
    bool IsAttached() const { return m_bAttached; }
    const tVector3& GetPosition() const { return m_Position; }
    const tVector3& GetVelocity() const { return m_Velocity; }

    // The channel of the current playing; the manager sets it when it starts one.
    PYX::tChannelId GetChannel() const { return m_Channel; }
    void SetChannel(PYX::tChannelId channel) { m_Channel = channel; }
    void SetSoundPointer(const CSound* pSound) { m_pSound = pSound; }
    // The owner's copy of this handle, if it gave one: it receives the handle now and
    // null from ClearHolder, which the manager calls when the sound is over. A copy that
    // has moved on to another handle is left alone.
    void SetHolder(CSoundAttributes** ppHolder);
    void ClearHolder();
    CSoundAttributes** GetHolder() const { return m_ppHolder; }
    // Hands the followed vectors to the channel.
    void ApplyAttached();

private:
    void Apply3D(const tVector3& position, const tVector3& velocity);

    bool m_bAttached;
    const CSound* m_pSound;
    PYX::tChannelId m_Channel;
    tVector3 m_Position;
    tVector3 m_Velocity;
    tVector3* m_pAttachedPosition;
    tVector3* m_pAttachedVelocity;
    CSoundAttributes** m_ppHolder;
};
