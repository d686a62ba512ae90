/*
 * Builds emitter and trail nodes, configures them and hangs each one under a parent frame or
 * directly in the scene. Both spawners allocate the node, give it its content, set the draw set
 * and the box, and then attach it, so an exception while the content is made leaves nothing in the
 * scene. The returned node is the caller's to file and delete.
 */
#include "CClientEffectNodes.h"

#include "CSceneEmitter.h"
#include "CSceneManager.h"
#include "CSceneTrail.h"
#include "CTrailEffect.h"
#include "core/MemManager.h"

namespace {

const tVector3 kBoxMin{-16.0f, -16.0f, -16.0f};
const tVector3 kBoxMax{16.0f, 16.0f, 16.0f};

}  // namespace

void CClientEffectNodes::Attach(CSceneManager& scene, ISceneNode* node, CSceneFrame* parent)
{
    if (parent == nullptr) {
        scene.AttachNode(node);
        return;
    }
    // Both ends of the link are set here: the frame lists the child and the child names its frame.
    parent->AddChild(node);
    node->SetParent(parent);
}

CSceneEmitter* CClientEffectNodes::SpawnEmitter(CSceneManager& scene, const char* file, const tMatrix4x4& local,
                                                float time, float scale, const tColorf* colourA,
                                                const tColorf* colourB, CSceneFrame* parent)
{
    CSceneEmitter* node = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
    try {
        node->SetLocal(local);
        node->CreateEmitter(file);
    } catch (...) {
        CMemManager::GetInstance()->DeleteObject(node);
        throw;
    }
    node->SetDrawSet(7, true);
    node->SetupAABB(kBoxMin, kBoxMax);
    node->SetAutoPrune(false);
    Attach(scene, node, parent);

    CParticleEmitter* emitter = node->GetEmitter();
    // A negative time, such as the -1 that callers pass for an untimed emitter, sets no timer.
    if (time >= 0.0f)
        emitter->SetupTimer(time);
    // Colour B goes first because both calls write the same value: with both given, A overwrites
    // it.
    if (colourB != nullptr)
        emitter->SetEmitterColorMax(*colourB);
    if (colourA != nullptr)
        emitter->SetEmitterColorMax(*colourA);
    if (scale > 1.0f)
        emitter->SetEmitterScale(scale);
    emitter->Play();
    return node;
}

CSceneTrail* CClientEffectNodes::SpawnTrail(CSceneManager& scene, CSceneFrame* from, CSceneFrame* to,
                                            const tColorf& c1, const tColorf& c2, const tColorf& c3,
                                            const tColorf& c4, float activeTime, float spawnInterval,
                                            float pointLifetime, unsigned segments, CSceneFrame* parent)
{
    CMemManager* memory = CMemManager::GetInstance();
    CSceneTrail* node = nullptr;
    memory->AllocateObjectDirect(node, 1);
    CTrailEffect* trail = nullptr;
    try {
        memory->AllocateObjectDirect(trail, 1);
    } catch (...) {
        // The trail allocation failed, so the node made just before has no owner yet and is freed
        // here.
        memory->DeleteObject(node);
        throw;
    }
    trail->Create(from, to, c1, c2, c3, c4, activeTime, spawnInterval, pointLifetime, segments);
    node->CreateTrail(trail, true);
    node->SetDrawSet(6, true);
    node->SetAutoPrune(false);
    node->SetupAABB(kBoxMin, kBoxMax);
    Attach(scene, node, parent);
    return node;
}
