// The widget kit's cost per frame: a five-page list window of 40 two-line entries per
// page, drawn against the quiet renderer plug-in beside the program (quiet_painter_plugin.cpp),
// and the selection stepping through a page while its visible window scrolls.

#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CUIListWindow.h"
#include "IPainter.h"
#include "ItemDescriptions.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const unsigned kPages = 5, kEntriesPerPage = 40;

// The factory's renderer, the resource folders and the list window for one benchmark.
struct tListScene {
    tListScene() : ok(CRendererFactory::GetInstance()->Create(1))
    {
        WindowHandle none = nullptr;
        ok = ok && CRendererFactory::GetInstance()->GetRenderer()->Create(none, 800, 600, true, tBufferParams());
        if (!ok)
            return;
        const std::string root = MURKHAVEN_SOURCE_DIR;
        textures = root + "/Resources/Graphics/Textures/";
        fonts = root + "/Resources/Fonts/";
        CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_TEXTURE, textures.c_str());
        CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_FONT, fonts.c_str());
        ok = window.Init({0, 47, 0}, {25, 96.4f, 0}, "tabWindow.tga", "Window.tga", "SelectedImage.bmp", "Arial.dds",
                         kPages);
        for (unsigned page = 0; ok && page < kPages; ++page)
            for (unsigned i = 0; i < kEntriesPerPage; ++i) {
                CUIGroup* entry = nullptr;
                BuildItemPanel(&entry, "Healing Potion", "Restores 50 health", 1.6f, 23.9f, 0, 4.6f,
                               window.GetFont(), 0.11f, 0.15f);
                window.AddItem(entry, page);
            }
    }
    ~tListScene()
    {
        window.Release();
        CResourceManager::KillInstance();
        if (IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer())
            renderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }
    bool ok;
    std::string textures, fonts;
    CUIListWindow window;
};

void BM_ListWindowRender(benchmark::State& state)
{
    tListScene scene;
    if (!scene.ok) {
        state.SkipWithError("the list window could not be built");
        return;
    }
    tMatrix4x4 m;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    for (auto _ : state)
        scene.window.Render(m);
    state.counters["visible"] = scene.window.GetLastVisibleIndex() - scene.window.GetFirstVisibleIndex() + 1;
}
BENCHMARK(BM_ListWindowRender);

// Forty steps run through the page, scrolling at every step past the visible window,
// and wrap to the top once.
void BM_ListWindowSelectNext(benchmark::State& state)
{
    tListScene scene;
    if (!scene.ok) {
        state.SkipWithError("the list window could not be built");
        return;
    }
    for (auto _ : state)
        scene.window.SelectNext();
}
BENCHMARK(BM_ListWindowSelectNext);

}  // namespace
