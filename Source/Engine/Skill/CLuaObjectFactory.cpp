/*
 * Holds the single queue of script requests, made on first use, and frees each record through the
 * type its kind names. The kind must therefore be right and stay unchanged while the record is
 * queued.
 */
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

namespace {

// A single record is freed as the type it was made with.
template <typename T>
void Free(tLuaObject* object)
{
    T* record = static_cast<T*>(object);
    CMemManager::GetInstance()->DeleteObject(record);
}

}  // namespace

void CLuaObjectFactory::ClearObjects()
{
    for (tLuaObject* object : m_Objects) {
        switch (object->kind) {
        case LUA_OBJECT_PET: Free<tPet>(object); break;
        case LUA_OBJECT_ENEMY: Free<tEnemy>(object); break;
        case LUA_OBJECT_EFFECT: Free<tEffect>(object); break;
        // A kind without a case of its own is freed as the plain base record.
        default: Free<tLuaObject>(object); break;
        }
    }
    // The pointers are dead after the loop, so the list is emptied before anyone can read it.
    m_Objects.clear();
}
