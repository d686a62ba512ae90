#include "CEnemyServer.h"

#include "CEntitySettings.h"
#include "DamageRules.h"

CEnemyServer::CEnemyServer() : m_pPrimarySkill(nullptr) {}

CEnemyServer::~CEnemyServer()
{
    m_pPrimarySkill = nullptr;
    CEntityServer::Kill();
}

CSceneSpatial* CEnemyServer::Init(const CEntitySettings* settings, uint16_t id, float, float)
{
    CSceneSpatial* node = CEntityServer::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    m_nElement = settings->GetElementTypes();
    m_pPrimarySkill = m_Skills.empty() ? nullptr : m_Skills.front();
    return node;
}

float CEnemyServer::ApplyDamage(float damage, int type)
{
    return PYX::ApplyCreatureDamage(*this, damage, type);
}
