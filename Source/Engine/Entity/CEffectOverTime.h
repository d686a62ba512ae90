#pragma once
// A periodic change of one server actor's health or momentum, such as a potion, a
// poison or a heal. Ticks fall on the absolute clock of the Core timer, the first one
// interval after the start, so an actor that was not updated for a while catches up
// at one tick per frame. The actor owns its effects.

#include <cstdint>

class CEntityServer;
class CServerLevelManager;

enum EffectType : uint32_t {
    EFFECT_HEALTH = 1,
    EFFECT_MOMENTUM = 2,
};

class CEffectOverTime {
public:
    CEffectOverTime();

    // A tick count of 0 runs 256 ticks: the count wraps before it is tested.
    void Init(CEntityServer* target, uint16_t sourceID, uint32_t type, float amount, float interval, uint8_t ticks);
    // False once the effect has run out and must be deleted. A health tick credits a
    // kill, and writes its damage record, only through a level manager; without one
    // (flock members pass none) the health still changes.
    bool Update(CServerLevelManager* manager);

    CEntityServer* GetTarget() const { return m_pTarget; }
    uint32_t GetType() const { return m_nType; }
    float GetAmount() const { return m_fAmount; }
    float GetInterval() const { return m_fInterval; }
    uint8_t GetTicksLeft() const { return m_nTicksLeft; }
    float GetNextTickTime() const { return m_fNextTick; }
    uint16_t GetSourceID() const { return m_nSourceID; }

private:
    void TickHealth(CServerLevelManager* manager);
    void TickMomentum();

    CEntityServer* m_pTarget;
    uint32_t m_nType;
    float m_fAmount;
    float m_fInterval;
    uint8_t m_nTicksLeft;
    float m_fNextTick;
    uint16_t m_nSourceID;
};
