/*
 * Owns the stream buffer for the object's lifetime and slides its unread bytes to the front on
 * request.
 */
#include "CReassemblyBuffer.h"

#include "core/MemManager.h"

CReassemblyBuffer::CReassemblyBuffer(int capacity) : m_pBuffer(nullptr), m_nCapacity(capacity), m_nWrite(0), m_nRead(0)
{
    CMemManager::GetInstance()->AllocateObjectDirect(m_pBuffer, capacity);
}

CReassemblyBuffer::~CReassemblyBuffer() { CMemManager::GetInstance()->DeleteObject(m_pBuffer); }

void CReassemblyBuffer::Compact()
{
    if (m_nRead == 0)
        return;
    // memmove, since the tail may overlap its new place.
    std::memmove(m_pBuffer, m_pBuffer + m_nRead, static_cast<size_t>(m_nWrite - m_nRead));
    m_nWrite -= m_nRead;
    m_nRead = 0;
}
