/*
 * Keeps the records of registered memory blocks, each in a bucket chain and in an index from the
 * block's address to its newest record. Link and Unlink change the chain, the index and the byte
 * total together, so the three agree.
 */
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
        // Thrown only after the instance is deleted and its pointer reset, so GetInstance works
        // again for a caller that catches this.
        throw PYX::CMemoryException(message, "CMemManager", __LINE__);
    }
}

bool CMemManager::IsRegistered(const void* p) const
{
    return m_Index.count(p) != 0;
}

void CMemManager::Link(tMemRecord* record)
{
    tMemRecord*& head = m_pBuckets[BucketOf(record->pointer)];
    record->next = head;
    // link is the address of the pointer that leads to this record, so Unlink can cut it out
    // without walking the chain.
    record->link = &head;
    if (head != nullptr)
        head->link = &record->next;
    head = record;
    tMemRecord*& newest = m_Index[record->pointer];
    // The same address may be registered more than once; Unlink then gives back the newest record
    // first.
    record->older = newest;
    newest = record;
    m_nTotalBytes += record->bytes;
}

tMemRecord* CMemManager::Unlink(const void* p)
{
    const auto found = m_Index.find(p);
    if (found == m_Index.end())
        return nullptr;
    tMemRecord* record = found->second;
    if (record->older != nullptr)
        found->second = record->older;
    else
        m_Index.erase(found);
    *record->link = record->next;
    if (record->next != nullptr)
        record->next->link = record->link;
    m_nTotalBytes -= record->bytes;
    // The record is now out of both structures but not freed; that is left to the caller.
    return record;
}
