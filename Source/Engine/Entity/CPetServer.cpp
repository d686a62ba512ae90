/*
 * Drives a pet through two phases. The idle phase picks a target or follows the owner, hands the
 * path planner a short-lived destination and raises the active flag. The active phase steers along
 * it and attacks what is in reach until the planner's time is up, then drops the flag. Init must
 * run first: it binds the planner to the node and picks the skill that both the search and the
 * attack use.
 */
#include "CPetServer.h"

#include "CEntitySettings.h"
#include "CSceneSpatialEntity.h"
#include "CreatureLogic.h"
#include "DamageRules.h"
#include "IBaseCharacter.h"
#include "IBaseSkill.h"
#include "Vector.h"

CPetServer::CPetServer() : m_pPrimarySkill(nullptr), m_pOwner(nullptr) {}

CPetServer::~CPetServer()
{
    m_pPrimarySkill = nullptr;
    CEntityServer::Kill();
    DetachFromOwner();
    m_PathPlanner.Destroy();
}

// The sight range and field of view passed in are ignored in favour of the pet's own constants.
CSceneSpatial* CPetServer::Init(const CEntitySettings* settings, uint16_t id, float, float)
{
    CSceneSpatial* node = CEntityServer::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    m_nElement = settings->GetElementTypes();
    // Without any skill the search finds nothing, so the pet only follows its owner.
    m_pPrimarySkill = m_Skills.empty() ? nullptr : m_Skills.front();
    m_PathPlanner.Init(node, CPathPlanner::kDirect);
    m_pSpatialNode->SetPriority(kPriority);
    m_pSpatialNode->SetTempPriority(kPriority);
    m_fSightRange = kSightRange;
    m_bActive = true;
    return node;
}

float CPetServer::ApplyDamage(float damage, int type)
{
    return PYX::ApplyCreatureDamage(*this, damage, type);
}

void CPetServer::SetVelocity(float dt, tVector3& desired, float turnRate)
{
    PYX::SteerCreature(*this, dt, desired, turnRate);
}

void CPetServer::SetOwner(IBaseCharacter* owner)
{
    m_pOwner = owner;
    if (owner != nullptr)
        owner->SetPet(this);
}

void CPetServer::DetachFromOwner()
{
    if (m_pOwner != nullptr)
        m_pOwner->RemovePet();
    m_pOwner = nullptr;
}

void CPetServer::Kill()
{
    m_pPrimarySkill = nullptr;
    CEntityServer::Kill();
    DetachFromOwner();
}

void CPetServer::KillYourself()
{
    KillEntity();
    // Cleared without RemovePet, so a later Kill or the destructor does not call it on an owner
    // that may already hold another pet.
    m_pOwner = nullptr;
}

uint16_t CPetServer::GetKillID() const
{
    const IBaseEntity* body = m_pOwner != nullptr ? m_pOwner->GetEntity() : nullptr;
    return body != nullptr ? body->GetID() : PYX::NO_ENTITY;
}

void CPetServer::LevelUp()
{
    IBaseEntity::LevelUp();
}

void CPetServer::FollowOwner(float dt)
{
    const IBaseEntity* body = m_pOwner != nullptr ? m_pOwner->GetEntity() : nullptr;
    if (body == nullptr || body->GetSpatialNode() == nullptr || m_pSpatialNode == nullptr)
        return;
    const tVector3 owner = PYX::PositionOf(*body);
    tVector3 d;
    Vect3Subt(d, owner, PYX::PositionOf(*this));
    const float distanceSq = Vect3LengthSq(d);
    // Squared lengths are compared: at 13 units (169) the pet is moved, at 5 (25) it walks, at 3
    // (9) it stays.
    if (distanceSq > kJumpDistanceSq) {
        SetPosition(owner);
    } else if (distanceSq > kFollowDistanceSq) {
        tVector3 beyond;
        // The offset d points from pet to owner, so from 10 units away the pet aims 3 units past
        // the owner.
        Vect3Add(beyond, owner, Vect3Scale(beyond, d, kBeyondOwner));
        m_PathPlanner.SetTarget(beyond, dt + kFollowExtraTime);
        m_bActive = true;
    }
}

bool CPetServer::IdleUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityServer::IdleUpdate(dt, nullptr) || m_nState == ENTITY_STATE_DEAD)
        return false;
    if (manager == nullptr)
        return true;
    IBaseEntity* target = PYX::FindTargetInView(*this, m_pPrimarySkill, *manager);
    if (target != nullptr) {
        SetTarget(target);
        m_bActive = true;
        m_PathPlanner.SetTarget(PYX::PositionOf(*target), dt + PYX::CHASE_EXTRA_TIME);
        return true;
    }
    SetTarget(nullptr);
    FollowOwner(dt);
    return true;
}

bool CPetServer::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityServer::ActiveUpdate(dt, manager))
        return false;
    // Comes before AttackInReach, which refuses a creature still in the attacking state; the other
    // way round, the next attack would start a frame later.
    PYX::EndFinishedAttack(*this, m_pPrimarySkill);
    // While hurt or stunned the pet neither steers nor attacks, and the planner is not advanced.
    if (CountHurt(dt, kHurtTime))
        return true;
    if (m_nState == ENTITY_STATE_STUNNED)
        return true;
    tVector3 desired;
    if (!m_PathPlanner.Update(dt, desired, m_fMoveSpeed)) {
        m_bActive = false;
        return true;
    }
    PYX::AttackInReach(*this, m_pPrimarySkill, manager);
    SetVelocity(dt, desired, m_fMoveSpeed * PYX::TURN_RATE_FACTOR);
    return true;
}
