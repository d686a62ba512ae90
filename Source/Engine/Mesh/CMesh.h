#pragma once
// The geometry of one mesh of a model: one vertex buffer shared by its sub-meshes,
// one index buffer per sub-mesh (drawn as triangles), and for a skinned mesh the
// skin bones that bind it to joints of its model. Filled once by a model reader and
// read only afterwards; it owns its buffers, names and arrays.

#include "MathTypes.h"

#include <cstdint>

class IIndexBuffer;
class IVertexBuffer;

class CMesh {
public:
    struct tSubMesh {
        uint32_t unused = 0;
        IIndexBuffer* indexBuffer = nullptr;
    };

    struct tSkinJoint {
        char* name = nullptr;
        // The model joint whose node drives this bone.
        uint32_t jointID = 0;
        // Model space to the joint's space at bind time.
        tMatrix4x4 inverseBind;
    };

    CMesh();
    ~CMesh();

    // --- Accessors; an index must be below the matching count (not checked).
    bool GetSkinned() const { return m_bSkinned; }
    uint32_t GetID() const { return m_nID; }
    void SetID(uint32_t id) { m_nID = id; }
    const char* GetName() const { return m_pName; }
    const IVertexBuffer* GetVB() const { return m_pVertexBuffer; }
    uint32_t GetNumSubMeshes() const { return m_nNumSubMeshes; }
    const tSubMesh* GetSubMesh(unsigned i) const { return &m_pSubMeshes[i]; }
    uint32_t GetNumSkinJoints() const { return m_nNumSkinJoints; }
    const tSkinJoint* GetSkinJoint(unsigned i) const { return &m_pSkinJoints[i]; }

    // --- Building. The buffers handed in pass to the mesh. The index-taking setters
    // answer false for an index not below the count and change nothing.
    void SetName(const char* name);
    // Destroys and deletes the vertex buffer held, then keeps vb.
    void SetVB(IVertexBuffer* vb);
    // count records without index buffers; records of an earlier call are destroyed.
    void CreateSubMeshes(unsigned count);
    bool SetSubMeshIB(unsigned i, IIndexBuffer* ib);
    bool CreateSubMesh(unsigned i, IIndexBuffer* ib) { return SetSubMeshIB(i, ib); }
    // Marks the mesh skinned with count bones: no name, joint 0, identity matrix.
    // Bones of an earlier call are freed.
    void EnableSkinning(unsigned count);
    // An empty name leaves the bone without one.
    bool CreateSkinJoint(unsigned i, const char* name, unsigned jointID, const tMatrix4x4& inverseBind);
    bool SetSkinJointName(unsigned i, const char* name);
    bool SetSkinJointID(unsigned i, unsigned jointID);
    bool SetSkinJointInverseBind(unsigned i, const tMatrix4x4& inverseBind);

    // --- Drawing and teardown.
    // Every sub-mesh as triangles with the current matrices and states; nothing
    // without a renderer.
    void Render() const;
    // Frees everything; the counts keep their values. Harmless when repeated.
    void Destroy();

    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

private:
    void DestroySubMesh(unsigned i);
    void DestroySkinJoint(unsigned i);
    void FreeSubMeshes();
    void FreeSkinJoints();

    bool m_bSkinned;
    uint32_t m_nID;
    char* m_pName;
    uint32_t m_nNumSkinJoints;
    tSkinJoint* m_pSkinJoints;
    IVertexBuffer* m_pVertexBuffer;
    uint32_t m_nNumSubMeshes;
    tSubMesh* m_pSubMeshes;
};
