/*
 * Computes small light maps on the CPU and hands them to the renderer as textures.
 * GenerateLightmap drives one bake: it describes the surface through MeshSurface or RailSurface,
 * collects nearby lights, runs AddLight once per light on a zeroed buffer, then Blur and
 * AddAmbient, and uploads the result. Inside AddLight, tTexelMap turns a texel into in-plane
 * coordinates and tProjection turns those into a world point, which is tested against the boxes
 * from ShadowCasters. Buffers and textures come from different calls but are recorded in two
 * parallel vectors, which DeleteLightmaps empties.
 */
#include "CLightmapBaker.h"

#include "CMesh.h"
#include "CMeshAppearance.h"
#include "CSceneLight.h"
#include "CSceneManager.h"
#include "CSceneMesh.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

enum tAxis { AXIS_X, AXIS_Y, AXIS_Z };

// The in-plane coordinates of a point and the plane's way back to 3D, by the
// dominant axis of the normal.
struct tProjection {
    tAxis axis = AXIS_X;
    tVector3 n;
    float d = 0.0f;

    explicit tProjection(const CLightmapBaker::tSurface& s) : n(s.normal)
    {
        const float x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
        // Both tests are strict, so a tie for the largest component selects X.
        if (y > x && y > z)
            axis = AXIS_Y;
        else if (z > x && z > y)
            axis = AXIS_Z;
        // The plane is n . p + d = 0. For a floor with n = (0, 1, 0) through y = 3, d is -3 and
        // Solve returns y = -(-3) / 1 = 3 for any a and b.
        d = -Vect3Dot(n, s.points[0]);
    }
    // The order of a and b per axis must match Solve, which puts them back: on the X axis a is z
    // and b is y in both.
    void InPlane(const tVector3& p, float& a, float& b) const
    {
        switch (axis) {
        case AXIS_Y: a = p.x; b = p.z; break;
        case AXIS_Z: a = p.x; b = p.y; break;
        default: a = p.z; b = p.y; break;
        }
    }
    // False when the normal has no share on the axis: the plane cannot be solved there.
    bool Solve(float a, float b, tVector3& out) const
    {
        switch (axis) {
        case AXIS_Y:
            if (n.y == 0.0f)
                return false;
            out = tVector3{a, -(n.x * a + n.z * b + d) / n.y, b};
            return true;
        case AXIS_Z:
            if (n.z == 0.0f)
                return false;
            out = tVector3{a, b, -(n.x * a + n.y * b + d) / n.z};
            return true;
        default:
            if (n.x == 0.0f)
                return false;
            out = tVector3{-(n.y * b + n.z * a + d) / n.x, b, a};
            return true;
        }
    }
};

// The affine map from texture coordinates to in-plane coordinates.
struct tTexelMap {
    // The first vertex is the anchor; pa and pb are the change of a and b per unit of u, qa and qb
    // the change per unit of v.
    float a0 = 0.0f, b0 = 0.0f, u0 = 0.0f, v0 = 0.0f;
    float pa = 0.0f, qa = 0.0f, pb = 0.0f, qb = 0.0f;

    // False for a triangle whose texture coordinates span no area.
    bool Create(const CLightmapBaker::tSurface& s, const tProjection& projection)
    {
        float a[3], b[3];
        for (int i = 0; i < 3; ++i)
            projection.InPlane(s.points[i], a[i], b[i]);
        const float du0 = s.u[0] - s.u[2], du1 = s.u[1] - s.u[2];
        const float dv0 = s.v[0] - s.v[2], dv1 = s.v[1] - s.v[2];
        const float da0 = a[0] - a[2], da1 = a[1] - a[2];
        const float db0 = b[0] - b[2], db1 = b[1] - b[2];
        // Cramer's rule on the two edges that meet in the third vertex. For an unrotated rail at
        // the origin, with a = x and b = z, det is 1, pa is 3, qb is -3 and the other two are 0,
        // so u runs 3 units along x and v runs 3 units along negative z.
        const float det = du0 * dv1 - du1 * dv0;
        if (det == 0.0f)
            return false;
        pa = (da0 * dv1 - da1 * dv0) / det;
        qa = (du0 * da1 - du1 * da0) / det;
        pb = (db0 * dv1 - db1 * dv0) / det;
        qb = (du0 * db1 - du1 * db0) / det;
        a0 = a[0];
        b0 = b[0];
        u0 = s.u[0];
        v0 = s.v[0];
        return true;
    }
    void At(float u, float v, float& a, float& b) const
    {
        a = a0 + pa * (u - u0) + qa * (v - v0);
        b = b0 + pb * (u - u0) + qb * (v - v0);
    }
};

