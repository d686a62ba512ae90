// One drawn client frame of four Warrior characters with swords that cast their first
// skill again as soon as the last use ended: trails, phase emitters and sounds on the
// null sound device, in a generated level with the bodies at its entrance.

#include "CCharacterClient.h"
#include "CClientLevelManager.h"
#include "CEntityCharacterClient.h"
#include "CEntitySettingsResource.h"
#include "CLevelSettings.h"
#include "CParticleFactory.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSoundManager.h"
#include "CTimer.h"
#include "CWeapon.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "ItemTypes.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CRendererHold {
public:
    CRendererHold()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (!CRendererFactory::GetInstance()->Create(1))
            return;
        WindowHandle window = nullptr;
        m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
        if (!m_pRenderer->Create(window, nullptr, nullptr, "Murkhaven", 64, 64, true, tBufferParams())) {
            m_pRenderer = nullptr;
            return;
        }
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        CParticleFactory::GetInstance()->RenderSetup(m_pRenderer);
        CSoundManager::GetInstance()->Init();
    }
    ~CRendererHold()
    {
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CParticleFactory::GetInstance()->DeleteInstance();
        CResourceManager::KillInstance();
        if (m_pRenderer != nullptr)
            m_pRenderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }
    bool Ready() const { return m_pRenderer != nullptr; }

private:
    IPainter* m_pRenderer = nullptr;
};

CWeapon* Sword()
{
    CWeapon* weapon = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(weapon, 1);
    weapon->SetProperties(ITEM_WEAPON, "Sword", 1, 2, 1.0f);
    weapon->SetPrefix(45, false);
    weapon->SetModelInfo("Sword1.mdl.bin", "Sword1.apr.bin");
    return weapon;
}

void BM_ClientCharactersCasting(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer* timer = CTimer::GetInstance();
    timer->SetFixedStep(true);
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 99, 3);
    {
        CClientLevelManager level;
        level.Create(&layout, 1);
        const auto* warrior = static_cast<const CEntitySettingsResource*>(
            level.GetResourceBucket().LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS));
        CCharacterClient characters[CServerLevelManager::kNumPlayers];
        for (uint16_t slot = 0; slot < CServerLevelManager::kNumPlayers; ++slot) {
            CEntityCharacterClient* body = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
            body->Init(warrior->GetEntitySettings(), slot, 5.0f, 180.0f);
            characters[slot].Init(body, 3, static_cast<char>(slot), 0, 0, nullptr, nullptr, nullptr, nullptr);
            characters[slot].SetWeapon(Sword(), 0);
            level.AddCharacter(&characters[slot], slot);
        }
        for (auto _ : state) {
            timer->Step(kFrame);
            for (CCharacterClient& character : characters) {
                if (character.GetEntity()->GetActiveSkill() == nullptr)
                    character.UseSkill(0, &level);
                character.Update(kFrame, &level);
            }
            level.Update();
            level.Render();
        }
        level.Destroy();
    }
    layout.Destroy();
    timer->SetFixedStep(false);
}
BENCHMARK(BM_ClientCharactersCasting)->Unit(benchmark::kMicrosecond);

}  // namespace
