#pragma once
// The scene node that draws a ribbon trail; the trail takes its samples while the
// node is drawn.

#include "CSceneRenderNode.h"

class CTrailEffect;

class CSceneTrail : public CSceneRenderNode {
public:
    CSceneTrail();
    // Deletes the trail when it was handed over as owned.
    ~CSceneTrail() override;
    CSceneTrail(const CSceneTrail&) = delete;
    CSceneTrail& operator=(const CSceneTrail&) = delete;

    // A trail the node owned before is deleted first.
    void CreateTrail(CTrailEffect* trail, bool owned);
    CTrailEffect* GetTrail() const { return m_pTrail; }

private:
    void FreeTrail();

    CTrailEffect* m_pTrail;
    bool m_bOwned;
};

// Steps the node's trail by the frame time and draws it with lighting off; nothing
// without a renderer or a trail.
void RenderTrail(CSceneRenderNode* node);