unsigned char AddSaturated(unsigned char texel, int value)
{
    // The sum is formed as int and capped before the cast, so 250 + 20 becomes 255 instead of
    // wrapping round to 14.
    return static_cast<unsigned char>(std::min(255, texel + std::clamp(value, 0, 255)));
}

// The own block and the volumes of the models hung on it (a wall's own volume holds
// the wall's face) never shadow the surface.
bool IsOwn(const ISceneNode* hit, const ISceneNode* own)
{
    // Climbs from the hit node to the root of its tree. With a null own the loop ends at once and
    // nothing is exempt.
    for (const ISceneNode* node = hit; node != nullptr && own != nullptr; node = node->GetParent()) {
        if (node == own)
            return true;
    }
    return false;
}

// The world boxes of the collision volumes (but the own ones) that a ray from the light
// to any point of the map's area can meet: one query per light and surface instead of
// one per texel. Each ray lies inside the box of the light and the area's corners.
std::vector<std::pair<tVector3, tVector3>> ShadowCasters(const CSceneManager& scene, const tVector3& light,
                                                          const tVector3* corners, const ISceneNode* own)
{
    const float grow = 0.01f;
    tVector3 min = light, max = light;
    for (int i = 0; i < 4; ++i) {
        min = tVector3{std::min(min.x, corners[i].x), std::min(min.y, corners[i].y), std::min(min.z, corners[i].z)};
        max = tVector3{std::max(max.x, corners[i].x), std::max(max.y, corners[i].y), std::max(max.z, corners[i].z)};
    }
    // The small margin keeps rounding from losing a volume that just touches the box, and gives
    // thickness to a box that would otherwise be flat.
    min = tVector3{min.x - grow, min.y - grow, min.z - grow};
    max = tVector3{max.x + grow, max.y + grow, max.z + grow};
    std::vector<CSceneQuadNode*> found;
    scene.AABBTest(min, max, found, CLightmapBaker::kShadowMask);
    std::vector<std::pair<tVector3, tVector3>> boxes;
    for (CSceneQuadNode* node : found) {
        if (!IsOwn(node, own))
            boxes.emplace_back(node->GetWorldMin(), node->GetWorldMax());
    }
    return boxes;
}

bool Shadowed(const std::vector<std::pair<tVector3, tVector3>>& casters, const tVector3& light, const tVector3& point)
{
    // Volumes count as their axis-aligned world boxes, so a rotated one shadows with its whole
    // box. An empty list means the point is lit.
    return std::any_of(casters.begin(), casters.end(), [&](const std::pair<tVector3, tVector3>& box) {
        return LineToAABB(light, point, box.first, box.second);
    });
}

}  // namespace

CLightmapBaker::~CLightmapBaker()
{
    // After an explicit DeleteLightmaps both vectors are empty and this frees nothing more.
    DeleteLightmaps();
}

bool CLightmapBaker::MeshSurface(CSceneMesh* mesh, tSurface& out)
{
    const CMesh* data = mesh->GetMesh();
    IVertexBuffer* vertices = data ? const_cast<IVertexBuffer*>(data->GetVB()) : nullptr;
    if (vertices == nullptr || vertices->GetNumVertices() < 3 ||
        !vertices->HasField(VERTEX_POSITION | VERTEX_NORMAL | VertexTexCoordField(0)))
        return false;
    const tMatrix4x4& world = mesh->GetWorld();
    tVector3 normal;
    // The normal of vertex 0 stands for the whole surface. It is only rotated, since a direction
    // must not pick up the world translation.
    MatrixVectorRotate(out.normal, vertices->GetNormal(normal, 0), world);
    for (unsigned i = 0; i < 3; ++i) {
        tVector3 position;
        // Vertices 0 to 2 are read straight from the vertex buffer, without an index list, so the
        // first triangle must be stored in that order.
        MatrixVectorTransform(out.points[i], vertices->GetPosition(position, i), world);
        float uv[2];
        vertices->GetTexCoord(uv, 0, i);
        out.u[i] = uv[0];
        out.v[i] = uv[1];
    }
    out.searchMin = mesh->GetWorldMin();
    out.searchMax = mesh->GetWorldMax();
    out.ambient = kMeshAmbient;
    return true;
}

