// One server frame of the four player characters, each body carrying 20 effects over
// time (potions, poisons and heals that tick every frame or every half second), on a
// generated level with the bodies placed at its entrance.

#include "CCharacterServer.h"
#include "CEffectOverTime.h"
#include "CEntityCharacterServer.h"
#include "CEntitySettingsResource.h"
#include "CLevelSettings.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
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

constexpr unsigned kEffectsPerBody = 20;
constexpr float kFrame = 1.0f / 60.0f;

// Half the effects tick every frame, half every half second; heals and hurts balance
// on an invincible body, so nobody dies while measured.
void TopUpEffects(CEntityCharacterServer& body)
{
    for (unsigned i = static_cast<unsigned>(body.GetEffects().size()); i < kEffectsPerBody; ++i) {
        const bool everyFrame = i % 2 == 0;
        const uint32_t type = i % 4 < 2 ? EFFECT_HEALTH : EFFECT_MOMENTUM;
        body.AddEffectOverTime(11, type, i % 3 == 0 ? -1.0f : 1.0f, everyFrame ? kFrame : 0.5f, 0);
    }
}

void BM_CharactersUpdate(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer* timer = CTimer::GetInstance();
    CFixedStepLayout fixed(99, 3);
    CLevelSettings& layout = fixed.Get();
    {
        CServerLevelManager level;
        level.Create(&layout, 1);
        const auto* warrior = static_cast<const CEntitySettingsResource*>(
            level.GetResourceBucket().LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS));
        CCharacterServer characters[CServerLevelManager::kNumPlayers];
        CEntityCharacterServer* bodies[CServerLevelManager::kNumPlayers] = {};
        for (uint16_t slot = 0; slot < CServerLevelManager::kNumPlayers; ++slot) {
            CEntityCharacterServer* body = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
            body->Init(warrior->GetEntitySettings(), slot, 5.0f, 180.0f);
            body->SetInvincible(true);
            characters[slot].Init(body, 3, static_cast<char>(slot), 5, 5, nullptr, nullptr, nullptr, nullptr);
            level.AddCharacter(&characters[slot], slot);
            tVector3 walk{1.0f, 0.0f, static_cast<float>(slot) - 1.5f};
            characters[slot].SetVelocity(walk);
            bodies[slot] = body;
            TopUpEffects(*body);
        }
        for (auto _ : state) {
            timer->Step(kFrame);
            for (CCharacterServer& character : characters)
                character.Update(kFrame, &level);
            level.GetDamageList().clear();
            // A tick count of 0 runs 256 ticks; keep 20 on every body.
            for (CEntityCharacterServer* body : bodies) {
                if (body->GetEffects().size() < kEffectsPerBody)
                    TopUpEffects(*body);
            }
        }
        level.Destroy();
    }
}
BENCHMARK(BM_CharactersUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
