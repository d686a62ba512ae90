/*
 * Lets a scene node draw itself through a replaceable function pointer.
 */
#include "CSceneRenderNode.h"

CSceneRenderNode::CSceneRenderNode() : m_pRenderFunc(nullptr)
{
    AddType(SCENE_NODE_RENDER);
}

CSceneRenderNode::~CSceneRenderNode() = default;

void CSceneRenderNode::Render()
{
    if (m_pRenderFunc != nullptr)
        m_pRenderFunc(this);
}

void CSceneRenderNode::CreateShadowMatrix(tMatrix4x4& out, const tVector4& light, const tVector4& plane)
{
    const float d = Vect4Dot(light, plane);
    const float l[4] = {light.x, light.y, light.z, light.w};
    const float p[4] = {plane.x, plane.y, plane.z, plane.w};
    for (int c = 0; c < 4; ++c) {
        // With light (0,10,0,1) and plane (0,1,0,0), d is 10: point (2,5,0,1) becomes (20,0,0,5),
        // which is (4,0,0) after the divide.
        for (int r = 0; r < 4; ++r)
            out[4 * c + r] = (r == c ? d : 0.0f) - l[r] * p[c];
    }
}
