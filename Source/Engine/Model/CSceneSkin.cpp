/*
 * Draws a mesh bent by the joints of a model instance, either with two shader programs or by
 * moving the vertices on the processor. Create chooses the way and installs the matching render
 * function; the mesh must be set before it, as its bone count and vertex buffer are used there.
 * Both ways call ComputeJointMatrices on each draw, which yields world-space results, and so clear
 * the renderer's world matrix. Joint matrices are kept by joint ID, while vertices name bones by
 * their position in the mesh, and GetSkinJoint translates between the two.
 */
#include "CSceneSkin.h"

#include "CMesh.h"
#include "CMeshAppearance.h"
#include "CModelInstance.h"
#include "CRendererFactory.h"
#include "CResourceException.h"
#include "CResourceManager.h"
#include "CSceneFrame.h"
#include "CShaderResource.h"
#include "IBaseShader.h"
#include "IModel.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "MeshRenderFunctions.h"
#include "PainterTypes.h"
#include "core/MemManager.h"

const char* const CSceneSkin::kSkinShader = "skin4m.cg";
const char* const CSceneSkin::kShadowShader = "skin_shadow4m.cg";

namespace {

// The names Create announces to a program with AddParameter. A parameter set by one of the helpers
// below needs its name in this list.
const char* const kParameters[] = {"light.position",    "light.diffuse",     "light.specular",    "light.ambient",
                                   "light.attenuation", "material.diffuse",  "material.specular", "material.ambient",
                                   "material.emissive", "material.shininess", "boneMatrix",       "modelViewProj",
                                   "modelViewInv"};

// The state-matrix codes of the shader layer: the model-view-projection matrix as it
// is, and the model-view matrix inverted.
constexpr unsigned kModelViewProjection = 7;
constexpr unsigned kModelView = 4;
constexpr unsigned kIdentity = 0;
constexpr unsigned kInverse = 2;

// The caller's pointer is cleared before the release, so it never points at a resource that has
// been given up.
void ReleaseShader(CShaderResource*& shader)
{
    if (shader == nullptr)
        return;
    CShaderResource* held = shader;
    shader = nullptr;
    held->Release();
}

// Depends on the renderer's matrices at the time of the call: the shadow program gets its pair
// while the view matrix is temporarily replaced.
void SetStateMatrices(IBaseShader* shader)
{
    shader->SetStateMatrixParameter("modelViewProj", kModelViewProjection, kIdentity);
    shader->SetStateMatrixParameter("modelViewInv", kModelView, kInverse);
}

void SetLight(IBaseShader* shader, const CLightState* light)
{
    // Without a light the colours are written as zero instead of being left alone, because the
    // program is shared and could still hold the light of an earlier skin.
    if (light == nullptr) {
        shader->SetParameter4f("light.position", 0, 0, 0, 1);
        shader->SetParameter4f("light.diffuse", 0, 0, 0, 0);
        shader->SetParameter4f("light.specular", 0, 0, 0, 0);
        shader->SetParameter4f("light.ambient", 0, 0, 0, 0);
        shader->SetParameter3f("light.attenuation", 0, 0, 0);
        return;
    }
    const tVector3& p = light->GetPosition();
    shader->SetParameter4f("light.position", p.x, p.y, p.z, 1);
    // The address of r is passed as an array of four floats, so the colour's components must lie
    // next to each other with r first.
    shader->SetParameter4fv("light.diffuse", &light->GetDiffuse().r);
    shader->SetParameter4fv("light.specular", &light->GetSpecular().r);
    shader->SetParameter4fv("light.ambient", &light->GetAmbient().r);
    shader->SetParameter3f("light.attenuation", light->GetConstantAttenuation(), light->GetLinearAttenuation(),
                           light->GetQuadraticAttenuation());
}

void SetMaterial(IBaseShader* shader, const CMaterialState& material)
{
    shader->SetParameter4fv("material.diffuse", &material.GetDiffuse().r);
    shader->SetParameter4fv("material.specular", &material.GetSpecular().r);
    shader->SetParameter4fv("material.ambient", &material.GetAmbient().r);
    shader->SetParameter4fv("material.emissive", &material.GetEmissive().r);
    shader->SetParameter4f("material.shininess", static_cast<float>(material.GetShininess()), 0, 0, 0);
}

// Goes through every stage, used or not, so nothing from an earlier draw stays on. A null sub
// turns all textures off and puts default states everywhere, which is how the render functions
// clean up.
void SetStages(IPainter* renderer, const CMeshAppearance::tSubMeshAppearance* sub)
{
    for (unsigned s = 0; s < CMeshAppearance::kNumStages; ++s) {
        const int stage = static_cast<int>(s);
        if (sub != nullptr && sub->textures[s] != nullptr)
            renderer->SetTexture(stage, const_cast<ITexture*>(sub->textures[s]));
        else
            renderer->DisableTexture(stage);
        renderer->SetTextureState(stage, sub && sub->textureStates[s] ? *sub->textureStates[s] : CTextureState(),
                                  false);
        renderer->SetTextureCombineState(
            stage, sub && sub->combineStates[s] ? *sub->combineStates[s] : CTextureCombineState(), false);
    }
}

// An appearance may have fewer sub-meshes than the mesh. With 2 in the appearance and 3 in the
// mesh, index 2 gives null and is drawn without dressing.
const CMeshAppearance::tSubMeshAppearance* SubMeshAppearance(const CMeshAppearance* appearance, unsigned i)
{
    return appearance != nullptr && i < appearance->GetNumSubMeshes() ? &appearance->GetSubMeshAppearance(i)
                                                                      : nullptr;
}

void Draw(IPainter* renderer, const CMesh* mesh, unsigned i, IVertexBuffer* vertices)
{
    renderer->DrawIndexedPrimitive(mesh->GetSubMesh(i)->indexBuffer, vertices, PRIMITIVE_TRIANGLES);
}

// Sets renderer even when it returns null. The type test comes before the cast because a render
// function receives a plain render node, which need not be a skin.
CSceneSkin* DrawableSkin(CSceneRenderNode* node, IPainter*& renderer)
{
    renderer = CRendererFactory::GetInstance()->GetRenderer();
    if (renderer == nullptr || node == nullptr || !node->IsType(SCENE_NODE_SKIN))
        return nullptr;
    CSceneSkin* skin = static_cast<CSceneSkin*>(node);
    return skin->GetMesh() != nullptr && skin->GetModelInstance() != nullptr ? skin : nullptr;
}

}  // namespace

