#pragma once
// The floating hit numbers of the client level: one record per number shown, each
// with its own text node, cycling between the live list and the spare list for the
// life of the level so that a hit never allocates once the largest burst has been
// seen. The list owns every record in either list.

#include "CSceneNodeText.h"

#include <list>

struct tHitText {
    // The node is part of the record, so the scene must only detach it, never delete it.
    tHitText() : fAge(0.0f) { Node.SetAutoPrune(false); }

    // Seconds since the number was shown.
    float fAge;
    CSceneNodeText Node;
};

struct tHitTextList {
    static constexpr float kRiseSpeed = 1.0f;
    static constexpr float kLifetime = 1.0f;
    static constexpr float kFadeRate = 0.8333333f;

    tHitTextList() : fRiseSpeed(kRiseSpeed), fLifetime(kLifetime), fFadeRate(kFadeRate) {}
    ~tHitTextList() { DeleteAll(); }
    tHitTextList(const tHitTextList&) = delete;
    tHitTextList& operator=(const tHitTextList&) = delete;

    // Deletes every record of both lists through the memory manager (each node leaves
    // its parent and its scene cell) and empties them.
    void DeleteAll();

    std::list<tHitText*> Live;
    std::list<tHitText*> Spare;
    // Units per second.
    float fRiseSpeed;
    // Seconds; a number whose age equals it is still shown.
    float fLifetime;
    // Alpha per second.
    float fFadeRate;
};
