#pragma once
// The scene node that draws a skinned mesh for one model instance. Every time it is
// drawn it recomputes one matrix per model joint (inverse bind x the joint frame's
// world matrix) and draws either through the GLSL skinning programs "skin4m.cg" (the
// lit skin) and "skin_shadow4m.cg" (its planar shadow), or on the processor into a
// private copy of the vertex buffer. The processor path is taken when asked for,
// when the mesh has more bones than the programs hold, or when the programs cannot
// be loaded.

#include "CSceneMesh.h"

class CModelInstance;
class CShaderResource;
class IBaseShader;
class IVertexBuffer;

class CSceneSkin : public CSceneMesh {
public:
    static const char* const kSkinShader;
    static const char* const kShadowShader;
    // The bone matrices the skinning programs hold.
    static constexpr unsigned kMaxShaderBones = 32;

    CSceneSkin();
    ~CSceneSkin() override;

    // After SetMesh: one identity matrix per joint of the instance's model, then the
    // programs (hardware) or a copy of the mesh's vertex buffer (software). A mesh
    // with more than kMaxShaderBones bones, or a program that fails to load, switches
    // the skin to software; it can be called again.
    void Create(const CModelInstance* instance, bool software);
    // The frame's update only (the world box does not move), then flags the skin.
    void UpdateWorld() override;

    // Joint matrix j = inverse bind of the bone bound to joint j x the world matrix of
    // the instance's frame for joint j.
    void ComputeJointMatrices();
    // The processor path: the joint matrices, then every vertex of the mesh skinned
    // into the private copy (all four weights, none renormalised), which is uploaded.
    void SkinVertices();

    const CModelInstance* GetModelInstance() const { return m_pInstance; }
    IVertexBuffer* GetSkinVertexBuffer() const { return m_pSkinVertexBuffer; }
    const tMatrix4x4* GetJointMatrices() const { return m_pJointMatrices; }
    uint32_t GetNumJointMatrices() const { return m_nNumJointMatrices; }
    bool GetUpdateSkin() const { return m_bUpdateSkin; }
    IBaseShader* GetSkinShader() const;
    IBaseShader* GetShadowShader() const;

private:
    void FreeSkin();
    bool LoadShaders();

    IVertexBuffer* m_pSkinVertexBuffer;
    const CModelInstance* m_pInstance;
    tMatrix4x4* m_pJointMatrices;
    uint32_t m_nNumJointMatrices;
    bool m_bUpdateSkin;
    CShaderResource* m_pSkinShader;
    CShaderResource* m_pShadowShader;
};

// Draws the skin through the skinning programs, with its shadow towards the nearest
// light.
void RenderSkinHardware(CSceneRenderNode* node);
// Skins every vertex on the processor, then draws the copy as a mesh (no shadow).
void RenderSkinSoftware(CSceneRenderNode* node);