CSceneSkin::CSceneSkin()
    : m_pSkinVertexBuffer(nullptr), m_pInstance(nullptr), m_pJointMatrices(nullptr), m_nNumJointMatrices(0),
      m_bUpdateSkin(false), m_pSkinShader(nullptr), m_pShadowShader(nullptr)
{
    AddType(SCENE_NODE_SKIN);
    // Until Create has loaded the programs this function finds no shaders and returns without
    // drawing.
    SetRenderFunc(&RenderSkinHardware);
}

CSceneSkin::~CSceneSkin()
{
    FreeSkin();
    ReleaseShader(m_pSkinShader);
    ReleaseShader(m_pShadowShader);
}

// Leaves the shader references alone: Create calls this first and can then keep using programs it
// already holds. The vertex buffer is this skin's own clone, so the mesh's buffer is not touched.
void CSceneSkin::FreeSkin()
{
    CMemManager::GetInstance()->DeleteObject(m_pJointMatrices);
    m_nNumJointMatrices = 0;
    if (m_pSkinVertexBuffer != nullptr) {
        m_pSkinVertexBuffer->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pSkinVertexBuffer);
    }
}

IBaseShader* CSceneSkin::GetSkinShader() const
{
    return m_pSkinShader != nullptr ? m_pSkinShader->GetShader() : nullptr;
}

IBaseShader* CSceneSkin::GetShadowShader() const
{
    return m_pShadowShader != nullptr ? m_pShadowShader->GetShader() : nullptr;
}

// Loads just what is missing, so it can be called again. If the second load throws, the first
// shader stays held until the destructor releases it, and the false result sends Create to the
// software way.
bool CSceneSkin::LoadShaders()
{
    CResourceManager* manager = CResourceManager::GetInstance();
    try {
        if (m_pSkinShader == nullptr)
            m_pSkinShader = static_cast<CShaderResource*>(manager->LoadResource(kSkinShader, RESOURCE_SHADER));
        if (m_pShadowShader == nullptr)
            m_pShadowShader = static_cast<CShaderResource*>(manager->LoadResource(kShadowShader, RESOURCE_SHADER));
    } catch (PYX::CResourceException& error) {
        error.Process();
        return false;
    }
    // Without a renderer a shader resource holds no program.
    return GetSkinShader() != nullptr && GetShadowShader() != nullptr;
}

