/*
 * Tests how CMesh owns its vertex buffer, index buffers, joints and names, using recording buffers
 * in place of real ones. Buffers are allocated from CMemManager and handed to the mesh, which
 * destroys them when they are replaced or when the mesh goes. Leaks show as a difference in
 * GetTotalBytes taken before and after.
 */
#include "CMesh.h"
#include "CRecordingPainter.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

namespace {

// The buffer has to come from CMemManager, because a mesh that accepts it later gives it back
// there. No index data is needed, only the count.
IIndexBuffer* MakeIndexBuffer(unsigned count)
{
    CRecordingIndexBuffer* buffer = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(buffer, 1);
    buffer->Create(count, nullptr, false);
    return buffer;
}

IVertexBuffer* MakeVertexBuffer(unsigned count)
{
    CRecordingVertexBuffer* buffer = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(buffer, 1);
    buffer->Create(VERTEX_POSITION, count, false);
    return buffer;
}

TEST(Mesh, IndexSettersRefuseAnIndexOutsideTheRecordsAndReplaceByDestroying)
{
    CMemManager* memory = CMemManager::GetInstance();
    const unsigned before = memory->GetTotalBytes();
    {
        CMesh mesh;
        mesh.CreateSubMeshes(2);
        IIndexBuffer* first = MakeIndexBuffer(3);
        IIndexBuffer* stray = MakeIndexBuffer(6);
        EXPECT_TRUE(mesh.SetSubMeshIB(1, first));
        // A refused buffer is not taken over: stray still belongs to the test, which hands it in
        // again below.
        EXPECT_FALSE(mesh.SetSubMeshIB(2, stray));
        EXPECT_FALSE(mesh.CreateSubMesh(7, stray));
        EXPECT_EQ(mesh.GetSubMesh(0)->indexBuffer, nullptr);
        EXPECT_EQ(mesh.GetSubMesh(1)->indexBuffer, first);

        EXPECT_TRUE(mesh.CreateSubMesh(1, stray));
        // Replacing the buffer of sub-mesh 1 must destroy the old one; first is only looked up as
        // an address here, not used.
        EXPECT_FALSE(memory->IsRegistered(first));
        EXPECT_EQ(mesh.GetSubMesh(1)->indexBuffer, stray);

        mesh.SetVB(MakeVertexBuffer(4));
        mesh.SetVB(MakeVertexBuffer(8));
        EXPECT_EQ(mesh.GetVB()->GetNumVertices(), 8u);

        mesh.EnableSkinning(2);
        tMatrix4x4 bind;
        // With two joints the valid indexes are 0 and 1. This call also fills bind through
        // MatrixIdentity, which the inverse bind call below relies on.
        EXPECT_FALSE(mesh.CreateSkinJoint(2, "hip", 1, MatrixIdentity(bind)));
        EXPECT_FALSE(mesh.SetSkinJointID(2, 1));
        EXPECT_FALSE(mesh.SetSkinJointInverseBind(5, bind));
        EXPECT_FALSE(mesh.SetSkinJointName(2, "hip"));
    }
    EXPECT_EQ(memory->GetTotalBytes(), before);
}

TEST(Mesh, NewBonesAreIdentityAndEmptyBoneNamesStayUnset)
{
    CMesh mesh;
    mesh.SetName("");
    ASSERT_NE(mesh.GetName(), nullptr);
    // An empty mesh name is stored as an empty string, whereas an empty joint name becomes null,
    // as checked at the end.
    EXPECT_STREQ(mesh.GetName(), "");
    mesh.EnableSkinning(3);
    EXPECT_TRUE(mesh.GetSkinned());
    tMatrix4x4 identity;
    MatrixIdentity(identity);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh.GetSkinJoint(i)->name, nullptr);
        EXPECT_EQ(mesh.GetSkinJoint(i)->jointID, 0u);
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(mesh.GetSkinJoint(i)->inverseBind[e], identity[e]);
    }
    tMatrix4x4 bind;
    MatrixTranslate(bind, 1, 2, 3);
    EXPECT_TRUE(mesh.CreateSkinJoint(1, "knee", 4, bind));
    EXPECT_STREQ(mesh.GetSkinJoint(1)->name, "knee");
    EXPECT_EQ(mesh.GetSkinJoint(1)->jointID, 4u);
    // The translation 1, 2, 3 lies in elements 12 to 14, so element 13 is the y part.
    EXPECT_EQ(mesh.GetSkinJoint(1)->inverseBind[13], 2.0f);
    EXPECT_TRUE(mesh.CreateSkinJoint(1, "", 5, bind));
    EXPECT_EQ(mesh.GetSkinJoint(1)->name, nullptr);
}

TEST(Mesh, DestroyFreesEverythingKeepsTheCountsAndCanRepeat)
{
    CMemManager* memory = CMemManager::GetInstance();
    const unsigned before = memory->GetTotalBytes();
    CMesh mesh;
    mesh.SetName("blade");
    mesh.SetVB(MakeVertexBuffer(3));
    mesh.CreateSubMeshes(2);
    mesh.SetSubMeshIB(0, MakeIndexBuffer(3));
    mesh.EnableSkinning(1);
    mesh.SetSkinJointName(0, "grip");
    mesh.Destroy();
    EXPECT_EQ(memory->GetTotalBytes(), before);
    EXPECT_EQ(mesh.GetName(), nullptr);
    EXPECT_EQ(mesh.GetVB(), nullptr);
    // The counts outlive the records, so a count above 0 does not mean that a sub-mesh can still
    // be set: index 0 is refused just below.
    EXPECT_EQ(mesh.GetNumSubMeshes(), 2u);
    EXPECT_EQ(mesh.GetNumSkinJoints(), 1u);
    EXPECT_FALSE(mesh.SetSubMeshIB(0, nullptr));
    mesh.Destroy();
    EXPECT_EQ(memory->GetTotalBytes(), before);
}

}  // namespace
