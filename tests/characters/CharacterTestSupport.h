#pragma once
// What the character tests share: the real renderer (the Warrior's model needs it),
// the game's resource directories, the timer in fixed-step mode, Warrior bodies, items
// and a skill that a test drives by hand.

#include "CAccessory.h"
#include "CArmor.h"
#include "CCharacterServer.h"
#include "CEntityCharacterServer.h"
#include "CEntitySettingsResource.h"
#include "CHelmet.h"
#include "CObjectiveFactory.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "CSceneSpatialEntity.h"
#include "CSkillSettingsResource.h"
#include "CTimer.h"
#include "CWeapon.h"
#include "IBaseSkill.h"
#include "ItemTypes.h"
#include "ResourceTypes.h"
#include "TestRenderer.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <initializer_list>

// A skill that starts when told to and stays active until the test ends it.
class CTestSkill : public IBaseSkill {
public:
    void SpawnEffects(unsigned, CServerLevelManager*) override {}
    bool UseSkill(CServerLevelManager*) override
    {
        ++uses;
        if (refuse)
            return false;
        m_bActive = true;
        if (m_pOwner != nullptr)
            m_pOwner->SetActiveSkill(this);
        return true;
    }
    void Update(float, CServerLevelManager*) override {}

    bool refuse = false;
    int uses = 0;
};

class CCharacterTest : public ::testing::Test {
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
        m_Bucket.Destroy();
        CTimer::GetInstance()->SetFixedStep(false);
        CObjectiveFactory::DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    static void Step(float seconds) { CTimer::GetInstance()->Step(seconds); }

    template <typename T>
    static T* Make()
    {
        T* object = nullptr;
        return CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
    }

    const CEntitySettings* Warrior()
    {
        const IResource* resource = m_Bucket.LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS);
        return static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings();
    }
    const CSkillSetting* SkillSetting(const char* file)
    {
        const IResource* resource = m_Bucket.LoadResource(file, RESOURCE_SKILL_SETTINGS);
        return static_cast<const CSkillSettingsResource*>(resource)->GetSkillSettings();
    }

    // A Warrior body made through the memory manager, as its character deletes it.
    template <typename T = CEntityCharacterServer>
    T* MakeBody(uint16_t id = 0)
    {
        T* body = Make<T>();
        EXPECT_NE(body->Init(Warrior(), id, 5.0f, 180.0f), nullptr);
        return body;
    }

    // The body's skills become test skills of these settings, in this order; whatever
    // skills the body had are deleted.
    void GiveSkills(CEntityCharacterServer& body, std::initializer_list<const char*> files)
    {
        for (IBaseSkill*& skill : body.GetSkills())
            CMemManager::GetInstance()->DeleteObject(skill);
        body.GetSkills().clear();
        body.SetActiveSkill(nullptr);
        for (const char* file : files) {
            CTestSkill* skill = Make<CTestSkill>();
            skill->Init(SkillSetting(file), &body, false);
            body.GetSkills().push_back(skill);
        }
    }

    static CWeapon* MakeWeapon(int minimum, int maximum, float speed)
    {
        CWeapon* weapon = Make<CWeapon>();
        weapon->SetProperties(ITEM_WEAPON, "Sword", minimum, maximum, speed);
        return weapon;
    }
    static CArmor* MakeArmor(int armorClass, char suffix, int strength)
    {
        CArmor* armor = Make<CArmor>();
        armor->SetProperties(ITEM_ARMOR, "Plate", armorClass);
        armor->SetSuffix(suffix, false);
        armor->SetSuffixStrength(strength);
        return armor;
    }
    static CAccessory* MakeAccessory(char suffix, int strength)
    {
        CAccessory* accessory = Make<CAccessory>();
        accessory->SetProperties(ITEM_ACCESSORY, "Ring");
        accessory->SetSuffix(suffix, false);
        accessory->SetSuffixStrength(strength);
        return accessory;
    }
    static CHelmet* MakeHelmet(char suffix, int strength)
    {
        CHelmet* helmet = Make<CHelmet>();
        helmet->SetProperties(ITEM_HELMET, "Helm");
        helmet->SetSuffix(suffix, false);
        helmet->SetSuffixStrength(strength);
        return helmet;
    }

    // A character of a Warrior body, with nothing equipped.
    void InitCharacter(CCharacterServer& character, uint8_t lives = 3, uint8_t potions = 5)
    {
        ASSERT_TRUE(character.Init(MakeBody(), lives, 0, potions, potions, nullptr, nullptr, nullptr, nullptr));
    }

    CResourceBucket m_Bucket;

private:
    IPainter* m_pRenderer = nullptr;
};
