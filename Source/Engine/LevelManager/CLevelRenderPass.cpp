/*
 * Culls a scene into draw lists and draws one frame from them. Render is the entry point and runs
 * in a fixed order: it fills m_Lists, lets BlackOut use the stencil on two of the lists, then
 * draws and empties sets 0 to 7. Between sets 0 and 1 it puts the result of BlendLights into light
 * slot 0. The blending is static and works only on the list and camera centre it is given, with
 * CollectCandidates choosing the lights and LightWeight rating them. The member lists are the
 * state shared between the steps.
 */
#include "CLevelRenderPass.h"

#include "CSceneLight.h"
#include "CSceneRenderNode.h"
#include "IPainter.h"
#include "RenderStates.h"

#include <algorithm>

void CLevelRenderPass::Render(CSceneManager& scene, IPainter* renderer, const tVector3& cameraCentre,
                              IVertexBuffer* blackPlane)
{
    if (scene.GetSceneRoot() == nullptr || renderer == nullptr)
        return;
    CSceneManager::tVisibleSet* lists = m_Lists;
    scene.GetPotentiallyVisibleSet(lists, renderer->GetMatrix(MATRIX_VIEW), renderer->GetMatrix(MATRIX_PROJECTION),
                                   kDrawListMask);
    // This has to come after the culling and before the loop below: BlackOut draws sets 2 and 3,
    // which the loop draws a second time and then empties.
    if (blackPlane != nullptr)
        BlackOut(*renderer, blackPlane);
    // Set 0 is drawn before the blended light is set: with every light off.
    for (unsigned set = 0; set < kNumDrawLists - 1; ++set) {
        // Set 1 holds the light nodes and is emptied at the end of this same turn, so the blend
        // must be read from it now.
        if (set == 1)
            renderer->SetLightState(0, BlendLights(lists[1], cameraCentre), false);
        DrawList(lists[set]);
        lists[set].clear();
    }
    const CLightState off;
    for (unsigned index = 0; index < renderer->GetMaxLights(); ++index)
        renderer->SetLightState(static_cast<int>(index), off, false);
}

void CLevelRenderPass::ClearDrawLists()
{
    for (CSceneManager::tVisibleSet& list : m_Lists)
        list.clear();
}

void CLevelRenderPass::BlackOut(IPainter& renderer, IVertexBuffer* blackPlane)
{
    CSceneManager::tVisibleSet* lists = m_Lists;
    // The states are copied by value because the renderer's current ones are replaced below. A
    // renderer that reports no state gets a default one back at the end.
    const CDepthState keptDepth = renderer.GetDepthState() ? *renderer.GetDepthState() : CDepthState();
    const CLightingState keptLighting = renderer.GetLightingState() ? *renderer.GetLightingState() : CLightingState();

    CDepthState depth;
    depth.SetCompare(4);
    depth.SetZWrite(true);
    depth.SetDepthTest(true);
    renderer.SetDepthState(depth, false);
    CLightingState lighting;
    lighting.SetEnabled(false);
    lighting.SetAmbient(0.2f, 0.2f, 0.2f, 1.0f);
    renderer.SetLightingState(lighting, false);

    // Visible floor marks the stencil with 1; walls and caps in front of it clear it again.
    CStencilState stencil;
    stencil.SetEnabled(true);
    // Colour writes are off, so the two draws below leave only stencil and depth values behind.
    stencil.SetColorEnabled(false);
    stencil.SetComparrison(7);
    stencil.SetRef(1);
    stencil.SetZPassOp(2);
    renderer.SetStencilState(stencil, false);
    DrawList(lists[2]);
    stencil.SetRef(0);
    renderer.SetStencilState(stencil, false);
    DrawList(lists[3]);
    // The depth written by floor and walls served only the stencil test. Left in place, it would
    // take part in the depth tests of the plane and of the real draws of the same nodes.
    renderer.ClearDepthBuffer();

    stencil.SetColorEnabled(true);
    stencil.SetComparrison(5);
    stencil.SetRef(0);
    // Depth returns to the kept state before the plane is drawn, while lighting stays off until
    // after it, so no light affects the plane.
    renderer.SetDepthState(keptDepth, false);
    renderer.SetStencilState(stencil, false);
    // With the world matrix cleared, the plane's vertices count as world coordinates instead of
    // following the last node drawn.
    renderer.ClearMatrix(MATRIX_WORLD);
    renderer.DrawPrimitive(blackPlane, PRIMITIVE_TRIANGLE_STRIP);

    // Unlike depth and lighting, the stencil state is not restored from a copy but set to the
    // default.
    renderer.SetStencilState(CStencilState(), false);
    renderer.SetLightingState(keptLighting, false);
}

void CLevelRenderPass::DrawList(const CSceneManager::tVisibleSet& list)
{
    for (CSceneQuadNode* node : list) {
        // The type test is what makes the cast valid; other nodes in a list, such as lights, are
        // passed over.
        if (node->IsType(SCENE_NODE_RENDER))
            static_cast<CSceneRenderNode*>(node)->Render();
    }
}

