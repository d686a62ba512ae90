#include "CSceneManager.h"

#include "CSceneQuadNode.h"
#include "CSceneSpatial.h"
#include "CSpatialQueries.h"
#include "core/MemManager.h"

#include <cmath>
#include <deque>

namespace {

constexpr float kWorldExtent = 49152.0f;
constexpr float kRootMinY = -9.0f;
constexpr float kRootMaxY = 9.0f;
constexpr float kCellMinY = 0.0f;
constexpr float kCellMaxY = 3.0f;

// Whether the box fits quadrant q of a cell split at (splitX, splitZ), bounds included.
bool FitsQuadrant(int q, const tVector3& min, const tVector3& max, const CSceneManager::tQuadCell& cell, float splitX,
                  float splitZ)
{
    const bool upperX = q == 0 || q == 1;
    const bool upperZ = q == 0 || q == 3;
    const bool fitsX = upperX ? (min.x >= splitX && max.x <= cell.max.x) : (min.x >= cell.min.x && max.x <= splitX);
    const bool fitsZ = upperZ ? (min.z >= splitZ && max.z <= cell.max.z) : (min.z >= cell.min.z && max.z <= splitZ);
    return fitsX && fitsZ;
}

float Midpoint(float min, float max)
{
    return min + (max - min) * 0.5f;
}

}  // namespace

CSceneManager::CSceneManager() : m_pRoot(nullptr), m_pRootCell(nullptr) {}

CSceneManager::~CSceneManager()
{
    Destroy();
}

void CSceneManager::Create()
{
    Destroy();
    CMemManager* memory = CMemManager::GetInstance();
    memory->AllocateObjectDirect(m_pRoot, 1);
    memory->AllocateObjectDirect(m_pRootCell, 1);
    m_pRootCell->min = tVector3{-kWorldExtent, kRootMinY, -kWorldExtent};
    m_pRootCell->max = tVector3{kWorldExtent, kRootMaxY, kWorldExtent};
}

void CSceneManager::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    // Deleted quad nodes prune themselves from their cells as they go.
    memory->DeleteObject(m_pRoot);
    std::deque<tQuadCell*> queue;
    if (m_pRootCell != nullptr)
        queue.push_back(m_pRootCell);
    while (!queue.empty()) {
        tQuadCell* cell = queue.front();
        queue.pop_front();
        for (tQuadCell* child : cell->children) {
            if (child != nullptr)
                queue.push_back(child);
        }
        // What is still filed survived the graph's deletion.
        for (CSceneQuadNode* survivor : cell->nodes) {
            survivor->SetQuadCell(nullptr);
            survivor->AttachManager(nullptr);
        }
        memory->DeleteObject(cell);
    }
    m_pRootCell = nullptr;
    m_DirtyList.clear();
    m_DynamicList.clear();
}

void CSceneManager::AttachNode(ISceneNode* node)
{
    if (m_pRoot == nullptr)
        return;
    m_pRoot->AddChild(node);
    node->SetParent(m_pRoot);
    ProcessNode(node, false);
}

void CSceneManager::RemoveNode(ISceneNode* node)
{
    if (node->GetParent() == m_pRoot && m_pRoot != nullptr) {
        m_pRoot->RemoveChild(node);
        node->SetParent(nullptr);
    }
    if (!node->IsType(SCENE_NODE_QUAD))
        return;
    CSceneQuadNode* quad = static_cast<CSceneQuadNode*>(node);
    if (quad->GetManager() != nullptr) {
        PruneNode(quad);
        quad->AttachManager(nullptr);
    }
}

void CSceneManager::PruneNode(ISceneNode* node)
{
    if (node->IsType(SCENE_NODE_QUAD))
        Unfile(static_cast<CSceneQuadNode*>(node));
}

void CSceneManager::DirtyNode(CSceneQuadNode* node)
{
    m_DirtyList.push_back(node);
}

void CSceneManager::Update()
{
    while (!m_DirtyList.empty()) {
        CSceneQuadNode* node = m_DirtyList.front();
        Unfile(node);
        ProcessNode(node, false);
    }
}

void CSceneManager::Unfile(CSceneQuadNode* node)
{
    if (tQuadCell* cell = node->GetQuadCell()) {
        cell->nodes.remove(node);
        node->SetQuadCell(nullptr);
    }
    m_DirtyList.remove(node);
    if (node->IsType(SCENE_NODE_SPATIAL))
        m_DynamicList.remove(node);
}

