/*
 * Runs an actor's state, stats and movement. After construction, each state change here goes
 * through SetState, which refuses to leave the dead state, so a later velocity, stun or health
 * call cannot revive an actor. SetVelocity stores the velocity and picks idle or walking;
 * ActiveUpdate then turns that velocity into movement of the node. Init supplies the definition
 * and the node; without a node the movement steps do nothing, and without a definition the level
 * methods change only the level.
 */
#include "IBaseEntity.h"

#include "CEntitySettings.h"
#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "DamageRules.h"
#include "IBaseSkill.h"
#include "Matrix.h"
#include "StringCompare.h"
#include "core/MemManager.h"

#include <cstring>

IBaseEntity::IBaseEntity()
    : m_bValid(false), m_bActive(false), m_szName{}, m_fCurHealth(0.0f), m_fMaxHealth(0.0f), m_nCurMomentum(0),
      m_nMaxMomentum(0), m_nLevel(1), m_nState(ENTITY_STATE_IDLE), m_nID(PYX::NO_ENTITY), m_nDefense(0), m_nAttack(0),
      m_fScale(0.0f), m_fMoveSpeed(0.0f), m_fAttackSpeed(1.0f), m_fSightRange(0.0f), m_fFieldOfView(0.0f),
      m_fWalkTimer(0.0f), m_fHurtTimer(0.0f), m_fStunDuration(0.0f), m_nTargetID(PYX::NO_ENTITY), m_pSpatialNode(nullptr),
      m_pSettings(nullptr), m_pActiveSkill(nullptr), m_nElement(0), m_nFlags(0)
{
}

// Leaves the node alone: Kill deletes it, which is why IGroup::Kill runs Kill before deleting the
// actor.
IBaseEntity::~IBaseEntity() = default;

// The definition is kept by pointer, so it must outlive its use here. Only the element is copied
// from it; the other stats stay as they were until LevelTo or the setters fill them.
CSceneSpatial* IBaseEntity::Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView)
{
    if (settings == nullptr || !settings->GetValid())
        return nullptr;
    m_nID = id;
    m_pSettings = settings;
    m_fSightRange = sightRange;
    m_fFieldOfView = fieldOfView;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pSpatialNode, 1);
    tMatrix4x4 identity;
    m_pSpatialNode->SetLocal(MatrixIdentity(identity));
    m_fHurtTimer = 0.0f;
    m_nElement = settings->GetElementTypes();
    return m_pSpatialNode;
}

bool IBaseEntity::ActiveUpdate(float dt, CServerLevelManager*)
{
    switch (m_nState) {
    case ENTITY_STATE_DEAD:
        return false;
    case ENTITY_STATE_WALKING:
        if (m_pSpatialNode != nullptr) {
            tVector3 position = m_pSpatialNode->GetLocalPosition();
            // The velocity acts as a direction scaled by the move speed: x of 1 at speed 4 with dt
            // 0.5 adds 2. The height is left as it is.
            position.x += m_Velocity.x * m_fMoveSpeed * dt;
            position.z += m_Velocity.z * m_fMoveSpeed * dt;
            m_pSpatialNode->SetLocalPosition(position);
            m_pSpatialNode->SetDirty(true);
        }
        return true;
    case ENTITY_STATE_STUNNED:
        // A stun of 1.0 with frames of 0.4 leaves 0.6, then 0.2, and ends on the third frame,
        // where the negative rest is stored as 0.
        m_fStunDuration -= dt;
        if (m_fStunDuration <= 0.0f) {
            m_fStunDuration = 0.0f;
            SetState(ENTITY_STATE_IDLE);
        }
        return true;
    default:
        return true;
    }
}

bool IBaseEntity::IdleUpdate(float dt, CServerLevelManager*)
{
    if (m_nState == ENTITY_STATE_WALKING) {
        m_fWalkTimer += dt;
        if (m_fWalkTimer >= kWalkTimeout)
            SetState(ENTITY_STATE_IDLE);
    }
    return true;
}

void IBaseEntity::Kill()
{
    CMemManager::GetInstance()->DeleteObject(m_pSpatialNode);
}

