#pragma once
// The collision and spatial queries over a scene manager's quad tree, and the
// once-per-frame push-apart of moving volumes. Each walk starts at the root cell,
// visits the cells whose culling box the query's box overlaps and examines their
// filed nodes in list order. The queries append to the caller's vector and answer
// whether it holds anything afterwards (entries from before included).

#include "CSceneManager.h"

#include <list>
#include <vector>

class CSceneSpatial;
class CSceneQuadNode;

class CSpatialQueries {
public:
    typedef CSceneManager::tQuadCell tQuadCell;
    typedef CSceneManager::tCollision tCollision;

    // The volumes the given volume overlaps; each push moves it out of the other.
    static bool GetColliding(const tQuadCell* root, CSceneSpatial* volume, std::vector<tCollision>& out);
    // The volumes a box overlaps; each push moves the box out of the volume.
    static bool GetCollidingAABB(const tQuadCell* root, const tVector3& min, const tVector3& max,
                                 std::vector<tCollision>& out);
    // The volumes whose world box the segment crosses (no push).
    static bool GetCollidingLine(const tQuadCell* root, const tVector3& start, const tVector3& end,
                                 std::vector<tCollision>& out);
    // Filed nodes with a type bit in mask whose world box the segment crosses.
    static bool RayTest(const tQuadCell* root, const tVector3& start, const tVector3& end,
                        std::vector<CSceneQuadNode*>& out, uint32_t mask);
    // Filed nodes with a type bit in mask whose world box overlaps the box.
    static bool AABBTest(const tQuadCell* root, const tVector3& min, const tVector3& max,
                         std::vector<CSceneQuadNode*>& out, uint32_t mask);

    // Pushes every dynamic volume of the list, in list order, out of the static
    // volumes it overlaps, then apart from the dynamic ones: the larger priority
    // number yields, equals share the push, and a volume pushed by static geometry
    // this frame stands its ground (temporary priority 0).
    static void ResolveCollision(const tQuadCell* root, const std::list<CSceneQuadNode*>& dynamicVolumes);
    // Pushes one volume out of static volumes only.
    static void ResolveCollision(const tQuadCell* root, CSceneSpatial* volume);

private:
    static void Resolve(const tQuadCell* root, CSceneSpatial* volume, bool dynamicPass);
};
