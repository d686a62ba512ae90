/*
 * Adds the entity type to the inherited one; starts without an entity.
 */
#include "CSceneSpatialEntity.h"

CSceneSpatialEntity::CSceneSpatialEntity() : m_pEntity(nullptr)
{
    AddType(SCENE_NODE_SPATIAL_ENTITY);
}

CSceneSpatialEntity::~CSceneSpatialEntity() = default;