bool IBaseEntity::SetState(uint8_t state)
{
    // Dead is final. Repeating the current state also stops here, so a second hit on a hurt actor
    // does not restart its hurt timer.
    if (state == m_nState || m_nState == ENTITY_STATE_DEAD)
        return false;
    if (state == ENTITY_STATE_HURT)
        m_fHurtTimer = 0.0f;
    m_nState = state;
    return true;
}

// With hurtTime 0.5 and frames of 0.2 the timer reads 0.2, 0.4, 0.6; the third frame goes idle yet
// still returns true.
bool IBaseEntity::CountHurt(float dt, float hurtTime)
{
    if (m_nState != ENTITY_STATE_HURT)
        return false;
    m_fHurtTimer += dt;
    if (m_fHurtTimer >= hurtTime)
        SetState(ENTITY_STATE_IDLE);
    return true;
}

float IBaseEntity::GetResistByType(int element, unsigned strength)
{
    return PYX::ResistFactor(m_nElement, element, strength);
}

void IBaseEntity::PlayAnimation(const char*, unsigned) {}

void IBaseEntity::PlayAnimationWithBlending(const char*, unsigned, float, float, unsigned) {}

void IBaseEntity::PlayAnimationFromRandomPoint(const char*, unsigned, float) {}

void IBaseEntity::SetPosition(float x, float y, float z)
{
    SetPosition(tVector3{x, y, z});
}

void IBaseEntity::SetPosition(const tVector3& position)
{
    if (m_pSpatialNode == nullptr)
        return;
    m_pSpatialNode->SetLocalPosition(position);
    m_pSpatialNode->SetDirty(true);
}

void IBaseEntity::MoveEntity(const tVector3& delta)
{
    if (m_pSpatialNode == nullptr)
        return;
    tVector3 position = m_pSpatialNode->GetLocalPosition();
    position.x += delta.x;
    position.z += delta.z;
    m_pSpatialNode->SetLocalPosition(position);
    m_pSpatialNode->SetDirty(true);
}

void IBaseEntity::SetVelocity(const tVector3& velocity)
{
    StoreVelocity(velocity, true);
}

void IBaseEntity::SetVelocity(float x, float y, float z)
{
    StoreVelocity(tVector3{x, y, z}, false);
}

void IBaseEntity::StoreVelocity(const tVector3& velocity, bool keepReset)
{
    // Stored before the state is checked, so an attacking or stunned actor takes the new velocity
    // while its state stays.
    m_Velocity = velocity;
    if (m_nState == ENTITY_STATE_ATTACKING || m_nState == ENTITY_STATE_STUNNED ||
        (keepReset && m_nState == ENTITY_STATE_RESET))
        return;
    // Only exact zeros count as still, and y is ignored: a purely vertical velocity means idle.
    const bool still = velocity.x == 0.0f && velocity.z == 0.0f;
    SetState(still ? ENTITY_STATE_IDLE : ENTITY_STATE_WALKING);
}

void IBaseEntity::SetActiveSkill(IBaseSkill* skill)
{
    // The old skill is released before the new one is stored, so null simply cancels. The new
    // skill's own flags are not touched.
    if (m_pActiveSkill != nullptr) {
        m_pActiveSkill->SetActive(false);
        m_pActiveSkill->SetCasting(false);
    }
    m_pActiveSkill = skill;
}

IBaseSkill* IBaseEntity::FindSkill(const char* name) const
{
    for (IBaseSkill* skill : m_Skills) {
        // Null entries and skills without a setting are passed over.
        if (skill != nullptr && skill->GetSetting() != nullptr &&
            PYX::StrICmp(skill->GetSetting()->GetName(), name) == 0)
            return skill;
    }
    return nullptr;
}

void IBaseEntity::ApplyStun(float seconds)
{
    // Interrupts the attack first, so its skill is not left active or casting. The duration is
    // written even when SetState refuses, so a second stun replaces the remaining time instead of
    // adding to it.
    if (m_nState == ENTITY_STATE_ATTACKING)
        SetActiveSkill(nullptr);
    m_fStunDuration = seconds;
    SetState(ENTITY_STATE_STUNNED);
}

