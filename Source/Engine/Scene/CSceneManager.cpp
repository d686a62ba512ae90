/*
 * Keeps a scene graph and, beside it, a quadtree over x and z in which quad nodes are filed by
 * their world boxes. AttachNode files a subtree; DirtyNode queues a filed node and Update files it
 * again. A cell's culling box grows as soon as a node is filed but shrinks later, when Update or
 * GetPotentiallyVisibleSet fits the queued cells. The visibility walk reads those boxes, while
 * collision, ray and box queries go to CSpatialQueries with the root cell. Create must run before
 * AttachNode, which otherwise does nothing.
 */
#include "CSceneManager.h"

#include "CSceneQuadNode.h"
#include "CSceneSpatial.h"
#include "CSpatialQueries.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr float kWorldExtent = 49152.0f;
constexpr float kRootMinY = -9.0f;
constexpr float kRootMaxY = 9.0f;
// Cells below the root have this fixed height whatever their nodes need. Height plays no part in
// choosing a quadrant; a taller box goes down all the same and stretches the culling boxes.
constexpr float kCellMinY = 0.0f;
constexpr float kCellMaxY = 3.0f;

// Whether the box fits quadrant q of a cell split at (splitX, splitZ), bounds included.
bool FitsQuadrant(int q, const tVector3& min, const tVector3& max, const CSceneManager::tQuadCell& cell, float splitX,
                  float splitZ)
{
    // Quadrants 0 and 1 are the upper x half, 0 and 3 the upper z half. CreateCell uses the same
    // numbering, and the two must stay in step.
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

bool Encloses(const tVector3& outerMin, const tVector3& outerMax, const tVector3& min, const tVector3& max)
{
    return outerMin.x <= min.x && outerMin.y <= min.y && outerMin.z <= min.z && max.x <= outerMax.x &&
           max.y <= outerMax.y && max.z <= outerMax.z;
}

void Enclose(tVector3& outerMin, tVector3& outerMax, const tVector3& min, const tVector3& max)
{
    outerMin = tVector3{std::min(outerMin.x, min.x), std::min(outerMin.y, min.y), std::min(outerMin.z, min.z)};
    outerMax = tVector3{std::max(outerMax.x, max.x), std::max(outerMax.y, max.y), std::max(outerMax.z, max.z)};
}

// Only a box that reaches past the cell's own box and out to an edge of its culling box
// can have shaped that edge; taking any other out leaves the culling box as it is.
bool MayShapeCullingBox(const CSceneManager::tQuadCell& cell, const tVector3& min, const tVector3& max)
{
    // With a cell ending at x = 100 and a culling box ending at 120, a box that reaches 120 may
    // have set that edge, but one that reaches 110 cannot have. Culling edges are copied from
    // filed boxes unchanged, so exact comparison works.
    return (min.x < cell.min.x && min.x <= cell.cullMin.x) || (min.y < cell.min.y && min.y <= cell.cullMin.y) ||
           (min.z < cell.min.z && min.z <= cell.cullMin.z) || (max.x > cell.max.x && max.x >= cell.cullMax.x) ||
           (max.y > cell.max.y && max.y >= cell.cullMax.y) || (max.z > cell.max.z && max.z >= cell.cullMax.z);
}

bool SameBox(const tVector3& minA, const tVector3& maxA, const tVector3& minB, const tVector3& maxB)
{
    // Encloses accepts equal bounds, so enclosure both ways means all six bounds are equal.
    return Encloses(minA, maxA, minB, maxB) && Encloses(minB, maxB, minA, maxA);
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
    m_pRootCell->cullMin = m_pRootCell->min;
    m_pRootCell->cullMax = m_pRootCell->max;
}

void CSceneManager::Destroy()
{
    // The graph goes first, while the cells and lists that its nodes' entries point into still
    // exist.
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
            // A survivor must forget its cell, manager and list entries, or its own later deletion
            // would reach into lists that are gone.
            survivor->SetQuadCell(nullptr);
            survivor->AttachManager(nullptr);
            survivor->m_Filing = tFiling();
        }
        memory->DeleteObject(cell);
    }
    m_pRootCell = nullptr;
    m_DirtyList.clear();
    m_DynamicList.clear();
    // These hold pointers to the deleted cells, some perhaps queued by the pruning above.
    for (std::vector<tQuadCell*>& queue : m_ShrinkQueue)
        queue.clear();
}

void CSceneManager::AttachNode(ISceneNode* node)
{
    if (m_pRoot == nullptr)
        return;
    m_pRoot->AddChild(node);
    node->SetParent(m_pRoot);
    // Filing comes after the links are set because it reads world boxes, which can depend on the
    // parent.
    ProcessNode(node, false);
}

