#pragma once
// The fading ribbon a weapon swing leaves: while active it samples the world positions
// of two frames (hilt and tip) at a fixed interval, keeps the samples as a strip of
// quads in a vertex buffer of its own, fades each sample from a begin to an end colour
// over its lifetime and draws the strip as one triangle strip, newest sample first.
// Vertex storage is made once, in Create; running moves vertex indices between the
// samples and the free list.

#include "tColorf.h"

#include <cstdint>
#include <deque>
#include <list>

class CSceneFrame;
class IVertexBuffer;

class CTrailEffect {
public:
    // Sample vertices are addressed by 16-bit indices, two per sample.
    static constexpr unsigned kMaxPoints = 32768;

    CTrailEffect();
    ~CTrailEffect();
    // The trail owns its buffers and samples; nothing copies one.
    CTrailEffect(const CTrailEffect&) = delete;
    CTrailEffect& operator=(const CTrailEffect&) = delete;

    // colour1/colour2: begin and end colour at the first frame; colour3/colour4 at the
    // second. maxPoints above kMaxPoints is held to it; without a renderer the trail
    // keeps no samples at all.
    void Create(CSceneFrame* first, CSceneFrame* second, const tColorf& colour1, const tColorf& colour2,
                const tColorf& colour3, const tColorf& colour4, float activeTime, float spawnInterval,
                float pointLifetime, unsigned maxPoints);
    // Advances the active time; false once the trail is inactive and holds no sample.
    bool Update(float dt);
    // Ages the samples, takes at most one new one, rewrites colours and indices.
    void UpdateVertBuffer(float dt);
    void Render();
    void Clear();

    unsigned GetPointCount() const { return m_nPointCount; }
    unsigned GetMaxPoints() const { return m_nMaxPoints; }
    bool IsActive() const { return m_bActive; }
    float GetSpawnTimer() const { return m_fSpawnTimer; }
    const unsigned* GetIndices() const { return m_pIndices; }
    IVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }

private:
    struct tPoint {
        uint16_t vertexA;  // at the second frame
        uint16_t vertexB;  // at the first frame
        float age;
    };

    void AgePoints(float dt);
    void Spawn();
    void Recolour();
    uint16_t TakeFreeVertex();

    std::list<tPoint*> m_Points;
    std::deque<unsigned> m_FreeVertices;
    uint32_t m_nMaxPoints;
    uint32_t m_nPointCount;
    float m_fSpawnTimer;
    float m_fSpawnInterval;
    float m_fPointLifetime;
    tColorf m_Colours[4];
    float m_fElapsed;
    float m_fActiveTime;
    bool m_bActive;
    unsigned* m_pIndices;
    IVertexBuffer* m_pVertexBuffer;
    CSceneFrame* m_pFirstFrame;
    CSceneFrame* m_pSecondFrame;
};
