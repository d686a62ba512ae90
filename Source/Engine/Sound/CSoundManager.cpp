/*
 * Runs the sound device and the life of the handles of playing sounds. PlayFMODSound takes a
 * handle from m_Free or allocates one, starts its channel paused, sets it up and keeps the handle
 * in m_Playing. Update asks the device which channels still play and moves the handles of the
 * others back to m_Free. A delayed sound also has its channel in m_Delayed, where StartDelayed
 * picks one at a time. Init must have opened the device before anything can play.
 */
#include "CSoundManager.h"

#include <algorithm>

#include "CAudioGroup.h"
#include "CAudioSystem.h"
#include "CSound.h"
#include "CSoundAttributes.h"
#include "CTimer.h"
#include "core/MemManager.h"

CSoundManager* CSoundManager::m_pInstance = nullptr;

CSoundManager* CSoundManager::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CSoundManager;
    return m_pInstance;
}

void CSoundManager::DeleteInstance()
{
    // The destructor closes the device through Shutdown. A later GetInstance makes a new manager,
    // which needs its own Init.
    delete m_pInstance;
    m_pInstance = nullptr;
}

PYX::CAudioSystem* CSoundManager::GetSystemIfAny()
{
    return m_pInstance != nullptr ? m_pInstance->m_pSystem : nullptr;
}

CSoundManager::CSoundManager()
    : m_pSystem(nullptr),
      m_pMusicGroup(nullptr),
      m_pEffectsGroup(nullptr),
      m_fMusicVolume(1.0f),
      m_fEffectVolume(1.0f),
      m_fLastDelayedStart(0.0f),
      m_fDelayInterval(0.02f),
      m_pTimer(nullptr)
{
}

CSoundManager::~CSoundManager() { Shutdown(); }

void CSoundManager::Init()
{
    if (m_pSystem != nullptr)
        return;
    // A failed open leaves m_pSystem null, so Init can be called again for another try.
    m_pSystem = PYX::CAudioSystem::Open(kChannels);
    if (m_pSystem == nullptr)
        return;
    m_pSystem->Set3DSettings(1.0f, 1.0f, 1.0f);
    m_pMusicGroup = m_pSystem->CreateGroup("Music");
    m_pEffectsGroup = m_pSystem->CreateGroup("Effects");
    m_fMusicVolume = 1.0f;
    m_fEffectVolume = 1.0f;
    m_pMusicGroup->SetVolume(1.0f);
    m_pEffectsGroup->SetVolume(1.0f);
    m_pTimer = CTimer::GetInstance();
    m_fLastDelayedStart = m_pTimer->GetAtomicTime();
    m_fDelayInterval = 0.02f;
    // Listener values set before the device was open were only stored; this delivers them.
    m_Listener.Apply();
}

void CSoundManager::Shutdown()
{
    CMemManager* memory = CMemManager::GetInstance();
    if (m_pSystem != nullptr)
        memory->DeleteObject(m_pSystem);
    m_pMusicGroup = nullptr;
    m_pEffectsGroup = nullptr;
    // Update cleared the holders of these handles when it moved them here, so only those in
    // m_Playing still need ClearHolder.
    for (CSoundAttributes*& handle : m_Free)
        memory->DeleteObject(handle);
    for (CSoundAttributes*& handle : m_Playing) {
        handle->ClearHolder();
        memory->DeleteObject(handle);
    }
    m_Free.clear();
    m_Playing.clear();
    // Queued channels belonged to the closed device.
    m_Delayed.clear();
}

CSoundAttributes* CSoundManager::TakeHandle(const CSound* pSound, float x, float y, float z)
{
    if (m_Free.empty()) {
        CSoundAttributes* handle = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(handle, 1);
        handle->Init(pSound, false, x, y, z);
        return handle;
    }
    // A recycled handle still carries its last use: SetSound resets attachment, volume and motion,
    // and SetSoundPointer replaces the sound.
    CSoundAttributes* handle = m_Free.back();
    m_Free.pop_back();
    handle->SetSound(x, y, z);
    handle->SetSoundPointer(pSound);
    return handle;
}