void IBaseEntity::IncreaseHealth(float delta)
{
    // With 30 of 100 health, a delta of 90 gives 120 and is capped to 100; a delta of -40 gives
    // -10, stored as 0 before the actor dies.
    m_fCurHealth += delta;
    if (m_fCurHealth <= 0.0f && m_nState != ENTITY_STATE_DEAD) {
        m_fCurHealth = 0.0f;
        SetState(ENTITY_STATE_DEAD);
    } else if (m_fCurHealth > m_fMaxHealth) {
        m_fCurHealth = m_fMaxHealth;
    }
}

void IBaseEntity::IncreaseMomentum(int16_t delta)
{
    // The sum is taken in int, since two int16_t values can exceed their own range: 32000 + 1000
    // is clamped correctly before it is narrowed.
    int momentum = m_nCurMomentum + delta;
    if (momentum < 0)
        momentum = 0;
    else if (momentum > m_nMaxMomentum)
        momentum = m_nMaxMomentum;
    m_nCurMomentum = static_cast<int16_t>(momentum);
}

void IBaseEntity::IncreaseArmor(int16_t delta)
{
    m_nDefense = static_cast<int16_t>(m_nDefense + delta);
}

void IBaseEntity::KillEntity()
{
    m_bActive = false;
    m_fCurHealth = 0.0f;
    SetState(ENTITY_STATE_DEAD);
}

void IBaseEntity::LevelUp()
{
    ++m_nLevel;
    if (m_pSettings == nullptr)
        return;
    const CEntitySettings& s = *m_pSettings;
    m_fMaxHealth += s.GetHealthPerLevel();
    // An actor at 0 health gets no bonus, so gaining a level does not lift a dead one above 0. For
    // momentum only the maximum grows.
    if (m_fCurHealth > 0.0f)
        m_fCurHealth += s.GetHealthPerLevel();
    m_nMaxMomentum = static_cast<int16_t>(m_nMaxMomentum + s.GetMomentumPerLevel());
    m_nAttack += s.GetAttackPerLevel();
    m_nDefense = static_cast<int16_t>(m_nDefense + s.GetDefensePerLevel());
    m_fScale += s.GetScalePerLevel();
    m_fMoveSpeed += s.GetMoveSpeedPerLevel();
    m_fAttackSpeed += s.GetAttackSpeedPerLevel();
}

void IBaseEntity::LevelTo(uint16_t level)
{
    m_nLevel = level;
    if (m_pSettings == nullptr)
        return;
    const CEntitySettings& s = *m_pSettings;
    // Level 1 is the base, and level 0 counts as level 1 because the unsigned subtraction would
    // wrap. A base health of 100 with 10 per level gives 140 at level 5.
    const unsigned n = level == 0 ? 0u : level - 1u;
    const float nf = static_cast<float>(n);
    m_fMaxHealth = s.GetMaxHealth() + nf * s.GetHealthPerLevel();
    m_nMaxMomentum = static_cast<int16_t>(s.GetMaxMomentum() + static_cast<int>(n) * s.GetMomentumPerLevel());
    m_nAttack = s.GetAttack() + n * s.GetAttackPerLevel();
    m_nDefense = static_cast<int16_t>(s.GetDefense() + static_cast<int>(n) * s.GetDefensePerLevel());
    m_fScale = s.GetScale() + nf * s.GetScalePerLevel();
    m_fMoveSpeed = s.GetMoveSpeed() + nf * s.GetMoveSpeedPerLevel();
    m_fAttackSpeed = s.GetAttackSpeed() + nf * s.GetAttackSpeedPerLevel();
    // The maximums are computed afresh, but current health and momentum are raised from the values
    // they hold, so those should be the base values beforehand.
    if (m_fCurHealth > 0.0f)
        m_fCurHealth += nf * s.GetHealthPerLevel();
    m_nCurMomentum = static_cast<int16_t>(m_nCurMomentum + static_cast<int>(n) * s.GetMomentumPerLevel());
}

void IBaseEntity::SetInvincible(bool invincible)
{
    if (invincible)
        m_nFlags |= kFlagInvincible;
    else
        m_nFlags &= static_cast<uint8_t>(~kFlagInvincible);
}

void IBaseEntity::SetName(const char* name)
{
    std::strncpy(m_szName, name != nullptr ? name : "", kNameSize - 1);
    // strncpy writes no terminator when the name fills the space it is given.
    m_szName[kNameSize - 1] = '\0';
}
