#pragma once
// What the client creature tests share: the real renderer (the creatures' models need
// it), the game's resource directories, the timer in fixed-step mode, the sound device
// on OpenAL's wave back end, a client level on an empty scene, and the fixture
// definitions of tests/fixtures/clientcreatures (Ghoul* of every element, Snapper
// with a skill of no wind-up or duration, Lobber with a thrown skill, Squish on the
// Ooze's body, BossCleave).

#include "CBossSettingsResource.h"
#include "CClientLevelManager.h"
#include "CEnemySettingsResource.h"
#include "CEntitySettingsResource.h"
#include "CModelAnimation.h"
#include "CModelAnimationController.h"
#include "CObjectiveFactory.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "CSoundManager.h"
#include "CTimer.h"
#include "IBaseEntity.h"
#include "ResourceTypes.h"
#include "TestRenderer.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class CClientCreatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nBaseline = CMemManager::GetInstance()->GetTotalBytes();
        m_pRenderer = OpenTestRenderer(m_nWidth, m_nHeight);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(m_pRenderer));
        CSoundManager::GetInstance()->Init();
        CTimer::GetInstance()->SetFixedStep(true);
        m_pLevel = CMemManager::GetInstance()->AddObject(new CClientLevelManager, 1);
        m_pLevel->Create(nullptr, 1);
    }
    void TearDown() override
    {
        CMemManager* memory = CMemManager::GetInstance();
        m_pLevel->Destroy();
        memory->DeleteObject(m_pLevel);
        m_Bucket.Destroy();
        CTimer::GetInstance()->SetFixedStep(false);
        CObjectiveFactory::DeleteInstance();
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CParticleFactory::GetInstance()->DeleteInstance();
        CTimer::DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
        EXPECT_EQ(memory->GetTotalBytes(), m_nBaseline) << "the memory table is not back at its baseline";
    }

    static void Step(float seconds) { CTimer::GetInstance()->Step(seconds); }

    template <typename T>
    static T* Make()
    {
        T* object = nullptr;
        return CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
    }

    // Runs call with the definitions and skills read from the fixtures' folder.
    static void WithFixtures(const std::function<void()>& call)
    {
        static const uint32_t kTypes[] = {RESOURCE_ENTITY_SETTINGS, RESOURCE_ENEMY_SETTINGS, RESOURCE_BOSS_SETTINGS,
                                          RESOURCE_SKILL_SETTINGS};
        CResourceManager* resources = CResourceManager::GetInstance();
        std::string kept[4];
        for (int i = 0; i < 4; ++i) {
            kept[i] = resources->GetResourceDirectory(kTypes[i]);
            resources->SetResourceDirectory(kTypes[i], "tests/fixtures/clientcreatures/");
        }
        call();
        for (int i = 0; i < 4; ++i)
            resources->SetResourceDirectory(kTypes[i], kept[i].c_str());
    }

    // A definition of the game (fixture false) or of the fixtures.
    const CEnemySettings* Enemy(const char* file, bool fixture = true)
    {
        const IResource* resource = nullptr;
        const auto load = [&] { resource = m_Bucket.LoadResource(file, RESOURCE_ENEMY_SETTINGS); };
        fixture ? WithFixtures(load) : load();
        return static_cast<const CEnemySettingsResource*>(resource)->GetEnemySettings();
    }
    const CBossSettings* Boss(const char* file, bool fixture = true)
    {
        const IResource* resource = nullptr;
        const auto load = [&] { resource = m_Bucket.LoadResource(file, RESOURCE_BOSS_SETTINGS); };
        fixture ? WithFixtures(load) : load();
        return static_cast<const CBossSettingsResource*>(resource)->GetBossSettings();
    }
    const CEntitySettings* Entity(const char* file)
    {
        const IResource* resource = m_Bucket.LoadResource(file, RESOURCE_ENTITY_SETTINGS);
        return static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings();
    }

    // A creature view made through the memory manager, as the entity manager deletes it.
    template <typename T, typename TSettings>
    T* MakeCreature(const TSettings* settings, uint16_t id = 20)
    {
        T* creature = Make<T>();
        EXPECT_NE(creature->Init(settings, id, 1.0f, 1.0f), nullptr);
        return creature;
    }
    template <typename T>
    static void Delete(T*& object)
    {
        CMemManager::GetInstance()->DeleteObject(object);
    }

    static const CModelAnimationController::tModelAnimationChannel& Channel0(IBaseEntity& e)
    {
        return e.GetAnimationController()->GetChannel(0);
    }
    static std::string Playing(IBaseEntity& e)
    {
        const CModelAnimation* animation = Channel0(e).m_pAnimation;
        return animation != nullptr ? animation->GetName() : "";
    }

    IPainter* GetRenderer() const { return m_pRenderer; }

    CResourceBucket m_Bucket;
    CClientLevelManager* m_pLevel = nullptr;
    // The window; a fixture that reads its frame back may set a larger one.
    int m_nWidth = 160;
    int m_nHeight = 120;

private:
    IPainter* m_pRenderer = nullptr;
    unsigned m_nBaseline = 0;
};
