/*
 * Sets up what skill objects have in common: the constructor gives an inactive object with no
 * setting or owner, and StartFlight fills in scene, motion and timing but leaves the active flag,
 * m_pSetting and m_pOwner to its caller.
 */
#include "IBaseSkillObject.h"

#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillSetting.h"
#include "CTimer.h"

IBaseSkillObject::IBaseSkillObject()
    : m_bActive(false), m_pSetting(nullptr), m_fLifetime(0.0f), m_fMomentum(0.0f), m_nID(0),
      m_pTimer(CTimer::GetInstance()), m_pLevelManager(nullptr), m_pOwner(nullptr)
{
}

IBaseSkillObject::~IBaseSkillObject() = default;

void IBaseSkillObject::StartFlight(const CSkillSetting& setting, const CSceneSpatialEntity* ownerNode, float momentum,
                                   CServerLevelManager* manager)
{
    m_SceneNode.AddType(SCENE_NODE_SKILL_OBJECT);
    m_pLevelManager = manager;
    if (manager != nullptr)
        manager->GetSceneManager().AttachNode(&m_SceneNode);
    m_fMomentum = momentum;
    // Without an owner node m_Direction keeps the value it already had.
    if (ownerNode != nullptr) {
        const tMatrix4x4& m = ownerNode->GetLocal();
        m_Direction = tVector3{m[2], m[6], -m[10]};
    }
    m_pTimer = CTimer::GetInstance();
    m_fLifetime = setting.GetDuration();
}
