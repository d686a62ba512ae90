// Costs of the model area: a full particle pool updated and drawn per frame, skinning
// on the processor per vertex, and collision queries among 1,000 volumes.

#include "CBINModel.h"
#include "CEffectSetting.h"
#include "CMesh.h"
#include "CModelInstance.h"
#include "CSceneFrame.h"
#include "CSceneSkin.h"
#include "IVertexBuffer.h"
#include "Matrix.h"
#include "CParticleEmitter.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "CSceneManager.h"
#include "CSceneSpatial.h"
#include "CSpatialQueries.h"
#include "Random.h"

#include "../tests/support/CRecordingPainter.h"

#include <benchmark/benchmark.h>

#include <list>
#include <vector>

namespace {

// The settings shared by the ten emitters. Lives, velocities, sizes and colours are given as
// ranges and acceleration is on, so particles differ and change as they age.
CEffectSetting BenchEffect()
{
    CEffectSetting effect;
    // Gives the fields not set below a defined value; called later, it would wipe the ones that
    // are.
    effect.Clear();
    effect.m_nMaxParticles = 5000;
    effect.m_nEmissionRate = 1;
    effect.m_fLifeMin = 0.5f;
    effect.m_fLifeMax = 1.5f;
    effect.m_vVelocityMin = tVector3{-1, 0, -1};
    effect.m_vVelocityMax = tVector3{1, 2, 1};
    effect.m_vAcceleration = tVector3{0, -9.8f, 0};
    effect.m_bAccelerate = true;
    effect.m_fBeginSize = 10.0f;
    effect.m_fEndSize = 2.0f;
    effect.m_BeginColor = tColorf{1, 1, 1, 1};
    effect.m_EndColor = tColorf{1, 0, 0, 0};
    return effect;
}

// Ten emitters of 5,000 particles hold the whole pool of 50,000.
void BM_ParticlesFullPool(benchmark::State& state)
{
    CRecordingPainter painter;
    CParticleFactory::GetInstance()->RenderSetup(&painter);
    // A fixed seed repeats the same random particles on each run.
    PYX::Srand(7);
    // The emitters are given this object's address, so it is declared before them and outlives
    // them.
    const CEffectSetting effect = BenchEffect();
    std::vector<CParticleEmitter> emitters(10);
    for (CParticleEmitter& emitter : emitters) {
        emitter.SetEmitter(&effect);
        emitter.Play();
    }
    // Sixty steps of 1/60 second simulate one second untimed, so the first burst of emission is
    // not measured.
    for (int warm = 0; warm < 60; ++warm)
        for (CParticleEmitter& emitter : emitters)
            emitter.Update(1.0f / 60.0f);
    for (auto _ : state) {
        for (CParticleEmitter& emitter : emitters) {
            emitter.Update(1.0f / 60.0f);
            emitter.Render();
        }
        // The vertex buffer belongs to the factory, which the emitters share, so it is updated
        // once per frame after all ten have rendered.
        CParticleFactory::GetInstance()->GetVertBuffer()->Update();
        painter.ClearCalls();
    }
    // Counts the full pool per iteration, so the rate is per particle only while the emitters keep
    // it filled.
    state.SetItemsProcessed(state.iterations() * CParticleFactory::kMaxParticles);
    // Emitters go first, then the factory, while the painter it was set up with still exists.
    for (CParticleEmitter& emitter : emitters)
        emitter.Destroy();
    CParticleFactory::GetInstance()->DeleteInstance();
}
BENCHMARK(BM_ParticlesFullPool)->Unit(benchmark::kMillisecond);

// 1,000 boxes on a 32 x 32 grid of tiles, a tenth of them moving.
void BM_CollisionQueries(benchmark::State& state)
{
    CSceneManager scene;
    scene.Create();
    std::vector<CSceneSpatial*> volumes;
    std::list<CSceneQuadNode*> moving;
    for (int i = 0; i < 1000; ++i) {
        CSceneSpatial* volume = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(volume, 1);
        volume->SetupAABB(tVector3{-0.6f, 0, -0.6f}, tVector3{0.6f, 1.8f, 0.6f});
        // Box 33 is in column 1, row 1, at x 4.5 and z -4.5. Boxes are 1.2 wide on tiles of 3, so
        // neighbours never touch.
        volume->SetLocalPosition(tVector3{3.0f * (i % 32) + 1.5f, 0, -3.0f * (i / 32) - 1.5f});
        // Set before the node is attached, so the scene receives it with the flag in place.
        volume->SetDynamic(i % 10 == 0);
        scene.AttachNode(volume);
        volumes.push_back(volume);
        if (volume->GetDynamic())
            moving.push_back(volume);
    }
    std::vector<CSceneManager::tCollision> hits;
    std::vector<CSceneQuadNode*> nodes;
    size_t i = 0;
    for (auto _ : state) {
        // Walks through the volumes in turn and wraps after the last, so the time averages over
        // edge, middle, moving and still boxes.
        CSceneSpatial* volume = volumes[i++ % volumes.size()];
        hits.clear();
        scene.GetColliding(volume, hits);
        const tVector3 centre = volume->GetWorldCenter();
        hits.clear();
        // The query reaches 2 units from the centre, while the next box begins at 3 - 0.6 = 2.4,
        // so only the volume's own box overlaps it.
        scene.GetCollidingAABB(tVector3{centre.x - 2, 0, centre.z - 2}, tVector3{centre.x + 2, 2, centre.z + 2}, hits);
        nodes.clear();
        // The ray runs diagonally across the grid and can meet the boxes 3, 6 and 9 units along
        // each axis, where the grid reaches that far.
        scene.RayTest(centre, tVector3{centre.x + 10, 1, centre.z - 10}, nodes, SCENE_NODE_SPATIAL);
        benchmark::DoNotOptimize(hits.data());
    }
    // Three queries per iteration: the volume, the box and the ray.
    state.SetItemsProcessed(state.iterations() * 3);
    scene.Destroy();
    CResourceManager::KillInstance();
}
BENCHMARK(BM_CollisionQueries);

// The wolf's skin on the processor, every vertex each iteration, with a moving pose.
void BM_SoftwareSkinningPerVertex(benchmark::State& state)
{
    CRecordingPainter painter;
    CBINModel wolf;
    wolf.Create(MURKHAVEN_SOURCE_DIR "/Resources/Graphics/Models/Wolf.mdl.bin", &painter);
    CModelInstance* instance = wolf.CreateInstance(nullptr, nullptr, 0, false);
    // The cast is unchecked: the model must have a node of this name, and it must be a skin.
    CSceneSkin* skin = static_cast<CSceneSkin*>(instance->FindNode("WolfShape"));
    skin->Create(instance, true);
    CSceneFrame* neck = static_cast<CSceneFrame*>(instance->GetJoints()[2]);
    // The joint's unturned matrix. Each pose is made from it anew, so rounding errors do not build
    // up in the joint.
    const tMatrix4x4 rest = neck->GetLocal();
    float angle = 0.0f;
    for (auto _ : state) {
        tMatrix4x4 turn, local;
        // The angle grows by 0.01 radians each time, so no two successive iterations skin the same
        // pose.
        MatrixRotationX(turn, angle += 0.01f);
        neck->SetLocal(MatrixMultiply(local, turn, rest));
        skin->SkinVertices();
    }
    // Items are vertices, so the reported rate is per vertex whatever the size of the mesh.
    state.SetItemsProcessed(state.iterations() * skin->GetMesh()->GetVB()->GetNumVertices());
    // The instance is deleted before the model that created it.
    CMemManager::GetInstance()->DeleteObject(instance);
    wolf.Destroy();
    CResourceManager::KillInstance();
}
BENCHMARK(BM_SoftwareSkinningPerVertex);

}  // namespace
