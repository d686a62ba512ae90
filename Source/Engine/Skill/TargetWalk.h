#pragma once
// The body of ITargetAlgorithm::Walk, for the four algorithm files only.

#include "CEntityServer.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "ITargetAlgorithm.h"
#include "ISceneNode.h"
#include "Vector.h"

template <typename Test>
bool ITargetAlgorithm::Walk(CEntityServer* caster, float range, CServerLevelManager* manager, const tVector3& centre,
                            Test test)
{
    m_Targets.clear();
    m_nFlags = 0;
    if (manager == nullptr)
        return false;
    const tVector3 extent{range, 1.0f, range};
    tVector3 min, max;
    Vect3Subt(min, centre, extent);
    Vect3Add(max, centre, extent);
    // Kept across calls (frame thread only): a query allocates only when it grows.
    static std::vector<CSceneManager::tCollision> collisions;
    collisions.clear();
    manager->GetSceneManager().GetCollidingAABB(min, max, collisions);
    for (const CSceneManager::tCollision& collision : collisions) {
        const uint32_t type = collision.other->GetType();
        if ((type & SCENE_NODE_SPATIAL) != 0)
            m_nFlags |= 4;
        if ((type & SCENE_NODE_SKILL_OBJECT) != 0)
            m_nFlags |= 8;
        if ((type & SCENE_NODE_SPATIAL_ENTITY) == 0)
            continue;
        IBaseEntity* found = static_cast<CSceneSpatialEntity*>(collision.other)->GetEntity();
        if (found != nullptr && found == caster) {
            m_nFlags |= 2;
            continue;
        }
        // Every actor of a server level is a server actor.
        CEntityServer* entity = static_cast<CEntityServer*>(found);
        if (entity == nullptr || entity->GetSpatialNode() == nullptr)
            continue;
        m_nFlags |= 1;
        tVector3 d;
        Vect3Subt(d, entity->GetSpatialNode()->GetLocalPosition(), centre);
        test(entity, d);
    }
    return true;
}
