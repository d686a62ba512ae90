// One server frame of 100 hunting creatures (ten packs of six, 39 enemies and a boss)
// and four Warrior bodies standing among them on a generated 7-room level, with the
// scene's collision resolved as the game does after every frame.

#include "CEntityServer.h"
#include "CEntitySettingsResource.h"
#include "CLevelSettings.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CTimer.h"
#include "FixedStepLayout.h"
#include "GameWindow.h"
#include "IBaseCharacter.h"
#include "IGroup.h"
#include "IPainter.h"
#include "Random.h"
#include "RendererHold.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A character that is only its body: what the creatures look up.
class CBodyCharacter : public IBaseCharacter {
public:
    // The body is borrowed: the benchmark allocates it and frees it after the level is gone.
    explicit CBodyCharacter(IBaseEntity* body) : m_pBody(body) {}
    // This and the other overrides that only return a constant or do nothing are there to satisfy
    // the interface; GetEntity is the one that gives the creatures something to find.
    bool Init(IBaseEntity*, uint8_t, char, uint8_t, uint8_t, CWeapon*[2], CAccessory*, CArmor*, CHelmet*) override
    {
        return false;
    }
    bool Update(float, CServerLevelManager*) override { return true; }
    void SwitchSelectedWeapon() override {}
    // Damage dealt through the character is dropped, so the body loses no health this way however
    // many frames run.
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

void BM_CreatureTick(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer* timer = CTimer::GetInstance();
    CFixedStepLayout fixed(99, 7);
    // A reference into fixed, which is declared outside the level's block and so outlives the
    // level using it.
    CLevelSettings& layout = fixed.Get();
    CMemManager* memory = CMemManager::GetInstance();
    // Bodies and characters live outside the block below because the level and its scene are given
    // plain pointers to them.
    std::vector<IBaseEntity*> bodies;
    std::vector<std::unique_ptr<CBodyCharacter>> characters;
    {
        CServerLevelManager level;
        level.Create(&layout, 1);
        // Seeded after Create, so the draws that follow start from the same state on every run,
        // whatever creation drew.
        PYX::Srand(5);
        const auto* warrior = static_cast<const CEntitySettingsResource*>(
            level.GetResourceBucket().LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS));
        float x = 0, z = 0, fx = 0, fz = 1;
        for (uint16_t slot = 0; slot < 4; ++slot) {
            level.GetRandomEnemySpawnPosition(x, z, fx, fz);
            CEntityServer* body = nullptr;
            memory->AllocateObjectDirect(body, 1);
            body->Init(warrior->GetEntitySettings(), slot, 5, 180);
            body->SetPosition(x + 1.0f, 0.0f, z);
            // The body is made by hand instead of by a level's spawn call, so its node has to be
            // put into the scene here to take part in collision.
            level.GetSceneManager().AttachNode(body->GetSpatialNode());
            bodies.push_back(body);
            characters.push_back(std::make_unique<CBodyCharacter>(body));
            // The level gets a plain pointer, while the characters vector keeps ownership.
            level.GetCharacters()[slot] = characters.back().get();
        }
        uint16_t id = 0;
        // Ten packs of 6 make 60 creatures. The 39 enemies and the boss below bring the total to
        // 100.
        for (int pack = 0; pack < 10; ++pack) {
            level.GetRandomEnemySpawnPosition(x, z, fx, fz);
            IGroup* group = nullptr;
            uint16_t* ids = nullptr;
            uint16_t groupID = 0;
            level.SpawnGroup(x, z, "Zombie.cfg", group, ids, groupID, 6, fx, fz, 2);
            // SpawnGroup hands back an array of member IDs that the caller must free. The group
            // pointer is left alone, as the group stays with the level.
            memory->DeleteObject(ids);
        }
        for (int i = 0; i < 39; ++i) {
            level.GetRandomEnemySpawnPosition(x, z, fx, fz);
            // Even i gives a Zombie and odd an Ooze: 20 and 19 of the 39.
            level.SpawnEnemy(x, z, i % 2 == 0 ? "Zombie.cfg" : "Ooze.cfg", id, fx, fz, 2);
        }
        level.GetRandomEnemySpawnPosition(x, z, fx, fz);
        level.SpawnBoss(x, z, "Infernal.cfg", id, fx, fz, 3);
        for (auto _ : state) {
            // Game time moves by a sixtieth of a second per iteration however long the frame
            // really took. It is stepped before Update, which takes no time argument.
            timer->Step(1.0f / 60.0f);
            level.Update();
            level.GetSceneManager().ResolveCollision();
            // Nothing in this loop consumes the damage list, so entries left in it would pile up
            // from frame to frame and later iterations would no longer measure the same work.
            level.GetDamageList().clear();
        }
        // How many lone creatures were chasing, and packs engaged, at the end.
        state.counters["chasing"] = static_cast<double>(level.GetEntityManager().GetActiveEntList().size());
        unsigned engaged = 0;
        for (const IGroup* group : level.GetEntityManager().GetGroupList())
            engaged += group->GetActive() ? 1u : 0u;
        state.counters["packs_engaged"] = engaged;
        // The level is torn down while the bodies attached to its scene still exist; they are
        // freed only after this block ends.
        level.Destroy();
    }
    for (IBaseEntity*& body : bodies)
        memory->DeleteObject(body);
}
// The library picks the number of iterations, so the counters show the state after however many
// frames it chose to run.
BENCHMARK(BM_CreatureTick)->Unit(benchmark::kMillisecond);

}  // namespace