void CLightmapBaker::RailSurface(CSceneFrame* frame, tSurface& out)
{
    // The right-angled half of a 3 x 3 square at height 3 in the frame's space. Its texture
    // coordinates reach from 0 to 1 on both sides, so the map covers the full square and not just
    // the triangle.
    static const tVector3 corners[3] = {{0.0f, 3.0f, 0.0f}, {3.0f, 3.0f, 0.0f}, {0.0f, 3.0f, -3.0f}};
    static const float u[3] = {0.0f, 1.0f, 0.0f};
    static const float v[3] = {0.0f, 0.0f, 1.0f};
    const tMatrix4x4& world = frame->GetWorld();
    tVector3 sum{0.0f, 0.0f, 0.0f};
    for (unsigned i = 0; i < 3; ++i) {
        MatrixVectorTransform(out.points[i], corners[i], world);
        Vect3Add(sum, sum, out.points[i]);
        out.u[i] = u[i];
        out.v[i] = v[i];
    }
    // The normal is world up and is not rotated with the frame, so it fits the points only while
    // the frame stands upright.
    out.normal = tVector3{0.0f, 1.0f, 0.0f};
    tVector3 centre;
    Vect3Scale(centre, sum, 0.33333334f);
    // A flat 6 x 6 area around the triangle's centroid. For an unrotated frame at the origin the
    // centroid is (1, 3, -1), so x runs from -2 to 4 and z from -4 to 2.
    out.searchMin = tVector3{centre.x - 3.0f, centre.y, centre.z - 3.0f};
    out.searchMax = tVector3{centre.x + 3.0f, centre.y, centre.z + 3.0f};
    out.ambient = kRailAmbient;
}

void CLightmapBaker::AddLight(unsigned char* map, const tSurface& surface, const CLightState& light,
                              const CSceneManager& scene, const ISceneNode* own)
{
    const tProjection projection(surface);
    tTexelMap texels;
    if (!texels.Create(surface, projection))
        return;
    const tVector3& origin = light.GetPosition();
    const tColorf& diffuse = light.GetDiffuse();
    tVector3 corners[4];
    for (int i = 0; i < 4; ++i) {
        float a, b;
        // The bits of i give the texture corners (0,0), (1,0), (0,1) and (1,1). The map is affine,
        // so every texel centre lies between the resulting points.
        texels.At(static_cast<float>(i & 1), static_cast<float>(i >> 1), a, b);
        if (!projection.Solve(a, b, corners[i]))
            return;
    }
    const std::vector<std::pair<tVector3, tVector3>> casters = ShadowCasters(scene, origin, corners, own);
    for (unsigned row = 0; row < kMapSize; ++row) {
        for (unsigned column = 0; column < kMapSize; ++column) {
            float a, b;
            // Samples texel centres: column 0 is at u = 0.03125, column 15 at 0.96875. The divisor
            // 16 has to stay equal to kMapSize.
            texels.At((static_cast<float>(column) + 0.5f) / 16.0f, (static_cast<float>(row) + 0.5f) / 16.0f, a, b);
            tVector3 point;
            // Solve fails only because of the normal, never because of a or b, so a failure
            // already shows at the corners, before a texel is changed.
            if (!projection.Solve(a, b, point))
                return;
            tVector3 dir;
            Vect3Subt(dir, origin, point);
            const float dist = Vect3Length(dir);
            const float att = light.GetConstantAttenuation() + light.GetLinearAttenuation() * dist +
                              light.GetQuadraticAttenuation() * dist * dist;
            // No meaningful intensity without a positive attenuation.
            if (!(att > 0.0f))
                continue;
            // At 8 units the falloff is 0.5; from 16 units on it is held at 0, or it would turn
            // negative. It is then divided by the light's own attenuation.
            float falloff = 1.0f - dist * kLightFalloff;
            if (!(falloff > 0.0f))
                falloff = 0.0f;
            const float intensity = falloff / att;
            tVector3 unit;
            Vect3Normalize(unit, dir);
            // The cosine between normal and light direction; it is zero or negative when the light
            // is level with the surface or behind it.
            const float lambert = Vect3Dot(surface.normal, unit);
            // What would add nothing skips the ray test, the costly part.
            if (!(lambert > 0.0f) || intensity == 0.0f || Shadowed(casters, origin, point))
                continue;
            auto value = [&](float channel) {
                // The fraction is cut off: a channel of 1 with lambert 0.5 and intensity 0.5 gives
                // 63.75, stored as 63.
                return static_cast<int>(std::clamp(channel * lambert * intensity * 255.0f, 0.0f, 255.0f));
            };
            unsigned char* texel = map + (row * kMapSize + column) * 3;
            texel[0] = AddSaturated(texel[0], value(diffuse.b));
            texel[1] = AddSaturated(texel[1], value(diffuse.g));
            texel[2] = AddSaturated(texel[2], value(diffuse.r));
        }
    }
}

