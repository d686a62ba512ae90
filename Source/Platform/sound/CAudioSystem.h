#pragma once
// The sound device: a pool of channels that play CAudioSounds in 2D or around one
// listener in 3D, channel groups with their own volumes, and the per-frame update
// that tops up streams. One system at a time; the Engine's sound manager owns it.
//
// Channels are named by tChannelId. An id whose playing has ended or whose channel
// was taken for another sound reaches nothing: every call with it does nothing and
// IsPlaying is false, so an old holder cannot stop or pause someone else's sound.

#include <cstdint>
#include <string>
#include <vector>

#include "AudioTypes.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace PYX {

class CAudioChannel;
class CAudioDecoder;
class CAudioGroup;
class CAudioSound;

class CAudioSystem {
public:
    // Opens the default device with nChannels channels. Without a device the game
    // runs silent: the result is null, and the first such failure is logged.
    static CAudioSystem* Open(int nChannels);
    // Closes the device. Sounds still held stay valid but play no more.
    ~CAudioSystem();
    CAudioSystem(const CAudioSystem&) = delete;
    CAudioSystem& operator=(const CAudioSystem&) = delete;

    const std::string& GetDeviceName() const { return m_DeviceName; }
    int GetChannelCount() const { return m_nChannels; }

    // Doppler scale, units per metre and the roll-off scale of every 3D channel.
    void Set3DSettings(float doppler, float distanceFactor, float rolloff);
    void Set3DListener(const tAudioVector& position, const tAudioVector& velocity, const tAudioVector& forward,
                       const tAudioVector& up);

    // The group lives as long as the system.
    CAudioGroup* CreateGroup(const char* name);

    // Null, with the reason logged, when the file is refused. flags: AudioSoundFlags.
    CAudioSound* CreateSound(const char* path, unsigned flags);
    // A stream that decodes a file image in place; the data must outlive the sound.
    CAudioSound* CreateStreamFromMemory(const void* data, unsigned length, unsigned flags);

    // Starts the sound, paused, on a free channel; when every channel is taken, the
    // one started longest ago is taken over. An invalid id when the sound is null or
    // cannot be opened.
    tChannelId PlaySound(CAudioSound* pSound, bool bPaused);

    bool IsPlaying(tChannelId id) const;
    void Stop(tChannelId id);
    void SetPaused(tChannelId id, bool bPaused);
    bool GetPaused(tChannelId id) const;
    void SetLoop(tChannelId id, bool bLoop);
    // Clamped to 0..1; the group's volume scales it.
    void SetVolume(tChannelId id, float volume);
    float GetVolume(tChannelId id) const;
    // Only for 3D sounds; 2D ones ignore them.
    void Set3DAttributes(tChannelId id, const tAudioVector& position, const tAudioVector& velocity);
    // Ignored unless 0 < minimum <= maximum.
    void Set3DMinMaxDistance(tChannelId id, float minimum, float maximum);
    // Null: no group, volume 1.
    void SetGroup(tChannelId id, CAudioGroup* pGroup);

    // Tops up streams, restarting one that ran dry, and frees finished channels.
    void Update();
    int GetPlayingCount() const;

private:
    friend class CAudioGroup;
    friend class CAudioSound;

    CAudioSystem() = default;

    CAudioChannel* Find(tChannelId id) const;
    CAudioChannel* TakeChannel();
    CAudioSound* NewSound(unsigned flags, const CAudioDecoder& decoder);
    void ApplyGroupVolume(CAudioGroup* pGroup);
    void ForgetSound(CAudioSound* pSound);
    float GroupVolume(const CAudioChannel& channel) const;

    ALCdevice_struct* m_pDevice = nullptr;
    ALCcontext_struct* m_pContext = nullptr;
    std::string m_DeviceName;
    CAudioChannel* m_pChannels = nullptr;
    int m_nChannels = 0;
    std::vector<CAudioGroup*> m_Groups;
    std::vector<CAudioSound*> m_Sounds;
    float m_fRolloff = 1.0f;
    uint64_t m_nStarted = 0;
};

}  // namespace PYX
