#pragma once
// The scene node of one particle emitter (owned by value). Its render function steps
// and draws the emitter, so an emitter advances only while its node is drawn.

#include "CParticleEmitter.h"
#include "CSceneRenderNode.h"

class CSceneEmitter : public CSceneRenderNode {
public:
    CSceneEmitter();
    // Gives the emitter's particles back to the pool first.
    ~CSceneEmitter() override;

    // Loads the effect, places the emitter at the node and plays it (an effect that
    // failed to load plays without drawing anything).
    void CreateEmitter(const char* file);
    CParticleEmitter* GetEmitter() { return &m_Emitter; }

private:
    CParticleEmitter m_Emitter;
};

// Updates the emitter by the time since the last frame and draws it unlit, without
// depth writes; the lighting and depth states are restored afterwards.
void RenderEmitter(CSceneRenderNode* node);
