/*
 * Keeps a box or sphere in local space and derives its world centre whenever a test or a drawing
 * asks for it. A setup call fixes the shape, its extents and its debug model; reorienting repeats
 * the extents for boxes. The collision tests refresh the world data first, then choose between
 * sphere and box arithmetic. The drawing function reads the same extents and centre, so what it
 * shows follows the tested volume.
 */
#include "CSceneSpatial.h"

#include "CFillState.h"
#include "CLightingState.h"
#include "CMesh.h"
#include "CModelResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "IModel.h"
#include "IPainter.h"
#include "PainterTypes.h"

#include <cmath>

bool CSceneSpatial::m_bDraw = false;

CSceneSpatial::CSceneSpatial()
    : m_vDrawScale{1.0f, 1.0f, 1.0f}, m_fRadius(0.0f), m_bAABBOnly(false), m_bDynamic(false), m_bCollidable(true),
      m_nPriority(kDefaultPriority), m_nTempPriority(kDefaultPriority), m_pDebugModel(nullptr), m_pDebugMesh(nullptr)
{
    // The type mark is what lets RenderSpatial and the spatial queries cast a plain node to this
    // class.
    AddType(SCENE_NODE_SPATIAL);
    SetRenderFunc(&RenderSpatial);
}

CSceneSpatial::~CSceneSpatial()
{
    ReleaseDebugModel();
}

void CSceneSpatial::ReleaseDebugModel()
{
    // The mesh was obtained from the model, so its pointer is dropped before the model is
    // released. The const_cast is needed because Release changes the resource.
    m_pDebugMesh = nullptr;
    if (m_pDebugModel == nullptr)
        return;
    IResource* held = const_cast<CModelResource*>(m_pDebugModel);
    m_pDebugModel = nullptr;
    held->Release();
}

void CSceneSpatial::LoadDebugModel(const char* file)
{
    // The former model is released first, so a volume set up twice holds one model. If the file
    // has no mesh named "volume", the mesh stays null and nothing is drawn.
    ReleaseDebugModel();
    m_pDebugModel = static_cast<CModelResource*>(CResourceManager::GetInstance()->LoadResource(file, RESOURCE_MODEL));
    if (m_pDebugModel != nullptr && m_pDebugModel->GetModel() != nullptr)
        m_pDebugMesh = m_pDebugModel->GetModel()->GetMesh("volume");
}

// Corners (-1, 0, -2) and (3, 2, 2) give half sizes (2, 1, 2) and centre (1, 1, 0). The radius is
// the x half size alone, here 2. The absolute values keep the drawing scale positive if the
// corners are swapped.
void CSceneSpatial::ComputeExtents(const tVector3& min, const tVector3& max)
{
    tVector3 half;
    Vect3Scale(half, Vect3Subt(half, max, min), 0.5f);
    m_fRadius = std::fabs(half.x);
    m_vDrawScale = tVector3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    Vect3Add(m_vLocalCenter, min, half);
}

void CSceneSpatial::SetupAABB(const tVector3& min, const tVector3& max)
{
    m_bAABBOnly = true;
    CSceneQuadNode::SetupAABB(min, max);
    ComputeExtents(min, max);
    LoadDebugModel("AABB.mdl.bin");
}

// Centre (0, 1, 0) with radius 2 gives the oriented box (-2, -1, -2) to (2, 3, 2).
void CSceneSpatial::SetupSphere(const tVector3& centre, float radius)
{
    m_bAABBOnly = false;
    m_vLocalCenter = centre;
    m_fRadius = radius;
    m_vDrawScale = tVector3{radius, radius, radius};
    m_vOrientedMin = tVector3{centre.x - radius, centre.y - radius, centre.z - radius};
    m_vOrientedMax = tVector3{centre.x + radius, centre.y + radius, centre.z + radius};
    LoadDebugModel("Sphere.mdl.bin");
}

void CSceneSpatial::UpdateWorld()
{
    // The base update comes first because the translation is read from m_World. A local centre (0,
    // 1, 0) under translation (5, 0, 3) becomes (5, 1, 3).
    CSceneQuadNode::UpdateWorld();
    m_vWorldCenter = tVector3{m_vLocalCenter.x + m_World[12], m_vLocalCenter.y + m_World[13],
                              m_vLocalCenter.z + m_World[14]};
}

