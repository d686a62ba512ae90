#pragma once
// A renderer light placed in the scene graph: the light's position follows the node.
// The node only holds the light; handing it to the renderer is its owner's business.
// It can draw a marker model at the light, which nothing in the game turns on.

#include "CLightState.h"
#include "CSceneRenderNode.h"

#include <cstdint>

class CMesh;
class CModelResource;

class CSceneLight : public CSceneRenderNode {
public:
    // Loads the marker model "Light.mdl.bin" and finds its mesh "lightShape".
    CSceneLight();
    // Releases the marker model.
    ~CSceneLight() override;
    CSceneLight(const CSceneLight&) = delete;
    CSceneLight& operator=(const CSceneLight&) = delete;

    // Only when dirty: the node's update, then the light moves to the world position.
    void UpdateWorld() override;

    // Copies the state, gives the node a 32-unit box and moves it to the light.
    void SetLight(const CLightState& state);
    const CLightState& GetLight() const { return m_Light; }
    void SetID(uint32_t id) { m_nID = id; }
    uint32_t GetID() const { return m_nID; }
    const CMesh* GetMesh() const { return m_pMesh; }
    const CModelResource* GetModel() const { return m_pModel; }

    static void SetDraw(bool draw) { m_bDraw = draw; }
    static bool GetDraw() { return m_bDraw; }

private:
    CLightState m_Light;
    uint32_t m_nID;
    const CMesh* m_pMesh;
    CModelResource* m_pModel;

    static bool m_bDraw;
};

// Draws the marker mesh at the light, only while CSceneLight::GetDraw is true.
void RenderLight(CSceneRenderNode* node);