void CSceneManager::ProcessNode(ISceneNode* node, bool force)
{
    bool metQuad = false;
    std::deque<ISceneNode*> queue{node};
    while (!queue.empty()) {
        ISceneNode* current = queue.front();
        queue.pop_front();
        queue.insert(queue.end(), current->GetChildren().begin(), current->GetChildren().end());
        if (!current->IsType(SCENE_NODE_QUAD))
            continue;
        if (!metQuad || force || current->IsType(SCENE_NODE_SPATIAL))
            FileNode(static_cast<CSceneQuadNode*>(current));
        metQuad = true;
    }
}

// A node that is filed again (a collision volume below a moved node) first leaves its
// old cell and the dynamic list, so no cell keeps an entry that outlives the node and
// no volume is pushed twice a frame.
void CSceneManager::FileNode(CSceneQuadNode* node)
{
    const bool volume = node->IsType(SCENE_NODE_SPATIAL);
    if (tQuadCell* old = node->GetQuadCell()) {
        old->nodes.remove(node);
        node->SetQuadCell(nullptr);
        if (volume)
            m_DynamicList.remove(node);
    }
    const tVector3 min = node->GetWorldMin();
    const tVector3 max = node->GetWorldMax();
    ClassifyNode(node, m_pRootCell, min, max);
    if (volume && static_cast<CSceneSpatial*>(node)->GetDynamic())
        m_DynamicList.push_back(node);
}

void CSceneManager::ClassifyNode(CSceneQuadNode* node, tQuadCell* cell, const tVector3& min, const tVector3& max)
{
    while (cell->depth != kMaxDepth) {
        const float splitX = std::floor(Midpoint(cell->min.x, cell->max.x));
        const float splitZ = std::floor(Midpoint(cell->min.z, cell->max.z));
        int quadrant = 0;
        while (quadrant < 4 && !FitsQuadrant(quadrant, min, max, *cell, splitX, splitZ))
            ++quadrant;
        if (quadrant == 4)
            break;
        if (cell->children[quadrant] == nullptr)
            CreateCell(cell, quadrant);
        cell = cell->children[quadrant];
    }
    cell->nodes.push_back(node);
    node->AttachManager(this);
    node->SetQuadCell(cell);
}

CSceneManager::tQuadCell* CSceneManager::CreateCell(tQuadCell* parent, int quadrant)
{
    tQuadCell* cell = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(cell, 1);
    const float midX = Midpoint(parent->min.x, parent->max.x);
    const float midZ = Midpoint(parent->min.z, parent->max.z);
    const bool upperX = quadrant == 0 || quadrant == 1;
    const bool upperZ = quadrant == 0 || quadrant == 3;
    cell->depth = static_cast<int8_t>(parent->depth + 1);
    cell->parent = parent;
    cell->min = tVector3{upperX ? midX : parent->min.x, kCellMinY, upperZ ? midZ : parent->min.z};
    cell->max = tVector3{upperX ? parent->max.x : midX, kCellMaxY, upperZ ? parent->max.z : midZ};
    parent->children[quadrant] = cell;
    return cell;
}

bool CSceneManager::GetPotentiallyVisibleSet(tVisibleSet* sets, const tMatrix4x4& view, const tMatrix4x4& projection,
                                             uint32_t mask)
{
    if (sets == nullptr || mask == 0)
        return false;
    if (m_pRootCell == nullptr)
        return true;
    tMatrix4x4 m;
    MatrixMultiply(m, view, projection);
    const tPlane raw[6] = {
        {m[0] + m[3], m[4] + m[7], m[8] + m[11], m[12] + m[15]}, {m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]},
        {m[1] + m[3], m[5] + m[7], m[9] + m[11], m[13] + m[15]}, {m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]},
        {m[2] + m[3], m[6] + m[7], m[10] + m[11], m[14] + m[15]}, {m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]},
    };
    tPlane planes[6];
    for (int i = 0; i < 6; ++i)
        PlaneNormalize(planes[i], raw[i]);

    std::deque<const tQuadCell*> queue{m_pRootCell};
    while (!queue.empty()) {
        const tQuadCell* cell = queue.front();
        queue.pop_front();
        const tFrustumResult result = AABBToFrustum(cell->min, cell->max, planes);
        if (result == FRUSTUM_OUTSIDE)
            continue;
        if (result == FRUSTUM_INSIDE) {
            AddQuadNodesToVisibleSet(sets, cell, mask);
            continue;
        }
        for (CSceneQuadNode* node : cell->nodes) {
            if (AABBToFrustum(node->GetWorldMin(), node->GetWorldMax(), planes) != FRUSTUM_OUTSIDE)
                AddQuadNodeToVisibleSet(sets, node, mask);
        }
        for (const tQuadCell* child : cell->children) {
            if (child != nullptr)
                queue.push_back(child);
        }
    }
    return true;
}

