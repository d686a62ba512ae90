#include "core/MemManager.h"

#include <cstdio>

CMemManager* CMemManager::m_pInstance = nullptr;

CMemManager* CMemManager::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CMemManager;
    return m_pInstance;
}

void CMemManager::DeleteInstance()
{
    if (m_pInstance == nullptr)
        return;
    unsigned leakedBlocks = 0;
    const unsigned leakedBytes = m_pInstance->m_nTotalBytes;
    for (tMemRecord*& head : m_pInstance->m_pBuckets) {
        while (head != nullptr) {
            tMemRecord* next = head->next;
            delete head;
            head = next;
            ++leakedBlocks;
        }
    }
    delete m_pInstance;
    m_pInstance = nullptr;
    if (leakedBlocks != 0) {
        char message[128];
        std::snprintf(message, sizeof message, "CMemManager::DeleteInstance(): %u blocks (%u bytes) still registered",
                      leakedBlocks, leakedBytes);
        throw PYX::CMemoryException(message, "CMemManager", __LINE__);
    }
}

bool CMemManager::IsRegistered(const void* p) const
{
    for (const tMemRecord* r = m_pBuckets[BucketOf(p)]; r != nullptr; r = r->next)
        if (r->pointer == p)
            return true;
    return false;
}

tMemRecord* CMemManager::Unlink(const void* p)
{
    for (tMemRecord** link = &m_pBuckets[BucketOf(p)]; *link != nullptr; link = &(*link)->next) {
        tMemRecord* record = *link;
        if (record->pointer == p) {
            *link = record->next;
            m_nTotalBytes -= record->bytes;
            return record;
        }
    }
    return nullptr;
}
