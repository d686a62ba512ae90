// Frames per second of a scene of N textured, lit boxes at 800x600 through the real
// plug-in (run under a display; Mesa's llvmpipe where there is no GPU), and what the
// state cache saves: a redundant set that the cache skips against one forced to the
// device. Run: LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/bin/renderer_bench

#include "CRendererFactory.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const int kWidth = 800;
const int kHeight = 600;

// The renderer, its window, a lit 8x8 texture and one box in vertex and index buffers,
// made once for all benchmarks.
struct tScene {
    IPainter* renderer = nullptr;
    ITexture* texture = nullptr;
    IVertexBuffer* box = nullptr;
    IIndexBuffer* indices = nullptr;

    tScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!CRendererFactory::GetInstance()->Create(1))
            return;
        renderer = CRendererFactory::GetInstance()->GetRenderer();
        WindowHandle window = nullptr;
        if (!renderer->Create(window, nullptr, nullptr, "Murkhaven", kWidth, kHeight, true, tBufferParams())) {
            renderer = nullptr;
            return;
        }
        MakeTexture();
        MakeBox();
        Light();
    }

    void MakeTexture()
    {
        texture = renderer->CreateTexture();
        texture->Create(8, 8, ITexture::kMipGenerate, IMAGE_FORMAT_BGRA);
        for (unsigned i = 0; i < texture->GetSize(); ++i)
            texture->SetDataValue(i, static_cast<unsigned char>((i * 37) & 0xFF));
        texture->Update();
    }

    void MakeBox()
    {
        static const float kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        box = renderer->CreateVertexBuffer();
        box->Create(VERTEX_POSITION | VERTEX_NORMAL | VERTEX_TEXCOORD0, 24, true);
        std::vector<unsigned> faces;
        for (unsigned f = 0; f < 6; ++f) {
            const tVector3 n{kFaces[f][0], kFaces[f][1], kFaces[f][2]};
            // Two axes across the face.
            const tVector3 u = n.x != 0 ? tVector3{0, 1, 0} : tVector3{1, 0, 0};
            const tVector3 v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (unsigned c = 0; c < 4; ++c) {
                const unsigned i = f * 4 + c;
                const float a = corners[c][0] * 0.5f, b = corners[c][1] * 0.5f;
                box->SetPosition(i, tVector3{n.x * 0.5f + u.x * a + v.x * b, n.y * 0.5f + u.y * a + v.y * b,
                                             n.z * 0.5f + u.z * a + v.z * b});
                box->SetNormal(i, n);
                const float coord[2] = {corners[c][0] * 0.5f + 0.5f, corners[c][1] * 0.5f + 0.5f};
                box->SetTexCoord(0, i, coord);
            }
            for (unsigned k : {0u, 1u, 2u, 0u, 2u, 3u})
                faces.push_back(f * 4 + k);
        }
        box->Update();
        indices = renderer->CreateIndexBuffer();
        indices->Create(static_cast<unsigned>(faces.size()), faces.data(), true);
        CCullState cull = *renderer->GetCullState();
        cull.SetCullMode(2);  // the faces are not all wound alike
        renderer->SetCullState(cull, false);
    }

    void Light()
    {
        CLightingState lighting = *renderer->GetLightingState();
        lighting.SetEnabled(true);
        renderer->SetLightingState(lighting, false);
        CDepthState depth = *renderer->GetDepthState();
        depth.SetDepthTest(true);
        renderer->SetDepthState(depth, false);
        tMatrix4x4 projection{};
        const float f = 1.0f / std::tan(0.5f), nearZ = 0.5f, farZ = 500.0f;
        projection[0] = f * kHeight / kWidth;
        projection[5] = f;
        projection[10] = (farZ + nearZ) / (nearZ - farZ);
        projection[11] = -1.0f;
        projection[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
        renderer->SetMatrix(MATRIX_PROJECTION, projection);
        tMatrix4x4 view;
        renderer->SetMatrix(MATRIX_VIEW, MatrixIdentity(view));
        CLightState light;
        light.SetType(1);
        light.SetDirection(0.3f, 0.6f, 1.0f);
        light.SetDiffuse(1, 1, 1, 1);
        renderer->SetLightState(0, light, false);
    }

    ~tScene()
    {
        CMemManager* memory = CMemManager::GetInstance();
        if (box) {
            box->Destroy();
            memory->DeleteObject(box);
        }
        if (indices) {
            indices->Destroy();
            memory->DeleteObject(indices);
        }
        if (texture) {
            texture->Destroy();
            memory->DeleteObject(texture);
        }
        if (renderer)
            renderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }
};

tScene& Scene()
{
    static tScene scene;
    return scene;
}

void BM_FrameOfTexturedLitBoxes(benchmark::State& state)
{
    tScene& scene = Scene();
    if (scene.renderer == nullptr) {
        state.SkipWithError("no renderer (needs a display)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
    std::vector<tMatrix4x4> worlds(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % side) - side * 0.5f;
        const float y = static_cast<float>((i / side) % side) - side * 0.5f;
        const float z = -static_cast<float>(i / (side * side)) - side * 1.5f;
        MatrixTranslate(worlds[static_cast<size_t>(i)], x * 1.5f, y * 1.5f, z * 1.5f);
    }
    IPainter* r = scene.renderer;
    for (auto _ : state) {
        r->ClearAllBuffers();
        r->SetTexture(0, scene.texture);
        for (const tMatrix4x4& world : worlds) {
            r->SetMatrix(MATRIX_WORLD, world);
            r->DrawIndexedPrimitive(scene.indices, scene.box, PRIMITIVE_TRIANGLES);
        }
        r->Present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOfTexturedLitBoxes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same record again: the cache compares and returns without touching the device.
void BM_RedundantStateSet(benchmark::State& state)
{
    tScene& scene = Scene();
    if (scene.renderer == nullptr) {
        state.SkipWithError("no renderer (needs a display)");
        return;
    }
    const CMaterialState material = *scene.renderer->GetMaterialState();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.renderer->SetMaterialState(material, false));
}
BENCHMARK(BM_RedundantStateSet);

// The same record forced to the device every time: what the cache saves.
void BM_ForcedStateSet(benchmark::State& state)
{
    tScene& scene = Scene();
    if (scene.renderer == nullptr) {
        state.SkipWithError("no renderer (needs a display)");
        return;
    }
    const CMaterialState material = *scene.renderer->GetMaterialState();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.renderer->SetMaterialState(material, true));
}
BENCHMARK(BM_ForcedStateSet);

}  // namespace
