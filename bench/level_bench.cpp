// How long GenerateRandom takes for the room counts the lobby gives (ready players
// plus three, so 2 to 7 rooms), and how it grows with the room count. The room
// templates, the tileset and the configuration are preloaded, as the game does, so
// only generation is measured.

#include "CLevelSettings.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "ResourceTypes.h"

#include <benchmark/benchmark.h>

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
        for (auto _ : state) {
            CLevelSettings layout;
            layout.GenerateRandom("random.cfg.xml", seed++, rooms);
            tiles += layout.GetFloorTiles().size() + layout.GetWallTiles().size();
        }
        state.counters["tiles"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
        state.SetComplexityN(state.range(0));
    }
    CResourceManager::KillInstance();
}
BENCHMARK(BM_GenerateRandom)->DenseRange(2, 7)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
