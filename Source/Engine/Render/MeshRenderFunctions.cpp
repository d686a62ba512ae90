/*
 * Draws mesh nodes. The render functions start with BeginMesh, which checks the renderer and the
 * node's type and sends the world matrix, and then run MainPass, on its own or between saving and
 * restoring states. RenderMesh first looks for a near light and has ShadowPass draw the mesh
 * flattened onto the ground through a changed view matrix. Both passes use texture stage 0, so
 * what ShadowPass leaves there depends on whether MainPass will set it again.
 */
#include "MeshRenderFunctions.h"

#include "CMesh.h"
#include "CMeshAppearance.h"
#include "CRendererFactory.h"
#include "CSceneMesh.h"
#include "CTextureResource.h"
#include "IPainter.h"
#include "Math3D.h"
#include "StringCompare.h"

namespace {

constexpr unsigned kWorld = 2;
constexpr unsigned kView = 0;
constexpr unsigned kTriangles = 4;
// A squared distance, because FindNearestLight compares squared lengths and so needs no square
// root.
constexpr float kNearestLightLimit = 1000.0f;
// The shadow fades out over 16 units from the light.
constexpr float kShadowFadePerUnit = 0.0625f;
constexpr unsigned kApplyCombine = 5;
constexpr unsigned kSourceConstant = 2;
constexpr unsigned kDepthLess = 4;
// Nodes with these names cast no shadow; CastsShadow compares them without regard to case.
const char* const kUnshadowedNames[] = {"pPlaneShape2", "pPlaneShape3", "backface"};

void SetWorld(IPainter* renderer, CSceneMesh* node)
{
    // The matrix of a moved node is out of date until UpdateWorld has run, and the mesh would be
    // drawn at its old place.
    if (node->GetDirty())
        node->UpdateWorld();
    renderer->SetMatrix(kWorld, node->GetWorld());
}

// The mesh node the function may draw, with the renderer and the node's world matrix
// set; null (nothing set) when either is missing.
CSceneMesh* BeginMesh(CSceneRenderNode* node, IPainter*& renderer)
{
    renderer = CRendererFactory::GetInstance()->GetRenderer();
    // The type test must come before the cast, since a node of another class can carry these
    // render functions too. Callers need to check only the returned mesh: when it is not null, the
    // renderer is set as well.
    if (renderer == nullptr || node == nullptr || !node->IsType(SCENE_NODE_MESH))
        return nullptr;
    CSceneMesh* mesh = static_cast<CSceneMesh*>(node);
    SetWorld(renderer, mesh);
    return mesh;
}

void DrawSubMesh(IPainter* renderer, const CMesh* mesh, unsigned i)
{
    // The sub-meshes share the mesh's one vertex buffer and differ in their index buffers.
    renderer->DrawIndexedPrimitive(mesh->GetSubMesh(i)->indexBuffer, const_cast<IVertexBuffer*>(mesh->GetVB()),
                                   kTriangles);
}

// A stage for which the appearance has no texture or state is disabled or given defaults, so
// nothing from an earlier draw shows through.
void SetSubMeshStates(IPainter* renderer, const CMeshAppearance::tSubMeshAppearance& sub)
{
    renderer->SetMaterialState(sub.material, false);
    for (unsigned s = 0; s < CMeshAppearance::kNumStages; ++s) {
        const int stage = static_cast<int>(s);
        if (sub.textures[s] != nullptr)
            renderer->SetTexture(stage, const_cast<ITexture*>(sub.textures[s]));
        else
            renderer->DisableTexture(stage);
        renderer->SetTextureState(stage, sub.textureStates[s] ? *sub.textureStates[s] : CTextureState(), false);
        renderer->SetTextureCombineState(stage, sub.combineStates[s] ? *sub.combineStates[s] : CTextureCombineState(),
                                         false);
    }
}

// Goes back to default states, not to those that were set before the sub-mesh.
void ResetSubMeshStates(IPainter* renderer)
{
    renderer->SetMaterialState(CMaterialState(), false);
    for (unsigned s = 0; s < CMeshAppearance::kNumStages; ++s) {
        const int stage = static_cast<int>(s);
        renderer->SetTextureCombineState(stage, CTextureCombineState(), false);
        renderer->SetTextureState(stage, CTextureState(), false);
        renderer->DisableTexture(stage);
    }
}

void MainPass(IPainter* renderer, CSceneMesh* node)
{
    const CMesh* mesh = node->GetMesh();
    if (mesh == nullptr)
        return;
    const CMeshAppearance* appearance = node->GetMeshAppearance();
    for (unsigned i = 0; i < mesh->GetNumSubMeshes(); ++i) {
        // An appearance may have fewer entries than the mesh has sub-meshes. With 3 sub-meshes and
        // 2 entries, the third is drawn with the defaults that the reset after the second left.
        // Without an appearance, the renderer's current states are used and left alone.
        if (appearance != nullptr && i < appearance->GetNumSubMeshes())
            SetSubMeshStates(renderer, appearance->GetSubMeshAppearance(i));
        DrawSubMesh(renderer, mesh, i);
        if (appearance != nullptr)
            ResetSubMeshStates(renderer);
    }
}

bool CastsShadow(const CSceneMesh* node)
{
    const char* name = node->GetName();
    for (const char* unshadowed : kUnshadowedNames) {
        if (name != nullptr && PYX::StrICmp(name, unshadowed) == 0)
            return false;
    }
    // ShadowPass uses the black texture without a test, so this check has to come first.
    return node->GetBlackTexture() != nullptr && CSceneMesh::GetShadows();
}

// The main pass sets stage 0 itself only for sub-meshes its appearance dresses.
bool MainPassSetsStageZero(const CSceneMesh* node)
{
    const CMeshAppearance* appearance = node->GetMeshAppearance();
    return appearance != nullptr && appearance->GetNumSubMeshes() != 0;
}

void ShadowPass(IPainter* renderer, CSceneMesh* node, const CLightState& light)
{
    const tVector3& lightPosition = light.GetPosition();
    tVector4 plane;
    tVector4 source;
    // The plane y = 0.04, just above the ground at y = 0. The light's fourth component of 1 makes
    // it a point, so the shadow spreads away from it.
    Vect4Set(plane, 0, 1, 0, -0.04f);
    Vect4Set(source, lightPosition.x, lightPosition.y, lightPosition.z, 1);
    tMatrix4x4 shadow;
    CSceneRenderNode::CreateShadowMatrix(shadow, source, plane);
    // A copy, because the view slot is overwritten next and must be put back after the shadow is
    // drawn.
    const tMatrix4x4 view = renderer->GetMatrix(kView);
    tMatrix4x4 projected;
    // With row vectors the left matrix acts first: a world position is flattened onto the plane
    // and only then taken into view space.
    renderer->SetMatrix(kView, MatrixMultiply(projected, shadow, view));
    SetWorld(renderer, node);

    tVector3 offset;
    // At distance 4 the fade is 1 - 4 * 0.0625 = 0.75. From 16 units on it would be zero or
    // negative, so it is held at 0.
    float fade = 1.0f - Vect3Length(Vect3Subt(offset, node->GetWorldPosition(), lightPosition)) * kShadowFadePerUnit;
    if (fade < 0.0f)
        fade = 0.0f;

    const CTextureState savedTexture = *renderer->GetTextureState(0);
    const CTextureCombineState savedCombine = *renderer->GetTextureCombineState(0);
    renderer->SetTexture(0, const_cast<ITexture*>(node->GetBlackTexture()->GetTexture()));
    CTextureState texture;
    texture.SetApplyMode(kApplyCombine);
    texture.SetTextureUnit(0);
    renderer->SetTextureState(0, texture, false);
    CTextureCombineState combine;
    // The fade is passed as the alpha of the constant blend colour, which the next line picks as
    // an alpha source.
    combine.SetBlendColor(0, 0, 0, fade);
    combine.SetSrc1Alpha(kSourceConstant);
    combine.SetTextureUnit(0);
    renderer->SetTextureCombineState(0, combine, false);

    const CMesh* mesh = node->GetMesh();
    for (unsigned i = 0; mesh != nullptr && i < mesh->GetNumSubMeshes(); ++i)
        DrawSubMesh(renderer, mesh, i);

    // The plain view has to be back before the main pass, or the mesh itself would be drawn
    // flattened.
    renderer->SetMatrix(kView, view);
    SetWorld(renderer, node);
    // Left in place, the black stage would darken a mesh that the main pass does not dress.
    if (!MainPassSetsStageZero(node)) {
        renderer->SetTextureCombineState(0, savedCombine, false);
        renderer->SetTextureState(0, savedTexture, false);
        renderer->DisableTexture(0);
    }
}

// The main pass without lighting; the lighting state is given back afterwards.
void UnlitMainPass(IPainter* renderer, CSceneMesh* node)
{
    // Saved by value, so the state given back is the one from before the change. MainPass may
    // return early without a mesh, and the restore still runs.
    const CLightingState saved = *renderer->GetLightingState();
    CLightingState unlit;
    unlit.SetEnabled(false);
    unlit.SetAmbient(0.2f, 0.2f, 0.2f, 1.0f);
    renderer->SetLightingState(unlit, false);
    MainPass(renderer, node);
    renderer->SetLightingState(saved, false);
}

}  // namespace

