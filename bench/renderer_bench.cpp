// Frames per second of a scene of N textured, lit boxes at 800x600 through the real
// plug-in (run under a display; Mesa's llvmpipe where there is no GPU), and what the
// state cache saves: a redundant set that the cache skips against one forced to the
// device. Run: LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/bin/renderer_bench

#include "BoxScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// The box scene with a directional light, made once for all benchmarks.
struct tScene : tBoxScene {
    tScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (Open())
            Light();
    }
    ~tScene() { Close(); }

    void Light()
    {
        CLightingState lighting = *renderer->GetLightingState();
        lighting.SetEnabled(true);
        renderer->SetLightingState(lighting, false);
        CDepthState depth = *renderer->GetDepthState();
        depth.SetDepthTest(true);
        renderer->SetDepthState(depth, false);
        renderer->SetMatrix(MATRIX_PROJECTION, BoxProjection());
        tMatrix4x4 view;
        renderer->SetMatrix(MATRIX_VIEW, MatrixIdentity(view));
        CLightState light;
        light.SetType(1);
        light.SetDirection(0.3f, 0.6f, 1.0f);
        light.SetDiffuse(1, 1, 1, 1);
        renderer->SetLightState(0, light, false);
    }
};

tScene& Scene()
{
    static tScene scene;
    return scene;
}

void BM_FrameOfTexturedLitBoxes(benchmark::State& state)
{
    tScene& scene = Scene();
    if (scene.renderer == nullptr) {
        state.SkipWithError("no renderer (needs a display)");
        return;
    }
    const std::vector<tMatrix4x4> worlds = BoxWorlds(static_cast<int>(state.range(0)));
    IPainter* r = scene.renderer;
    for (auto _ : state) {
        r->ClearAllBuffers();
        r->SetTexture(0, scene.texture);
        for (const tMatrix4x4& world : worlds) {
            r->SetMatrix(MATRIX_WORLD, world);
            r->DrawIndexedPrimitive(scene.indices, scene.box, PRIMITIVE_TRIANGLES);
        }
        r->Present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOfTexturedLitBoxes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same record again: the cache compares and returns without touching the device.
void BM_RedundantStateSet(benchmark::State& state)
{
    tScene& scene = Scene();
    if (scene.renderer == nullptr) {
        state.SkipWithError("no renderer (needs a display)");
        return;
    }
    const CMaterialState material = *scene.renderer->GetMaterialState();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.renderer->SetMaterialState(material, false));
}
BENCHMARK(BM_RedundantStateSet);

// The same record forced to the device every time: what the cache saves.
void BM_ForcedStateSet(benchmark::State& state)
{
    tScene& scene = Scene();
    if (scene.renderer == nullptr) {
        state.SkipWithError("no renderer (needs a display)");
        return;
    }
    const CMaterialState material = *scene.renderer->GetMaterialState();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.renderer->SetMaterialState(material, true));
}
BENCHMARK(BM_ForcedStateSet);

}  // namespace
