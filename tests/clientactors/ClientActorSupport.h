/*
 * Builds client characters from resource files inside a fixture that opens the renderer and the
 * global managers before each test and closes them afterwards. A character is put together in
 * steps: settings are loaded through the shared bucket, a body is made from them by the memory
 * manager, and the character takes the body over. Settings obtained this way are for use only
 * until tear-down destroys the bucket. Separately, the recording level overrides the two spawn
 * calls, so that a test can count and inspect the requested effects in plain vectors.
 */
#pragma once
// What the client actor tests share: the real renderer (the bodies' models need it),
// the game's resource directories, the timer in fixed-step mode, the null sound
// device, client bodies of the sample classes, weapons, skill settings made by hand,
// and a level manager that records the emitters and trails it is asked for.

#include "CCharacterClient.h"
#include "CEntityCharacterClient.h"
#include "CEntitySettingsResource.h"
#include "CEnemySettingsResource.h"
#include "CHelmet.h"
#include "CObjectiveFactory.h"
#include "CParticleFactory.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "CServerLevelManager.h"
#include "CSkillClient.h"
#include "CSkillSetting.h"
#include "CSoundManager.h"
#include "CTimer.h"
#include "CWeapon.h"
#include "ItemTypes.h"
#include "ResourceTypes.h"
#include "TestRenderer.h"
#include "core/MemManager.h"
#include "tColorf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Records the effects the client skills ask for instead of making them.
class CRecordingLevel : public CServerLevelManager {
public:
    // Files, matrices and colours are copied, so a record stays valid after the call; the frame
    // pointer is only borrowed.
    struct tEmitter {
        std::string file;
        tMatrix4x4 placement;
        float lifetime;
        float scale;
        // Tells a request without a colour from one whose colour happens to equal the default.
        bool coloured;
        tColorf colour;
        CSceneFrame* parent;
    };
    struct tTrail {
        CSceneFrame* a;
        CSceneFrame* b;
        tColorf c0, c1, c2, c3;
        float life;
        CSceneFrame* parent;
    };

    void SpawnEmitter(const char* file, const tMatrix4x4& placement, uint32_t& id, float lifetime, float scale,
                      const tColorf* colourA, const tColorf*, CSceneFrame* parent) override
    {
        // Taken before the push, so the id is the index of the new record: the first emitter gets
        // 0 and can be read as emitters[0].
        id = static_cast<uint32_t>(emitters.size());
        emitters.push_back({file, placement, lifetime, scale, colourA != nullptr,
                            colourA != nullptr ? *colourA : tColorf{}, parent});
    }
    void SpawnTrail(CSceneFrame* a, CSceneFrame* b, tColorf& c0, tColorf& c1, tColorf& c2, tColorf& c3,
                    uint32_t& id, float life, float, float, uint32_t, CSceneFrame* parent) override
    {
        // Trails are numbered on their own from 0, so a trail and an emitter can have the same id.
        id = static_cast<uint32_t>(trails.size());
        trails.push_back({a, b, c0, c1, c2, c3, life, parent});
    }
    // Compares the text of the whole file name, not the pointers; each match adds 1.
    size_t Count(const char* file) const
    {
        size_t n = 0;
        for (const tEmitter& e : emitters)
            n += e.file == file;
        return n;
    }

    std::vector<tEmitter> emitters;
    std::vector<tTrail> trails;
};

class CClientActorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(64, 64);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        // Needs the open renderer. A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(m_pRenderer));
        CSoundManager::GetInstance()->Init();
        CTimer::GetInstance()->SetFixedStep(true);
    }
    void TearDown() override
    {
        // Loaded resources are released first, while the managers and the renderer still exist;
        // the renderer closes last.
        m_Bucket.Destroy();
        CTimer::GetInstance()->SetFixedStep(false);
        CObjectiveFactory::DeleteInstance();
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CParticleFactory::GetInstance()->DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    static void Step(float seconds) { CTimer::GetInstance()->Step(seconds); }

    template <typename T>
    static T* Make()
    {
        // AllocateObjectDirect takes the type from this pointer, and both fills it and returns it:
        // Make uses the result, Text the argument.
        T* object = nullptr;
        return CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
    }
    static char* Text(const char* text)
    {
        char* copy = nullptr;
        // One more than the length, for the terminator: a text of 4 characters takes 5. The caller
        // owns the copy.
        CMemManager::GetInstance()->AllocateObjectDirect(copy, static_cast<int>(std::strlen(text) + 1));
        std::strcpy(copy, text);
        return copy;
    }

    const CEntitySettings* Class(const char* file)
    {
        const IResource* resource = m_Bucket.LoadResource(file, RESOURCE_ENTITY_SETTINGS);
        return static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings();
    }
    const CEntitySettings* Enemy(const char* file)
    {
        const IResource* resource = m_Bucket.LoadResource(file, RESOURCE_ENEMY_SETTINGS);
        // Enemy files have their own resource class, but the result is the same base type as from
        // Class, so MakeBody accepts either.
        return static_cast<const CEnemySettingsResource*>(resource)->GetEnemySettings();
    }

    // A body made through the memory manager, as its character deletes it.
    CEntityCharacterClient* MakeBody(const CEntitySettings* settings, uint16_t id = 0)
    {
        CEntityCharacterClient* body = Make<CEntityCharacterClient>();
        // A gtest ASSERT needs a function that returns void, so this only records the failure and
        // the body is returned regardless.
        EXPECT_NE(body->Init(settings, id, 5.0f, 180.0f), nullptr);
        return body;
    }
    void InitCharacter(CCharacterClient& character, const char* file = "Warrior.cfg", char colour = 0)
    {
        // The colour doubles as the body's id. A negative colour would wrap to a large unsigned
        // number, so the id becomes 0 while the character still gets the negative value.
        ASSERT_TRUE(character.Init(MakeBody(Class(file), static_cast<uint16_t>(colour < 0 ? 0 : colour)), 3,
                                   colour, 2, 2, nullptr, nullptr, nullptr, nullptr));
    }

    static CWeapon* MakeWeapon(const char* model, char prefix = 0, float speed = 1.0f)
    {
        CWeapon* weapon = Make<CWeapon>();
        weapon->SetProperties(ITEM_WEAPON, "Sword", 1, 2, speed);
        weapon->SetPrefix(prefix, false);
        // Swaps the last eight characters for the appearance ending, so a model "Axe.xyz.bin"
        // pairs with "Axe.apr.bin". The model name must end in an extension of exactly that
        // length.
        const std::string appearance = std::string(model).substr(0, std::strlen(model) - 8) + ".apr.bin";
        EXPECT_TRUE(weapon->SetModelInfo(model, appearance.c_str()));
        return weapon;
    }

    // A skill setting with these numbers; the test owns it.
    static void Numbers(CSkillSetting& setting, float duration, float castTime, int skillType = 0,
                        int targetMethod = 0)
    {
        // Only the four parameters vary; the other values are fixed, so tests can rely on them
        // being the same everywhere.
        setting.Set("Test", "", "", "", 1.0f, duration, castTime, 2.0f, 1.0f, 5.0f, skillType, 0, 0, targetMethod,
                    0);
    }

    // Lets tests use the renderer while opening and closing it stays with the fixture.
    IPainter* GetRenderer() const { return m_pRenderer; }

    CResourceBucket m_Bucket;

private:
    IPainter* m_pRenderer = nullptr;
};
