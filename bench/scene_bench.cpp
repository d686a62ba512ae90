// What the quad tree saves: the visible set of a fixed camera over a level of N static
// tiles against taking every node, the same with every node drawn as a box by the real
// renderer (run under Xvfb with Mesa's llvmpipe), the cost of bringing a deep chain
// of frames up to date after its root moved, and the cost of re-sorting the nodes that
// moved in a frame (per node, which should not grow with their number).

#include "CMesh.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSceneManager.h"
#include "CSceneMesh.h"
#include "CSceneStatic.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "Math3D.h"
#include "MeshRenderFunctions.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr float kTile = 3.0f;

// Where tile i of a square level of count tiles lies.
tVector3 TilePosition(int i, int side)
{
    return tVector3{(i % side) * kTile + 0.5f, 0, (i / side) * kTile + 0.5f};
}

int LevelSide(int count)
{
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
}

// A square level of count tiles, one static node each, filed in a quad tree.
struct tLevel {
    explicit tLevel(int count) : side(LevelSide(count))
    {
        scene.Create();
        for (int i = 0; i < count; ++i) {
            CSceneStatic* node = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
            node->SetupAABB(tVector3{0, 0, 0}, tVector3{kTile, kTile, kTile});
            node->SetLocalPosition(TilePosition(i, side));
            node->SetDrawSet(static_cast<uint8_t>(1 + i % 4), false);
            scene.AttachNode(node);
        }
    }

    CSceneManager scene;
    int side;
};

// A perspective camera over the level's centre, 25 units up, looking 60 degrees down.
void FixedCamera(int side, tMatrix4x4& view, tMatrix4x4& projection)
{
    const float centre = side * kTile * 0.5f;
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
    FixedCamera(level.side, view, projection);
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

// The real renderer with a level of count boxes, each a mesh node drawing one shared
// box mesh without shadow. Empty (renderer null) where no display is available.
class CDrawnLevel {
public:
    explicit CDrawnLevel(int count) : m_nSide(LevelSide(count))
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        CRendererFactory* factory = CRendererFactory::GetInstance();
        WindowHandle window = nullptr;
        if (!factory->Create(1) ||
            !factory->GetRenderer()->Create(window, nullptr, nullptr, "scene_bench", 800, 600, true, tBufferParams()))
            return;
        m_pRenderer = factory->GetRenderer();
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        BuildBox();
        m_Scene.Create();
        for (int i = 0; i < count; ++i) {
            CSceneMesh* node = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
            node->SetMesh(&m_Box);
            node->SetRenderFunc(&RenderMeshNoShadow);
            node->SetupAABB(tVector3{0, 0, 0}, tVector3{kTile, kTile, kTile});
            node->SetLocalPosition(TilePosition(i, m_nSide));
            node->SetDrawSet(1, false);
            m_Scene.AttachNode(node);
        }
        FixedCamera(m_nSide, m_View, m_Projection);
        m_pRenderer->SetMatrix(0, m_View);
        m_pRenderer->SetMatrix(1, m_Projection);
    }

    ~CDrawnLevel()
    {
        m_Scene.Destroy();
        m_Box.Destroy();
        CResourceManager::KillInstance();
        if (m_pRenderer != nullptr)
            m_pRenderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }

    IPainter* Renderer() const { return m_pRenderer; }
    CSceneManager& Scene() { return m_Scene; }
    const tMatrix4x4& View() const { return m_View; }
    const tMatrix4x4& Projection() const { return m_Projection; }

private:
    void BuildBox()
    {
        IVertexBuffer* vertices = m_pRenderer->CreateVertexBuffer();
        vertices->Create(VERTEX_POSITION | VERTEX_COLOR, 8, true);
        for (unsigned i = 0; i < 8; ++i) {
            vertices->SetPosition(i, tVector3{(i & 1) ? kTile : 0, (i & 2) ? kTile : 0, (i & 4) ? kTile : 0});
            vertices->SetColor(i, 0xFF806040u + i * 0x10u);
        }
        vertices->Update();
        const unsigned faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        IIndexBuffer* indices = m_pRenderer->CreateIndexBuffer();
        indices->Create(36, faces, true);
        m_Box.SetVB(vertices);
        m_Box.CreateSubMeshes(1);
        m_Box.SetSubMeshIB(0, indices);
    }

    int m_nSide;
    IPainter* m_pRenderer = nullptr;
    CMesh m_Box;
    CSceneManager m_Scene;
    tMatrix4x4 m_View;
    tMatrix4x4 m_Projection;
};

void DrawFrame(IPainter* renderer, const std::vector<CSceneQuadNode*>& nodes)
{
    renderer->ClearAllBuffers();
    for (CSceneQuadNode* node : nodes)
        static_cast<CSceneRenderNode*>(node)->Render();
    renderer->Present();
}

void BM_DrawQuadTreeVisibleSet(benchmark::State& state)
{
    CDrawnLevel level(static_cast<int>(state.range(0)));
    if (level.Renderer() == nullptr) {
        state.SkipWithError("no renderer (run under Xvfb)");
        return;
    }
    CSceneManager::tVisibleSet sets[CSceneManager::kNumDrawSets];
    for (auto _ : state) {
        sets[1].clear();
        level.Scene().GetPotentiallyVisibleSet(sets, level.View(), level.Projection(), 1u << 1);
        DrawFrame(level.Renderer(), sets[1]);
    }
    state.counters["drawn"] = static_cast<double>(sets[1].size());
}
BENCHMARK(BM_DrawQuadTreeVisibleSet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawEveryNode(benchmark::State& state)
{
    CDrawnLevel level(static_cast<int>(state.range(0)));
    if (level.Renderer() == nullptr) {
        state.SkipWithError("no renderer (run under Xvfb)");
        return;
    }
    std::vector<CSceneQuadNode*> all;
    for (ISceneNode* node : level.Scene().GetSceneRoot()->GetChildren())
        all.push_back(static_cast<CSceneQuadNode*>(node));
    for (auto _ : state)
        DrawFrame(level.Renderer(), all);
    state.counters["drawn"] = static_cast<double>(all.size());
}
BENCHMARK(BM_DrawEveryNode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every tile of the level moves `moves` times (a small step to and fro, so it changes
// cell), then one Update re-sorts them all.
void BM_UpdateMovedNodes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int moves = static_cast<int>(state.range(1));
    tLevel level(count);
    level.scene.Update();
    std::vector<CSceneQuadNode*> nodes;
    for (ISceneNode* node : level.scene.GetSceneRoot()->GetChildren())
        nodes.push_back(static_cast<CSceneQuadNode*>(node));
    float step = 0.25f;
    for (auto _ : state) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            const tVector3 home = TilePosition(static_cast<int>(i), level.side);
            for (int move = 1; move <= moves; ++move)
                nodes[i]->SetLocalPosition(tVector3{home.x + step * move, home.y, home.z + step * move});
        }
        level.scene.Update();
        step = -step;
    }
    state.counters["per_node"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateMovedNodes)
    ->ArgsProduct({{1000, 4000, 16000}, {1, 3}})
    ->ArgNames({"nodes", "moves"})
    ->Unit(benchmark::kMillisecond);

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
