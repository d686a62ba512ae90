/*
 * Runs an enemy's behaviour through two kinds of frame that share the active flag and the path
 * planner. The idle frame searches; a find sets the target, raises the flag and plans a short run.
 * The active frame follows that run, attacks and steers until the planner reports the run over,
 * which drops the flag. Damage, steering and target choice are handed to the shared creature
 * functions.
 */
#include "CEnemyServer.h"

#include "CEntitySettings.h"
#include "CSceneSpatialEntity.h"
#include "CreatureLogic.h"
#include "DamageRules.h"
#include "IBaseSkill.h"

CEnemyServer::CEnemyServer() : m_pPrimarySkill(nullptr) {}

CEnemyServer::~CEnemyServer()
{
    m_pPrimarySkill = nullptr;
    CEntityServer::Kill();
    m_PathPlanner.Destroy();
}

CSceneSpatial* CEnemyServer::Init(const CEntitySettings* settings, uint16_t id, float, float)
{
    CSceneSpatial* node = CEntityServer::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    m_nElement = settings->GetElementTypes();
    // Points into the skill list, so it is read after the base Init and is not deleted by this
    // class.
    m_pPrimarySkill = m_Skills.empty() ? nullptr : m_Skills.front();
    m_PathPlanner.Init(node, CPathPlanner::kDirect);
    return node;
}

float CEnemyServer::ApplyDamage(float damage, int type)
{
    return PYX::ApplyCreatureDamage(*this, damage, type);
}

void CEnemyServer::SetVelocity(float dt, tVector3& desired, float turnRate)
{
    PYX::SteerCreature(*this, dt, desired, turnRate);
}

bool CEnemyServer::SearchForTarget(float dt, CServerLevelManager& manager)
{
    IBaseEntity* target = PYX::FindTargetInView(*this, m_pPrimarySkill, manager);
    if (target == nullptr)
        return false;
    SetTarget(target);
    m_bActive = true;
    // The extra time on top of dt lets the run outlast the current frame.
    m_PathPlanner.SetTarget(PYX::PositionOf(*target), dt + PYX::CHASE_EXTRA_TIME);
    return true;
}

bool CEnemyServer::IdleUpdate(float dt, CServerLevelManager* manager)
{
    // The base frame gets no level; only the search below uses it.
    if (!CEntityServer::IdleUpdate(dt, nullptr) || m_nState == ENTITY_STATE_DEAD)
        return false;
    if (manager != nullptr)
        SearchForTarget(dt, *manager);
    return true;
}

void CEnemyServer::Chase(float dt, CServerLevelManager* manager)
{
    tVector3 desired;
    if (!m_PathPlanner.Update(dt, desired, m_fMoveSpeed)) {
        m_bActive = false;
        return;
    }
    PYX::AttackInReach(*this, m_pPrimarySkill, manager);
    SetVelocity(dt, desired, m_fMoveSpeed * PYX::TURN_RATE_FACTOR);
}

bool CEnemyServer::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityServer::ActiveUpdate(dt, manager))
        return false;
    // A true result ends the frame here, before the chase and before a finished attack is closed.
    if (CountHurt(dt, kHurtTime))
        return true;
    // A stun skips only the chase; a finished attack is still closed below.
    if (m_nState != ENTITY_STATE_STUNNED)
        Chase(dt, manager);
    PYX::EndFinishedAttack(*this, m_pPrimarySkill);
    return true;
}
