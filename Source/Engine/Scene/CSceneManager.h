#pragma once
// Owns a scene graph and files its culled nodes in a quad tree over the ground plane
// (x and z). Each frame the owner re-sorts the nodes that moved (Update), asks for
// the potentially visible set of a camera sorted into 32 draw sets, and draws the
// sets in its own order.
//
// Only the top quad node of each attached subtree and every collision volume are
// filed; the rest of a subtree is reached through its top node. Cells are made on
// demand along the path of a filed node and live until Destroy. The collision
// queries walk the same tree (CSpatialQueries); the dynamic volumes filed in it are
// kept on a list of their own for the once-per-frame push-apart.

#include "Math3D.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class ISceneNode;
class CSceneQuadNode;
class CSceneSpatial;

class CSceneManager {
public:
    static constexpr int8_t kMaxDepth = 20;
    static constexpr int kNumDrawSets = 32;

    // One cell of the quad tree; children by quadrant (0: upper x and upper z,
    // 1: upper x, lower z, 2: both lower, 3: lower x, upper z), null until made.
    struct tQuadCell {
        int8_t depth = 0;
        tVector3 min;
        tVector3 max;
        std::list<CSceneQuadNode*> nodes;
        tQuadCell* children[4] = {};
        tQuadCell* parent = nullptr;
        // What culling and the queries test: the cell's box grown to cover the world
        // boxes filed in it and below it, which the floor rule and the floor-high cells
        // let reach outside it. It grows at once; it shrinks when the nodes that grew it
        // have left, at the next Update or visible set.
        tVector3 cullMin;
        tVector3 cullMax;
        bool shrinkPending = false;
    };

    // What the manager keeps in a quad node: its entries in its cell's list, the dirty
    // list and the dynamic list, so that filing it and taking it off cost O(1) however
    // long the lists, and the world box it was filed with.
    struct tFiling {
        std::list<CSceneQuadNode*>::iterator cellEntry;
        std::list<CSceneQuadNode*>::iterator dirtyEntry;
        std::list<CSceneQuadNode*>::iterator dynamicEntry;
        bool dirty = false;
        bool dynamic = false;
        tVector3 min;
        tVector3 max;
    };

    // One collision found by a query: the volume met, the translation that moves the
    // queried volume (or box) out of it, and the met volume's priority.
    struct tCollision {
        CSceneSpatial* other = nullptr;
        tVector3 push;
        uint32_t priority = 0;
    };

    // One list per draw set; the caller owns and empties them.
    typedef std::vector<CSceneQuadNode*> tVisibleSet;

    CSceneManager();
    ~CSceneManager();

    // Destroys what was there, then makes the scene root and the root cell.
    void Create();
    // Deletes the graph (every auto-pruned node) and every cell. Nodes that survive
    // (auto-prune off) are left without manager and cell, so they never reach into
    // freed cells.
    void Destroy();

    ISceneNode* GetSceneRoot() const { return m_pRoot; }

    // Hangs the node under the root and files its subtree; nothing without a root.
    void AttachNode(ISceneNode* node);
    // Takes the node (not its descendants) off the root and out of the tree; the
    // caller keeps it.
    void RemoveNode(ISceneNode* node);
    // Takes a quad node filed here out of its cell, the dirty list and the dynamic list.
    void PruneNode(ISceneNode* node);
    // Queues a node filed here for Update, once however often it moved; the nodes are
    // re-sorted in the order they first joined.
    void DirtyNode(CSceneQuadNode* node);
    // Re-files every node on the dirty list.
    void Update();
    // The nodes waiting for Update, each counted once.
    size_t GetDirtyCount() const { return m_DirtyList.size(); }

    // sets: an array of kNumDrawSets lists. Appends every node of the frustum of
    // view * projection whose draw-set bit is in mask. False (nothing done) for a null
    // array or an empty mask.
    bool GetPotentiallyVisibleSet(tVisibleSet* sets, const tMatrix4x4& view, const tMatrix4x4& projection,
                                  uint32_t mask);

    // The queries append to the caller's vector and answer whether it holds anything
    // afterwards (entries from before included). Pushes move the queried volume or
    // box out of the volume met.
    bool GetColliding(CSceneSpatial* volume, std::vector<tCollision>& out) const;
    bool GetCollidingAABB(const tVector3& min, const tVector3& max, std::vector<tCollision>& out) const;
    // The volumes whose world box the segment crosses; their pushes are zero.
    bool GetCollidingLine(const tVector3& start, const tVector3& end, std::vector<tCollision>& out) const;
    // Filed quad nodes with a type bit in mask that the segment or the box meets.
    bool RayTest(const tVector3& start, const tVector3& end, std::vector<CSceneQuadNode*>& out, uint32_t mask) const;
    bool AABBTest(const tVector3& min, const tVector3& max, std::vector<CSceneQuadNode*>& out, uint32_t mask) const;
    // Pushes every volume of the dynamic list out of what it overlaps: static volumes
    // first, then the dynamic ones, the larger priority number yielding.
    void ResolveCollision();
    // Pushes one volume out of static volumes only.
    void ResolveCollision(CSceneSpatial* volume);

    // Null until Create and after Destroy.
    const tQuadCell* GetRootCell() const { return m_pRootCell; }

    ISceneNode* FindNode(const char* name) const;
    // Every node of the graph, breadth-first from the root, whatever the type.
    void Iterate(uint32_t type, void (*callback)(ISceneNode*));

    CSceneManager(const CSceneManager&) = delete;
    CSceneManager& operator=(const CSceneManager&) = delete;

private:
    enum tFrustumResult { FRUSTUM_INSIDE = 0, FRUSTUM_INTERSECT = 1, FRUSTUM_OUTSIDE = 2 };

    void ProcessNode(ISceneNode* node, bool force);
    void FileNode(CSceneQuadNode* node);
    void ClassifyNode(CSceneQuadNode* node, tQuadCell* cell, const tVector3& min, const tVector3& max);
    static tQuadCell* CreateCell(tQuadCell* parent, int quadrant);
    void Unfile(CSceneQuadNode* node);
    void LeaveCell(CSceneQuadNode* node);
    void LeaveDynamicList(CSceneQuadNode* node);
    static void GrowCullingBoxes(tQuadCell* cell, const tVector3& min, const tVector3& max);
    void QueueShrink(tQuadCell* cell);
    void ShrinkCullingBoxes();
    static void AddQuadNodesToVisibleSet(tVisibleSet* sets, const tQuadCell* cell, uint32_t mask);
    static void AddQuadNodeToVisibleSet(tVisibleSet* sets, CSceneQuadNode* node, uint32_t mask);
    static tFrustumResult AABBToFrustum(const tVector3& min, const tVector3& max, const tPlane planes[6]);

    ISceneNode* m_pRoot;
    tQuadCell* m_pRootCell;
    std::list<CSceneQuadNode*> m_DirtyList;
    // Held as quad nodes: a volume being deleted prunes itself from its quad-node
    // destructor, when it is no longer a volume.
    std::list<CSceneQuadNode*> m_DynamicList;
    // Cells whose culling box awaits shrinking, by depth: the deepest are fitted first,
    // so each cell is fitted once, after its children.
    std::vector<tQuadCell*> m_ShrinkQueue[kMaxDepth + 1];
};
