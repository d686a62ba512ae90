/*
 * Builds and draws a ribbon from a list of samples, each holding two vertices of one buffer.
 * Create fills the free list with every vertex index; Spawn takes two for a new sample and
 * AgePoints returns them when it expires. The list runs from newest to oldest, and Recolour writes
 * the index array in that order, so the vertices themselves never have to move. Update only runs
 * the active time, while UpdateVertBuffer does the ageing and sampling and has to run before
 * Render for the indices to match the samples.
 */
#include "CTrailEffect.h"

#include "CRendererFactory.h"
#include "CSceneFrame.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "RenderStates.h"
#include "core/MemManager.h"

#include <algorithm>

namespace {

uint32_t PackComponent(float value)
{
    // Clamps first and then cuts off the fraction: 0.5 gives 127.5 and so 127, and 1.7 gives 255.
    return static_cast<uint32_t>(std::min(std::max(value, 0.0f), 1.0f) * 255.0f);
}

// f × from + t × to, packed red in byte 0 to alpha in byte 3.
uint32_t Blend(const tColorf& from, const tColorf& to, float f, float t)
{
    return PackComponent(f * from.r + t * to.r) | PackComponent(f * from.g + t * to.g) << 8 |
           PackComponent(f * from.b + t * to.b) << 16 | PackComponent(f * from.a + t * to.a) << 24;
}

IPainter* Renderer()
{
    return CRendererFactory::GetInstance()->GetRenderer();
}

}  // namespace

CTrailEffect::CTrailEffect()
    : m_nMaxPoints(0), m_nPointCount(0), m_fSpawnTimer(0.0f), m_fSpawnInterval(0.0f), m_fPointLifetime(0.0f),
      m_Colours(), m_fElapsed(0.0f), m_fActiveTime(0.0f), m_bActive(false), m_pIndices(nullptr),
      m_pVertexBuffer(nullptr), m_pFirstFrame(nullptr), m_pSecondFrame(nullptr)
{
}

CTrailEffect::~CTrailEffect()
{
    Clear();
}

void CTrailEffect::Create(CSceneFrame* first, CSceneFrame* second, const tColorf& colour1, const tColorf& colour2,
                          const tColorf& colour3, const tColorf& colour4, float activeTime, float spawnInterval,
                          float pointLifetime, unsigned maxPoints)
{
    // Frees what an earlier Create made. Clear also drops the active flag, so the flag can only be
    // raised at the end.
    Clear();
    m_pFirstFrame = first;
    m_pSecondFrame = second;
    m_Colours[0] = colour1;
    m_Colours[1] = colour2;
    m_Colours[2] = colour3;
    m_Colours[3] = colour4;
    m_fActiveTime = activeTime;
    m_fSpawnInterval = spawnInterval;
    m_fPointLifetime = pointLifetime;
    // With 32768 samples the highest vertex is 2 × 32768 - 1 = 65535, the last one that fits the
    // 16-bit vertex fields.
    m_nMaxPoints = std::min(maxPoints, kMaxPoints);
    m_fSpawnTimer = 0.0f;
    m_fElapsed = 0.0f;
    CMemManager* memory = CMemManager::GetInstance();
    if (IPainter* renderer = Renderer(); renderer != nullptr && m_nMaxPoints != 0) {
        m_pVertexBuffer = renderer->CreateVertexBuffer();
        if (m_pVertexBuffer->Create(VERTEX_POSITION | VERTEX_COLOR, 2 * m_nMaxPoints, true)) {
            for (unsigned v = 0; v < 2 * m_nMaxPoints; ++v) {
                m_pVertexBuffer->SetColor(v, 0);
                m_pVertexBuffer->SetPosition(v, tVector3{});
                m_FreeVertices.push_back(v);
            }
        } else {
            m_pVertexBuffer->Destroy();
            memory->DeleteObject(m_pVertexBuffer);
        }
    }
    // A maximum of 0 is the mark for a trail without storage: it skips the index array here and
    // keeps UpdateVertBuffer from spawning.
    if (m_pVertexBuffer == nullptr)
        m_nMaxPoints = 0;
    if (m_nMaxPoints != 0) {
        memory->AllocateObjectDirect(m_pIndices, static_cast<int>(2 * m_nMaxPoints));
        std::fill(m_pIndices, m_pIndices + 2 * m_nMaxPoints, 0u);
    }
    m_bActive = true;
}

bool CTrailEffect::Update(float dt)
{
    if (!m_bActive && m_nPointCount == 0)
        return false;
    m_fElapsed += dt;
    // The end of the active time only stops new samples. Those already in the list go on ageing in
    // UpdateVertBuffer, so the ribbon fades out instead of vanishing, and Update reports true
    // until the list is empty.
    if (m_fElapsed > m_fActiveTime)
        m_bActive = false;
    return true;
}

void CTrailEffect::UpdateVertBuffer(float dt)
{
    m_fSpawnTimer += dt;
    // Ageing comes before spawning, so vertices freed in this step can be used again at once and
    // the new sample starts at age 0.
    AgePoints(dt);
    // A trail without vertices (no renderer, or no points allowed) takes no sample.
    if (m_bActive && m_fSpawnTimer > m_fSpawnInterval && m_nMaxPoints != 0)
        Spawn();
    if (m_pVertexBuffer != nullptr)
        Recolour();
}

