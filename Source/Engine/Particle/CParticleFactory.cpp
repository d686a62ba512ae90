/*
 * Keeps one pool of particle records, each tied to a vertex of a shared vertex buffer. RenderSetup
 * makes the buffer and lets SetParticles fill the pool; AssignParticles then moves particles from
 * the front of the free list to an emitter, and ReleaseParticles puts them back at its end. A
 * pooled particle also stands in a hash chain chosen by its address, and it stays there while
 * lent. The records live in blocks that are freed only with the pool, so shrinking gives back no
 * memory.
 */
#include "CParticleFactory.h"

#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "PainterTypes.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cstdint>

CParticleFactory* CParticleFactory::m_pInstance = nullptr;
uint32_t CParticleFactory::m_nNumberParticles = 0;

CParticleFactory* CParticleFactory::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CParticleFactory;
    return m_pInstance;
}

CParticleFactory::CParticleFactory()
    : m_pRenderer(nullptr), m_pHashTable(nullptr), m_pVertexBuffer(nullptr), m_nLent(0), m_nFree(0)
{
    CMemManager::GetInstance()->AllocateObjectDirect(m_pHashTable, static_cast<int>(kNumBuckets));
    // Inserting and unlinking both read the head of a chain, and null is what ends one.
    std::fill(m_pHashTable, m_pHashTable + kNumBuckets, nullptr);
}

CParticleFactory::~CParticleFactory()
{
    RenderDestroy();
    m_FreeList.clear();
    for (tParticle*& block : m_Blocks)
        CMemManager::GetInstance()->DeleteObject(block);
    m_Blocks.clear();
    CMemManager::GetInstance()->DeleteObject(m_pHashTable);
    // The particles went with the arrays: a later pool starts from empty.
    m_nNumberParticles = 0;
}

void CParticleFactory::DeleteInstance()
{
    // Cleared before the delete, so that a later GetInstance makes a new pool. The caller must not
    // touch the object after this call.
    if (m_pInstance == this)
        m_pInstance = nullptr;
    delete this;
}

bool CParticleFactory::RenderSetup(IPainter* renderer)
{
    m_pRenderer = renderer;
    if (renderer == nullptr)
        return false;
    // A repeated setup replaces the old buffer. The new one must exist before SetParticles, which
    // colours the vertices of new particles and uploads the buffer.
    RenderDestroy();
    m_pVertexBuffer = renderer->CreateVertexBuffer();
    m_pVertexBuffer->Create(VERTEX_POSITION | VERTEX_COLOR, kMaxParticles, true);
    SetParticles(kMaxParticles);
    return true;
}

bool CParticleFactory::RenderDestroy()
{
    if (m_pVertexBuffer != nullptr) {
        m_pVertexBuffer->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pVertexBuffer);
    }
    return true;
}

unsigned CParticleFactory::BucketOf(const tParticle* p)
{
    // Address 16 gives key 2; the product wraps to 1013904226, and modulo 37 that is bucket 34.
    const uint32_t key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) / 8);
    return static_cast<unsigned>((key * 0x9E3779B1u) % kNumBuckets);
}

void CParticleFactory::PoolInsert(tParticle* p)
{
    tParticle*& head = m_pHashTable[BucketOf(p)];
    p->next = head;
    head = p;
    m_FreeList.push_back(p);
}

void CParticleFactory::Unlink(tParticle* p)
{
    // Walks the links instead of the particles, so removing the head of a chain needs no special
    // case.
    for (tParticle** link = &m_pHashTable[BucketOf(p)]; *link != nullptr; link = &(*link)->next)
        if (*link == p) {
            *link = p->next;
            p->next = nullptr;
            return;
        }
}

void CParticleFactory::PoolRemove(uint32_t count)
{
    // Lent particles are not in the free list, so the loop can end before count is reached.
    for (uint32_t removed = 0; removed < count && !m_FreeList.empty(); ++removed) {
        tParticle* p = m_FreeList.back();
        m_FreeList.pop_back();
        Unlink(p);
    }
}

void CParticleFactory::SetParticles(uint32_t requested)
{
    const uint32_t count = std::min(requested, kMaxParticles);
    if (count >= m_nNumberParticles) {
        const uint32_t missing = count - m_nNumberParticles;
        if (missing > 0) {
            tParticle* block = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(block, static_cast<int>(missing));
            m_Blocks.push_back(block);
            for (uint32_t i = 0; i < missing; ++i) {
                tParticle* p = &block[i];
                p->next = nullptr;
                // The running total serves as the index: growing from 100 to 150 hands out
                // vertices 100 to 149.
                p->vertexIndex = m_nNumberParticles;
                p->velocity = p->position;
                if (m_pVertexBuffer != nullptr)
                    m_pVertexBuffer->SetColor(p->vertexIndex, 0);
                PoolInsert(p);
                ++m_nNumberParticles;
            }
        }
        if (m_pVertexBuffer != nullptr)
            m_pVertexBuffer->Update();
    } else if (count > 0) {
        PoolRemove(m_nNumberParticles - count);
        m_nNumberParticles = count;
    }
    m_nFree = static_cast<uint32_t>(m_FreeList.size());
}

bool CParticleFactory::AssignParticles(uint32_t& count, std::vector<tParticle*>& particles, IIndexBuffer* indexBuffer)
{
    if (m_nFree < count)
        count = m_nFree;
    else if (m_nFree == 0)
        return false;
    // Counting starts at the vector's size, so count is the size to reach: with 3 held, count 10
    // and enough free, 7 are lent.
    uint32_t i = static_cast<uint32_t>(particles.size());
    while (i < count && !m_FreeList.empty()) {
        tParticle* p = m_FreeList.front();
        m_FreeList.pop_front();
        --m_nFree;
        if (p == nullptr) {
            --count;
            continue;
        }
        p->inUse = true;
        particles.push_back(p);
        if (indexBuffer != nullptr) {
            indexBuffer->SetIndex(i, p->vertexIndex);
            indexBuffer->SetCacheDirty(true);
        }
        ++i;
        ++m_nLent;
    }
    if (indexBuffer != nullptr)
        indexBuffer->Update();
    return true;
}

bool CParticleFactory::ReleaseParticles(std::vector<tParticle*>& particles)
{
    for (tParticle* p : particles) {
        p->inUse = false;
        m_FreeList.push_back(p);
    }
    const uint32_t size = static_cast<uint32_t>(particles.size());
    particles.clear();
    // Subtracts at most what is there, so the unsigned counter stops at zero instead of wrapping.
    m_nLent -= std::min(m_nLent, size);
    m_nFree += size;
    return true;
}

bool CParticleFactory::UpdateFactory()
{
    const size_t before = m_FreeList.size();
    m_FreeList.remove_if([](const tParticle* p) { return p->inUse; });
    m_nFree -= static_cast<uint32_t>(std::min<size_t>(m_nFree, before - m_FreeList.size()));
    return true;
}
