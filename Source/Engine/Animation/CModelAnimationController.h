#pragma once
// Plays named animations on one model instance's joints. The owner loads the
// animation sets it needs, sets channels up, plays animations on them and calls
// Update once a frame: each playing channel advances, loops or stops, fades and
// crossfades, and the channels' poses are blended into every animated joint's local
// matrix. The controller points into the sets it loaded, which must outlive it; the
// instance belongs to its owner.

#include "IModelAnimationSet.h"
#include "StringCompare.h"

#include <cstdint>
#include <list>
#include <map>

class CModelInstance;

class CModelAnimationController {
public:
    enum PlayMode : uint32_t { PLAY_ONCE = 0, PLAY_LOOP = 1, PLAY_STOPPED = 2 };
    enum ChannelFlags : uint32_t { CHANNEL_FADE_IN = 0x1, CHANNEL_FADE_OUT = 0x2 };
    enum FadeState : uint32_t { FADE_NONE = 0, FADE_IN = 1, FADE_OUT = 2 };
    // Stop's "every channel".
    static constexpr unsigned ALL_CHANNELS = 0xFFFFFFFFu;

    struct tModelAnimationChannel {
        const CModelAnimation* m_pAnimation = nullptr;
        float m_fSpeed = 1.0f;  // seconds of animation per second of real time
        float m_fTime = 0.0f;   // position in the animation, seconds
        float m_fWeight = 1.0f;
        float m_fFadeTimer = 0.0f;
        float m_fFadeLength = 0.0f;
        uint32_t m_nFlags = 0;  // ChannelFlags
        uint32_t m_nFadeState = FADE_NONE;
        float m_fCrossfadeTimer = 0.0f;  // seconds left of the crossfade from the previous animation
        float m_fCrossfadeLength = 0.0f;
        uint32_t m_nPlayMode = PLAY_STOPPED;  // any value but loop and stopped plays once
        const CModelAnimation* m_pPreviousAnimation = nullptr;
        float m_fPreviousTime = 0.0f;  // held where the last crossfading Play left it
    };
    typedef std::map<const char*, const CModelAnimation*, tStringComp> tAnimationMap;

    CModelAnimationController();
    // Frees the channels; sets, animations and the instance are not touched.
    ~CModelAnimationController();
    CModelAnimationController(const CModelAnimationController&) = delete;
    CModelAnimationController& operator=(const CModelAnimationController&) = delete;

    // --- Set-up. Create: false (nothing changed) for a null instance or no channels;
    // a second Create replaces the channels with fresh stopped ones.
    bool Create(CModelInstance* instance, unsigned channelCount);
    // Adds every animation of the set by name; a name already known takes the set's
    // animation. false for a null set.
    bool LoadAnimationSet(const IModelAnimationSet* set);
    bool HasAnimation(const char* name) const;

    // --- Playing. Each is false, and changes nothing, for a channel not below the
    // count (Stop takes ALL_CHANNELS too). Play is also false for a name not loaded;
    // a crossfade time other than 0 blends from what the channel played before.
    bool Play(const char* name, unsigned playMode, float startTime, float crossfadeTime, unsigned channel);
    // Weight, fades and speed; the fade timer starts at the fade length, fading in
    // when flags has CHANNEL_FADE_IN. The animation, time and mode stay.
    bool SetupChannel(unsigned channel, float speed, float weight, float fadeLength, unsigned flags);
    bool Stop(unsigned channel);

    // --- Once a frame, dt in seconds. Allocates nothing.
    void Update(float dt);

    // No check of i.
    const tModelAnimationChannel& GetChannel(unsigned i) const { return m_pChannels[i]; }
    unsigned GetNumChannels() const { return m_nNumChannels; }
    const tAnimationMap& GetAnimations() const { return m_Animations; }

    // Frees the channels (none are left); the loaded animations stay.
    void Destroy();

private:
    void Advance(tModelAnimationChannel& channel, float dt) const;
    // The blended pose of the joint; false when no playing channel moves it.
    bool BlendJoint(unsigned joint, CModelAnimation::tModelAnimationKey& pose) const;

    tModelAnimationChannel* m_pChannels;
    CModelInstance* m_pInstance;
    unsigned m_nNumChannels;
    std::list<const IModelAnimationSet*> m_Sets;
    tAnimationMap m_Animations;
};
