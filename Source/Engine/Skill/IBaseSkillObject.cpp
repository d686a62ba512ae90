#include "IBaseSkillObject.h"

#include "CTimer.h"

IBaseSkillObject::IBaseSkillObject()
    : m_bActive(false), m_pSetting(nullptr), m_fLifetime(0.0f), m_fMomentum(0.0f), m_nID(0),
      m_pTimer(CTimer::GetInstance()), m_pLevelManager(nullptr), m_pOwner(nullptr)
{
}

IBaseSkillObject::~IBaseSkillObject() = default;
