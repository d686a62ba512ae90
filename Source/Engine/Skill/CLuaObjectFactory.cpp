#include "CLuaObjectFactory.h"

#include "core/MemManager.h"
#include "tLuaObject.h"

CLuaObjectFactory* CLuaObjectFactory::m_pInstance = nullptr;

CLuaObjectFactory::CLuaObjectFactory() : m_pLevelManager(nullptr) {}

CLuaObjectFactory::~CLuaObjectFactory()
{
    ClearObjects();
}

CLuaObjectFactory* CLuaObjectFactory::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CLuaObjectFactory();
    return m_pInstance;
}

void CLuaObjectFactory::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void CLuaObjectFactory::ClearObjects()
{
    CMemManager* memory = CMemManager::GetInstance();
    for (tLuaObject* object : m_Objects)
        memory->DeleteObject(object);
    m_Objects.clear();
}
