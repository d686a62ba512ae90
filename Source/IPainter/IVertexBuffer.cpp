/*
 * Stores the field mask, vertex count and cached flag of a vertex buffer; the streams themselves
 * belong to the derived class.
 */
#include "IVertexBuffer.h"

IVertexBuffer::IVertexBuffer() : m_nNumVertices(0), m_nFields(0), m_nCacheDirty(0), m_bCached(false) {}

IVertexBuffer::~IVertexBuffer() = default;

bool IVertexBuffer::Create(unsigned fields, unsigned count, bool cached)
{
    if (fields == 0 || count == 0)
        return false;
    m_nFields = fields;
    m_nNumVertices = count;
    m_bCached = cached;
    return true;
}

bool IVertexBuffer::SetFields(unsigned fields)
{
    m_nFields = fields;
    return true;
}

// Only judges the request: zero or the current count gives false. The stored count is not changed
// here.
bool IVertexBuffer::Resize(unsigned count)
{
    return count != 0 && count != m_nNumVertices;
}

bool IVertexBuffer::SetCached(bool cached)
{
    m_bCached = cached;
    return true;
}
