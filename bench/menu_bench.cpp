// Time of one main-menu frame (the timer, the sound update, the menu's Render with its
// Present, HandleInput with the device reads, and Update with the movie) at 800x600
// through the real plug-in, on four pages: the title, the main page, the options page
// with its two sliders, and a key list over the darkened backdrop. Without a GPU this
// is Mesa's llvmpipe. Run from anywhere, with SDL_AUDIODRIVER=dummy and
// ALSOFT_DRIVERS=null where there is no sound device:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/menu_bench

#include "CMainMenuState.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSoundManager.h"
#include "CTimer.h"
#include "IPainter.h"
#include "InputHandler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// The services the application starts before the first state, made once.
struct tGame {
    IPainter* renderer = nullptr;
    CMainMenuState* menu = nullptr;

    tGame()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // The game's data paths are relative to the repository root.
        if (chdir(MURKHAVEN_SOURCE_DIR) != 0 || !CRendererFactory::GetInstance()->Create(1))
            return;
        IPainter* painter = CRendererFactory::GetInstance()->GetRenderer();
        WindowHandle window = nullptr;
        if (!painter->Create(window, nullptr, nullptr, "Murkhaven", 800, 600, true, tBufferParams()))
            return;
        painter->SetClearColor(0xFF000000u);
        CInputHandler::GetInstance()->Initialize(window, false);
        CTimer::GetInstance();
        CSoundManager::GetInstance()->Init();
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        renderer = painter;
        menu = CMainMenuState::GetInstance();
        menu->Init();
    }
    // The application's tear-down order.
    ~tGame()
    {
        CMainMenuState::DeleteInstance();
        CInputHandler::KillInstance();
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CTimer::DeleteInstance();
        CResourceManager::KillInstance();
        if (IPainter* painter = CRendererFactory::GetInstance()->GetRenderer())
            painter->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }
};

tGame& Game()
{
    static tGame game;
    return game;
}

void BM_MainMenuFrame(benchmark::State& state)
{
    tGame& game = Game();
    if (game.menu == nullptr) {
        state.SkipWithError("no renderer or window (run under a display)");
        return;
    }
    game.menu->SetPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CTimer::GetInstance()->UpdateTimer();
        CSoundManager::GetInstance()->Update();
        game.menu->Render();
        game.menu->HandleInput();
        game.menu->Update();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainMenuFrame)
    ->ArgName("page")
    ->Arg(CMainMenuState::PAGE_TITLE)
    ->Arg(CMainMenuState::PAGE_MAIN)
    ->Arg(CMainMenuState::PAGE_OPTIONS)
    ->Arg(CMainMenuState::PAGE_KEY_LIST)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
