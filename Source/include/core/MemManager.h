#pragma once
// The process-wide registration table of every heap object and array the system
// makes. Every deliverable compiles these templates itself; all of them work on the
// one CMemManager that Core defines, so a block registered by one library can be
// freed by another.

#include <cstdint>
#include <cstdio>
#include <new>
#include <unordered_map>

#include "core/CException.h"

#if defined(__GNUC__)
#define PYX_EXPORT __attribute__((visibility("default")))
#else
#define PYX_EXPORT
#endif

// One registration. `deleter` frees an array with the type it was made with: g++ has
// no defined array delete through a base pointer. `link` is the pointer that points at
// this record in its chain and `older` an earlier registration of the same address, so
// that freeing takes the record out without walking its chain.
struct tMemRecord {
    int count;
    unsigned bytes;
    void* pointer;
    tMemRecord* next;
    void (*deleter)(void*);
    tMemRecord** link;
    tMemRecord* older;
};

class PYX_EXPORT CMemManager {
public:
    static constexpr unsigned kNumBuckets = 37;

    static CMemManager* GetInstance();
    // Frees the table. Blocks still registered are reported by a CMemoryException
    // after the table itself has been released.
    static void DeleteInstance();

    static unsigned BucketOf(const void* p)
    {
        const uint32_t hashed = static_cast<uint32_t>(
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) >> 3) * 0x9E3779B1u);
        return hashed % kNumBuckets;
    }

    template <typename T>
    T* AddObject(T* p, int count)
    {
        if (p == nullptr)
            throw PYX::CMemoryException("CMemManager::AddObject(): Invalid pointer", "MemManager", 250);
        const unsigned bytes = count > 1 ? static_cast<unsigned>(count) * sizeof(T) : sizeof(T);
        Link(new tMemRecord{count, bytes, p, nullptr, &DeleteArray<T>, nullptr, nullptr});
        return p;
    }

    template <typename T>
    T* AllocateObjectDirect(T*& out, int count)
    {
        if (count > 1) {
            T* block = new T[count];
            try {
                out = AddObject(block, count);
            } catch (...) {
                delete[] block;
                throw;
            }
        } else {
            T* object = new T;
            try {
                out = AddObject(object, 1);
            } catch (...) {
                delete object;
                throw;
            }
        }
        return out;
    }

    template <typename T>
    void DeleteObject(T*& p)
    {
        if (p == nullptr)
            return;
        tMemRecord* record = Unlink(p);
        if (record == nullptr) {
            char message[96];
            std::snprintf(message, sizeof message, "CMemManager::DeleteObject(): Object not found at address %p",
                          static_cast<const void*>(p));
            throw PYX::CMemoryException(message, "MemManager", 371);
        }
        if (record->count > 1)
            record->deleter(record->pointer);
        else
            DeleteSingle(p);
        delete record;
        p = nullptr;
    }

    // True when p is the address of a registered block.
    bool IsRegistered(const void* p) const;
    unsigned GetTotalBytes() const { return m_nTotalBytes; }

    // Leading data: the templates above reach it directly.
    tMemRecord* m_pBuckets[kNumBuckets] = {};
    uint32_t m_nTotalBytes = 0;

private:
    CMemManager() = default;
    ~CMemManager() = default;
    CMemManager(const CMemManager&) = delete;
    CMemManager& operator=(const CMemManager&) = delete;

    template <typename T>
    static void DeleteArray(void* p)
    {
        delete[] static_cast<T*>(p);
    }

    // Out of line so the optimiser does not pair this delete with the array branch of
    // AllocateObjectDirect, which the record's count keeps apart at run time.
    template <typename T>
    __attribute__((noinline)) static void DeleteSingle(T* p)
    {
        delete p;
    }

    // Puts the record at the head of its chain and adds its bytes.
    void Link(tMemRecord* record);
    // Takes the newest record of p out of its chain and subtracts its bytes; null when
    // p is not registered (the table is then unchanged).
    tMemRecord* Unlink(const void* p);

    // The newest record of every registered address: freeing costs the same however
    // many blocks are registered.
    std::unordered_map<const void*, tMemRecord*> m_Index;

    static CMemManager* m_pInstance;
};
