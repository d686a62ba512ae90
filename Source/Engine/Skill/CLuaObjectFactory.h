#pragma once
// The queue of spawn requests made by skill scripts during a server frame, and the
// level the script functions act on. The server level reads the queue after the
// level's update, spawns what it asks for and clears it. The factory owns the
// queued records.

#include <list>

class CServerLevelManager;
struct tLuaObject;

class CLuaObjectFactory {
public:
    static CLuaObjectFactory* GetInstance();
    // Clears the queue and deletes the factory; the instance is null afterwards.
    static void DeleteInstance();

    CLuaObjectFactory(const CLuaObjectFactory&) = delete;
    CLuaObjectFactory& operator=(const CLuaObjectFactory&) = delete;

    void Init(CServerLevelManager* manager) { m_pLevelManager = manager; }
    CServerLevelManager* GetLevelManager() const { return m_pLevelManager; }
    // The factory owns the record from then on; its kind must name its type.
    void AddLuaObject(tLuaObject* object) { m_Objects.push_back(object); }
    const std::list<tLuaObject*>& GetLuaObjects() const { return m_Objects; }
    // Frees every queued record.
    void ClearObjects();

private:
    CLuaObjectFactory();
    ~CLuaObjectFactory();

    static CLuaObjectFactory* m_pInstance;

    std::list<tLuaObject*> m_Objects;
    CServerLevelManager* m_pLevelManager;
};
