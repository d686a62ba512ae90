#pragma once
// One OpenAL source of CAudioSystem's pool and what plays on it. Internal to the
// sound layer: callers reach channels only through CAudioSystem and a tChannelId.

#include <cstdint>

#include "AudioTypes.h"

namespace PYX {

class CAudioDecoder;
class CAudioGroup;
class CAudioSound;

class CAudioChannel {
public:
    // A stream keeps this many buffers queued; together they hold about a second and
    // a half of sound at 22 kHz, which the per-frame update tops up.
    static constexpr int kStreamBuffers = 4;
    static constexpr long kStreamFrames = 8192;

    CAudioChannel() = default;
    ~CAudioChannel();
    CAudioChannel(const CAudioChannel&) = delete;
    CAudioChannel& operator=(const CAudioChannel&) = delete;

    bool CreateSource();

    // Puts the sound on the channel, paused, at the defaults of a fresh channel.
    // False (the channel stays free) when a stream cannot be opened.
    bool Start(CAudioSound* pSound, float rolloff, uint64_t order);
    // Frees the channel; ids of this playing stop reaching it.
    void Release();

    bool IsFree() const { return m_pSound == nullptr; }
    // A paused channel, and one that waits paused for its first start, still plays.
    bool IsFinished() const;
    void Update();

    void SetPaused(bool bPaused);
    bool GetPaused() const { return m_bPaused; }
    void SetLoop(bool bLoop);
    void SetVolume(float volume, float groupVolume);
    void ApplyGain(float groupVolume);
    float GetVolume() const { return m_fVolume; }
    void Set3DAttributes(const tAudioVector& position, const tAudioVector& velocity);
    void Set3DMinMaxDistance(float minimum, float maximum);
    void SetRolloff(float rolloff);

    CAudioSound* GetSound() const { return m_pSound; }
    CAudioGroup* m_pGroup = nullptr;
    uint32_t m_nGeneration = 1;
    uint64_t m_nOrder = 0;

private:
    bool FillBuffer(unsigned buffer);
    void QueueStream();
    void CloseStream();

    unsigned m_nSource = 0;
    unsigned m_Buffers[kStreamBuffers] = {};
    CAudioSound* m_pSound = nullptr;
    CAudioDecoder* m_pDecoder = nullptr;
    float m_fVolume = 1.0f;
    bool m_bPaused = true;
    bool m_bLoop = false;
    bool m_bEndOfData = false;
};

}  // namespace PYX
