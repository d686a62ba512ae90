/*
 * Applies a timed series of health or momentum changes to one server actor. Init stores the
 * target, amount and tick count and schedules the first tick; after that Update does at most one
 * tick per call, through the health or the momentum branch, until it returns false. Init must come
 * first: without a target, Update ends the effect at once.
 */
#include "CEffectOverTime.h"

#include "CEntityServer.h"
#include "CServerLevelManager.h"
#include "CTimer.h"
#include "IBaseCharacter.h"

#include <cmath>

CEffectOverTime::CEffectOverTime()
    : m_pTarget(nullptr), m_nType(0), m_fAmount(0.0f), m_fInterval(0.0f), m_nTicksLeft(0), m_fNextTick(0.0f),
      m_nSourceID(0)
{
}

void CEffectOverTime::Init(CEntityServer* target, uint16_t sourceID, uint32_t type, float amount, float interval,
                           uint8_t ticks)
{
    m_pTarget = target;
    m_nSourceID = sourceID;
    m_nType = type;
    m_fAmount = amount;
    m_fInterval = interval;
    m_nTicksLeft = ticks;
    m_fNextTick = CTimer::GetInstance()->GetAtomicTime() + interval;
}

bool CEffectOverTime::Update(CServerLevelManager* manager)
{
    if (m_pTarget == nullptr)
        return false;
    if (CTimer::GetInstance()->GetAtomicTime() < m_fNextTick)
        return true;
    if (m_nType == EFFECT_HEALTH && m_fAmount != 0.0f)
        TickHealth(manager);
    else if (m_nType == EFFECT_MOMENTUM)
        TickMomentum();
    // Counts from the due time, not from now: a tick due at 10 with an interval of 1 that runs at
    // 13 sets the next one to 11, which is already due.
    m_fNextTick += m_fInterval;
    // The count before the decrement is tested, so 1 means this was the last tick.
    const uint8_t before = m_nTicksLeft--;
    return before != 1;
}

void CEffectOverTime::TickHealth(CServerLevelManager* manager)
{
    const bool wasDead = m_pTarget->GetState() == ENTITY_STATE_DEAD;
    // Invincibility holds off only negative amounts; a heal still lands.
    if (m_fAmount >= 0.0f || !m_pTarget->IsInvincible())
        m_pTarget->IncreaseHealth(m_fAmount);
    m_pTarget->SetKillShotID(m_nSourceID);
    if (manager == nullptr)
        return;
    // Credit only for the tick that takes the target from alive to dead.
    const bool killed = !wasDead && m_pTarget->GetCurHealth() <= 0.0f;
    // The slot bound also keeps the table index in range, and an actor killed by its own effect
    // earns nothing.
    if (killed && m_nSourceID < PYX::NUM_PLAYER_SLOTS && m_nSourceID != m_pTarget->GetID()) {
        IBaseCharacter* character = manager->GetCharacters()[m_nSourceID];
        if (character != nullptr) {
            character->IncrementKills();
            character->AddExperience(50);
        }
    }
    tDamage record;
    record.sourceID = m_nSourceID;
    record.targetID = m_pTarget->GetID();
    record.amount = m_fAmount;
    record.kind = m_fAmount < 0.0f ? DAMAGE_KIND_EFFECT : DAMAGE_KIND_HEAL;
    manager->GetDamageList().push_back(record);
}

// Truncated toward zero; beyond the 16-bit range the step is the range's end.
void CEffectOverTime::TickMomentum()
{
    const float whole = std::trunc(m_fAmount);
    const float clamped = std::fmax(-32768.0f, std::fmin(32767.0f, whole));
    m_pTarget->IncreaseMomentum(static_cast<int16_t>(clamped));
}