void CSceneManager::RemoveNode(ISceneNode* node)
{
    // Only a direct child of the root is unlinked. A node deeper down leaves the quadtree but
    // stays with its parent.
    if (node->GetParent() == m_pRoot && m_pRoot != nullptr) {
        m_pRoot->RemoveChild(node);
        node->SetParent(nullptr);
    }
    if (!node->IsType(SCENE_NODE_QUAD))
        return;
    CSceneQuadNode* quad = static_cast<CSceneQuadNode*>(node);
    if (quad->GetManager() == this) {
        // Must come before the manager is cleared, since PruneNode ignores a node that does not
        // belong to this manager.
        PruneNode(quad);
        quad->AttachManager(nullptr);
    }
}

// The entries a node keeps point into this manager's lists: another manager's node is
// left alone.
void CSceneManager::PruneNode(ISceneNode* node)
{
    if (node->IsType(SCENE_NODE_QUAD) && static_cast<CSceneQuadNode*>(node)->GetManager() == this)
        Unfile(static_cast<CSceneQuadNode*>(node));
}

void CSceneManager::DirtyNode(CSceneQuadNode* node)
{
    // A node without a cell has nothing to refresh, and one already queued keeps its single entry,
    // so several moves between two updates cost one filing.
    if (node->GetManager() != this || node->GetQuadCell() == nullptr || node->m_Filing.dirty)
        return;
    node->m_Filing.dirtyEntry = m_DirtyList.insert(m_DirtyList.end(), node);
    node->m_Filing.dirty = true;
}

void CSceneManager::Update()
{
    while (!m_DirtyList.empty()) {
        CSceneQuadNode* node = m_DirtyList.front();
        // This takes the node off the front of the dirty list, which is what lets the loop end.
        Unfile(node);
        ProcessNode(node, false);
    }
    // Runs after all the moves, so a cell that several nodes left is fitted once.
    ShrinkCullingBoxes();
}

void CSceneManager::Unfile(CSceneQuadNode* node)
{
    // Each of the three places has its own guard, the null cell or a flag, so a node held in only
    // some of them can be passed. The stored entries allow removal without a search.
    LeaveCell(node);
    if (node->m_Filing.dirty) {
        m_DirtyList.erase(node->m_Filing.dirtyEntry);
        node->m_Filing.dirty = false;
    }
    LeaveDynamicList(node);
}

void CSceneManager::LeaveCell(CSceneQuadNode* node)
{
    tQuadCell* cell = node->GetQuadCell();
    if (cell == nullptr)
        return;
    cell->nodes.erase(node->m_Filing.cellEntry);
    node->SetQuadCell(nullptr);
    // Tests the box the node was filed with, not its present one: the node may have moved since,
    // and only the filed box shaped the cell.
    if (MayShapeCullingBox(*cell, node->m_Filing.min, node->m_Filing.max))
        QueueShrink(cell);
}

void CSceneManager::LeaveDynamicList(CSceneQuadNode* node)
{
    if (!node->m_Filing.dynamic)
        return;
    m_DynamicList.erase(node->m_Filing.dynamicEntry);
    node->m_Filing.dynamic = false;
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
        // Without force, the first quad node met is filed, and after it only spatial ones. For a
        // quad node with a plain quad child and a spatial child, the parent and the spatial child
        // are filed; the plain child is drawn through its parent by AddQuadNodeToVisibleSet. The
        // flag covers the whole walk, not one branch.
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
    LeaveCell(node);
    LeaveDynamicList(node);
    const tVector3 min = node->GetWorldMin();
    const tVector3 max = node->GetWorldMax();
    ClassifyNode(node, m_pRootCell, min, max);
    // The dynamic flag is read only here, so a change to it counts from the next filing.
    if (node->IsType(SCENE_NODE_SPATIAL) && static_cast<CSceneSpatial*>(node)->GetDynamic()) {
        node->m_Filing.dynamicEntry = m_DynamicList.insert(m_DynamicList.end(), node);
        node->m_Filing.dynamic = true;
    }
}

void CSceneManager::ClassifyNode(CSceneQuadNode* node, tQuadCell* cell, const tVector3& min, const tVector3& max)
{
    while (cell->depth != kMaxDepth) {
        // The rounded split decides only the fit; CreateCell uses the plain midpoint. Sides halve
        // from 98304, so both agree while a cell is at least 6 wide.
        const float splitX = std::floor(Midpoint(cell->min.x, cell->max.x));
        const float splitZ = std::floor(Midpoint(cell->min.z, cell->max.z));
        int quadrant = 0;
        while (quadrant < 4 && !FitsQuadrant(quadrant, min, max, *cell, splitX, splitZ))
            ++quadrant;
        // A box that crosses a split stays in this cell. The root splits at 0, so x from -1 to 1
        // stays there, while x and z from 10 to 20 go to quadrant 0. A box outside the world fits
        // no quadrant and stays in the root too.
        if (quadrant == 4)
            break;
        // Cells are made on demand and kept until Destroy, even when they become empty.
        if (cell->children[quadrant] == nullptr)
            CreateCell(cell, quadrant);
        cell = cell->children[quadrant];
    }
    node->m_Filing.cellEntry = cell->nodes.insert(cell->nodes.end(), node);
    // Kept so that leaving and shrinking work with the very values that grew the culling boxes.
    node->m_Filing.min = min;
    node->m_Filing.max = max;
    node->AttachManager(this);
    node->SetQuadCell(cell);
    // Growing cannot wait as shrinking can: a culling box that is too small would hide a visible
    // node, while one that is too large only costs extra tests.
    GrowCullingBoxes(cell, min, max);
}