void CSceneSkin::Create(const CModelInstance* instance, bool software)
{
    FreeSkin();
    m_pInstance = instance;
    const IModel* model = instance != nullptr ? instance->GetModel() : nullptr;
    m_nNumJointMatrices = model != nullptr ? model->GetNumFrames() : 0;
    if (m_nNumJointMatrices > 0) {
        CMemManager::GetInstance()->AllocateObjectDirect(m_pJointMatrices, static_cast<int>(m_nNumJointMatrices));
        // Joints without a frame are skipped by ComputeJointMatrices, so they keep this identity
        // and leave their vertices where the mesh has them.
        for (uint32_t j = 0; j < m_nNumJointMatrices; ++j)
            MatrixIdentity(m_pJointMatrices[j]);
    }
    // The programs hold kMaxShaderBones bone matrices; a vertex naming a bone past
    // them would read outside the array on the graphics card.
    if (m_pMesh != nullptr && m_pMesh->GetNumSkinJoints() > kMaxShaderBones)
        software = true;
    // The shaders are not loaded when software skinning is already decided.
    if (!software && !LoadShaders())
        software = true;
    if (software) {
        // The clone receives the moved vertices while the mesh's buffer keeps the original pose.
        // Writing into the shared buffer would bend an already bent mesh on the next draw and
        // affect other users of the mesh. Without a source buffer there is no clone, and
        // RenderSkinSoftware draws nothing.
        if (m_pMesh != nullptr && m_pMesh->GetVB() != nullptr)
            m_pSkinVertexBuffer = const_cast<IVertexBuffer*>(m_pMesh->GetVB())->Clone();
        SetRenderFunc(&RenderSkinSoftware);
        return;
    }
    // A program shared with earlier skins already knows its parameters.
    for (CShaderResource* shader : {m_pSkinShader, m_pShadowShader})
        if (shader->GetReferences() == 1)
            for (const char* name : kParameters)
                shader->GetShader()->AddParameter(name);
    SetRenderFunc(&RenderSkinHardware);
}

void CSceneSkin::UpdateWorld()
{
    CSceneFrame::UpdateWorld();
    m_bUpdateSkin = true;
}

// Refreshes the matrices of the joints this mesh uses; other entries stay as they were. It reads
// the frames' world matrices, so those must be up to date before the draw.
void CSceneSkin::ComputeJointMatrices()
{
    if (m_pMesh == nullptr || m_pInstance == nullptr || m_pInstance->GetJoints() == nullptr)
        return;
    ISceneNode** frames = m_pInstance->GetJoints();
    for (unsigned k = 0; k < m_pMesh->GetNumSkinJoints(); ++k) {
        const CMesh::tSkinJoint* bone = m_pMesh->GetSkinJoint(k);
        // The ID is tested against the table size before it indexes frames; a null frame belongs
        // to a joint outside the node tree.
        if (bone->jointID >= m_nNumJointMatrices || frames[bone->jointID] == nullptr)
            continue;
        CSceneFrame* frame = static_cast<CSceneFrame*>(frames[bone->jointID]);
        // The inverse bind matrix goes first, taking a vertex into the joint's space, and the
        // frame then carries it into the world. With a joint bound at x = 2 and now at x = 10, a
        // vertex at x = 5 becomes 3 and then 13, leaving rotation aside.
        MatrixMultiply(m_pJointMatrices[bone->jointID], bone->inverseBind, frame->GetWorld());
    }
}

