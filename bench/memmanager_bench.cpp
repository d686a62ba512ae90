// What the registration table costs against plain new and delete, for one object
// and for a batch of live objects (longer bucket chains).

#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct tPayload {
    float values[8];
    virtual ~tPayload() = default;
};

void BM_PlainNewDelete(benchmark::State& state)
{
    for (auto _ : state) {
        tPayload* p = new tPayload;
        benchmark::DoNotOptimize(p);
        delete p;
    }
}
BENCHMARK(BM_PlainNewDelete);

void BM_ManagedAllocateDelete(benchmark::State& state)
{
    CMemManager* manager = CMemManager::GetInstance();
    for (auto _ : state) {
        tPayload* p = nullptr;
        manager->AllocateObjectDirect(p, 1);
        benchmark::DoNotOptimize(p);
        manager->DeleteObject(p);
    }
}
BENCHMARK(BM_ManagedAllocateDelete);

// Allocate and free a batch while N objects stay live.
void BM_ManagedWithLiveObjects(benchmark::State& state)
{
    CMemManager* manager = CMemManager::GetInstance();
    std::vector<tPayload*> live(static_cast<size_t>(state.range(0)), nullptr);
    for (tPayload*& p : live)
        manager->AllocateObjectDirect(p, 1);
    for (auto _ : state) {
        tPayload* p = nullptr;
        manager->AllocateObjectDirect(p, 1);
        benchmark::DoNotOptimize(p);
        manager->DeleteObject(p);
    }
    for (tPayload*& p : live)
        manager->DeleteObject(p);
}
BENCHMARK(BM_ManagedWithLiveObjects)->Arg(100)->Arg(10000)->Arg(100000);

// Make N objects and free them oldest first, as a level's teardown does: the cost
// per object must not grow with N.
void BM_ManagedFreeOldestFirst(benchmark::State& state)
{
    CMemManager* manager = CMemManager::GetInstance();
    std::vector<tPayload*> batch(static_cast<size_t>(state.range(0)), nullptr);
    for (auto _ : state) {
        for (tPayload*& p : batch)
            manager->AllocateObjectDirect(p, 1);
        for (tPayload*& p : batch)
            manager->DeleteObject(p);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManagedFreeOldestFirst)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_PlainWithLiveObjects(benchmark::State& state)
{
    std::vector<tPayload*> live(static_cast<size_t>(state.range(0)), nullptr);
    for (tPayload*& p : live)
        p = new tPayload;
    for (auto _ : state) {
        tPayload* p = new tPayload;
        benchmark::DoNotOptimize(p);
        delete p;
    }
    for (tPayload* p : live)
        delete p;
}
BENCHMARK(BM_PlainWithLiveObjects)->Arg(100)->Arg(10000)->Arg(100000);

}  // namespace
