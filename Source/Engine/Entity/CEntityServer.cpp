/*
 * Fills a server actor from its definition and runs what comes before the base class's frame. An
 * active frame updates the objectives and then the effects over time; an idle frame goes straight
 * to the base class, so this class does not advance either of them while the actor is inactive. A
 * state change must pass the base class before it has side effects here. Kill frees what the actor
 * owns and empties the containers, so the destructor can call it again.
 */
#include "CEntityServer.h"

#include "CEffectOverTime.h"
#include "CEntitySettings.h"
#include "CSceneSpatialEntity.h"
#include "IBaseObjective.h"
#include "CSkillServer.h"
#include "IBaseSkill.h"
#include "core/MemManager.h"

// Both ids start as nobody. Init then sets the kill id to the actor's own id, while the killer id
// waits for SetKillShotID.
CEntityServer::CEntityServer() : m_nKillerID(PYX::NO_ENTITY), m_nKillID(PYX::NO_ENTITY) {}

CEntityServer::~CEntityServer()
{
    CEntityServer::Kill();
}

CSceneSpatial* CEntityServer::Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView)
{
    if (IBaseEntity::Init(settings, id, sightRange, fieldOfView) == nullptr)
        return nullptr;
    m_nKillID = id;
    SetName(settings->GetName());
    m_fMaxHealth = settings->GetMaxHealth();
    m_fCurHealth = settings->GetMaxHealth();
    m_nDefense = settings->GetDefense();
    m_nAttack = settings->GetAttack();
    m_fScale = settings->GetScale();
    m_fMoveSpeed = settings->GetMoveSpeed();
    m_fAttackSpeed = settings->GetAttackSpeed();
    m_nCurMomentum = 0;
    m_nMaxMomentum = settings->GetMaxMomentum();
    m_nLevel = 1;
    CreateSkills(*settings);
    m_pSpatialNode->SetupSphere(tVector3{0.0f, settings->GetOffset().y, 0.0f}, settings->GetRadius());
    m_pSpatialNode->SetDynamic(true);
    m_pSpatialNode->SetEntity(this);
    m_bValid = true;
    return m_pSpatialNode;
}

void CEntityServer::CreateSkills(const CEntitySettings& settings)
{
    for (const auto& entry : settings.GetSkills()) {
        CSkillServer* skill = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(skill, 1);
        skill->Init(entry.first, this, false);
        // Pushed in step with m_SkillRequirements, so the same index finds a skill and its
        // requirement.
        m_Skills.push_back(skill);
        m_SkillRequirements.push_back(entry.second);
    }
}

bool CEntityServer::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    // An objective's Update must not add or clear objectives of this actor, as that would
    // invalidate the vector iterators in use here.
    for (IBaseObjective* objective : m_Objectives)
        objective->Update();
    RunEffects(manager);
    return IBaseEntity::ActiveUpdate(dt, manager);
}

void CEntityServer::RunEffects(CServerLevelManager* manager)
{
    for (auto it = m_Effects.begin(); it != m_Effects.end();) {
        CEffectOverTime* effect = *it;
        // A false result means the effect is finished. An effect added during this pass goes to
        // the end of the list, leaves the iterator valid and gets its first update in the same
        // pass.
        if (effect->Update(manager)) {
            ++it;
            continue;
        }
        // erase returns the next position, and the pointer copied above still reaches the object
        // for its deletion.
        it = m_Effects.erase(it);
        CMemManager::GetInstance()->DeleteObject(effect);
    }
}

bool CEntityServer::IdleUpdate(float dt, CServerLevelManager* manager)
{
    return IBaseEntity::IdleUpdate(dt, manager);
}

void CEntityServer::Kill()
{
    CMemManager* memory = CMemManager::GetInstance();
    ClearStatusEffects();
    ClearObjectives();
    // May point at one of the skills freed below, so it must not survive them.
    m_pActiveSkill = nullptr;
    for (IBaseSkill* skill : m_Skills)
        memory->DeleteObject(skill);
    m_Skills.clear();
    m_SkillRequirements.clear();
    IBaseEntity::Kill();
}

float CEntityServer::ApplyDamage(float, int)
{
    return 0.0f;
}

bool CEntityServer::SetState(uint8_t state)
{
    // A refused change leaves the velocity, the walk timer and the collision flag as they were.
    if (!IBaseEntity::SetState(state))
        return false;
    if (state == ENTITY_STATE_IDLE) {
        // Just the horizontal motion stops; y keeps its value.
        m_Velocity.x = 0.0f;
        m_Velocity.z = 0.0f;
    } else if (state == ENTITY_STATE_WALKING) {
        m_fWalkTimer = 0.0f;
    } else if (state == ENTITY_STATE_DEAD && m_pSpatialNode != nullptr) {
        m_pSpatialNode->SetCollidable(false);
    }
    return true;
}

void CEntityServer::AddObjective(IBaseObjective* objective)
{
    m_Objectives.push_back(objective);
}

void CEntityServer::ClearObjectives()
{
    for (IBaseObjective* objective : m_Objectives)
        CMemManager::GetInstance()->DeleteObject(objective);
    m_Objectives.clear();
}

void CEntityServer::AddEffectOverTime(uint16_t sourceID, uint32_t type, float amount, float interval, uint8_t ticks)
{
    CEffectOverTime* effect = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(effect, 1);
    // Initialised before it is listed, so RunEffects does not meet an effect without its target.
    effect->Init(this, sourceID, type, amount, interval, ticks);
    m_Effects.push_back(effect);
}

void CEntityServer::ClearStatusEffects()
{
    for (CEffectOverTime* effect : m_Effects)
        CMemManager::GetInstance()->DeleteObject(effect);
    m_Effects.clear();
}