void CSceneSpatial::ReorientAABB()
{
    // Turning a sphere does not change its size, so its data stays untouched.
    if (!m_bAABBOnly)
        return;
    CSceneQuadNode::ReorientAABB();
    ComputeExtents(m_vOrientedMin, m_vOrientedMax);
    SetDirty(true);
}

bool CSceneSpatial::CollideSceneNode(CSceneSpatial* other, tVector3* push)
{
    if (!m_bCollidable || other == nullptr)
        return false;
    // Both sides are refreshed, since either may have moved after its last update. A volume is not
    // kept from being tested against itself; the caller has to exclude that.
    UpdateWorld();
    other->UpdateWorld();
    if (!m_bAABBOnly && !other->m_bAABBOnly)
        return SphereToSphere(m_vWorldCenter, m_fRadius, other->m_vWorldCenter, other->m_fRadius, push);
    return AABBToAABB(m_vWorldMin, m_vWorldMax, other->m_vWorldMin, other->m_vWorldMax, push);
}

// A sphere is tested by its box here, so a box near one of the corners can count as a hit without
// reaching the round surface.
bool CSceneSpatial::CollideAABB(const tVector3& min, const tVector3& max, tVector3* push)
{
    if (!m_bCollidable)
        return false;
    UpdateWorld();
    return AABBToAABB(m_vWorldMin, m_vWorldMax, min, max, push);
}

bool CSceneSpatial::CollideLine(const tVector3& start, const tVector3& end)
{
    if (!m_bCollidable)
        return false;
    UpdateWorld();
    return LineToAABB(start, end, m_vWorldMin, m_vWorldMax);
}

// For a box the radius is its x half size, not a sphere that encloses it.
void CSceneSpatial::GetWorldSphere(tVector3& centre, float& radius)
{
    UpdateWorld();
    centre = m_vWorldCenter;
    radius = m_fRadius;
}

// The reference is to a member that later updates overwrite; copy it to keep a value.
const tVector3& CSceneSpatial::GetWorldCenter()
{
    UpdateWorld();
    return m_vWorldCenter;
}

void RenderSpatial(CSceneRenderNode* node)
{
    IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer();
    if (!CSceneSpatial::GetDraw() || renderer == nullptr || node == nullptr || !node->IsType(SCENE_NODE_SPATIAL))
        return;
    CSceneSpatial* volume = static_cast<CSceneSpatial*>(node);
    const CMesh* mesh = volume->GetMesh();
    if (mesh == nullptr)
        return;
    // Copied by value, because the renderer's own state is replaced below and must be put back at
    // the end.
    const CLightingState savedLighting =
        renderer->GetLightingState() != nullptr ? *renderer->GetLightingState() : CLightingState();
    CFillState wire;
    wire.SetMode(1);
    renderer->SetFillState(wire, false);
    renderer->SetLightingState(CLightingState(), false);
    tMatrix4x4 world;
    MatrixIdentity(world);
    // The scale holds half sizes, which fits a mesh reaching 1 from its origin. No rotation is
    // set, matching the unrotated world centre.
    const tVector3& scale = volume->GetDrawScale();
    const tVector3& centre = volume->GetWorldCenter();
    world[0] = scale.x;
    world[5] = scale.y;
    world[10] = scale.z;
    world[12] = centre.x;
    world[13] = centre.y;
    world[14] = centre.z;
    renderer->SetMatrix(MATRIX_WORLD, world);
    for (unsigned i = 0; i < mesh->GetNumSubMeshes(); ++i)
        renderer->DrawIndexedPrimitive(mesh->GetSubMesh(i)->indexBuffer, const_cast<IVertexBuffer*>(mesh->GetVB()),
                                       PRIMITIVE_TRIANGLES);
    // Fill mode 0 is set outright instead of restoring a saved one, so a different mode set by the
    // caller is lost.
    CFillState solid;
    solid.SetMode(0);
    renderer->SetFillState(solid, false);
    renderer->SetLightingState(savedLighting, false);
}
