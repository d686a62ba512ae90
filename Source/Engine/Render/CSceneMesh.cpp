/*
 * Sets a mesh node up to be drawn by RenderMesh and holds a reference to the shadow texture while
 * the node lives.
 */
#include "CSceneMesh.h"

#include "CResourceException.h"
#include "CResourceManager.h"
#include "CTextureResource.h"
#include "MeshRenderFunctions.h"

bool CSceneMesh::m_bShadows = true;

CSceneMesh::CSceneMesh() : m_pMesh(nullptr), m_pAppearance(nullptr), m_pBlackTexture(nullptr)
{
    // The mesh render functions test this type before they cast a node to CSceneMesh.
    AddType(SCENE_NODE_MESH);
    m_pRenderFunc = &RenderMesh;
    try {
        m_pBlackTexture =
            static_cast<CTextureResource*>(CResourceManager::GetInstance()->LoadResource("Black.bmp", RESOURCE_TEXTURE));
    } catch (const PYX::CResourceException&) {
        // Only a missing renderer makes the texture fail; nothing is drawn then.
        m_pBlackTexture = nullptr;
    }
}

CSceneMesh::~CSceneMesh()
{
    if (m_pBlackTexture != nullptr)
        m_pBlackTexture->Release();
}
