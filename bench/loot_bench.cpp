// The loot handler: reading the sample loot table, and one corpse's item from roll to
// the client's copy (GenerateItem, GeneratePacket, GetItemFromPacket) with every model
// and appearance already loaded. The weapon textures need the renderer plug-in and a
// display (run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1).

#include "CLootHandler.h"
#include "CRendererFactory.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "IItem.h"
#include "IPainter.h"
#include "Random.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <string>

#include <unistd.h>

namespace {

const char* const kLootTable = "Resources/Scripts/LootTable.xml";

// Works from the repository root, as the game does.
void EnterRepository()
{
    static const bool entered = chdir(MURKHAVEN_SOURCE_DIR) == 0;
    (void)entered;
}

void BM_LoadLootTable(benchmark::State& state)
{
    EnterRepository();
    CLootHandler* handler = CLootHandler::GetInstance();
    for (auto _ : state) {
        handler->LoadLootTable(kLootTable);
        benchmark::DoNotOptimize(handler->GetTables().size());
    }
    CLootHandler::DeleteInstance();
}
BENCHMARK(BM_LoadLootTable)->Unit(benchmark::kMicrosecond);

// Every model and appearance an item may ask for, held for the whole run.
void Preload(CResourceBucket& bucket)
{
    for (const char* name : {"Sword1", "Sword2", "Sword3", "Mace1", "Mace2", "Mace3", "Staff1", "Staff2", "Helmet1",
                             "Helmet2", "Helmet3", "Helmet4", "Helmet5", "Helmet6", "Helmet7", "Helmet8", "legoHat"}) {
        bucket.LoadResource((std::string(name) + ".mdl.bin").c_str(), RESOURCE_MODEL);
        bucket.LoadResource((std::string(name) + ".apr.bin").c_str(), RESOURCE_MODEL_APPEARANCE);
    }
}

void BM_ItemFromRollToClient(benchmark::State& state)
{
    EnterRepository();
    IPainter* renderer = nullptr;
    if (CRendererFactory::GetInstance()->Create(1))
        renderer = CRendererFactory::GetInstance()->GetRenderer();
    WindowHandle window = nullptr;
    if (renderer == nullptr || !renderer->Create(window, nullptr, nullptr, "Murkhaven", 64, 64, true, tBufferParams())) {
        state.SkipWithError("no renderer");
        CRendererFactory::KillInstance();
        return;
    }
    CResourceManager::GetInstance()->RegisterDefaultDirectories();
    {
        CResourceBucket bucket;
        Preload(bucket);
        CLootHandler* handler = CLootHandler::GetInstance();
        handler->LoadLootTable(kLootTable);
        PYX::Srand(1);
        char buffer[256];
        int64_t items = 0;
        for (auto _ : state) {
            IItem* item = handler->GenerateItem(3);
            if (item == nullptr)
                continue;
            short position = 0;
            handler->GeneratePacket(buffer, sizeof buffer, item, position);
            IItem* copy = handler->GetItemFromPacket(buffer, static_cast<size_t>(position));
            benchmark::DoNotOptimize(copy);
            CMemManager::GetInstance()->DeleteObject(copy);
            CMemManager::GetInstance()->DeleteObject(item);
            ++items;
        }
        state.counters["items"] = static_cast<double>(items);
        CLootHandler::DeleteInstance();
    }
    CResourceManager::KillInstance();
    renderer->Destroy();
    CRendererFactory::GetInstance()->Destroy();
    CRendererFactory::KillInstance();
}
BENCHMARK(BM_ItemFromRollToClient)->Unit(benchmark::kMicrosecond);

}  // namespace
