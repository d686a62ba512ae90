#pragma once
// What the skill tests share: a level with an empty scene, skill settings made in code
// (through the definition writer and reader, so that each gets its target algorithm),
// actors placed by hand from the game's definitions, and a player body whose damage
// rule, resist and weapon the tests choose.

#include "../world/WorldTestSupport.h"

#include "CEnemyServer.h"
#include "CEntitySettingsResource.h"
#include "CLuaObjectFactory.h"
#include "CSceneSpatialEntity.h"
#include "CSkillServer.h"
#include "CWeapon.h"
#include "Matrix.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

// A player body: the armour-free damage rule, a fixed resist factor and a weapon.
class CTestBody : public CEntityServer {
public:
    float ApplyDamage(float damage, int) override
    {
        IncreaseHealth(-damage);
        return damage;
    }
    float GetResistByType(int element, unsigned) override
    {
        lastResistElement = element;
        return resist;
    }
    CWeapon* GetCurrentWeapon() const override { return weapon; }

    float resist = 1.0f;
    int lastResistElement = -1;
    CWeapon* weapon = nullptr;
};

struct tSettingValues {
    float power = 1.0f;
    float duration = 1.0f;
    float castTime = 0.0f;
    float range = 5.0f;
    float areaRange = 5.0f;
    float velocity = 0.0f;
    int skillType = 0;
    int momentum = 0;
    int targetMethod = 2;
    int allowedTargets = 2;
    const char* script = "";
};

class CSkillTest : public CWorldTest {
protected:
    void SetUp() override
    {
        CWorldTest::SetUp();
        m_Level.Create(nullptr, 0);
        CLuaObjectFactory::GetInstance()->Init(&m_Level);
    }
    void TearDown() override
    {
        CLuaObjectFactory::DeleteInstance();
        m_Level.Destroy();
        for (int i = 0; i < 4; ++i)
            m_Level.RemoveCharacter(i);
        m_Characters.clear();
        m_Bodies.clear();
        m_Settings.clear();
        m_Bucket.Destroy();
        CWorldTest::TearDown();
    }

    // A setting read back from its own written form; post effects are added to it
    // before it is written.
    CSkillSetting* Setting(const tSettingValues& v, std::vector<std::pair<int, CSkillSetting*>> posts = {})
    {
        CSkillSetting source;
        source.Set("Test", v.script, "", "", v.power, v.duration, v.castTime, v.range, v.areaRange, v.velocity,
                   v.skillType, v.momentum, 0, v.targetMethod, v.allowedTargets);
        for (auto& post : posts)
            source.AddPostEffect(post.first, post.second);
        std::stringstream text;
        source.WriteFile(text);
        m_Settings.push_back(std::make_unique<CSkillSetting>());
        m_Settings.back()->LoadFile(text, false);
        return m_Settings.back().get();
    }
    // A bare setting for a post-effect list, handed over to the setting that lists it.
    static CSkillSetting* PostSetting(float duration, int targetMethod = 2, int allowedTargets = 2)
    {
        CSkillSetting* post = Make<CSkillSetting>();
        post->Set("Post", "", "", "", 1.0f, duration, 0.0f, 5.0f, 5.0f, 0.0f, 0, 0, 0, targetMethod, allowedTargets);
        return post;
    }

    const CEntitySettings* Definition(const char* name, uint32_t type)
    {
        const IResource* resource = m_Bucket.LoadResource(name, type);
        if (type == RESOURCE_ENEMY_SETTINGS)
            return static_cast<const CEnemySettingsResource*>(resource)->GetEnemySettings();
        return static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings();
    }

    // Places the node at (x, z) facing (fx, fz) and files it in the scene.
    void Place(IBaseEntity& actor, float x, float z, float fx = 0.0f, float fz = 1.0f)
    {
        tMatrix4x4 m;
        MatrixIdentity(m);
        const float length = std::sqrt(fx * fx + fz * fz);
        fx /= length;
        fz /= length;
        // The algorithms read the facing as (e2, e6, -e10): a turn about the vertical
        // axis whose elements give (fx, 0, fz) there.
        m[0] = -fz;
        m[2] = fx;
        m[8] = -fx;
        m[10] = -fz;
        m[12] = x;
        m[13] = 0.0f;
        m[14] = z;
        actor.GetSpatialNode()->SetLocal(m);
        actor.GetSpatialNode()->SetDirty(true);
        if (actor.GetSpatialNode()->GetManager() == nullptr)
            m_Level.GetSceneManager().AttachNode(actor.GetSpatialNode());
        m_Level.GetSceneManager().Update();
    }

    // A Zombie (or another enemy definition) of the entity manager at (x, z).
    CEnemyServer* Enemy(uint16_t id, float x, float z, const char* name = "Zombie.cfg")
    {
        CEnemyServer* enemy = Make<CEnemyServer>();
        EXPECT_NE(enemy->Init(Definition(name, RESOURCE_ENEMY_SETTINGS), id, 5.0f, 180.0f), nullptr);
        Place(*enemy, x, z);
        m_Level.GetEntityManager().AddEntity(enemy);
        return enemy;
    }

    // A Druid's body in the player slot, facing +z.
    CTestBody* Body(unsigned slot, float x, float z, float fx = 0.0f, float fz = 1.0f)
    {
        m_Bodies.push_back(std::make_unique<CTestBody>());
        CTestBody* body = m_Bodies.back().get();
        EXPECT_NE(body->Init(Definition("Druid.cfg", RESOURCE_ENTITY_SETTINGS), static_cast<uint16_t>(slot), 5.0f,
                             180.0f),
                  nullptr);
        Place(*body, x, z, fx, fz);
        m_Characters.push_back(std::make_unique<CTestCharacter>(body));
        m_Level.GetCharacters()[slot] = m_Characters.back().get();
        return body;
    }

    CServerLevelManager m_Level;
    CResourceBucket m_Bucket;
    std::vector<std::unique_ptr<CSkillSetting>> m_Settings;
    std::vector<std::unique_ptr<CTestBody>> m_Bodies;
    std::vector<std::unique_ptr<CTestCharacter>> m_Characters;
};

// A skill of the owner's (the owner deletes it), bound to the setting.
inline CSkillServer* Give(CEntityServer& owner, const CSkillSetting* setting)
{
    CSkillServer* skill = CWorldTest::Make<CSkillServer>();
    skill->Init(setting, &owner, false);
    owner.GetSkills().push_back(skill);
    return skill;
}