// Every ancestor's culling box covers its children's: the climb ends at the first that
// already covers the box.
void CSceneManager::GrowCullingBoxes(tQuadCell* cell, const tVector3& min, const tVector3& max)
{
    for (; cell != nullptr && !Encloses(cell->cullMin, cell->cullMax, min, max); cell = cell->parent)
        Enclose(cell->cullMin, cell->cullMax, min, max);
}

void CSceneManager::QueueShrink(tQuadCell* cell)
{
    if (cell->shrinkPending)
        return;
    cell->shrinkPending = true;
    // Queued by depth so that the fitting can go from the deepest cells up.
    m_ShrinkQueue[cell->depth].push_back(cell);
}

// A cell's culling box is its own box joined with the filed boxes of its nodes and the
// culling boxes of its children; the parent is fitted again only when the box changed.
void CSceneManager::ShrinkCullingBoxes()
{
    // Children must be fitted before their parent reads their boxes. A changed cell queues its
    // parent one level up, in a list this loop has yet to reach, so the list being walked does not
    // grow.
    for (int depth = kMaxDepth; depth >= 0; --depth) {
        for (tQuadCell* cell : m_ShrinkQueue[depth]) {
            cell->shrinkPending = false;
            tVector3 min = cell->min;
            tVector3 max = cell->max;
            for (const CSceneQuadNode* node : cell->nodes)
                Enclose(min, max, node->m_Filing.min, node->m_Filing.max);
            for (const tQuadCell* child : cell->children) {
                if (child != nullptr)
                    Enclose(min, max, child->cullMin, child->cullMax);
            }
            if (SameBox(min, max, cell->cullMin, cell->cullMax))
                continue;
            cell->cullMin = min;
            cell->cullMax = max;
            if (cell->parent != nullptr)
                QueueShrink(cell->parent);
        }
        m_ShrinkQueue[depth].clear();
    }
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
    // It lies inside the parent's box from the start: x and z are halves of the parent's, and
    // heights 0 to 3 are within the root's -9 to 9. GrowCullingBoxes relies on this to stop early.
    cell->cullMin = cell->min;
    cell->cullMax = cell->max;
    parent->children[quadrant] = cell;
    return cell;
}

bool CSceneManager::GetPotentiallyVisibleSet(tVisibleSet* sets, const tMatrix4x4& view, const tMatrix4x4& projection,
                                             uint32_t mask)
{
    // False means bad arguments only; a manager without a tree returns true and adds nothing. The
    // sets are appended to, not emptied, and need an element for every draw set that the mask lets
    // through.
    if (sets == nullptr || mask == 0)
        return false;
    if (m_pRootCell == nullptr)
        return true;
    ShrinkCullingBoxes();
    tMatrix4x4 m;
    MatrixMultiply(m, view, projection);
    // Points are row vectors, so clip x is x*m[0] + y*m[4] + z*m[8] + m[12] and clip w takes m[3],
    // m[7], m[11] and m[15]. Each pair of planes states w + x >= 0 and w - x >= 0, then the same
    // for y and z; a positive distance is inside.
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
        const tFrustumResult result = AABBToFrustum(cell->cullMin, cell->cullMax, planes);
        if (result == FRUSTUM_OUTSIDE)
            continue;
        if (result == FRUSTUM_INSIDE) {
            // The culling box covers every node and cell below it, so none of them needs a test of
            // its own.
            AddQuadNodesToVisibleSet(sets, cell, mask);
            continue;
        }
        for (CSceneQuadNode* node : cell->nodes) {
            // The node's current box decides for its whole subtree: descendants are added with it,
            // untested.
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
    // Mask 5 has bits 0 and 2, so only nodes of draw sets 0 and 2 are taken. The set number must
    // be below 32 for the shift.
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
    // Walks by index because the insert below may move the vector's storage, which would
    // invalidate iterators.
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
        // The corner furthest along the plane's normal. If even this one is behind the plane, the
        // whole box is. For the plane x >= 5, a box from 0 to 4 is outside; one from 3 to 8 has
        // its far corner in front and its near corner behind, so it intersects.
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
    // Covers only the volumes that were dynamic when last filed.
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
        // The children are queued already, so the callback must not delete them or any other node
        // still waiting. The root is passed to it as well.
        callback(node);
    }
}
