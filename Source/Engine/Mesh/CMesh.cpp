/*
 * Builds, draws and frees the geometry of one mesh, with its storage taken from CMemManager. A
 * reader first sizes the arrays with CreateSubMeshes and EnableSkinning, then fills them by index,
 * and Render draws each index buffer against the one vertex buffer. Teardown relies on
 * DeleteObject leaving the pointer it is given null. As the counts outlive the arrays, code that
 * walks or indexes an array tests its pointer as well as the count.
 */
#include "CMesh.h"

#include "CRendererFactory.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <cstring>

namespace {

constexpr unsigned kTriangles = 4;

// The text must not be null. The terminator is copied too, so "arm" takes 4 characters; the caller
// owns the copy.
char* CopyString(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, static_cast<int>(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Takes the pointer by reference so that the member itself is cleared. Destroy has to run while
// the object still exists, hence before DeleteObject.
template <typename T>
void DestroyBuffer(T*& buffer)
{
    if (buffer == nullptr)
        return;
    buffer->Destroy();
    CMemManager::GetInstance()->DeleteObject(buffer);
}

}  // namespace

CMesh::CMesh()
    : m_bSkinned(false),
      m_nID(0),
      m_pName(nullptr),
      m_nNumSkinJoints(0),
      m_pSkinJoints(nullptr),
      m_pVertexBuffer(nullptr),
      m_nNumSubMeshes(0),
      m_pSubMeshes(nullptr)
{
}

CMesh::~CMesh()
{
    Destroy();
}

// The old copy is freed before the new one is made, so name must not be the pointer that GetName
// returned. Null leaves the mesh without a name.
void CMesh::SetName(const char* name)
{
    CMemManager::GetInstance()->DeleteObject(m_pName);
    if (name != nullptr)
        m_pName = CopyString(name);
}

// Passing the buffer already held would destroy it and then keep it, so vb must be a different one
// or null.
void CMesh::SetVB(IVertexBuffer* vb)
{
    DestroyBuffer(m_pVertexBuffer);
    m_pVertexBuffer = vb;
}

void CMesh::CreateSubMeshes(unsigned count)
{
    // Has to run before the count is overwritten, because it walks the old records with the old
    // count.
    FreeSubMeshes();
    m_nNumSubMeshes = count;
    if (count != 0)
        CMemManager::GetInstance()->AllocateObjectDirect(m_pSubMeshes, static_cast<int>(count));
}

bool CMesh::SetSubMeshIB(unsigned i, IIndexBuffer* ib)
{
    if (i >= m_nNumSubMeshes || m_pSubMeshes == nullptr)
        return false;
    // Releases the index buffer held so far, so ib must not be that same buffer.
    DestroySubMesh(i);
    m_pSubMeshes[i].indexBuffer = ib;
    return true;
}

void CMesh::EnableSkinning(unsigned count)
{
    FreeSkinJoints();
    m_bSkinned = true;
    m_nNumSkinJoints = count;
    if (count == 0)
        return;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pSkinJoints, static_cast<int>(count));
    // The record's own defaults cover the name and joint ID but not the matrix, so it is set here.
    for (unsigned i = 0; i < count; ++i)
        MatrixIdentity(m_pSkinJoints[i].inverseBind);
}

bool CMesh::CreateSkinJoint(unsigned i, const char* name, unsigned jointID, const tMatrix4x4& inverseBind)
{
    // Also does the range check for the two writes below.
    if (!SetSkinJointName(i, name))
        return false;
    m_pSkinJoints[i].jointID = jointID;
    m_pSkinJoints[i].inverseBind = inverseBind;
    return true;
}

bool CMesh::SetSkinJointName(unsigned i, const char* name)
{
    if (i >= m_nNumSkinJoints || m_pSkinJoints == nullptr)
        return false;
    // Leaves the name null, which is how a null or empty new name ends up as no name.
    DestroySkinJoint(i);
    if (name != nullptr && name[0] != '\0')
        m_pSkinJoints[i].name = CopyString(name);
    return true;
}

bool CMesh::SetSkinJointID(unsigned i, unsigned jointID)
{
    if (i >= m_nNumSkinJoints || m_pSkinJoints == nullptr)
        return false;
    m_pSkinJoints[i].jointID = jointID;
    return true;
}

bool CMesh::SetSkinJointInverseBind(unsigned i, const tMatrix4x4& inverseBind)
{
    if (i >= m_nNumSkinJoints || m_pSkinJoints == nullptr)
        return false;
    m_pSkinJoints[i].inverseBind = inverseBind;
    return true;
}

void CMesh::Render() const
{
    IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer();
    if (renderer == nullptr)
        return;
    // All sub-meshes share the vertex buffer. A destroyed mesh still has its count, so the null
    // test is what stops the loop.
    for (unsigned i = 0; m_pSubMeshes != nullptr && i < m_nNumSubMeshes; ++i)
        renderer->DrawIndexedPrimitive(m_pSubMeshes[i].indexBuffer, m_pVertexBuffer, kTriangles);
}

void CMesh::Destroy()
{
    FreeSkinJoints();
    FreeSubMeshes();
    DestroyBuffer(m_pVertexBuffer);
    CMemManager::GetInstance()->DeleteObject(m_pName);
}

void CMesh::DestroySubMesh(unsigned i)
{
    DestroyBuffer(m_pSubMeshes[i].indexBuffer);
}

void CMesh::DestroySkinJoint(unsigned i)
{
    CMemManager::GetInstance()->DeleteObject(m_pSkinJoints[i].name);
}

// The counts stay as they were, as the readers and render nodes expect.
void CMesh::FreeSubMeshes()
{
    // The index buffers go first, as they can only be reached through the array deleted below.
    for (unsigned i = 0; m_pSubMeshes != nullptr && i < m_nNumSubMeshes; ++i)
        DestroySubMesh(i);
    CMemManager::GetInstance()->DeleteObject(m_pSubMeshes);
}

void CMesh::FreeSkinJoints()
{
    // Each name is a separate allocation and has to go before the array that points to it.
    for (unsigned i = 0; m_pSkinJoints != nullptr && i < m_nNumSkinJoints; ++i)
        DestroySkinJoint(i);
    CMemManager::GetInstance()->DeleteObject(m_pSkinJoints);
}
