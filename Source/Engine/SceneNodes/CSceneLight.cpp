/*
 * Ties a light state to a scene node and can draw a marker mesh where it stands. SetLight copies
 * the state and places the node; UpdateWorld later writes the node's world translation back into
 * the light. Drawing goes through RenderLight, which the constructor installs as the node's render
 * function.
 */
#include "CSceneLight.h"

#include "CMesh.h"
#include "CModelResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "IModel.h"
#include "IPainter.h"

bool CSceneLight::m_bDraw = false;

CSceneLight::CSceneLight() : m_nID(0), m_pMesh(nullptr), m_pModel(nullptr)
{
    AddType(SCENE_NODE_LIGHT);
    m_pRenderFunc = &RenderLight;
    m_pModel = static_cast<CModelResource*>(CResourceManager::GetInstance()->LoadResource("Light.mdl.bin", RESOURCE_MODEL));
    // The mesh is borrowed from the model, so m_pModel is held until the destructor releases it.
    if (const IModel* model = m_pModel ? m_pModel->GetModel() : nullptr)
        m_pMesh = model->GetMesh("lightShape");
}

CSceneLight::~CSceneLight()
{
    if (m_pModel != nullptr)
        static_cast<IResource*>(m_pModel)->Release();
}

void CSceneLight::UpdateWorld()
{
    // A clean light skips the world box as well, which is why SetLight ends by marking the node
    // dirty.
    if (!m_bDirty)
        return;
    CSceneQuadNode::UpdateWorld();
    m_Light.SetPosition(m_World[12], m_World[13], m_World[14]);
}

void CSceneLight::SetLight(const CLightState& state)
{
    m_Light = state;
    SetupAABB(tVector3{-16.0f, -16.0f, -16.0f}, tVector3{16.0f, 16.0f, 16.0f});
    // The state's position is used as the node's local one; the next update replaces it in m_Light
    // with the world position.
    SetLocalPosition(state.GetPosition());
    SetDirty(true);
}

void RenderLight(CSceneRenderNode* node)
{
    IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer();
    if (!CSceneLight::GetDraw() || renderer == nullptr || node == nullptr || !node->IsType(SCENE_NODE_LIGHT))
        return;
    CSceneLight* light = static_cast<CSceneLight*>(node);
    const CMesh* mesh = light->GetMesh();
    if (mesh == nullptr)
        return;
    if (light->GetDirty())
        light->UpdateWorld();
    renderer->SetMatrix(MATRIX_WORLD, light->GetWorld());
    for (unsigned i = 0; i < mesh->GetNumSubMeshes(); ++i)
        renderer->DrawIndexedPrimitive(mesh->GetSubMesh(i)->indexBuffer, const_cast<IVertexBuffer*>(mesh->GetVB()),
                                       PRIMITIVE_TRIANGLES);
}
