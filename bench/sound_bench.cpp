// What the sound manager costs when the game is busy: starting sounds while every
// one of the 200 channels is taken (each start takes the oldest channel over), and
// the per-frame update with all channels playing, some of them streamed music.
// Runs on OpenAL Soft's null back end, so only the manager and the layer are timed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "CSound.h"
#include "CSoundAttributes.h"
#include "CSoundManager.h"

namespace {

const int kNullBackend = setenv("ALSOFT_DRIVERS", "null", 1);

const std::string kAudio = std::string(MURKHAVEN_SOURCE_DIR) + "/Resources/Audio/";

CSoundAttributes* PlayLooped(const CSound& sound, bool bMusic)
{
    return CSoundManager::GetInstance()->PlayFMODSound(&sound, bMusic, true, false, false, 5.0f, 0.0f, -5.0f, 10.0f,
                                                       500.0f);
}

// The manager with every channel playing: `streams` of them music, the rest effects.
bool FillChannels(CSound& effect, CSound& music, int streams)
{
    CSoundManager* manager = CSoundManager::GetInstance();
    manager->Init();
    if (!effect.Create((kAudio + "Cast3 (Orlen).wav").c_str(), CSound::KIND_3D_SAMPLE, 0) ||
        !music.Create((kAudio + "level1.mp3").c_str(), CSound::KIND_2D_STREAM, 0))
        return false;
    for (int i = 0; i < CSoundManager::kChannels; ++i)
        PlayLooped(i < streams ? music : effect, i < streams);
    manager->Update();
    return true;
}

void TearDown(CSound& effect, CSound& music)
{
    effect.Destroy();
    music.Destroy();
    CSoundManager::DeleteInstance();
}

void BM_StartSoundWithEveryChannelBusy(benchmark::State& state)
{
    CSound effect;
    CSound music;
    if (!FillChannels(effect, music, 0)) {
        state.SkipWithError("no sound device or sample data");
        return;
    }
    CSoundManager* manager = CSoundManager::GetInstance();
    int started = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlayLooped(effect, false));
        // A frame starts a handful of sounds; its update recycles the displaced handles.
        if (++started % 16 == 0)
            manager->Update();
    }
    state.SetItemsProcessed(state.iterations());
    TearDown(effect, music);
}
BENCHMARK(BM_StartSoundWithEveryChannelBusy);

void BM_UpdateWithEveryChannelPlaying(benchmark::State& state)
{
    CSound effect;
    CSound music;
    if (!FillChannels(effect, music, static_cast<int>(state.range(0)))) {
        state.SkipWithError("no sound device or sample data");
        return;
    }
    CSoundManager* manager = CSoundManager::GetInstance();
    for (auto _ : state)
        manager->Update();
    state.counters["playing"] = static_cast<double>(manager->GetPlaying().size());
    TearDown(effect, music);
}
BENCHMARK(BM_UpdateWithEveryChannelPlaying)->ArgName("streams")->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
