#pragma once
// A quad node of the level's fixed geometry, known by an id.

#include "CSceneQuadNode.h"

class CSceneStatic : public CSceneQuadNode {
public:
    CSceneStatic();
    ~CSceneStatic() override;

    uint32_t GetID() const { return m_nID; }
    void SetID(uint32_t id) { m_nID = id; }

protected:
    uint32_t m_nID;
};
