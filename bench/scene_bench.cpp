// What the quad tree saves: the visible set of a fixed camera over a level of N static
// tiles against taking every node, and the cost of bringing a deep chain of frames up
// to date after its root moved.

#include "CSceneManager.h"
#include "CSceneStatic.h"
#include "Math3D.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kTile = 3.0f;

// A square level of count tiles, one static node each, filed in a quad tree.
struct tLevel {
    explicit tLevel(int count)
    {
        scene.Create();
        side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            const int x = i % side;
            const int z = i / side;
            CSceneStatic* node = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
            node->SetupAABB(tVector3{0, 0, 0}, tVector3{kTile, kTile, kTile});
            node->SetLocalPosition(tVector3{x * kTile + 0.5f, 0, z * kTile + 0.5f});
            node->SetDrawSet(static_cast<uint8_t>(1 + (x + z) % 4), false);
            scene.AttachNode(node);
        }
    }

    CSceneManager scene;
    int side = 0;
};

// A perspective camera over the level's centre, 25 units up, looking 60 degrees down.
void FixedCamera(const tLevel& level, tMatrix4x4& view, tMatrix4x4& projection)
{
    const float centre = level.side * kTile * 0.5f;
    tMatrix4x4 move;
    tMatrix4x4 pitch;
    MatrixTranslate(move, -centre, -25.0f, -centre);
    MatrixMultiply(view, move, MatrixRotationX(pitch, 1.0472f));
    const float nearPlane = 1.0f;
    const float farPlane = 150.0f;
    const float f = 1.0f / std::tan(0.5236f);
    MatrixIdentity(projection);
    projection[0] = f / (4.0f / 3.0f);
    projection[5] = f;
    projection[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    projection[11] = -1.0f;
    projection[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    projection[15] = 0.0f;
}

void BM_VisibleSetQuadTree(benchmark::State& state)
{
    tLevel level(static_cast<int>(state.range(0)));
    tMatrix4x4 view;
    tMatrix4x4 projection;
    FixedCamera(level, view, projection);
    CSceneManager::tVisibleSet sets[CSceneManager::kNumDrawSets];
    size_t visible = 0;
    for (auto _ : state) {
        for (CSceneManager::tVisibleSet& set : sets)
            set.clear();
        level.scene.GetPotentiallyVisibleSet(sets, view, projection, 0xFFFFFFFFu);
        visible = 0;
        for (const CSceneManager::tVisibleSet& set : sets)
            visible += set.size();
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = static_cast<double>(visible);
}
BENCHMARK(BM_VisibleSetQuadTree)->Arg(1000)->Arg(10000);

// Every node into its draw set, as a caller without culling would draw them.
void BM_VisibleSetEveryNode(benchmark::State& state)
{
    tLevel level(static_cast<int>(state.range(0)));
    CSceneManager::tVisibleSet sets[CSceneManager::kNumDrawSets];
    for (auto _ : state) {
        for (CSceneManager::tVisibleSet& set : sets)
            set.clear();
        for (ISceneNode* node : level.scene.GetSceneRoot()->GetChildren()) {
            CSceneQuadNode* quad = static_cast<CSceneQuadNode*>(node);
            sets[quad->GetDrawSet()].push_back(quad);
        }
        benchmark::DoNotOptimize(sets[1].data());
    }
    state.counters["visible"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_VisibleSetEveryNode)->Arg(1000)->Arg(10000);

// Moving the root of a chain of depth frames, then reading the deepest world position.
void BM_WorldUpdateDeepChain(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    CSceneFrame* root = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(root, 1);
    CSceneFrame* leaf = root;
    for (int i = 1; i < depth; ++i) {
        CSceneFrame* child = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(child, 1);
        child->SetLocalPosition(tVector3{0, 0.1f, 0});
        leaf->AddChild(child);
        child->SetParent(leaf);
        leaf = child;
    }
    float x = 0;
    for (auto _ : state) {
        root->SetLocalPosition(tVector3{x, 0, 0});
        x += 1.0f;
        benchmark::DoNotOptimize(leaf->GetWorldPosition());
    }
    state.SetItemsProcessed(state.iterations() * depth);
    CMemManager::GetInstance()->DeleteObject(root);
}
BENCHMARK(BM_WorldUpdateDeepChain)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