// Needs both programs, even when no shadow will be drawn. Bones, matrices and light are set once
// for the mesh; material and textures change per sub-mesh.
void RenderSkinHardware(CSceneRenderNode* node)
{
    IPainter* renderer = nullptr;
    CSceneSkin* skin = DrawableSkin(node, renderer);
    IBaseShader* skinShader = skin != nullptr ? skin->GetSkinShader() : nullptr;
    IBaseShader* shadowShader = skin != nullptr ? skin->GetShadowShader() : nullptr;
    if (skinShader == nullptr || shadowShader == nullptr)
        return;
    const CMesh* mesh = skin->GetMesh();
    // The bone matrices already lead to world space, so a world matrix left on the renderer would
    // move the skin twice.
    renderer->ClearMatrix(MATRIX_WORLD);
    skin->ComputeJointMatrices();
    // The programs' bone matrices are indexed like the vertices' bone indices: by the
    // bone's position in this mesh.
    for (unsigned k = 0; k < mesh->GetNumSkinJoints() && k < CSceneSkin::kMaxShaderBones; ++k) {
        // Slot k of the program gets the matrix of the bone's joint: if bone 0 belongs to joint 7,
        // slot 0 receives matrix 7, transposed.
        const uint32_t joint = mesh->GetSkinJoint(k)->jointID;
        if (joint >= skin->GetNumJointMatrices())
            continue;
        tMatrix4x4 transposed;
        MatrixTranspose(transposed, skin->GetJointMatrices()[joint]);
        skinShader->SetMatrixParameterfr("boneMatrix", transposed.m, static_cast<int>(k));
        shadowShader->SetMatrixParameterfr("boneMatrix", transposed.m, static_cast<int>(k));
    }
    // Done while the normal view is still set; the shadow branch below replaces it for a moment.
    SetStateMatrices(skinShader);
    const int lightIndex = FindNearestLight(renderer, skin);
    // A negative index means no light was found. The null pointer then switches the shadow off and
    // makes SetLight write zeros.
    const CLightState* light = lightIndex >= 0 ? renderer->GetLightState(lightIndex) : nullptr;
    const bool shadow = light != nullptr && CSceneMesh::GetShadows();
    if (shadow) {
        // A copy, not a reference, since the renderer's view matrix is overwritten below and has
        // to be restored from it.
        const tMatrix4x4 view = renderer->GetMatrix(MATRIX_VIEW);
        const tVector3& p = light->GetPosition();
        tVector4 lightPosition, plane;
        Vect4Set(lightPosition, p.x, p.y, p.z, 1.0f);
        Vect4Set(plane, 0.0f, 1.0f, 0.0f, -0.04f);
        tMatrix4x4 projection, shadowView;
        CSceneRenderNode::CreateShadowMatrix(projection, lightPosition, plane);
        // The projection stands before the view because the skinned vertices are in world space:
        // they are first flattened onto the plane and then seen through the camera.
        renderer->SetMatrix(MATRIX_VIEW, MatrixMultiply(shadowView, projection, view));
        SetStateMatrices(shadowShader);
        // Put back before anything is drawn; the shadow program has already been given its
        // matrices.
        renderer->SetMatrix(MATRIX_VIEW, view);
    }
    SetLight(skinShader, light);
    SetLight(shadowShader, light);
    const CMeshAppearance* appearance = skin->GetMeshAppearance();
    // The mesh's own buffer is drawn unchanged, since the programs do the bending. The cast is
    // needed because the draw call takes a non-const buffer.
    IVertexBuffer* vertices = const_cast<IVertexBuffer*>(mesh->GetVB());
    for (unsigned i = 0; i < mesh->GetNumSubMeshes(); ++i) {
        const CMeshAppearance::tSubMeshAppearance* sub = SubMeshAppearance(appearance, i);
        if (sub != nullptr) {
            renderer->SetMaterialState(sub->material, false);
            SetMaterial(skinShader, sub->material);
            SetMaterial(shadowShader, sub->material);
        } else {
            renderer->SetMaterialState(CMaterialState(), false);
        }
        SetStages(renderer, sub);
        // The shadow of a sub-mesh is drawn before the sub-mesh itself, with the same material and
        // textures. Each program is unbound before the next is bound.
        if (shadow) {
            shadowShader->Bind();
            Draw(renderer, mesh, i, vertices);
            shadowShader->Unbind();
        }
        skinShader->Bind();
        Draw(renderer, mesh, i, vertices);
        skinShader->Unbind();
        // Returns material and stages to defaults so the dressing does not leak into later draws.
        // An undressed sub-mesh has already been drawn with defaults and needs no reset.
        if (sub != nullptr) {
            renderer->SetMaterialState(CMaterialState(), false);
            SetStages(renderer, nullptr);
        }
    }
}

