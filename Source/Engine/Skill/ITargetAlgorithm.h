#pragma once
// The strategy that picks a skill's victims: each skill setting owns one, made from
// its target method, and every skill and skill object of that setting shares it.
// The result of the last detection stays in the algorithm's own target vector, so a
// caller consumes or copies it before the algorithm can run again.
//
// The destructor is virtual: a setting deletes its algorithm through this base.

#include <cstdint>
#include <vector>

class CEntityServer;

class ITargetAlgorithm {
public:
    ITargetAlgorithm() = default;
    ITargetAlgorithm(const ITargetAlgorithm&) = default;
    ITargetAlgorithm& operator=(const ITargetAlgorithm&) = default;
    virtual ~ITargetAlgorithm() = 0;

    const std::vector<CEntityServer*>& GetTargets() const { return m_Targets; }
    // What the last detection's box touched (bit 1 another actor, 2 the caster, 4 a
    // collision volume, 8 a skill object); 0 before any detection.
    uint32_t GetFlags() const { return m_nFlags; }

protected:
    std::vector<CEntityServer*> m_Targets;
    uint32_t m_nFlags = 0;
};

inline ITargetAlgorithm::~ITargetAlgorithm() = default;
