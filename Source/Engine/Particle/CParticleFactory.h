#pragma once
// The pool of every particle of the game: 50,000 particle records made once at
// start-up and one shared vertex buffer with one point (position and colour) per
// particle. Emitters borrow a fixed number of particles when they load an effect
// and give them back when destroyed; the game program uploads the vertex buffer once
// per frame (GetVertBuffer()->Update()). Single thread.

#include "tParticle.h"

#include <cstdint>
#include <list>
#include <vector>

class IPainter;
class IVertexBuffer;
class IIndexBuffer;

class CParticleFactory {
public:
    static constexpr uint32_t kMaxParticles = 50000;
    static constexpr unsigned kNumBuckets = 37;

    // Made with plain new on first use.
    static CParticleFactory* GetInstance();

    // Makes the shared vertex buffer (position and colour, cached) and fills the pool.
    // False without a renderer.
    bool RenderSetup(IPainter* renderer);
    // Destroys the vertex buffer, the particles and the singleton.
    void DeleteInstance();
    // Destroys and deletes the vertex buffer only.
    bool RenderDestroy();
    // Grows the pool to count (at most 50,000) or shrinks it by dropping free
    // particles. Grown particles take the vertices after the existing ones.
    void SetParticles(uint32_t count);

    // Lends up to count particles (count is lowered to what was free) into particles,
    // writing each one's vertex into the index buffer from the vector's current size
    // on. False when nothing at all is free.
    bool AssignParticles(uint32_t& count, std::vector<tParticle*>& particles, IIndexBuffer* indexBuffer);
    // Takes every particle of the vector back; the vector is emptied.
    bool ReleaseParticles(std::vector<tParticle*>& particles);
    // Drops free-list entries whose particle is in use.
    bool UpdateFactory();

    uint32_t GetUnused() const { return m_nFree; }
    uint32_t GetLent() const { return m_nLent; }
    IVertexBuffer* GetVertBuffer() const { return m_pVertexBuffer; }
    IPainter* GetRenderer() const { return m_pRenderer; }
    static uint32_t GetNumberParticles() { return m_nNumberParticles; }
    // The hash bucket of a particle: its address / 8 times 0x9E3779B1, modulo 37, in
    // unsigned 32-bit arithmetic.
    static unsigned BucketOf(const tParticle* p);
    // The chain of one bucket (tests look at it).
    const tParticle* GetBucket(unsigned bucket) const { return bucket < kNumBuckets ? m_pHashTable[bucket] : nullptr; }

    CParticleFactory(const CParticleFactory&) = delete;
    CParticleFactory& operator=(const CParticleFactory&) = delete;

private:
    CParticleFactory();
    virtual ~CParticleFactory();

    void PoolInsert(tParticle* p);
    void PoolRemove(uint32_t count);
    void Unlink(tParticle* p);

    IPainter* m_pRenderer;
    tParticle** m_pHashTable;
    // The particle arrays, one per growth (the game grows the pool once).
    std::vector<tParticle*> m_Blocks;
    std::list<tParticle*> m_FreeList;
    IVertexBuffer* m_pVertexBuffer;
    uint32_t m_nLent;
    uint32_t m_nFree;

    static CParticleFactory* m_pInstance;
    static uint32_t m_nNumberParticles;
};