// Blends each vertex from up to four bones, reading the mesh's buffer and writing the clone. If
// two bones move a vertex to x = 4 and x = 8 with weights 0.75 and 0.25, the result is 3 + 2 = 5.
void CSceneSkin::SkinVertices()
{
    if (m_pSkinVertexBuffer == nullptr || m_pMesh == nullptr || m_pMesh->GetVB() == nullptr)
        return;
    IVertexBuffer* source = const_cast<IVertexBuffer*>(m_pMesh->GetVB());
    // Must precede the loop, which takes the joint matrices as they are.
    ComputeJointMatrices();
    const unsigned numBones = m_pMesh->GetNumSkinJoints();
    for (unsigned v = 0; v < m_pSkinVertexBuffer->GetNumVertices(); ++v) {
        tVector3 p, n;
        tVector4 w, b;
        source->GetPosition(p, v);
        source->GetNormal(n, v);
        source->GetWeights(w, v);
        source->GetBoneIndices(b, v);
        const float weights[4] = {w.x, w.y, w.z, w.w};
        const float bones[4] = {b.x, b.y, b.z, b.w};
        tVector3 position, normal;
        for (int k = 0; k < 4; ++k) {
            // A vertex names its bones by position in this mesh; the joint matrices
            // are kept by joint ID.
            if (!(bones[k] >= 0.0f) || bones[k] >= static_cast<float>(numBones))
                continue;
            // The index is stored as a float. The negated comparison above also skips NaN, so the
            // conversion to unsigned sees just values from 0 up to the bone count.
            const uint32_t joint = m_pMesh->GetSkinJoint(static_cast<unsigned>(bones[k]))->jointID;
            // A skipped bone's weight is not shared out among the others, so it is simply missing
            // from the sums.
            if (joint >= m_nNumJointMatrices)
                continue;
            tVector3 moved, turned;
            MatrixVectorTransform(moved, p, m_pJointMatrices[joint]);
            // Normals are directions and are only rotated; the joint's translation would tilt
            // them.
            MatrixVectorRotate(turned, n, m_pJointMatrices[joint]);
            Vect3Add(position, position, Vect3Scale(moved, moved, weights[k]));
            Vect3Add(normal, normal, Vect3Scale(turned, turned, weights[k]));
        }
        m_pSkinVertexBuffer->SetPosition(v, position);
        // A blend of unit normals is usually shorter than 1: two at right angles with weights of
        // 0.5 give about 0.71, so the length is restored here.
        m_pSkinVertexBuffer->SetNormal(v, Vect3Normalize(normal, normal));
    }
    // Called once after the last vertex, so the buffer is updated as a whole and before it is
    // drawn.
    m_pSkinVertexBuffer->Update();
}

void RenderSkinSoftware(CSceneRenderNode* node)
{
    IPainter* renderer = nullptr;
    CSceneSkin* skin = DrawableSkin(node, renderer);
    // Null unless Create took the software way and found a vertex buffer to clone.
    IVertexBuffer* target = skin != nullptr ? skin->GetSkinVertexBuffer() : nullptr;
    if (target == nullptr)
        return;
    const CMesh* mesh = skin->GetMesh();
    renderer->ClearMatrix(MATRIX_WORLD);
    // The vertices are recomputed on each draw, before the first sub-mesh, because all sub-meshes
    // index the same buffer.
    skin->SkinVertices();
    const CMeshAppearance* appearance = skin->GetMeshAppearance();
    for (unsigned i = 0; i < mesh->GetNumSubMeshes(); ++i) {
        const CMeshAppearance::tSubMeshAppearance* sub = SubMeshAppearance(appearance, i);
        // An undressed sub-mesh sets nothing itself and is drawn with the state already on the
        // renderer.
        if (sub != nullptr) {
            renderer->SetMaterialState(sub->material, false);
            SetStages(renderer, sub);
        }
        Draw(renderer, mesh, i, target);
        // Tests the appearance, not sub, so with an appearance the state is back to defaults after
        // each sub-mesh. One beyond the appearance's count therefore does not inherit its
        // predecessor's textures.
        if (appearance != nullptr) {
            renderer->SetMaterialState(CMaterialState(), false);
            SetStages(renderer, nullptr);
        }
    }
}
