#include "CPetServer.h"

#include "CEntitySettings.h"
#include "CSceneSpatialEntity.h"
#include "DamageRules.h"

CPetServer::CPetServer() : m_pPrimarySkill(nullptr) {}

CPetServer::~CPetServer()
{
    m_pPrimarySkill = nullptr;
    CEntityServer::Kill();
}

CSceneSpatial* CPetServer::Init(const CEntitySettings* settings, uint16_t id, float, float)
{
    CSceneSpatial* node = CEntityServer::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    m_nElement = settings->GetElementTypes();
    m_pPrimarySkill = m_Skills.empty() ? nullptr : m_Skills.front();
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
