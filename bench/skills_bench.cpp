// Server skills: one target detection over 100 and 1,000 creatures in the scene's quad
// tree, and the hit frame of an area skill that reaches 50 creatures (its Update, which
// detects the targets and applies Effect to them).

#include "CAreaRadius.h"
#include "CEnemyServer.h"
#include "CEnemySettingsResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillServer.h"
#include "CSkillSetting.h"
#include "CTimer.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "Random.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"
#include "RendererHold.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

namespace {

float Spread(float extent)
{
    // Maps the random number to the range from minus half to plus half of extent: 30 gives
    // positions from -15 to 15.
    return (static_cast<float>(PYX::Rand()) / PYX::RANDOM_MAX - 0.5f) * extent;
}

// count Zombies of the level, the first near the origin, the rest over extent x extent.
CEnemyServer* Populate(CServerLevelManager& level, unsigned count, unsigned near, float extent)
{
    const auto* zombie = static_cast<const CEnemySettingsResource*>(
        level.GetResourceBucket().LoadResource("Zombie.cfg", RESOURCE_ENEMY_SETTINGS));
    CEnemyServer* first = nullptr;
    for (unsigned i = 0; i < count; ++i) {
        CEnemyServer* actor = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(actor, 1);
        actor->Init(zombie->GetEnemySettings(), static_cast<uint16_t>(10 + i), 5, 180);
        const float spread = i < near ? 5.0f : extent;
        // The first actor sits exactly at the origin because the callers use it as the caster; the
        // others are scattered around it.
        actor->SetPosition(i == 0 ? 0.0f : Spread(spread), 0.0f, i == 0 ? 0.0f : Spread(spread));
        // Enough health that repeated hits don't kill anyone, so the number of targets stays the
        // same through the run.
        actor->SetMaxHealth(1e9f);
        actor->SetHealth(1e9f);
        // An actor needs both registrations: the scene finds it by position, and the entity
        // manager holds it as a member of the level.
        level.GetSceneManager().AttachNode(actor->GetSpatialNode());
        level.GetEntityManager().AddEntity(actor);
        if (first == nullptr)
            first = actor;
    }
    // Brings the scene up to date once all actors are placed, before the first detection searches
    // it.
    level.GetSceneManager().Update();
    return first;
}

// An area skill reaching radius around its frame.
void ReadSetting(CSkillSetting& setting, float radius)
{
    // The setting is written to text and loaded back, so the skill under test gets values that
    // went through the loader.
    CSkillSetting source;
    source.Set("Bench", "", "", "", 1.0f, 1.0f, 0.0f, radius, radius, 0.0f, 0, 1, 0, 2, 2);
    std::stringstream text;
    source.WriteFile(text);
    setting.LoadFile(text, false);
}

void BM_DetectTargets(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    PYX::Srand(7);
    CServerLevelManager level;
    level.Create(nullptr, 0);
    const unsigned count = static_cast<unsigned>(state.range(0));
    // Both extents give about the same density: 100 over 30 x 30 and 1,000 over 95 x 95 are each
    // near 0.11 creatures per square unit. The search thus meets a similar crowd in a larger tree.
    CEnemyServer* caster = Populate(level, count, 0, count == 100 ? 30.0f : 95.0f);
    CAreaRadius radius;
    CSceneSpatial frame;
    size_t found = 0;
    for (auto _ : state) {
        found = radius.DetectTargets(caster, 3.0f, 3.0f, &level, &frame).size();
        benchmark::DoNotOptimize(found);
    }
    // The count from the last detection, not a sum over the run.
    state.counters["targets"] = static_cast<double>(found);
    level.Destroy();
}
BENCHMARK(BM_DetectTargets)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RadiusSkillHit(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    // The timer is shared by the whole program, so the mode is switched back at the end of this
    // benchmark.
    CTimer::GetInstance()->SetFixedStep(true);
    PYX::Srand(7);
    CSkillSetting setting;
    ReadSetting(setting, 8.0f);
    {
        // The skill is given the address of setting, so the level and its actors are destroyed
        // before the setting is.
        CServerLevelManager level;
        level.Create(nullptr, 0);
        // One caster and 50 targets in a 5 x 5 square. The farthest corner is about 3.5 from the
        // caster at the origin, well inside the radius of 8.
        CEnemyServer* caster = Populate(level, 51, 51, 5.0f);
        CSkillServer* skill = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(skill, 1);
        skill->Init(&setting, caster, false);
        // From here the caster holds the skill, and this function does not delete it.
        caster->GetSkills().push_back(skill);
        size_t hits = 0;
        for (auto _ : state) {
            // Puts the skill back to its starting state, so that each pass measures a hit and not
            // the update of a finished skill.
            skill->SetActive(true);
            skill->SetDone(false);
            skill->SetTimer(0.0f);
            skill->Update(0.0f, &level);
            // Read before clearing, which also stops the list from growing over the iterations.
            hits = level.GetDamageList().size();
            level.GetDamageList().clear();
        }
        state.counters["hits"] = static_cast<double>(hits);
        level.Destroy();
    }
    setting.Destroy();
    CTimer::GetInstance()->SetFixedStep(false);
}
BENCHMARK(BM_RadiusSkillHit)->Unit(benchmark::kMicrosecond);

}  // namespace
