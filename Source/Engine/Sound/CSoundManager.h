#pragma once
// The process-wide player of music and sound effects. It starts sounds on channels
// in the "Music" or "Effects" group, each group with its own volume; follows moving
// sources and the listener; starts queued sounds one after another; and recycles
// the handles of ended sounds. The game program calls Init at start-up, Update once
// at the start of every frame and Shutdown at exit. Without an audio device the
// manager has no system: sounds do not load and nothing plays.

#include <cstddef>
#include <vector>

#include "AudioTypes.h"
#include "CListener.h"

class CSound;
class CSoundAttributes;
class CTimer;

namespace PYX {
class CAudioGroup;
class CAudioSystem;
}  // namespace PYX

class CSoundManager {
public:
    static constexpr int kChannels = 200;

    static CSoundManager* GetInstance();
    static void DeleteInstance();
    // The device of the manager when both exist; never creates the manager.
    static PYX::CAudioSystem* GetSystemIfAny();

    // Opens the device and the two groups; nothing when already open.
    void Init();
    // Closes the device and frees every handle; sounds still loaded play no more.
    void Shutdown();
    void Update();

    // Plays the sound in the music or the effects group. Position and distances
    // matter for 3D sounds only. A delayed sound waits paused until Update starts
    // it, one per 0.02 s, the latest first. Null without a device; the handle stays
    // the manager's and goes to a later sound once this one has ended.
    // An owner that keeps the handle passes where it keeps it as ppHolder: that
    // receives the handle and is set to null when the sound ends, when StopSound stops
    // it or when the device closes, so the owner never reaches a later sound. It must
    // live until then: an owner going away first stops its sound through StopSound.
    CSoundAttributes* PlayFMODSound(const CSound* pSound, bool bMusic, bool bLoop, bool bPaused, bool bDelayed,
                                    float x, float y, float z, float minDistance, float maxDistance,
                                    CSoundAttributes** ppHolder = nullptr);
    // Also sets the sound's holder to null.
    void StopSound(CSoundAttributes* pSound);
    void PauseSound(CSoundAttributes* pSound);

    void IncreaseMusicVolume(float step);
    void DecreaseMusicVolume(float step);
    void IncreaseEffectVolume(float step);
    void DecreaseEffectVolume(float step);

    CListener* GetListener() { return &m_Listener; }
    float GetMusicVolume() const { return m_fMusicVolume; }
    float GetEffectVolume() const { return m_fEffectVolume; }
    PYX::CAudioSystem* GetSystem() const { return m_pSystem; }

    const std::vector<CSoundAttributes*>& GetPlaying() const { return m_Playing; }
    std::size_t GetFreeCount() const { return m_Free.size(); }
    std::size_t GetDelayedCount() const { return m_Delayed.size(); }

private:
    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    CSoundAttributes* TakeHandle(const CSound* pSound, float x, float y, float z);
    void SetMusicVolume(float volume);
    void SetEffectVolume(float volume);
    void StartDelayed();

    PYX::CAudioSystem* m_pSystem;
    std::vector<CSoundAttributes*> m_Playing;
    std::vector<CSoundAttributes*> m_Free;
    std::vector<PYX::tChannelId> m_Delayed;
    CListener m_Listener;
    PYX::CAudioGroup* m_pMusicGroup;
    PYX::CAudioGroup* m_pEffectsGroup;
    float m_fMusicVolume;
    float m_fEffectVolume;
    float m_fLastDelayedStart;
    float m_fDelayInterval;
    CTimer* m_pTimer;

    static CSoundManager* m_pInstance;
};
