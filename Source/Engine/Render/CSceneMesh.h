#pragma once
// A static mesh in the scene: a mesh of a model, the mesh appearance that dresses it
// (both owned elsewhere; the appearance may be null) and the black texture that its
// planar shadow is drawn with. Drawn by RenderMesh unless another function is set.

#include "CSceneRenderNode.h"

class CMesh;
class CMeshAppearance;
class CTextureResource;

class CSceneMesh : public CSceneRenderNode {
public:
    // Takes a reference to "Black.bmp". Without a renderer no texture can be made: the
    // node then has no black texture and casts no shadow.
    CSceneMesh();
    ~CSceneMesh() override;

    void SetMesh(const CMesh* mesh) { m_pMesh = mesh; }
    const CMesh* GetMesh() const { return m_pMesh; }
    void SetMeshAppearance(const CMeshAppearance* appearance) { m_pAppearance = appearance; }
    const CMeshAppearance* GetMeshAppearance() const { return m_pAppearance; }
    CTextureResource* GetBlackTexture() const { return m_pBlackTexture; }

    // Planar shadows of meshes and skins; on unless switched off.
    static void SetShadows(bool shadows) { m_bShadows = shadows; }
    static bool GetShadows() { return m_bShadows; }

protected:
    const CMesh* m_pMesh;
    const CMeshAppearance* m_pAppearance;
    CTextureResource* m_pBlackTexture;

    static bool m_bShadows;
};
