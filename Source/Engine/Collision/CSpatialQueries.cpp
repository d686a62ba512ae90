/*
 * Searches the scene's quad tree breadth first and hands each node of the overlapping cells to a
 * test chosen by the query. Volume queries gather records of the other volume, the push and its
 * priority; the two masked tests gather plain nodes. Resolving collects all records for a volume
 * before moving it, first out of fixed volumes, then against dynamic ones by priority.
 */
#include "CSpatialQueries.h"

#include "CSceneQuadNode.h"
#include "CSceneSpatial.h"

#include <deque>

namespace {

typedef CSceneManager::tQuadCell tQuadCell;

// The shared walk: cells whose culling box the box overlaps, their filed nodes in list
// order. allChildren queues every existing child (tested when taken from the queue) as
// the volume query does; the others queue only the children the box overlaps.
template <typename Examine>
void Walk(const tQuadCell* root, const tVector3& min, const tVector3& max, bool allChildren, Examine examine)
{
    if (root == nullptr || !AABBToAABB(min, max, root->cullMin, root->cullMax, nullptr))
        return;
    std::deque<const tQuadCell*> queue{root};
    while (!queue.empty()) {
        const tQuadCell* cell = queue.front();
        queue.pop_front();
        // Needed for children queued without a test; for the others it repeats a test already
        // passed.
        if (!AABBToAABB(min, max, cell->cullMin, cell->cullMax, nullptr))
            continue;
        for (const tQuadCell* child : cell->children)
            if (child != nullptr && (allChildren || AABBToAABB(min, max, child->cullMin, child->cullMax, nullptr)))
                queue.push_back(child);
        for (CSceneQuadNode* node : cell->nodes)
            examine(node);
    }
}

// Ends (3, 0, 1) and (1, 0, 4) give the box (1, 0, 1) to (3, 0, 4). It merely limits the walk; the
// exact line test follows for each node.
void SegmentBox(const tVector3& a, const tVector3& b, tVector3& min, tVector3& max)
{
    min = tVector3{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    max = tVector3{a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

// The type check is what makes the static cast valid; other kinds of node give null.
CSceneSpatial* AsVolume(CSceneQuadNode* node)
{
    return node->IsType(SCENE_NODE_SPATIAL) ? static_cast<CSceneSpatial*>(node) : nullptr;
}

void Translate(CSceneSpatial* volume, const tVector3& push, float scale)
{
    // Elements 12 to 14 are the translation, so rotation and scale are kept. A negative scale
    // moves against the push.
    tMatrix4x4 local = volume->GetLocal();
    local[12] += push.x * scale;
    local[13] += push.y * scale;
    local[14] += push.z * scale;
    volume->SetLocal(local);
    volume->SetDirty(true);
}

}  // namespace

// Hits are appended and the result looks at the whole list, so pass an empty one: earlier records
// would give true without a new hit. The same holds for the other queries.
bool CSpatialQueries::GetColliding(const tQuadCell* root, CSceneSpatial* volume, std::vector<tCollision>& out)
{
    if (volume != nullptr) {
        tVector3 min, max;
        volume->GetWorldAABB(min, max);
        Walk(root, min, max, true, [&](CSceneQuadNode* node) {
            CSceneSpatial* other = AsVolume(node);
            tVector3 push;
            // The volume lies in the tree itself and has to be skipped. The call is made on the
            // other one so that the push moves the given volume out.
            if (other != nullptr && other != volume && other->CollideSceneNode(volume, &push))
                out.push_back(tCollision{other, push, other->GetPriority()});
        });
    }
    return !out.empty();
}

bool CSpatialQueries::GetCollidingAABB(const tQuadCell* root, const tVector3& min, const tVector3& max,
                                       std::vector<tCollision>& out)
{
    Walk(root, min, max, false, [&](CSceneQuadNode* node) {
        CSceneSpatial* volume = AsVolume(node);
        tVector3 push;
        if (volume != nullptr && volume->CollideAABB(min, max, &push))
            out.push_back(tCollision{volume, push, volume->GetPriority()});
    });
    return !out.empty();
}

// A diagonal from (0, 0, 0) to (10, 0, 10) also walks cells around (9, 0, 1), far off the line;
// CollideLine drops the volumes there. A line has no push, so the record gets a default vector.
bool CSpatialQueries::GetCollidingLine(const tQuadCell* root, const tVector3& start, const tVector3& end,
                                       std::vector<tCollision>& out)
{
    tVector3 min, max;
    SegmentBox(start, end, min, max);
    Walk(root, min, max, false, [&](CSceneQuadNode* node) {
        CSceneSpatial* volume = AsVolume(node);
        if (volume != nullptr && volume->CollideLine(start, end))
            out.push_back(tCollision{volume, tVector3(), volume->GetPriority()});
    });
    return !out.empty();
}

// Takes nodes of any kind that match the mask, not just volumes, and tests their world boxes; the
// collidable flag plays no part.
bool CSpatialQueries::RayTest(const tQuadCell* root, const tVector3& start, const tVector3& end,
                              std::vector<CSceneQuadNode*>& out, uint32_t mask)
{
    tVector3 min, max;
    SegmentBox(start, end, min, max);
    Walk(root, min, max, false, [&](CSceneQuadNode* node) {
        if (node->IsType(mask) && LineToAABB(start, end, node->GetWorldMin(), node->GetWorldMax()))
            out.push_back(node);
    });
    return !out.empty();
}

bool CSpatialQueries::AABBTest(const tQuadCell* root, const tVector3& min, const tVector3& max,
                               std::vector<CSceneQuadNode*>& out, uint32_t mask)
{
    Walk(root, min, max, false, [&](CSceneQuadNode* node) {
        if (node->IsType(mask) && AABBToAABB(min, max, node->GetWorldMin(), node->GetWorldMax(), nullptr))
            out.push_back(node);
    });
    return !out.empty();
}

// Volumes are resolved in list order, and later ones meet the positions left by earlier ones. The
// list must not hold null.
void CSpatialQueries::ResolveCollision(const tQuadCell* root, const std::list<CSceneQuadNode*>& dynamicVolumes)
{
    for (CSceneQuadNode* node : dynamicVolumes)
        if (CSceneSpatial* volume = AsVolume(node))
            Resolve(root, volume, true);
}

void CSpatialQueries::ResolveCollision(const tQuadCell* root, CSceneSpatial* volume)
{
    if (volume != nullptr)
        Resolve(root, volume, false);
}

// A lower priority number stands firmer. The temporary priority starts equal to the normal one and
// drops to 0 once a fixed volume has pushed this one, so that dynamic volumes do not push it back
// wholly.
void CSpatialQueries::Resolve(const tQuadCell* root, CSceneSpatial* d, bool dynamicPass)
{
    if (d->GetManager() == nullptr)
        return;
    d->ResetTempPriority();
    uint32_t current = d->GetPriority();
    std::vector<tCollision> records;
    if (!GetColliding(root, d, records))
        return;
    bool applied = false;
    tVector3 last;
    for (const tCollision& record : records) {
        // Two adjoining wall boxes can report the same push, say (0, 0, 0.5); applying it twice
        // would move the volume 1 instead of 0.5. Only the last push applied is compared.
        if (record.other->GetDynamic() || (applied && record.push == last))
            continue;
        Translate(d, record.push, 1.0f);
        last = record.push;
        applied = true;
        current = 0;
        d->SetTempPriority(0);
    }
    if (!dynamicPass)
        return;
    for (const tCollision& record : records) {
        CSceneSpatial* o = record.other;
        tVector3 push;
        // Tested again because earlier moves may have ended the overlap or changed the push.
        if (!o->GetDynamic() || !o->CollideSceneNode(d, &push))
            continue;
        // At 50 against 25 this volume takes the whole push. At equal numbers a push of (1, 0, 0)
        // moves this one 0.5 and the other -0.5. With the lower number nothing moves here.
        if (current > o->GetTempPriority()) {
            Translate(d, push, 1.0f);
        } else if (current == o->GetTempPriority()) {
            Translate(d, push, 0.5f);
            Translate(o, push, -0.5f);
        }
    }
}
