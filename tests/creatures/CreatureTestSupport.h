#pragma once
// What the creature tests share: a generated level with an open arena beside it
// (clear of the level's walls), Warrior bodies in the player slots, skills with
// settings made by hand, and a character that records its pet.

#include "../world/WorldTestSupport.h"

#include "CEntitySettings.h"
#include "CEntitySettingsResource.h"
#include "CLevelSettings.h"
#include "CSceneSpatialEntity.h"
#include "CreatureLogic.h"
#include "LevelTile.h"

#include <memory>
#include <string>
#include <vector>

// Records what a pet tells its owner.
class CPetOwner : public CTestCharacter {
public:
    explicit CPetOwner(IBaseEntity* body) : CTestCharacter(body) {}
    void SetPet(IBaseEntity* newPet) override
    {
        pet = newPet;
        ++setPetCalls;
    }
    void RemovePet() override
    {
        pet = nullptr;
        ++removePetCalls;
    }

    IBaseEntity* pet = nullptr;
    int setPetCalls = 0;
    int removePetCalls = 0;
};

class CCreatureTest : public CWorldTest {
protected:
    void SetUp() override
    {
        CWorldTest::SetUp();
        m_Layout.GenerateRandom("random.cfg.xml", 2024, 3);
        m_Level.Create(&m_Layout, 1);
        // The arena: 60 units beyond the level's last tile in x.
        int16_t maxX = 0;
        for (const auto& entry : m_Level.GetFloorTiles())
            maxX = std::max(maxX, PYX::TileKeyX(entry.first));
        for (const auto& entry : m_Level.GetWallTiles())
            maxX = std::max(maxX, PYX::TileKeyX(entry.first));
        m_Arena = tVector3{maxX * PYX::TILE_SIZE + 60.0f, 0.0f, 0.0f};
    }
    void TearDown() override
    {
        m_Level.Destroy();
        CMemManager* memory = CMemManager::GetInstance();
        for (IBaseEntity*& body : m_Bodies)
            memory->DeleteObject(body);
        m_Characters.clear();
        for (IBaseSkill*& skill : m_LooseSkills)
            memory->DeleteObject(skill);
        m_Layout.Destroy();
        CWorldTest::TearDown();
    }

    // A point of the arena, offset from its origin.
    tVector3 At(float dx, float dz) const { return tVector3{m_Arena.x + dx, 0.0f, m_Arena.z + dz}; }

    // A Warrior body in the slot, at the point, in the scene, with a character.
    template <typename TCharacter = CTestCharacter>
    TCharacter* AddPlayer(unsigned slot, const tVector3& at)
    {
        CEntityServer* body = Make<CEntityServer>();
        body->Init(Warrior(), static_cast<uint16_t>(slot), 5.0f, 180.0f);
        body->SetPosition(at);
        m_Level.GetSceneManager().AttachNode(body->GetSpatialNode());
        m_Bodies.push_back(body);
        m_Characters.push_back(std::make_unique<TCharacter>(body));
        auto* character = static_cast<TCharacter*>(m_Characters.back().get());
        m_Level.GetCharacters()[slot] = character;
        return character;
    }

    const CEntitySettings* Warrior()
    {
        const IResource* resource = m_Level.GetResourceBucket().LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS);
        return static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings();
    }

    // The fixtures' enemy without skills.
    const CEnemySettings* Husk()
    {
        CResourceManager* resources = CResourceManager::GetInstance();
        const std::string enemies = resources->GetResourceDirectory(RESOURCE_ENEMY_SETTINGS);
        resources->SetResourceDirectory(RESOURCE_ENEMY_SETTINGS, "tests/fixtures/creatures/");
        const IResource* resource = m_Level.GetResourceBucket().LoadResource("Husk.cfg", RESOURCE_ENEMY_SETTINGS);
        resources->SetResourceDirectory(RESOURCE_ENEMY_SETTINGS, enemies.c_str());
        return static_cast<const CEnemySettingsResource*>(resource)->GetEnemySettings();
    }

    // A skill setting of the test: target method, range, velocity and duration; it may
    // target the players' side. fileName names the skill in a boss's groups.
    CSkillSetting& Setting(int targetMethod, float range, float velocity = 0.0f, float duration = 0.0f,
                           const char* fileName = "Test.skl")
    {
        m_Settings.push_back(std::make_unique<CSkillSetting>());
        CSkillSetting& setting = *m_Settings.back();
        setting.Init(fileName);
        setting.Set("Test", "", "", "", 1.0f, duration, 0.0f, range, 0.0f, velocity, 0, 0, 0, targetMethod,
                    PYX::KIND_PLAYER_SIDE);
        return setting;
    }

    // Gives the actor a test skill of the setting; call before the actor's Init, which
    // takes the first skill as its primary skill. The actor owns it.
    static CTestSkill* GiveSkill(IBaseEntity& actor, const CSkillSetting& setting)
    {
        CTestSkill* skill = Make<CTestSkill>();
        skill->Init(&setting, &actor, false);
        actor.GetSkills().push_back(skill);
        return skill;
    }

    // Faces the actor's node along direction (x, z), as the steering turn would.
    static void Face(IBaseEntity& actor, float x, float z)
    {
        tVector3 desired{x, 0.0f, z};
        const tVector3 keep = actor.GetVelocity();
        actor.SetVelocity(tVector3{});
        PYX::SteerCreature(actor, 0.0f, desired, 1.0f);
        actor.SetVelocity(keep);
    }

    // Moves the nodes filed in the scene to where they now stand.
    void Refile() { m_Level.GetSceneManager().Update(); }

    CLevelSettings m_Layout;
    CServerLevelManager m_Level;
    tVector3 m_Arena;
    std::vector<IBaseEntity*> m_Bodies;
    std::vector<IBaseSkill*> m_LooseSkills;
    std::vector<std::unique_ptr<IBaseCharacter>> m_Characters;
    std::vector<std::unique_ptr<CSkillSetting>> m_Settings;
};
