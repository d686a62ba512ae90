#pragma once
// A collision volume that knows the game entity it belongs to.

#include "CSceneSpatial.h"

class IBaseEntity;

class CSceneSpatialEntity : public CSceneSpatial {
public:
    CSceneSpatialEntity();
    ~CSceneSpatialEntity() override;

    void SetEntity(IBaseEntity* entity) { m_pEntity = entity; }
    IBaseEntity* GetEntity() const { return m_pEntity; }

private:
    IBaseEntity* m_pEntity;
};