void CSceneManager::AddQuadNodesToVisibleSet(tVisibleSet* sets, const tQuadCell* cell, uint32_t mask)
{
    for (CSceneQuadNode* node : cell->nodes)
        AddQuadNodeToVisibleSet(sets, node, mask);
    for (const tQuadCell* child : cell->children) {
        if (child != nullptr)
            AddQuadNodesToVisibleSet(sets, child, mask);
    }
}

namespace {

void AddToDrawSet(CSceneManager::tVisibleSet* sets, ISceneNode* node, uint32_t mask)
{
    if (!node->IsType(SCENE_NODE_QUAD))
        return;
    CSceneQuadNode* quad = static_cast<CSceneQuadNode*>(node);
    const uint8_t set = quad->GetDrawSet();
    if (mask & (1u << set))
        sets[set].push_back(quad);
}

}  // namespace

// Most filed nodes are leaves: they go in without a queue.
void CSceneManager::AddQuadNodeToVisibleSet(tVisibleSet* sets, CSceneQuadNode* node, uint32_t mask)
{
    AddToDrawSet(sets, node, mask);
    if (node->GetChildren().empty())
        return;
    std::vector<ISceneNode*> queue(node->GetChildren().begin(), node->GetChildren().end());
    for (size_t next = 0; next < queue.size(); ++next) {
        ISceneNode* current = queue[next];
        queue.insert(queue.end(), current->GetChildren().begin(), current->GetChildren().end());
        AddToDrawSet(sets, current, mask);
    }
}

CSceneManager::tFrustumResult CSceneManager::AABBToFrustum(const tVector3& min, const tVector3& max,
                                                           const tPlane planes[6])
{
    bool intersects = false;
    for (int i = 0; i < 6; ++i) {
        const tPlane& p = planes[i];
        const tVector3 far{p.a > 0.0f ? max.x : min.x, p.b > 0.0f ? max.y : min.y, p.c > 0.0f ? max.z : min.z};
        const tVector3 near{p.a > 0.0f ? min.x : max.x, p.b > 0.0f ? min.y : max.y, p.c > 0.0f ? min.z : max.z};
        if (PlaneVectorDistance(p, far) < 0.0f)
            return FRUSTUM_OUTSIDE;
        if (PlaneVectorDistance(p, near) < 0.0f)
            intersects = true;
    }
    return intersects ? FRUSTUM_INTERSECT : FRUSTUM_INSIDE;
}

bool CSceneManager::GetColliding(CSceneSpatial* volume, std::vector<tCollision>& out) const
{
    return CSpatialQueries::GetColliding(m_pRootCell, volume, out);
}

bool CSceneManager::GetCollidingAABB(const tVector3& min, const tVector3& max, std::vector<tCollision>& out) const
{
    return CSpatialQueries::GetCollidingAABB(m_pRootCell, min, max, out);
}

bool CSceneManager::GetCollidingLine(const tVector3& start, const tVector3& end, std::vector<tCollision>& out) const
{
    return CSpatialQueries::GetCollidingLine(m_pRootCell, start, end, out);
}

bool CSceneManager::RayTest(const tVector3& start, const tVector3& end, std::vector<CSceneQuadNode*>& out,
                            uint32_t mask) const
{
    return CSpatialQueries::RayTest(m_pRootCell, start, end, out, mask);
}

bool CSceneManager::AABBTest(const tVector3& min, const tVector3& max, std::vector<CSceneQuadNode*>& out,
                             uint32_t mask) const
{
    return CSpatialQueries::AABBTest(m_pRootCell, min, max, out, mask);
}

void CSceneManager::ResolveCollision()
{
    CSpatialQueries::ResolveCollision(m_pRootCell, m_DynamicList);
}

void CSceneManager::ResolveCollision(CSceneSpatial* volume)
{
    CSpatialQueries::ResolveCollision(m_pRootCell, volume);
}

ISceneNode* CSceneManager::FindNode(const char* name) const
{
    return m_pRoot != nullptr ? m_pRoot->FindNode(name) : nullptr;
}

void CSceneManager::Iterate(uint32_t /*every type is visited*/, void (*callback)(ISceneNode*))
{
    if (m_pRoot == nullptr)
        return;
    std::deque<ISceneNode*> queue{m_pRoot};
    while (!queue.empty()) {
        ISceneNode* node = queue.front();
        queue.pop_front();
        queue.insert(queue.end(), node->GetChildren().begin(), node->GetChildren().end());
        callback(node);
    }
}