float CLevelRenderPass::LightWeight(const tVector3& position, const tVector3& cameraCentre)
{
    tVector3 offset;
    Vect3Subt(offset, position, cameraCentre);
    // At 4 units the weight is 1 - 4 * 0.0625 = 0.75, at 20 units it is -0.25.
    return 1.0f - Vect3Length(offset) * kLightFalloff;
}

unsigned CLevelRenderPass::FindSmallest(const tCandidate* candidates, unsigned count)
{
    // The strict comparison lets the first of equal weights win. An empty array would also give 0,
    // so callers need at least one entry.
    unsigned smallest = 0;
    for (unsigned i = 1; i < count; ++i) {
        if (candidates[i].weight < candidates[smallest].weight)
            smallest = i;
    }
    return smallest;
}

// With 12 held, a heavier light takes the place of the lightest, which is then found
// again, so the 12 of largest weight are kept whatever the list order.
unsigned CLevelRenderPass::CollectCandidates(const CSceneManager::tVisibleSet& lights, const tVector3& cameraCentre,
                                             tCandidate* candidates)
{
    unsigned count = 0;
    unsigned smallest = 0;
    for (CSceneQuadNode* node : lights) {
        if (!node->IsType(SCENE_NODE_LIGHT))
            continue;
        const CLightState& light = static_cast<CSceneLight*>(node)->GetLight();
        if (!light.GetEnabled())
            continue;
        const float weight = LightWeight(light.GetPosition(), cameraCentre);
        // A weight of exactly 0 passes and takes a slot, which is why BlendLights also checks the
        // total.
        if (weight < 0.0f)
            continue;
        if (count < kMaxBlendLights) {
            candidates[count] = tCandidate{light, weight};
            if (count == 0 || weight < candidates[smallest].weight)
                smallest = count;
            ++count;
        } else if (weight > candidates[smallest].weight) {
            // Only a strictly heavier light gets in: with 0.25 as the smallest, 0.5 replaces it
            // and another 0.25 is dropped.
            candidates[smallest] = tCandidate{light, weight};
            smallest = FindSmallest(candidates, count);
        }
    }
    return count;
}

CLightState CLevelRenderPass::NoLight()
{
    CLightState light;
    light.SetType(0);
    light.SetEnabled(true);
    light.SetPosition(0.0f, 0.0f, 0.0f);
    light.SetDiffuse(0.0f, 0.0f, 0.0f, 1.0f);
    light.SetSpecular(0.0f, 0.0f, 0.0f, 1.0f);
    light.SetAmbient(0.0f, 0.0f, 0.0f, 1.0f);
    // A constant term of 1 keeps the attenuation divisor at 1 at any distance.
    light.SetConstantAttenuation(1.0f);
    light.SetLinearAttenuation(0.0f);
    light.SetQuadraticAttenuation(0.0f);
    return light;
}

namespace {

struct tColourSum {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    void Add(const tColorf& c, float w)
    {
        r += w * c.r;
        g += w * c.g;
        b += w * c.b;
    }
    // The cap comes after the summing: two full red lights of weight 0.75 give 1.5, limited to 1.
    tColorf Limited() const { return tColorf{std::min(r, 1.0f), std::min(g, 1.0f), std::min(b, 1.0f), 1.0f}; }
};

}  // namespace

CLightState CLevelRenderPass::BlendLights(const CSceneManager::tVisibleSet& lights, const tVector3& cameraCentre)
{
    tCandidate candidates[kMaxBlendLights];
    const unsigned count = CollectCandidates(lights, cameraCentre, candidates);
    float total = 0.0f;
    for (unsigned i = 0; i < count; ++i)
        total += candidates[i].weight;
    // All weights 0 (every light exactly at the reach) would divide by zero.
    if (count == 0 || total <= 0.0f)
        return NoLight();

    tVector3 position{0.0f, 0.0f, 0.0f};
    tColourSum diffuse, specular, ambient;
    for (unsigned i = 0; i < count; ++i) {
        const tCandidate& c = candidates[i];
        tVector3 share;
        // Position shares are divided by the total so that they add up to 1: weights 0.75 at x = 0
        // and 0.25 at x = 8 give x = 2. Colours use the raw weights, so distant lights stay dim.
        Vect3Scale(share, c.light.GetPosition(), c.weight / total);
        Vect3Add(position, position, share);
        diffuse.Add(c.light.GetDiffuse(), c.weight);
        specular.Add(c.light.GetSpecular(), c.weight);
        ambient.Add(c.light.GetAmbient(), c.weight);
    }
    const tCandidate& last = candidates[count - 1];
    CLightState blended;
    blended.SetType(0);
    blended.SetEnabled(true);
    blended.SetPosition(position);
    blended.SetDiffuse(diffuse.Limited());
    blended.SetSpecular(specular.Limited());
    blended.SetAmbient(ambient.Limited());
    blended.SetConstantAttenuation(1.0f);
    // Attenuation is not mixed: both terms come from the candidate in the last slot, scaled by its
    // weight.
    blended.SetLinearAttenuation(last.light.GetLinearAttenuation() * last.weight);
    blended.SetQuadraticAttenuation(last.light.GetQuadraticAttenuation() * last.weight);
    return blended;
}
