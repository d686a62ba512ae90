#pragma once
// One drawn frame of a level's scene: culls the scene into the level's nine draw lists
// (sets 0 to 8), blacks out everything but the visible floor with a stencil pass, lights
// the sets 1 to 7 with one light blended from the lights near the camera centre, draws
// the sets 0 to 7 in order and turns every renderer light off again. Set 8 (the floating
// hit numbers) stays in its list for the client's own pass. Every state goes to the
// renderer with force false. The pass owns the nine lists: the scene's visible set
// fills them and nothing else keeps them.

#include "CLightState.h"
#include "CSceneManager.h"
#include "MathTypes.h"

#include <cstdint>

class IPainter;
class IVertexBuffer;

class CLevelRenderPass {
public:
    static constexpr unsigned kNumDrawLists = 9;
    // Only the sets the level has lists for: the scene never writes past list 8.
    static constexpr uint32_t kDrawListMask = 0x1FF;
    static constexpr unsigned kMaxBlendLights = 12;
    static constexpr float kLightFalloff = 0.0625f;

    // Lists 0 to 7 are empty afterwards; list 8 holds the visible hit numbers. Nothing
    // without a scene root or a renderer; no stencil pass without a black plane.
    void Render(CSceneManager& scene, IPainter* renderer, const tVector3& cameraCentre, IVertexBuffer* blackPlane);
    CSceneManager::tVisibleSet& GetDrawList(unsigned set) { return m_Lists[set]; }
    void ClearDrawLists();

    // The one light of sets 1 to 7: the enabled light nodes of the list within 16 units
    // of the centre, at most the 12 of largest weight, mixed by weight. Without such a
    // light (or when all weights are 0) a black point light at the origin.
    static CLightState BlendLights(const CSceneManager::tVisibleSet& lights, const tVector3& cameraCentre);
    // 1 at the centre, 0 at 16 units, negative beyond.
    static float LightWeight(const tVector3& position, const tVector3& cameraCentre);

private:
    struct tCandidate {
        CLightState light;
        float weight = 0.0f;
    };

    void BlackOut(IPainter& renderer, IVertexBuffer* blackPlane);
    static void DrawList(const CSceneManager::tVisibleSet& list);
    static unsigned CollectCandidates(const CSceneManager::tVisibleSet& lights, const tVector3& cameraCentre,
                                      tCandidate* candidates);
    static unsigned FindSmallest(const tCandidate* candidates, unsigned count);
    static CLightState NoLight();

    CSceneManager::tVisibleSet m_Lists[kNumDrawLists];
};
