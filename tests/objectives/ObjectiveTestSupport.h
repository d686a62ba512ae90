#pragma once
// What the objective tests share: a server level without a layout's tiles (trigger
// tiles are spawned one by one), player bodies with a scene node held by stand-in
// characters, creatures that die in the next level frame with a chosen name and
// killer, and reading the objectives' Lua globals and the level's output lists.

#include "../world/WorldTestSupport.h"

#include "CLevelSettings.h"
#include "CLua.h"
#include "CSceneSpatialEntity.h"
#include "IBaseObjective.h"
#include "LevelTile.h"

extern "C" {
#include <lua.h>
}

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A player body that stands where it is put.
class CTestBody : public CEntityServer {
public:
    CTestBody() { CMemManager::GetInstance()->AllocateObjectDirect(m_pSpatialNode, 1); }
};

// A creature that dies in its first idle frame, killed by killer.
class CDyingActor : public CEntityServer {
public:
    CDyingActor(const char* name, uint16_t id, uint16_t killer)
    {
        SetName(name);
        m_nID = id;
        SetKillShotID(killer);
    }
    bool IdleUpdate(float, CServerLevelManager*) override { return false; }
};

inline bool operator==(const tObjectiveData& a, const tObjectiveData& b)
{
    return a.message == b.message && a.playerID == b.playerID && a.objectiveID == b.objectiveID;
}

inline std::ostream& operator<<(std::ostream& out, const tObjectiveData& d)
{
    return out << '{' << d.message << ", " << d.playerID << ", " << d.objectiveID << '}';
}

class CObjectiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nMemoryBaseline = CMemManager::GetInstance()->GetTotalBytes();
        CTimer::GetInstance()->SetFixedStep(true);
        m_Level.Create(&m_Layout, 1);
    }
    void TearDown() override
    {
        for (unsigned slot = 0; slot < CServerLevelManager::kNumPlayers; ++slot)
            m_Level.RemoveCharacter(slot);
        m_Characters.clear();
        m_Bodies.clear();
        m_Level.Destroy();
        CTimer::GetInstance()->SetFixedStep(false);
        CObjectiveFactory::DeleteInstance();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nMemoryBaseline);
    }

    CTestBody& AddPlayer(unsigned slot)
    {
        m_Bodies.push_back(std::make_unique<CTestBody>());
        m_Characters.push_back(std::make_unique<CTestCharacter>(m_Bodies.back().get()));
        m_Level.GetCharacters()[slot] = m_Characters.back().get();
        return *m_Bodies.back();
    }

    // Dies, as a corpse of the next level frame.
    void AddCorpse(const char* name, uint16_t killer)
    {
        CDyingActor* actor = new CDyingActor(name, m_nNextActorID++, killer);
        m_Level.GetEntityManager().AddEntity(CMemManager::GetInstance()->AddObject(actor, 1));
    }

    void AddTrigger(int16_t x, int16_t z)
    {
        m_Level.SpawnFloorTile(x, z, 0, 0, PYX::FLOOR_SPAWN_TRIGGER, nullptr, nullptr);
    }

    std::vector<tObjectiveData> Updates()
    {
        const std::list<tObjectiveData>& list = m_Level.GetObjectiveUpdates();
        return std::vector<tObjectiveData>(list.begin(), list.end());
    }

    // A number global of the objective's own Lua state; -1 when it is not a number.
    static double LuaGlobal(const IBaseObjective& objective, const char* name)
    {
        lua_State* state = objective.GetLua()->GetScriptContext();
        lua_getglobal(state, name);
        const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : -1.0;
        lua_pop(state, 1);
        return value;
    }

    CLevelSettings m_Layout;
    CServerLevelManager m_Level;
    std::vector<std::unique_ptr<CTestBody>> m_Bodies;
    std::vector<std::unique_ptr<CTestCharacter>> m_Characters;

private:
    unsigned m_nMemoryBaseline = 0;
    uint16_t m_nNextActorID = CServerLevelManager::kFirstEntityID;
};
