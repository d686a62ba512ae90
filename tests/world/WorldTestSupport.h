#pragma once
// What the world tests share: the real renderer (the tileset's and the creatures'
// models need it), the game's resource directories, the timer in fixed-step mode,
// stand-ins for a player character and for skills, and actors that count their frames.

#include "CEnemySettings.h"
#include "CEnemySettingsResource.h"
#include "CEntityServer.h"
#include "CObjectiveFactory.h"
#include "CResourceManager.h"
#include "CServerLevelManager.h"
#include "CSkillSetting.h"
#include "CTimer.h"
#include "IBaseCharacter.h"
#include "IBaseSkill.h"
#include "ResourceTypes.h"
#include "TestRenderer.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <functional>

class CWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(64, 64);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        CTimer::GetInstance()->SetFixedStep(true);
    }
    void TearDown() override
    {
        CTimer::GetInstance()->SetFixedStep(false);
        CObjectiveFactory::DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    // One frame of the fixed clock.
    static void Step(float seconds = 1.0f / 60.0f) { CTimer::GetInstance()->Step(seconds); }

    // The Zombie's enemy settings, held by the bucket.
    static const CEnemySettings* Zombie(CResourceBucket& bucket)
    {
        const IResource* resource = bucket.LoadResource("Zombie.cfg", RESOURCE_ENEMY_SETTINGS);
        return static_cast<const CEnemySettingsResource*>(resource)->GetEnemySettings();
    }

public:
    template <typename T>
    static T* Make()
    {
        T* object = nullptr;
        return CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
    }

private:
    IPainter* m_pRenderer = nullptr;
};

// A character with a body and nothing else: what the kill credit reads.
class CTestCharacter : public IBaseCharacter {
public:
    explicit CTestCharacter(IBaseEntity* body = nullptr) : m_pBody(body) {}
    bool Init(IBaseEntity*, uint8_t, char, uint8_t, uint8_t, CWeapon*[2], CAccessory*, CArmor*, CHelmet*) override
    {
        return false;
    }
    bool Update(float, CServerLevelManager*) override { return true; }
    void SwitchSelectedWeapon() override {}
    float ApplyDamage(float, int) override { return 0.0f; }
    IBaseEntity* GetEntity() override { return m_pBody; }
    const IBaseEntity* GetEntity() const override { return m_pBody; }
    void SetVelocity(tVector3&) override {}
    CWeapon* SetWeapon(CWeapon*, int) override { return nullptr; }
    bool UseSkill(int16_t, CServerLevelManager*) override { return false; }
    bool UseHealthPotion() override { return false; }
    bool UseMomentumPotion() override { return false; }
    void SetPet(IBaseEntity*) override {}
    void RemovePet() override {}
    void LevelUp() override {}
    void ApplyExperience(uint32_t) override {}
    bool SpendExperience(uint32_t) override { return false; }
    bool Respawn() override { return false; }
    CArmor* SetArmor(CArmor*) override { return nullptr; }
    CAccessory* SetAccessory(CAccessory*) override { return nullptr; }
    CHelmet* SetHelmet(CHelmet*) override { return nullptr; }
    void SetLevel(uint16_t) override {}

private:
    IBaseEntity* m_pBody;
};

// A skill that stays active for a number of updates; onUpdate runs in each.
class CTestSkill : public IBaseSkill {
public:
    void SpawnEffects(unsigned, CServerLevelManager*) override {}
    bool UseSkill(CServerLevelManager*) override
    {
        m_bActive = true;
        return true;
    }
    void Update(float, CServerLevelManager* manager) override
    {
        ++updates;
        if (onUpdate)
            onUpdate(manager);
        if (--framesLeft <= 0)
            m_bActive = false;
    }

    int framesLeft = 1;
    int updates = 0;
    std::function<void(CServerLevelManager*)> onUpdate;
};

// An actor that counts its frames and can be told to activate or die in IdleUpdate.
class CCountingActor : public CEntityServer {
public:
    CCountingActor() { m_fCurHealth = m_fMaxHealth = 10.0f; }
    void SetTestID(uint16_t id) { m_nID = id; }
    // Made through the memory manager, as the entity manager deletes it.
    static CCountingActor* Make(uint16_t id)
    {
        CCountingActor* actor = CWorldTest::Make<CCountingActor>();
        actor->m_nID = id;
        return actor;
    }
    bool IdleUpdate(float dt, CServerLevelManager* manager) override
    {
        ++idleUpdates;
        if (activateInIdle)
            m_bActive = true;
        return CEntityServer::IdleUpdate(dt, manager) && !dieInIdle;
    }
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override
    {
        ++activeUpdates;
        if (deactivateInActive)
            m_bActive = false;
        return CEntityServer::ActiveUpdate(dt, manager);
    }

    int idleUpdates = 0;
    int activeUpdates = 0;
    bool activateInIdle = false;
    bool deactivateInActive = false;
    bool dieInIdle = false;
};
