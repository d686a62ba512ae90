// A client building a generated dungeon (its pieces and the lightmap bake) for 2 to 7
// rooms, and one client frame (Update, then Render) at 800x600 through the real plug-in,
// seen from above the entrance (goal: 16 ms or less). Run from the repository root
// under a display (Mesa's llvmpipe where there is no GPU):
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/bin/client_level_bench

#include "CClientLevelManager.h"
#include "CLevelSettings.h"
#include "CParticleFactory.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "IPainter.h"
#include "LevelTile.h"
#include "Matrix.h"
#include "Vector.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

// Measures building a dungeon and drawing it as two separate benchmarks over one renderer, which
// is made on first use and then kept for the whole process. The build benchmark repeats Create and
// Destroy on a single manager, timing only Create. The frame benchmark builds once, fixes the
// camera over the entrance and times clear, update, render and present.
const int kWidth = 800;
const int kHeight = 600;

// The static's initialiser runs once, so a failure is remembered as null and each later benchmark
// skips without trying again.
IPainter* Renderer()
{
    static IPainter* renderer = [] {
        // The final 0 keeps a value already set in the environment; it has to be in place before
        // the window is created.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!CRendererFactory::GetInstance()->Create(1))
            return static_cast<IPainter*>(nullptr);
        IPainter* made = CRendererFactory::GetInstance()->GetRenderer();
        WindowHandle window = nullptr;
        if (!made->Create(window, nullptr, nullptr, "Murkhaven", kWidth, kHeight, true, tBufferParams()))
            return static_cast<IPainter*>(nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        CParticleFactory::GetInstance()->RenderSetup(made);
        return made;
    }();
    return renderer;
}

// The game's camera: above and in front of the point, 45 degrees wide.
void LookFromAbove(IPainter* renderer, const tVector3& target)
{
    const tVector3 eye{target.x, target.y + 24.0f, target.z + 14.0f};
    const tVector3 up{0.0f, 1.0f, 0.0f};
    tVector3 f, s, u;
    // Order matters: the side vector needs the forward one, and the up vector needs both. The last
    // cross product needs no normalising, as its inputs are perpendicular unit vectors.
    Vect3Normalize(f, Vect3Subt(f, target, eye));
    Vect3Normalize(s, Vect3Cross(s, f, up));
    Vect3Cross(u, s, f);
    tMatrix4x4 view;
    MatrixIdentity(view);
    view[0] = s.x, view[4] = s.y, view[8] = s.z;
    view[1] = u.x, view[5] = u.y, view[9] = u.z;
    view[2] = -f.x, view[6] = -f.y, view[10] = -f.z;
    view[12] = -Vect3Dot(s, eye), view[13] = -Vect3Dot(u, eye), view[14] = Vect3Dot(f, eye);
    // Half of 45 degrees gives the half height, about 0.414; the width follows from 800 / 600,
    // about 0.552. The 45 degrees therefore span the height of the picture.
    const float n = 1.0f, far = 200.0f, h = n * std::tan(22.5f * 3.14159265f / 180.0f), w = h * kWidth / kHeight;
    tMatrix4x4 projection;
    MatrixIdentity(projection);
    projection[0] = n / w;
    projection[5] = n / h;
    // Together with element 14 this maps distance 1 to depth -1 and distance 200 to depth 1.
    projection[10] = -(far + n) / (far - n);
    projection[11] = -1.0f;
    projection[14] = -2.0f * far * n / (far - n);
    projection[15] = 0.0f;
    renderer->SetMatrix(MATRIX_VIEW, view);
    renderer->SetMatrix(MATRIX_PROJECTION, projection);
}

void BM_CreateWithBake(benchmark::State& state)
{
    if (Renderer() == nullptr) {
        state.SkipWithError("no renderer");
        return;
    }
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 1234, static_cast<unsigned>(state.range(0)));
    CClientLevelManager* manager = CMemManager::GetInstance()->AddObject(new CClientLevelManager, 1);
    for (auto _ : state) {
        manager->Create(&layout, 1);
        state.PauseTiming();
        // Read while the level still exists, with the clock paused; Destroy then readies the same
        // manager for the next Create.
        state.counters["lightmaps"] = static_cast<double>(manager->GetLightmaps().GetBuffers().size());
        manager->Destroy();
        state.ResumeTiming();
    }
    CMemManager::GetInstance()->DeleteObject(manager);
    layout.Destroy();
}
BENCHMARK(BM_CreateWithBake)->DenseRange(2, 7)->Unit(benchmark::kMillisecond);

void BM_UpdateAndRenderFrame(benchmark::State& state)
{
    IPainter* renderer = Renderer();
    if (renderer == nullptr) {
        state.SkipWithError("no renderer");
        return;
    }
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 1234, 5);
    CClientLevelManager* manager = CMemManager::GetInstance()->AddObject(new CClientLevelManager, 1);
    manager->Create(&layout, 1);
    const uint32_t entrance = manager->GetPlayerEntrance();
    const tVector3 target{PYX::TileKeyX(entrance) * 3.0f + 1.5f, 0.0f, PYX::TileKeyZ(entrance) * 3.0f - 1.5f};
    LookFromAbove(renderer, target);
    // The manager gets the point separately from the matrices, so both must be given the same
    // target.
    manager->SetCameraCenter(target);
    for (auto _ : state) {
        renderer->ClearAllBuffers();
        manager->Update();
        manager->Render();
        // Emptied by the loop itself, so entries left in this list cannot pile up from frame to
        // frame.
        manager->GetDrawList(8).clear();
        renderer->Present();
    }
    manager->Destroy();
    CMemManager::GetInstance()->DeleteObject(manager);
    // Last, because the manager was created from this layout's address.
    layout.Destroy();
}
BENCHMARK(BM_UpdateAndRenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace
