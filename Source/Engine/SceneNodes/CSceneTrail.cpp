/*
 * Drawing is also what moves the trail forward: the render callback ages and samples it by the
 * timer's frame time and then draws it, so a trail that is not drawn through its node stands
 * still. The node holds one trail and a flag that says whether it must delete it.
 */
#include "CSceneTrail.h"

#include "CTrailEffect.h"
#include "CRendererFactory.h"
#include "CTimer.h"
#include "IPainter.h"
#include "core/MemManager.h"

CSceneTrail::CSceneTrail() : m_pTrail(nullptr), m_bOwned(false)
{
    AddType(SCENE_NODE_TRAIL);
    m_pRenderFunc = &RenderTrail;
}

CSceneTrail::~CSceneTrail()
{
    FreeTrail();
}

void CSceneTrail::FreeTrail()
{
    if (m_bOwned && m_pTrail != nullptr) {
        m_pTrail->Clear();
        CMemManager::GetInstance()->DeleteObject(m_pTrail);
    }
    m_pTrail = nullptr;
    m_bOwned = false;
}

void CSceneTrail::CreateTrail(CTrailEffect* trail, bool owned)
{
    // Handing in the trail already held only changes the ownership flag; freeing it here would
    // leave a dangling pointer.
    if (trail != m_pTrail)
        FreeTrail();
    m_pTrail = trail;
    m_bOwned = owned;
}

void RenderTrail(CSceneRenderNode* node)
{
    IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer();
    if (renderer == nullptr || node == nullptr || !node->IsType(SCENE_NODE_TRAIL))
        return;
    CTrailEffect* trail = static_cast<CSceneTrail*>(node)->GetTrail();
    if (trail == nullptr)
        return;
    // A copy, so that the caller's lighting can be put back after the draw.
    const CLightingState lighting = *renderer->GetLightingState();
    CLightingState unlit = lighting;
    unlit.SetEnabled(false);
    unlit.SetAmbient(0.2f, 0.2f, 0.2f, 1.0f);
    renderer->SetLightingState(unlit, false);
    trail->UpdateVertBuffer(CTimer::GetInstance()->GetTimeSinceLast());
    trail->Render();
    renderer->SetLightingState(lighting, false);
}
