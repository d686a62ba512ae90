/*
 * Builds triangle geometry by appending to a mesh that may already hold other shapes. Each shape
 * adds its vertices to the mesh's one vertex list and its triangles to the index list of one
 * sub-mesh, so indices count from the start of the whole mesh, not of the shape. Boxes and rings
 * are made of quads, while spheres and cylinders lay out their own vertex grids. To skin a part,
 * note the vertex count, append the part, then bind from that count before the next part goes in.
 */
#include "Shapes.h"

#include <cmath>

namespace {

// The reference points into mesh.subMeshes and dies when that vector grows, so the shapes fetch it
// just before writing indices. Asking an empty mesh for sub-mesh 1 makes 0 and 1, with 0 left
// empty.
std::vector<uint32_t>& SubMesh(tGenMesh& mesh, unsigned subMesh)
{
    if (mesh.subMeshes.size() <= subMesh)
        mesh.subMeshes.resize(subMesh + 1);
    return mesh.subMeshes[subMesh];
}

uint32_t AddVertex(tGenMesh& mesh, const tVector3& p, const tVector3& n, float u, float v, const tGenColor& c)
{
    tGenVertex vertex;
    vertex.position = p;
    vertex.normal = n;
    vertex.u = u;
    vertex.v = v;
    vertex.r = c.r;
    vertex.g = c.g;
    vertex.b = c.b;
    vertex.a = c.a;
    mesh.vertices.push_back(vertex);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

}  // namespace

void AddQuad(tGenMesh& mesh, const tVector3 corners[4], const tVector3& normal, const tGenColor& color,
             unsigned subMesh)
{
    static const float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    uint32_t first = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t index = AddVertex(mesh, corners[i], normal, kUV[i][0], kUV[i][1], color);
        if (i == 0)
            first = index;
    }
    std::vector<uint32_t>& indices = SubMesh(mesh, subMesh);
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the way the corners do,
    // so the corner order has to agree with the normal.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(first + i);
}

// a needs the smaller and b the larger coordinate on each axis: swapping one axis turns the
// winding inside out while the normals stay as they are. Nothing is shared between faces, so a box
// costs 24 vertices and 36 indices.
void AddBox(tGenMesh& mesh, const tVector3& a, const tVector3& b, const tGenColor& color, unsigned subMesh)
{
    // Each face counter-clockwise seen from outside.
    const tVector3 faces[6][4] = {
        {V(b.x, a.y, a.z), V(b.x, b.y, a.z), V(b.x, b.y, b.z), V(b.x, a.y, b.z)},
        {V(a.x, a.y, b.z), V(a.x, b.y, b.z), V(a.x, b.y, a.z), V(a.x, a.y, a.z)},
        {V(a.x, b.y, a.z), V(a.x, b.y, b.z), V(b.x, b.y, b.z), V(b.x, b.y, a.z)},
        {V(a.x, a.y, b.z), V(a.x, a.y, a.z), V(b.x, a.y, a.z), V(b.x, a.y, b.z)},
        {V(b.x, a.y, b.z), V(b.x, b.y, b.z), V(a.x, b.y, b.z), V(a.x, a.y, b.z)},
        {V(a.x, a.y, a.z), V(a.x, b.y, a.z), V(b.x, b.y, a.z), V(b.x, a.y, a.z)},
    };
    const tVector3 normals[6] = {V(1, 0, 0), V(-1, 0, 0), V(0, 1, 0), V(0, -1, 0), V(0, 0, 1), V(0, 0, -1)};
    for (int f = 0; f < 6; ++f)
        AddQuad(mesh, faces[f], normals[f], color, subMesh);
}

// rings and segments are divisors and must be at least 1. Rows run from the top pole down; 8 rings
// of 12 segments give 9 * 13 = 117 vertices.
void AddSphere(tGenMesh& mesh, const tVector3& centre, float radius, const tGenColor& color, int rings, int segments,
               unsigned subMesh)
{
    const float pi = 3.14159265f;
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's positions with u at 1 instead of 0. With shared
        // vertices the last segment would run the texture backwards.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            const tVector3 n = V(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            AddVertex(mesh, V(centre.x + n.x * radius, centre.y + n.y * radius, centre.z + n.z * radius), n,
                      static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings),
                      color);
        }
    }
    std::vector<uint32_t>& indices = SubMesh(mesh, subMesh);
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t i0 = first + r * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            // In the first and last row of cells one of the two triangles has no area, because a
            // pole's vertices coincide.
            for (uint32_t i : {i0, i1, i2, i1, i3, i2})
                indices.push_back(i);
        }
}

void AddCylinder(tGenMesh& mesh, float radius, float y0, float y1, const tGenColor& color, int segments,
                 unsigned subMesh)
{
    const float pi = 3.14159265f;
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const tVector3 n = V(std::cos(2.0f * pi * u), 0, std::sin(2.0f * pi * u));
        AddVertex(mesh, V(n.x * radius, y0, n.z * radius), n, u, 0, color);
        AddVertex(mesh, V(n.x * radius, y1, n.z * radius), n, u, 1, color);
    }
    // The lid has its own centre and rim because its normals point up while the side's point
    // outwards. With 12 segments the centre is vertex first + 26. The bottom stays open.
    const uint32_t centre = AddVertex(mesh, V(0, y1, 0), V(0, 1, 0), 0.5f, 0.5f, color);
    for (int s = 0; s <= segments; ++s) {
        const float t = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(mesh, V(std::cos(t) * radius, y1, std::sin(t) * radius), V(0, 1, 0), 0.5f + 0.5f * std::cos(t),
                  0.5f + 0.5f * std::sin(t), color);
    }
    std::vector<uint32_t>& indices = SubMesh(mesh, subMesh);
    // Counter-clockwise seen from outside and from above.
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Side vertices alternate bottom, top, so the next column is two further on.
        const uint32_t b0 = first + 2 * s, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        for (uint32_t i : {b0, t0, t1, b0, t1, b1})
            indices.push_back(i);
        for (uint32_t i : {centre, centre + 2 + s, centre + 1 + s})
            indices.push_back(i);
    }
}

void AddRing(tGenMesh& mesh, float inner, float outer, float y, const tGenColor& color, int segments)
{
    const float pi = 3.14159265f;
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
        const float t1 = 2.0f * pi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const tVector3 corners[4] = {V(inner * std::cos(t0), y, inner * std::sin(t0)),
                                     V(inner * std::cos(t1), y, inner * std::sin(t1)),
                                     V(outer * std::cos(t1), y, outer * std::sin(t1)),
                                     V(outer * std::cos(t0), y, outer * std::sin(t0))};
        // Going inner edge first makes the quad wind counter-clockwise seen from above, matching
        // the upward normal.
        AddQuad(mesh, corners, V(0, 1, 0), color);
    }
}

tGenJoint MakeJoint(const char* name, uint32_t id, int32_t parent, const tMatrix4x4& local)
{
    tGenJoint joint;
    joint.name = name;
    joint.id = id;
    joint.parent = parent;
    joint.local = local;
    return joint;
}

void BindTo(tGenMesh& mesh, size_t first, uint32_t joint)
{
    // Runs to the end of the vertex list, so it has to be called before the next part is appended,
    // or that part gets this joint's weight too.
    for (size_t v = first; v < mesh.vertices.size(); ++v)
        mesh.weights.push_back({static_cast<uint32_t>(v), joint, 1.0f});
}