void CTrailEffect::AgePoints(float dt)
{
    CMemManager* memory = CMemManager::GetInstance();
    for (auto it = m_Points.begin(); it != m_Points.end();) {
        tPoint* point = *it;
        point->age += dt;
        if (point->age > m_fPointLifetime) {
            // Both vertices go back together, which keeps the free list at two entries for each
            // sample still allowed.
            m_FreeVertices.push_back(point->vertexA);
            m_FreeVertices.push_back(point->vertexB);
            memory->DeleteObject(point);
            it = m_Points.erase(it);
            --m_nPointCount;
        } else {
            ++it;
        }
    }
}

uint16_t CTrailEffect::TakeFreeVertex()
{
    const unsigned vertex = m_FreeVertices.front();
    m_FreeVertices.pop_front();
    return static_cast<uint16_t>(vertex);
}

void CTrailEffect::Spawn()
{
    tPoint* point = nullptr;
    // Below the maximum the free list holds 2 × (maximum - count) vertices, so two can be taken
    // without a check. At the maximum the oldest sample is taken from the back and used again with
    // the vertices it has, and the count stays.
    if (m_nPointCount < m_nMaxPoints) {
        CMemManager::GetInstance()->AllocateObjectDirect(point, 1);
        point->vertexA = TakeFreeVertex();
        point->vertexB = TakeFreeVertex();
        ++m_nPointCount;
    } else {
        point = m_Points.back();
        m_Points.pop_back();
    }
    if (m_pVertexBuffer != nullptr && m_pFirstFrame != nullptr && m_pSecondFrame != nullptr) {
        m_pVertexBuffer->SetPosition(point->vertexA, m_pSecondFrame->GetWorldPosition());
        m_pVertexBuffer->SetPosition(point->vertexB, m_pFirstFrame->GetWorldPosition());
    }
    point->age = 0.0f;
    // Subtracting keeps the remainder for the next sample: with an interval of 0.1 a timer of 0.12
    // goes on from 0.02.
    m_fSpawnTimer -= m_fSpawnInterval;
    // Adding at the front keeps the list sorted by age, which is why the back is the oldest.
    m_Points.push_front(point);
}

void CTrailEffect::Recolour()
{
    unsigned i = 0;
    for (const tPoint* point : m_Points) {
        // A lifetime of 0 shows a sample in its end colours for the one frame it lives.
        const float t = m_fPointLifetime > 0.0f ? point->age / m_fPointLifetime : 1.0f;
        const float f = 1.0f - t;
        // Halfway through its life a sample has t = 0.5 and shows an even mix of the begin and end
        // colour on each edge.
        m_pVertexBuffer->SetColor(point->vertexA, Blend(m_Colours[2], m_Colours[3], f, t));
        m_pVertexBuffer->SetColor(point->vertexB, Blend(m_Colours[0], m_Colours[1], f, t));
        // Reused vertices lie anywhere in the buffer, so the strip order comes from the indices
        // alone: both vertices of the newest sample, then both of the next.
        m_pIndices[2 * i] = point->vertexA;
        m_pIndices[2 * i + 1] = point->vertexB;
        ++i;
    }
    m_pVertexBuffer->Update();
}

void CTrailEffect::Render()
{
    IPainter* renderer = Renderer();
    if (renderer == nullptr)
        return;
    // The vertices already hold world positions, so a world matrix left from an earlier draw would
    // move them twice.
    renderer->ClearMatrix(MATRIX_WORLD);
    // The three states are copied before they are changed and put back after the draw.
    const CCullState cull = *renderer->GetCullState();
    const CDepthState depth = *renderer->GetDepthState();
    const CAlphaState alpha = *renderer->GetAlphaState();
    CCullState twoSided = cull;
    twoSided.SetCullMode(2);
    renderer->SetCullState(twoSided, false);
    CAlphaState blend = alpha;
    blend.SetEnabled(true);
    blend.SetTest(true);
    blend.SetFunction(0);
    blend.SetRef(0);
    blend.SetSrcCoeff(2);
    blend.SetDestCoeff(4);
    renderer->SetAlphaState(blend, false);
    CDepthState noWrite = depth;
    noWrite.SetCompare(4);
    noWrite.SetZWrite(false);
    noWrite.SetDepthTest(true);
    renderer->SetDepthState(noWrite, false);
    // Two indices go in for each sample: three samples make 6 indices, a strip of 4 triangles.
    if (m_pVertexBuffer != nullptr)
        renderer->DrawIndexedArray(m_pIndices, m_pVertexBuffer, PRIMITIVE_TRIANGLE_STRIP,
                                   static_cast<int>(2 * m_nPointCount));
    renderer->SetDepthState(depth, false);
    renderer->SetAlphaState(alpha, false);
    renderer->SetCullState(cull, false);
}

void CTrailEffect::Clear()
{
    CMemManager* memory = CMemManager::GetInstance();
    if (m_pVertexBuffer != nullptr) {
        m_pVertexBuffer->Destroy();
        memory->DeleteObject(m_pVertexBuffer);
    }
    memory->DeleteObject(m_pIndices);
    for (tPoint*& point : m_Points)
        memory->DeleteObject(point);
    m_Points.clear();
    m_FreeVertices.clear();
    m_nPointCount = 0;
    // The maximum keeps its value here, so this flag is what stops UpdateVertBuffer from spawning
    // out of the emptied free list.
    m_bActive = false;
}
