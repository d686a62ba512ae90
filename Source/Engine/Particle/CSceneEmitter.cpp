/*
 * Ties a particle emitter to a scene node. The constructor installs RenderEmitter as the node's
 * render function, and CreateEmitter loads, places and starts the effect. On a draw, RenderEmitter
 * switches the states, moves the emitter to the node's world matrix, steps it and draws it.
 */
#include "CSceneEmitter.h"

#include "CParticleFactory.h"
#include "CTimer.h"
#include "IPainter.h"
#include "ISceneNode.h"

CSceneEmitter::CSceneEmitter()
{
    AddType(SCENE_NODE_EMITTER);
    SetRenderFunc(&RenderEmitter);
}

CSceneEmitter::~CSceneEmitter()
{
    m_Emitter.Destroy();
}

void CSceneEmitter::CreateEmitter(const char* file)
{
    m_Emitter.LoadEffect(file);
    if (m_bDirty)
        UpdateWorld();
    m_Emitter.SetEmitterMatrix(m_World);
    m_Emitter.Play();
}

void RenderEmitter(CSceneRenderNode* node)
{
    IPainter* renderer = CParticleFactory::GetInstance()->GetRenderer();
    if (renderer == nullptr || node == nullptr || !node->IsType(SCENE_NODE_EMITTER))
        return;
    CSceneEmitter* emitter = static_cast<CSceneEmitter*>(node);
    // Copied by value, because the pointer may refer to the very state that is replaced below.
    // Without a current state, a default one is set at the end.
    const CLightingState savedLighting =
        renderer->GetLightingState() != nullptr ? *renderer->GetLightingState() : CLightingState();
    CLightingState unlit;
    unlit.SetEnabled(false);
    unlit.SetAmbient(tColorf{0.2f, 0.2f, 0.2f, 1.0f});
    renderer->SetLightingState(unlit, false);
    const CDepthState savedDepth = renderer->GetDepthState() != nullptr ? *renderer->GetDepthState() : CDepthState();
    // Starts from the current state, so only the depth writing changes.
    CDepthState noWrite = savedDepth;
    noWrite.SetZWrite(false);
    renderer->SetDepthState(noWrite, false);
    if (emitter->GetDirty())
        emitter->UpdateWorld();
    emitter->GetEmitter()->SetEmitterMatrix(emitter->GetWorld());
    emitter->GetEmitter()->Update(CTimer::GetInstance()->GetTimeSinceLast());
    emitter->GetEmitter()->Render();
    renderer->SetDepthState(savedDepth, false);
    renderer->SetLightingState(savedLighting, false);
}
