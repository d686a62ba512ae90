// Four player panels' Update and Draw and the minimap's Draw, one frame per iteration,
// over a generated level's floor, at 800x600. Built twice: hud_bench draws through the
// real plug-in (Mesa's llvmpipe where there is no GPU; each frame cleared and presented,
// with the empty frame as the baseline), hud_recording_bench beside the recording
// painter, which measures the panels' and the map's own CPU cost. Run from the
// repository root:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/bin/hud_bench
//   build/bin/hud-bench/hud_recording_bench

#include "CCharacterClient.h"
#include "CClientLevelManager.h"
#include "CEntityCharacterClient.h"
#include "CEntitySettingsResource.h"
#include "CHud.h"
#include "CLevelSettings.h"
#include "CMinimap.h"
#include "CParticleFactory.h"
#include "CRendererFactory.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "IPainter.h"
#include "LevelTile.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"
#ifdef HUD_BENCH_RECORDING
#include "CRecordingPainter.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const int kWidth = 800;
const int kHeight = 600;

// The static's initialiser runs once, so both benchmarks share one window and painter. A failure
// is kept as null too: later calls do not try again, and callers must test the result.
IPainter* Renderer()
{
    static IPainter* renderer = [] {
        // The last argument 0 keeps a value the caller has already set. It has to come before the
        // window is created, when the graphics driver is loaded.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!CRendererFactory::GetInstance()->Create(1))
            return static_cast<IPainter*>(nullptr);
        IPainter* made = CRendererFactory::GetInstance()->GetRenderer();
        WindowHandle window = nullptr;
#ifdef HUD_BENCH_RECORDING
        const bool created = made->Create(window, kWidth, kHeight, true, tBufferParams());
#else
        const bool created =
            made->Create(window, nullptr, nullptr, "Murkhaven", kWidth, kHeight, true, tBufferParams());
#endif
        if (!created)
            return static_cast<IPainter*>(nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        CParticleFactory::GetInstance()->RenderSetup(made);
        return made;
    }();
    return renderer;
}

// The recording painter's call list would grow without end.
void ForgetCalls(IPainter* renderer)
{
#ifdef HUD_BENCH_RECORDING
    static_cast<CRecordingPainter*>(renderer)->ClearCalls();
#else
    (void)renderer;
#endif
}

// A level, four players at its entrance with their panels, and the minimap.
class CScene {
public:
    // The order matters: the level is built from the layout, the entrance and the minimap need the
    // level, and the characters must exist before panels and map are bound to them.
    CScene()
    {
        // A fixed seed and five rooms, so each run draws the same floor.
        m_Layout.GenerateRandom("random.cfg.xml", 1234, 5);
        m_pLevel = CMemManager::GetInstance()->AddObject(new CClientLevelManager, 1);
        m_pLevel->Create(&m_Layout, 1);
        const uint32_t entrance = m_pLevel->GetPlayerEntrance();
        // The middle of the entrance tile. Tiles are 3 units wide and extend from their key
        // towards positive x and negative z, so a key of x 4, z 2 gives 13.5 and 4.5.
        m_Centre = {PYX::TileKeyX(entrance) * 3.0f + 1.5f, 0.0f, PYX::TileKeyZ(entrance) * 3.0f - 1.5f};
        const auto* settings =
            static_cast<const CEntitySettingsResource*>(m_Bucket.LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS));
        CMinimap::GetInstance()->Create(m_pLevel, 10, 10.0f, 4.0f / 3.0f);
        CMinimap::GetInstance()->LoadConfig("Resources/Scripts/Minimap.bin");
        for (uint16_t slot = 0; slot < 4; ++slot) {
            CEntityCharacterClient* body = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
            body->Init(settings->GetEntitySettings(), slot, 5.0f, 180.0f);
            // The players stand 3 units apart in x, and odd slots are 30 further along z: slot 3
            // is at +9, +30 from the centre.
            body->SetPosition(tVector3{m_Centre.x + 3.0f * slot, 0.0f, m_Centre.z + 30.0f * (slot % 2)});
            m_Characters.push_back(std::make_unique<CCharacterClient>());
            m_Characters.back()->Init(body, 3, -1, 2, 2, nullptr, nullptr, nullptr, nullptr);
            m_Huds.push_back(std::make_unique<CHud>());
            m_Huds.back()->Create("hud.tga", "hudcolour.tga", "health.tga", "mom.tga", "Hudoverlay.tga", 0.075f, 3,
                                  1.333333f);
            m_Huds.back()->SetCharacter(m_Characters.back().get());
            m_Huds.back()->SetActive(true);
            // The panels sit in one row, at x 5, 27.6, 50.2 and 72.8.
            m_Huds.back()->SetLocation(5.0f + 22.6f * slot, 5.0f);
            CMinimap::GetInstance()->BindCharacter(m_Characters.back().get(), slot);
        }
        // One player has a respawn timer set, so the frame covers a panel in that state beside
        // three without it.
        m_Characters[1]->SetRespawnTimer(5.0f);
    }
    ~CScene()
    {
        // Users go before what they use: the minimap was given the level and the characters, the
        // panels hold the characters, and the level was created from the layout.
        CMinimap::DeleteInstance();
        m_Huds.clear();
        m_Characters.clear();
        m_Bucket.Destroy();
        m_pLevel->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pLevel);
        m_Layout.Destroy();
    }
    // The destructor frees the level, so a copy would free it twice.
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    void Frame()
    {
        for (unsigned slot = 0; slot < m_Huds.size(); ++slot) {
            // Momentum runs from 0 to 99 and starts over at frame 100, so the panels are given a
            // new value each frame instead of redrawing a constant one.
            m_Characters[slot]->GetEntity()->SetMomentum(static_cast<int16_t>(m_nFrame % 100));
            m_Huds[slot]->Update();
            m_Huds[slot]->Draw();
        }
        // The map is drawn once per frame, after the four panels, from a fixed centre and
        // direction.
        CMinimap::GetInstance()->Draw(m_Centre, tVector3{0.0f, 0.86f, 0.5f});
        ++m_nFrame;
    }

private:
    // Kept as a member because the level is given its address and must not outlive it.
    CLevelSettings m_Layout;
    CClientLevelManager* m_pLevel = nullptr;
    CResourceBucket m_Bucket;
    tVector3 m_Centre;
    std::vector<std::unique_ptr<CCharacterClient>> m_Characters;
    std::vector<std::unique_ptr<CHud>> m_Huds;
    unsigned m_nFrame = 0;
};

void BM_PanelsAndMinimap(benchmark::State& state)
{
    IPainter* renderer = Renderer();
    // Checked before the scene is built, since a successful Renderer call is also what registers
    // the resource directories the scene loads from.
    if (renderer == nullptr) {
        state.SkipWithError("no renderer");
        return;
    }
    // Built outside the timed loop. The library may call this function several times while it
    // settles the iteration count, and each call makes and tears down its own scene.
    CScene scene;
    for (auto _ : state) {
        renderer->ClearAllBuffers();
        scene.Frame();
        renderer->Present();
        // This is inside the timed loop, so in the recording build the figure includes clearing
        // the list.
        ForgetCalls(renderer);
    }
}
BENCHMARK(BM_PanelsAndMinimap)->Unit(benchmark::kMicrosecond);

// The same clear, present and list clearing as the panel benchmark, without the scene: the
// difference between the two is the cost of the panels and the map.
void BM_EmptyFrame(benchmark::State& state)
{
    IPainter* renderer = Renderer();
    if (renderer == nullptr) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        renderer->ClearAllBuffers();
        renderer->Present();
        ForgetCalls(renderer);
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
