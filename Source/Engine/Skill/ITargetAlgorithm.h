#pragma once
// The strategy that picks a skill's victims: each skill setting owns one, made from
// its target method, and every skill and skill object of that setting shares it.
// The result of the last detection stays in the algorithm's own target vector, so a
// caller consumes or copies it before the algorithm can run again.
//
// The destructor is virtual: a setting deletes its algorithm through this base.

#include "MathTypes.h"

#include <cstdint>
#include <vector>

class CEntityServer;
class CSceneFrame;
class CServerLevelManager;

class ITargetAlgorithm {
public:
    ITargetAlgorithm() = default;
    ITargetAlgorithm(const ITargetAlgorithm&) = default;
    ITargetAlgorithm& operator=(const ITargetAlgorithm&) = default;
    virtual ~ITargetAlgorithm() = 0;

    // Refills the targets with the actors the hit located by frame reaches; the box
    // reaches range to each side in x and z and 1 up and down. The caster is never a
    // target. Empty, flags 0, with a null level manager or a null frame.
    virtual std::vector<CEntityServer*>& DetectTargets(CEntityServer* caster, float range, float areaRange,
                                                       CServerLevelManager* manager, CSceneFrame* frame) = 0;

    const std::vector<CEntityServer*>& GetTargets() const { return m_Targets; }
    // What the last detection's box touched (bit 1 another actor, 2 the caster, 4 a
    // collision volume, 8 a skill object); 0 before any detection.
    uint32_t GetFlags() const { return m_nFlags; }

protected:
    // The common walk: empties the targets, queries the box around centre and calls
    // test(entity, d) for every other actor met, d being its node position - centre.
    // False when there is nothing to query.
    template <typename Test>
    bool Walk(CEntityServer* caster, float range, CServerLevelManager* manager, const tVector3& centre, Test test);
    // A half angle of 180 degrees or more takes every direction, the one exactly behind
    // included (the strict test alone would refuse it).
    static bool InFront(const CEntityServer* caster, const tVector3& d, float halfAngle);

    std::vector<CEntityServer*> m_Targets;
    uint32_t m_nFlags = 0;
};

inline ITargetAlgorithm::~ITargetAlgorithm() = default;
