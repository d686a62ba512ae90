/*
 * Keeps the state the server and client skills share: binding to a setting and owner, the timer
 * and the skill's own place. Init must come first, and Kill undoes the binding to the setting but
 * keeps the owner.
 */
#include "IBaseSkill.h"

#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "IBaseEntity.h"

IBaseSkill::IBaseSkill()
    : m_pOwner(nullptr), m_pSetting(nullptr), m_fDuration(0.0f), m_fTimer(0.0f), m_bActive(false), m_bCasting(false),
      m_bPost(false), m_bSpawnProjectile(false), m_bDone(false)
{
}

IBaseSkill::~IBaseSkill()
{
    // Named explicitly because a derived Kill can no longer be reached once the base destructor
    // runs.
    IBaseSkill::Kill();
}

bool IBaseSkill::Init(const CSkillSetting* setting, IBaseEntity* owner, bool post)
{
    if (setting == nullptr)
        return false;
    m_bPost = post;
    m_pOwner = owner;
    m_pSetting = setting;
    m_bActive = false;
    // Only the timer is set here; m_fDuration stays as it was.
    m_fTimer = setting->GetDuration();
    if (owner != nullptr && owner->GetSpatialNode() != nullptr) {
        m_SpatialNode.SetLocalPosition(owner->GetSpatialNode()->GetLocalPosition());
        m_SpatialNode.SetDirty(true);
    }
    return true;
}

void IBaseSkill::Effect(std::vector<CEntityServer*>&, CServerLevelManager*) {}

void IBaseSkill::Kill()
{
    m_pSetting = nullptr;
    m_bActive = false;
    m_bCasting = false;
}

float IBaseSkill::GetCastTime() const
{
    return m_pSetting != nullptr ? m_pSetting->GetCastTime() : 0.0f;
}

void IBaseSkill::SetTimer(float f)
{
    // With a setting duration of 4, f = 0.5 gives 2.
    m_fTimer = m_pSetting != nullptr ? f * m_pSetting->GetDuration() : 0.0f;
}

void IBaseSkill::SetPosition(const tVector3& position)
{
    m_SpatialNode.SetLocalPosition(position);
    m_SpatialNode.SetDirty(true);
}
