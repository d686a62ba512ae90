/*
 * Keeps an array of vertex indices with its count and two cache flags. Create and Resize replace
 * the array, the accessors check its bounds, and the setters mark the data dirty so that a back
 * end can tell when its device copy is stale. Arrays come from AllocateIndices and go back through
 * FreeIndices, so both ends use the memory manager.
 */
#include "IIndexBuffer.h"

#include "core/MemManager.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned* AllocateIndices(unsigned count)
{
    unsigned* indices = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(indices, static_cast<int>(count));
    // Zeroing matters because Create with null indices and a growing Resize leave entries that
    // nothing else here writes.
    std::memset(indices, 0, sizeof(unsigned) * std::max(count, 1u));
    return indices;
}

}  // namespace

IIndexBuffer::IIndexBuffer() : m_pIndices(nullptr), m_nNumIndices(0), m_bCached(false), m_bCacheDirty(false) {}

IIndexBuffer::IIndexBuffer(const IIndexBuffer& other) : IIndexBuffer()
{
    *this = other;
}

IIndexBuffer& IIndexBuffer::operator=(const IIndexBuffer& other)
{
    if (this == &other)
        return *this;
    FreeIndices();
    m_nNumIndices = other.m_nNumIndices;
    m_bCached = other.m_bCached;
    m_bCacheDirty = false;
    if (other.m_pIndices != nullptr && m_nNumIndices > 0) {
        m_pIndices = AllocateIndices(m_nNumIndices);
        std::memcpy(m_pIndices, other.m_pIndices, sizeof(unsigned) * m_nNumIndices);
    }
    return *this;
}

IIndexBuffer::~IIndexBuffer()
{
    FreeIndices();
}

bool IIndexBuffer::Create(unsigned count, const unsigned* indices, bool cached)
{
    // Keeps the byte size within a signed int: the largest accepted count, 536870911, needs
    // 2147483644 bytes.
    if (count == 0 || count > 0x7FFFFFFFu / sizeof(unsigned))
        return false;
    FreeIndices();
    m_pIndices = AllocateIndices(count);
    if (indices != nullptr)
        std::memcpy(m_pIndices, indices, sizeof(unsigned) * count);
    m_nNumIndices = count;
    m_bCached = cached;
    m_bCacheDirty = false;
    return true;
}

bool IIndexBuffer::Destroy()
{
    FreeIndices();
    m_nNumIndices = 0;
    return true;
}

bool IIndexBuffer::Resize(unsigned count)
{
    if (count == m_nNumIndices || count > 0x7FFFFFFFu / sizeof(unsigned))
        return false;
    // The new array is filled before the old one is freed. Going from 6 indices to 4 copies four;
    // from 4 to 6 copies four and leaves two zeros; 0 leaves no array.
    unsigned* resized = count > 0 ? AllocateIndices(count) : nullptr;
    if (resized != nullptr && m_pIndices != nullptr)
        std::memcpy(resized, m_pIndices, sizeof(unsigned) * std::min(count, m_nNumIndices));
    FreeIndices();
    m_pIndices = resized;
    m_nNumIndices = count;
    return true;
}

bool IIndexBuffer::SetCached(bool cached)
{
    m_bCached = cached;
    return true;
}

unsigned IIndexBuffer::GetIndex(unsigned i) const
{
    return m_pIndices != nullptr && i < m_nNumIndices ? m_pIndices[i] : 0;
}

void IIndexBuffer::SetIndex(unsigned i, unsigned value)
{
    if (m_pIndices == nullptr || i >= m_nNumIndices)
        return;
    m_pIndices[i] = value;
    // Writes made through the GetIndices pointer do not set this flag.
    m_bCacheDirty = true;
}

void IIndexBuffer::SetIndices(const unsigned* source, unsigned count)
{
    if (m_pIndices == nullptr || source == nullptr)
        return;
    std::memcpy(m_pIndices, source, sizeof(unsigned) * std::min(count, m_nNumIndices));
    m_bCacheDirty = true;
}

void IIndexBuffer::FreeIndices()
{
    CMemManager::GetInstance()->DeleteObject(m_pIndices);
}
