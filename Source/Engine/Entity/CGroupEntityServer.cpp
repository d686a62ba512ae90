/*
 * Decides on the server how a group member moves and attacks. The group calls SetTarget, which
 * stores the point and the direction to it; each active frame then tests the point against the
 * main skill's reach and steers along that direction. ApplyDamage raises the hurt flag that the
 * group reads through IsAgro.
 */
#include "CGroupEntityServer.h"

#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "CreatureLogic.h"
#include "DamageRules.h"
#include "IBaseSkill.h"
#include "Vector.h"

CGroupEntityServer::CGroupEntityServer() : m_pMainSkill(nullptr), m_bHurt(false) {}

CGroupEntityServer::~CGroupEntityServer()
{
    // The pointer is borrowed from m_Skills, so it is dropped before Kill.
    m_pMainSkill = nullptr;
    CEntityServer::Kill();
}

CSceneSpatial* CGroupEntityServer::Init(const CEntitySettings* settings, uint16_t id, float, float)
{
    // The ranges passed by the caller are ignored in favour of the class constants.
    CSceneSpatial* node = CEntityServer::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    m_pMainSkill = m_Skills.empty() ? nullptr : m_Skills.front();
    return node;
}

float CGroupEntityServer::ApplyDamage(float damage, int type)
{
    const float taken = PYX::ApplyCreatureDamage(*this, damage, type);
    m_bHurt = true;
    return taken;
}

void CGroupEntityServer::SetTarget(const tVector3& target)
{
    m_TargetPoint = target;
    tVector3 d;
    // Computed once per call, so the member keeps this course until the next SetTarget, even after
    // passing the point.
    Vect3Normalize(m_Direction, Vect3Subt(d, target, PYX::PositionOf(*this)));
}

void CGroupEntityServer::SetVelocity(float dt, const tVector3& desired, float turnRate)
{
    tVector3 copy = desired;
    PYX::SteerCreature(*this, dt, copy, turnRate);
}

bool CGroupEntityServer::IdleUpdate(float dt, CServerLevelManager*)
{
    return CEntityServer::IdleUpdate(dt, nullptr) && m_nState != ENTITY_STATE_DEAD;
}

// Whatever UseSkill answers, the member is attacking from then on.
void CGroupEntityServer::AttackInReach(CServerLevelManager* manager)
{
    if (m_nState == ENTITY_STATE_ATTACKING || m_pMainSkill == nullptr || m_pMainSkill->GetSetting() == nullptr)
        return;
    const float reach = PYX::SkillReach(*m_pMainSkill->GetSetting());
    tVector3 d;
    // Squares are compared, and the limit itself counts: with a reach of 3, a squared distance of
    // 9 still attacks.
    if (Vect3LengthSq(Vect3Subt(d, m_TargetPoint, PYX::PositionOf(*this))) > reach * reach)
        return;
    m_pMainSkill->UseSkill(manager);
    SetState(ENTITY_STATE_ATTACKING);
}

bool CGroupEntityServer::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityServer::ActiveUpdate(dt, manager))
        return false;
    if (CountHurt(dt, kHurtTime))
        return true;
    if (m_nState == ENTITY_STATE_STUNNED)
        return true;
    AttackInReach(manager);
    PYX::EndFinishedAttack(*this, m_pMainSkill);
    SetVelocity(dt, m_Direction, m_fMoveSpeed * PYX::TURN_RATE_FACTOR);
    // Reached only by a frame that was neither hurt nor stunned; idle frames do not clear the flag
    // either, so the group can still see the hit.
    m_bHurt = false;
    return true;
}
