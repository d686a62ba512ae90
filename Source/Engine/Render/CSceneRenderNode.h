#pragma once
// A quad node that draws itself: whoever walks a visible set calls Render on every
// node of type bit 0x4, which hands the node to its render function. Any node's
// function can be swapped (SetRenderFunc) to draw it another way.

#include "CSceneQuadNode.h"

class CSceneRenderNode;
typedef void (*tRenderFunc)(CSceneRenderNode* node);

class CSceneRenderNode : public CSceneQuadNode {
public:
    CSceneRenderNode();
    ~CSceneRenderNode() override;

    void SetRenderFunc(tRenderFunc func) { m_pRenderFunc = func; }
    tRenderFunc GetRenderFunc() const { return m_pRenderFunc; }
    // Nothing without a render function.
    void Render();

    // The planar projection from the light onto the plane: a row-vector point p
    // becomes (L.P) p - (P.p) L, which lies on the plane.
    static void CreateShadowMatrix(tMatrix4x4& out, const tVector4& light, const tVector4& plane);

protected:
    tRenderFunc m_pRenderFunc;
};
