// The server world: building a generated level (2 to 7 rooms, the lobby's counts)
// with the server level manager, and one server frame of 100 walking creatures that
// carry 300 effects over time. The layout, the tileset and the creature definition are
// loaded once, as in the game, so only the world is measured.

#include "CEffectOverTime.h"
#include "CEnemySettingsResource.h"
#include "CEntityServer.h"
#include "CLevelSettings.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CTimer.h"
#include "FixedStepLayout.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "RendererHold.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_Create(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 99, static_cast<unsigned>(state.range(0)));
    // Keeps the fixed creatures loaded across iterations, as a running game does.
    CResourceBucket preload;
    preload.LoadResource("Zombie.cfg", RESOURCE_ENEMY_SETTINGS);
    for (auto _ : state) {
        CServerLevelManager level;
        level.Create(&layout, 1);
        benchmark::DoNotOptimize(level.GetFloorTiles().size());
        level.Destroy();
    }
    preload.Destroy();
    layout.Destroy();
}
BENCHMARK(BM_Create)->DenseRange(2, 7)->Unit(benchmark::kMillisecond);

void BM_Update(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer* timer = CTimer::GetInstance();
    CFixedStepLayout fixed(99, 7);
    CLevelSettings& layout = fixed.Get();
    {
        CServerLevelManager level;
        level.Create(&layout, 1);
        const auto* zombie = static_cast<const CEnemySettingsResource*>(
            level.GetResourceBucket().LoadResource("Zombie.cfg", RESOURCE_ENEMY_SETTINGS));
        for (uint16_t i = 0; i < 100; ++i) {
            float x = 0, z = 0, fx = 0, fz = 1;
            level.GetRandomEnemySpawnPosition(x, z, fx, fz);
            // A plain server actor: an enemy without a target would stop walking.
            CEntityServer* actor = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(actor, 1);
            actor->Init(zombie->GetEnemySettings(), static_cast<uint16_t>(10 + i), 5, 180);
            actor->SetPosition(x, 0.0f, z);
            actor->SetInvincible(true);
            actor->SetActive(true);
            actor->SetVelocity(fx, 0.0f, fz);
            // Ticks every frame, forever: no effect ends while measured.
            actor->AddEffectOverTime(0, EFFECT_HEALTH, -1.0f, 1.0f / 60.0f, 0);
            actor->AddEffectOverTime(11, EFFECT_HEALTH, 1.0f, 1.0f / 60.0f, 0);
            actor->AddEffectOverTime(11, EFFECT_MOMENTUM, 1.0f, 1.0f / 60.0f, 0);
            level.GetSceneManager().AttachNode(actor->GetSpatialNode());
            level.GetEntityManager().AddEntity(actor);
        }
        for (auto _ : state) {
            timer->Step(1.0f / 60.0f);
            level.Update();
            level.GetSceneManager().ResolveCollision();
            level.GetDamageList().clear();
        }
        level.Destroy();
    }
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