CSoundAttributes* CSoundManager::PlayFMODSound(const CSound* pSound, bool bMusic, bool bLoop, bool bPaused,
                                               bool bDelayed, float x, float y, float z, float minDistance,
                                               float maxDistance, CSoundAttributes** ppHolder)
{
    // Done before the device check, so the holder ends up null even when nothing can play. The
    // earlier sound is not stopped; it plays on without a holder.
    if (ppHolder != nullptr) {
        // One handle per holder: an earlier sound kept there no longer reaches it.
        for (CSoundAttributes* playing : m_Playing)
            if (playing->GetHolder() == ppHolder)
                playing->SetHolder(nullptr);
        *ppHolder = nullptr;
    }
    if (m_pSystem == nullptr)
        return nullptr;
    CSoundAttributes* handle = TakeHandle(pSound, x, y, z);
    m_Playing.push_back(handle);
    handle->SetHolder(ppHolder);

    // Every sound starts paused, so that it is set up before it is heard.
    const PYX::tChannelId channel = m_pSystem->PlaySound(handle->GetFMODSound(), true);
    // Must come before SetPosition below, which sends to the channel stored in the handle.
    handle->SetChannel(channel);
    m_pSystem->Set3DMinMaxDistance(channel, minDistance, maxDistance);
    if (bLoop)
        m_pSystem->SetLoop(channel, true);
    const int kind = pSound != nullptr ? pSound->GetKind() : 0;
    // TakeHandle gave the position before this channel was stored in the handle, so 3D sounds need
    // it sent again. A null sound has kind 0 and is skipped like the 2D ones.
    if (kind == CSound::KIND_3D_STREAM || kind == CSound::KIND_3D_SAMPLE)
        handle->SetPosition(x, y, z);
    m_pSystem->SetGroup(channel, bMusic ? m_pMusicGroup : m_pEffectsGroup);
    m_pMusicGroup->SetVolume(m_fMusicVolume);
    m_pEffectsGroup->SetVolume(m_fEffectVolume);
    // A queued channel stays paused until StartDelayed picks it, whatever bPaused says.
    if (bDelayed)
        m_Delayed.push_back(channel);
    else
        m_pSystem->SetPaused(channel, bPaused);
    return handle;
}

void CSoundManager::Update()
{
    if (m_pSystem == nullptr)
        return;
    m_Listener.Apply();
    // The followed vectors are read before the channel is checked, so they are read once more for
    // a sound that has just ended and must live until Update has noticed the end.
    auto stillPlaying = [this](CSoundAttributes* handle) {
        handle->ApplyAttached();
        return m_pSystem->IsPlaying(handle->GetChannel());
    };
    // Partitioning keeps the ended handles intact behind the others, where std::remove_if would
    // leave unspecified values. With A, B, C playing and B ended, the order becomes A, C, B; B
    // then goes to m_Free and m_Playing keeps A, C.
    const auto ended = std::stable_partition(m_Playing.begin(), m_Playing.end(), stillPlaying);
    // Holders are cleared before the handles become free, so that no owner still points to one
    // when a later sound takes it.
    std::for_each(ended, m_Playing.end(), [](CSoundAttributes* handle) { handle->ClearHolder(); });
    m_Free.insert(m_Free.end(), ended, m_Playing.end());
    m_Playing.erase(ended, m_Playing.end());
    StartDelayed();
    m_pSystem->Update();
}

void CSoundManager::StartDelayed()
{
    if (m_Delayed.empty())
        return;
    const float now = m_pTimer->GetAtomicTime();
    // At most one sound starts per call, and only after more than the interval. With frames of
    // 0.016 s and an interval of 0.02 s, the first frame after a start waits and the second, at
    // 0.032 s, starts the next: one sound every two frames.
    if (now - m_fLastDelayedStart <= m_fDelayInterval)
        return;
    m_fLastDelayedStart = now;
    m_pSystem->SetPaused(m_Delayed.back(), false);
    m_Delayed.pop_back();
}

void CSoundManager::StopSound(CSoundAttributes* pSound)
{
    if (pSound == nullptr)
        return;
    // The handle stays in m_Playing until Update finds its channel ended; putting it in m_Free
    // here as well would list it twice.
    pSound->Stop();
    pSound->ClearHolder();
}

void CSoundManager::PauseSound(CSoundAttributes* pSound)
{
    if (pSound != nullptr)
        pSound->Pause();
}

void CSoundManager::SetMusicVolume(float volume)
{
    // Kept besides the group's own volume, because PlayFMODSound sends it again at each play and
    // the step methods start from it.
    m_fMusicVolume = volume;
    if (m_pMusicGroup != nullptr)
        m_pMusicGroup->SetVolume(volume);
}

void CSoundManager::SetEffectVolume(float volume)
{
    m_fEffectVolume = volume;
    if (m_pEffectsGroup != nullptr)
        m_pEffectsGroup->SetVolume(volume);
}

// Only the upper bound is checked, so the step must not be negative: 0.95 plus 0.1 gives 1.0. The
// decreasing methods stop at 0 in the same way.
void CSoundManager::IncreaseMusicVolume(float step) { SetMusicVolume(std::min(m_fMusicVolume + step, 1.0f)); }

void CSoundManager::DecreaseMusicVolume(float step) { SetMusicVolume(std::max(m_fMusicVolume - step, 0.0f)); }

void CSoundManager::IncreaseEffectVolume(float step) { SetEffectVolume(std::min(m_fEffectVolume + step, 1.0f)); }

void CSoundManager::DecreaseEffectVolume(float step) { SetEffectVolume(std::max(m_fEffectVolume - step, 0.0f)); }