void CLightmapBaker::Blur(unsigned char* map)
{
    const int size = static_cast<int>(kMapSize);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            for (int channel = 0; channel < 3; ++channel) {
                unsigned sum = 0, count = 0;
                // The 3 x 3 window is cut at the border, so a corner averages 4 texels, an edge 6
                // and the inside 9. A corner of 255 among zeros becomes 63, and its right
                // neighbour then averages that 63 over 6 texels and gets 10.
                for (int r = std::max(row - 1, 0); r <= std::min(row + 1, size - 1); ++r) {
                    for (int c = std::max(column - 1, 0); c <= std::min(column + 1, size - 1); ++c) {
                        sum += map[(r * size + c) * 3 + channel];
                        ++count;
                    }
                }
                map[(row * size + column) * 3 + channel] = static_cast<unsigned char>(sum / count);
            }
        }
    }
}

void CLightmapBaker::AddAmbient(unsigned char* map, unsigned amount)
{
    // All three channels rise by the same amount, capped at 255: 240 + 30 stays at 255.
    for (unsigned i = 0; i < kMapBytes; ++i)
        map[i] = static_cast<unsigned char>(std::min(255u, map[i] + amount));
}

CTextureState CLightmapBaker::LightmapTextureState()
{
    CTextureState state;
    state.SetFilter(0);
    state.SetMipFilter(2);
    state.SetCoordModeU(3);
    state.SetCoordModeV(3);
    state.SetApplyMode(2);
    return state;
}

void CLightmapBaker::GenerateLightmap(CSceneManager& scene, IPainter* renderer, CSceneMesh* mesh,
                                      CMeshAppearance* appearance, CSceneFrame* frame)
{
    if (appearance == nullptr || renderer == nullptr)
        return;
    tSurface surface;
    // A mesh takes precedence over the frame. One that MeshSurface rejects ends the bake before
    // anything is allocated, and the rail is not tried instead.
    if (mesh != nullptr) {
        if (!MeshSurface(mesh, surface))
            return;
    } else if (frame != nullptr) {
        RailSurface(frame, surface);
    } else {
        return;
    }

    std::vector<CSceneQuadNode*> found;
    scene.AABBTest(surface.searchMin, surface.searchMax, found, kLightMask);
    std::vector<CLightState> lights;
    for (CSceneQuadNode* node : found) {
        if (node->IsType(SCENE_NODE_LIGHT))
            lights.push_back(static_cast<CSceneLight*>(node)->GetLight());
    }

    CMemManager* memory = CMemManager::GetInstance();
    unsigned char* buffer = nullptr;
    memory->AllocateObjectDirect(buffer, static_cast<int>(kMapBytes));
    // AddLight adds to what is there, so the map must start black. With no light in range the
    // finished map is plain ambient.
    std::memset(buffer, 0, kMapBytes);
    m_Buffers.push_back(buffer);
    for (const CLightState& light : lights)
        AddLight(buffer, surface, light, scene, frame);
    // Blurring waits until all lights are summed, and the ambient comes last so that its minimum
    // holds for every texel.
    Blur(buffer);
    AddAmbient(buffer, surface.ambient);

    ITexture* texture = renderer->CreateTexture();
    m_Textures.push_back(texture);
    texture->Create(kMapSize, kMapSize, ITexture::kMipGenerate, IMAGE_FORMAT_BGR);
    texture->SetData(buffer);
    texture->Update();
    // The baker stays responsible for deleting the texture, so the appearance must not be drawn
    // with it after DeleteLightmaps.
    appearance->SetSubMeshTexture(0, 2, texture);
    appearance->SetSubMeshTextureState(0, 2, LightmapTextureState());
}

void CLightmapBaker::DeleteLightmaps()
{
    CMemManager* memory = CMemManager::GetInstance();
    for (unsigned char* buffer : m_Buffers)
        memory->DeleteObject(buffer);
    m_Buffers.clear();
    for (ITexture* texture : m_Textures) {
        // The texture is destroyed while its object still exists; only then is the object's memory
        // given back.
        texture->Destroy();
        memory->DeleteObject(texture);
    }
    m_Textures.clear();
}
