/*
 * Keeps an index array in memory and, while m_bCached holds, a copy of it in an OpenGL
 * element-array buffer. The base class manages the memory array, and each override then brings the
 * device copy into line, so the base call comes first. m_nBuffer is 0 whenever there is no device
 * copy. Changed indices reach the device only through Update, while Create, Resize and SetCached
 * build or drop the buffer.
 */
#include "COGLIndexBuffer.h"

#include "core/MemManager.h"

#include <GL/glew.h>

// GLEW fills these flags when it is initialised on a current context; before that both read false
// and buffers fall back to memory arrays.
bool HasVertexBufferObjects()
{
    return GLEW_VERSION_1_5 || GLEW_ARB_vertex_buffer_object;
}

COGLIndexBuffer::COGLIndexBuffer() : m_nBuffer(0) {}

COGLIndexBuffer::~COGLIndexBuffer() = default;

IIndexBuffer* COGLIndexBuffer::Clone()
{
    COGLIndexBuffer* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, 1);
    // Only the base part is assigned, so the copy's m_nBuffer stays 0 and the two objects never
    // share, or both delete, one device buffer.
    copy->IIndexBuffer::operator=(*this);
    if (copy->m_bCached && copy->m_nNumIndices > 0)
        copy->MakeDeviceBuffer();
    return copy;
}

// Overwrites m_nBuffer without deleting an old name, so callers make sure it is 0 first.
void COGLIndexBuffer::MakeDeviceBuffer()
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned) * m_nNumIndices), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_nBuffer = name;
}

void COGLIndexBuffer::DeleteDeviceBuffer()
{
    if (m_nBuffer == 0)
        return;
    GLuint name = m_nBuffer;
    glDeleteBuffers(1, &name);
    m_nBuffer = 0;
}

bool COGLIndexBuffer::Create(unsigned count, const unsigned* indices, bool cached)
{
    if (!IIndexBuffer::Create(count, indices, cached))
        return false;
    DeleteDeviceBuffer();
    if (!HasVertexBufferObjects())
        m_bCached = false;
    if (m_bCached && m_nNumIndices > 0)
        MakeDeviceBuffer();
    return true;
}

bool COGLIndexBuffer::Update()
{
    if (!m_bCached || m_nNumIndices == 0)
        return false;
    // The whole array is rewritten, not just the changed indices. A call with nothing dirty still
    // returns true.
    if (m_bCacheDirty && m_nBuffer != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nBuffer);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(unsigned) * m_nNumIndices),
                        m_pIndices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    m_bCacheDirty = false;
    return true;
}

bool COGLIndexBuffer::Resize(unsigned count)
{
    if (!IIndexBuffer::Resize(count))
        return false;
    if (!m_bCached)
        return true;
    // glBufferSubData cannot change a buffer's size, so a new count needs a new buffer.
    DeleteDeviceBuffer();
    if (m_nNumIndices > 0)
        MakeDeviceBuffer();
    return true;
}

bool COGLIndexBuffer::SetCached(bool cached)
{
    // False here means that nothing changed, not that an operation failed.
    if (cached == m_bCached)
        return false;
    IIndexBuffer::SetCached(cached);
    if (!HasVertexBufferObjects())
        m_bCached = false;
    if (m_bCached && m_nNumIndices > 0) {
        if (m_nBuffer == 0)
            MakeDeviceBuffer();
    } else {
        DeleteDeviceBuffer();
    }
    return true;
}

bool COGLIndexBuffer::Destroy()
{
    const bool result = IIndexBuffer::Destroy();
    if (m_bCached)
        DeleteDeviceBuffer();
    return result;
}
