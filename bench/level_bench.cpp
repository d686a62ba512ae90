// How long GenerateRandom takes for the room counts the lobby gives (ready players
// plus three, so 2 to 7 rooms) and for larger dungeons up to the 255 rooms a
// level-seed message can carry, and how it grows: "per_room" stays flat while the
// cost grows linearly with the rooms, "per_tile" while it grows linearly with what
// is made (halls to earlier rooms lengthen as the level widens), and the complexity
// fit closes the report. The room templates, the tileset and the configuration are preloaded, as
// the game does, and freeing the layout is left out, so only generation is measured.

#include "CLevelSettings.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "ResourceTypes.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// Tilesets load textures, models and appearances; generation never looks at them.
class CNameOnlyResource : public IResource {
public:
    ~CNameOnlyResource() override = default;
};

const char* const kTemplates[] = {
    "Angle.enter.xml", "Angle.exit.xml",  "awesome.room.xml", "box.room.xml",   "enter2.enter.xml",
    "entrance.enter.xml", "exit.exit.xml", "exitNew.exit.xml", "room.room.xml", "room2.room.xml",
    "room3.room.xml",  "room4.room.xml",  "room5.room.xml",
};

void BM_GenerateRandom(benchmark::State& state)
{
    for (uint32_t type : {RESOURCE_TEXTURE, RESOURCE_MODEL, RESOURCE_MODEL_APPEARANCE})
        CResourceManager::RegisterResourceClass(type, &MakeResourceObject<CNameOnlyResource>);
    CResourceManager::GetInstance()->RegisterDefaultDirectories();
    {
        CResourceBucket preload;
        preload.LoadResource("default.tst.xml", RESOURCE_LEVEL_TILESET);
        preload.LoadResource("random.cfg.xml", RESOURCE_LEVEL_RANDOM_CONFIGURATION);
        for (const char* name : kTemplates)
            preload.LoadResource(name, RESOURCE_LEVEL_SETTINGS);

        const unsigned rooms = static_cast<unsigned>(state.range(0));
        unsigned seed = 1;
        size_t tiles = 0;
        std::optional<CLevelSettings> layout;
        for (auto _ : state) {
            state.PauseTiming();
            layout.emplace();
            state.ResumeTiming();
            layout->GenerateRandom("random.cfg.xml", seed++, rooms);
            state.PauseTiming();
            tiles += layout->GetFloorTiles().size() + layout->GetWallTiles().size();
            layout.reset();
            state.ResumeTiming();
        }
        state.counters["tiles"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
        state.counters["per_tile"] = benchmark::Counter(static_cast<double>(tiles),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["per_room"] =
            benchmark::Counter(static_cast<double>(rooms), benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
        state.SetComplexityN(state.range(0));
    }
    CResourceManager::KillInstance();
}
BENCHMARK(BM_GenerateRandom)
    ->DenseRange(2, 7)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(255)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);

}  // namespace