int FindNearestLight(IPainter* renderer, CSceneQuadNode* node)
{
    float best = kNearestLightLimit;
    int nearest = -1;
    for (unsigned i = 0; i < renderer->GetMaxLights(); ++i) {
        const CLightState* light = renderer->GetLightState(static_cast<int>(i));
        if (light == nullptr || !light->GetEnabled())
            continue;
        if (node->GetDirty())
            node->UpdateWorld();
        tVector3 offset;
        // Lights at distances 20 and 30 give 400 and 900, so the first wins; one at distance 40
        // gives 1600 and is out of reach.
        const float distance = Vect3LengthSq(Vect3Subt(offset, node->GetWorldPosition(), light->GetPosition()));
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void RenderMesh(CSceneRenderNode* node)
{
    IPainter* renderer = nullptr;
    CSceneMesh* mesh = BeginMesh(node, renderer);
    if (mesh == nullptr)
        return;
    // A result of -1 means no light in reach, and it must not get to GetLightState. The shadow is
    // drawn before the mesh, as ShadowPass leaves stage 0 for MainPass to set.
    const int light = FindNearestLight(renderer, mesh);
    if (light >= 0 && CastsShadow(mesh))
        ShadowPass(renderer, mesh, *renderer->GetLightState(light));
    MainPass(renderer, mesh);
}

void RenderMeshNoShadow(CSceneRenderNode* node)
{
    IPainter* renderer = nullptr;
    if (CSceneMesh* mesh = BeginMesh(node, renderer))
        MainPass(renderer, mesh);
}

void RenderMeshNoLighting(CSceneRenderNode* node)
{
    IPainter* renderer = nullptr;
    if (CSceneMesh* mesh = BeginMesh(node, renderer))
        UnlitMainPass(renderer, mesh);
}

void RenderMeshNoLightingNoDepthWrite(CSceneRenderNode* node)
{
    IPainter* renderer = nullptr;
    CSceneMesh* mesh = BeginMesh(node, renderer);
    if (mesh == nullptr)
        return;
    const CDepthState saved = *renderer->GetDepthState();
    CDepthState depth;
    depth.SetCompare(kDepthLess);
    depth.SetZWrite(false);
    depth.SetDepthTest(true);
    renderer->SetDepthState(depth, false);
    // UnlitMainPass gives the lighting back itself, so only the depth state is saved here.
    UnlitMainPass(renderer, mesh);
    renderer->SetDepthState(saved, false);
}
