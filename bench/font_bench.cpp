// The cost of the font's own work per glyph and of running ribbon trails, measured
// against the quiet renderer plug-in beside the program (quiet_painter_plugin.cpp), so
// the numbers are the Engine's side of the work, not a device's.

#include "CBitmapFont.h"
#include "CRendererFactory.h"
#include "CSceneFrame.h"
#include "CTrailEffect.h"
#include "IPainter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The factory's renderer for the length of one benchmark.
struct tRenderer {
    tRenderer() : ok(CRendererFactory::GetInstance()->Create(1))
    {
        WindowHandle none = nullptr;
        ok = ok && CRendererFactory::GetInstance()->GetRenderer()->Create(none, 800, 600, true, tBufferParams());
    }
    ~tRenderer()
    {
        if (IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer())
            renderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }
    bool ok;
};

void GlyphsWritten(benchmark::State& state, unsigned wrapWidth)
{
    tRenderer renderer;
    CBitmapFont font;
    if (!renderer.ok || !font.Create((std::string(MURKHAVEN_SOURCE_DIR) + "/Resources/Fonts/Arial.dds").c_str())) {
        state.SkipWithError("Arial.dds did not load");
        return;
    }
    const std::string text = "Beneath the drowned hills of the north, where the marsh lights drift and no bird sings";
    font.Begin(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(font.WriteString(text.c_str(), 5, 50, false, 0.4f, 0.4f, 1, 1, 1, 1, wrapWidth));
    font.End();
    // Reported per second; divide by 1,000 for glyphs per millisecond.
    state.counters["glyphs"] =
        benchmark::Counter(static_cast<double>(state.iterations() * text.size()), benchmark::Counter::kIsRate);
}

void BM_WriteString(benchmark::State& state)
{
    GlyphsWritten(state, 0);
}
BENCHMARK(BM_WriteString);

void BM_WriteStringWrapped(benchmark::State& state)
{
    GlyphsWritten(state, 60);
}
BENCHMARK(BM_WriteStringWrapped);

// A hundred swinging trails of up to 32 samples each, one update and draw a frame.
void BM_HundredTrailsUpdateAndDraw(benchmark::State& state)
{
    tRenderer renderer;
    if (!renderer.ok) {
        state.SkipWithError("the quiet renderer plug-in did not load");
        return;
    }
    const unsigned kTrails = 100;
    std::vector<std::unique_ptr<CSceneFrame>> frames;
    std::vector<std::unique_ptr<CTrailEffect>> trails;
    for (unsigned i = 0; i < kTrails; ++i) {
        frames.push_back(std::make_unique<CSceneFrame>());
        frames.push_back(std::make_unique<CSceneFrame>());
        trails.push_back(std::make_unique<CTrailEffect>());
        trails.back()->Create(frames[2 * i].get(), frames[2 * i + 1].get(), tColorf{1, 1, 1, 1}, tColorf{1, 1, 1, 0},
                              tColorf{1, 0.5f, 0, 1}, tColorf{1, 0, 0, 0}, 1e9f, 0.01f, 0.5f, 32);
    }
    float angle = 0;
    for (auto _ : state) {
        angle += 0.1f;
        for (unsigned i = 0; i < kTrails; ++i) {
            frames[2 * i + 1]->SetLocalPosition(tVector3{angle, 1, static_cast<float>(i)});
            trails[i]->Update(0.016f);
            trails[i]->UpdateVertBuffer(0.016f);
            trails[i]->Render();
        }
    }
    trails.clear();
}
BENCHMARK(BM_HundredTrailsUpdateAndDraw);

}  // namespace
