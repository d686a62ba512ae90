#include "CObjectiveFactory.h"

CObjectiveFactory* CObjectiveFactory::m_pInstance = nullptr;

CObjectiveFactory* CObjectiveFactory::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CObjectiveFactory;
    return m_pInstance;
}

void CObjectiveFactory::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}
