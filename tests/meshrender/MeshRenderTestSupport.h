/*
 * Gives each test a recording renderer, a mesh, an appearance and a scene node, and takes them
 * down afterwards. The node points at the fixture's mesh from the start, but that mesh has no
 * buffers until a test calls BuildMesh. A test then draws and reads the painter's recorded calls
 * through Calls to check their sequence.
 */
#pragma once
// The renderer factory's renderer is the recording plug-in beside the test program;
// the fixture gives it a mesh of recording buffers and an appearance to dress it.

#include "CMesh.h"
#include "CMeshAppearance.h"
#include "CapturingPainter.h"
#include "CRendererFactory.h"
#include "TestRenderer.h"
#include "CResourceManager.h"
#include "CSceneMesh.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MeshRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPainter = OpenRecordingPainter<CCapturingPainter>(320, 200);
        ASSERT_NE(m_pPainter, nullptr);
        CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_TEXTURE, "Resources/Graphics/Textures/");
        m_pNode = MakeMeshNode("crate");
    }

    void TearDown() override
    {
        // The node goes before the mesh it points to, and the renderer closes last, after the
        // mesh, the appearance and the resource manager are gone.
        CMemManager::GetInstance()->DeleteObject(m_pNode);
        m_Mesh.Destroy();
        m_Appearance.Destroy();
        CResourceManager::KillInstance();
        CloseFactoryRenderer();
    }

    CSceneMesh* MakeMeshNode(const char* name)
    {
        CSceneMesh* node = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
        node->SetName(name);
        node->SetMesh(&m_Mesh);
        return node;
    }

    // A mesh of subMeshes triangles, each sub-mesh dressed with a material.
    void BuildMesh(unsigned subMeshes)
    {
        CRecordingVertexBuffer* vertices = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(vertices, 1);
        vertices->Create(VERTEX_POSITION, 3, false);
        m_Mesh.SetVB(vertices);
        m_Mesh.CreateSubMeshes(subMeshes);
        // The index count grows with i, so three sub-meshes get 3, 6 and 9 indices and no two
        // buffers have the same length.
        for (unsigned i = 0; i < subMeshes; ++i) {
            CRecordingIndexBuffer* indices = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(indices, 1);
            indices->Create(3 * (i + 1), nullptr, false);
            m_Mesh.SetSubMeshIB(i, indices);
        }
        m_Appearance.Create(0, subMeshes);
    }

    void AddLight(int index, const tVector3& position, bool enabled = true)
    {
        CLightState light;
        light.SetType(0);
        light.SetPosition(position);
        light.SetEnabled(enabled);
        m_pPainter->SetLightState(index, light, false);
    }

    // The calls since the last ClearCalls, without their results.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        // Text without an arrow is kept whole, because find then gives npos and substr runs to the
        // end; "Bind -> 1" becomes "Bind".
        for (const std::string& call : m_pPainter->GetCalls())
            calls.push_back(call.substr(0, call.find(" ->")));
        return calls;
    }

    CCapturingPainter* m_pPainter = nullptr;
    CMesh m_Mesh;
    CMeshAppearance m_Appearance;
    CSceneMesh* m_pNode = nullptr;
};
