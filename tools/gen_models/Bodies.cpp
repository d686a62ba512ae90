/*
 * Builds skinned character models from boxes and spheres and saves one file per body. A body
 * starts as a copy of its skeleton's joint table; shapes are then appended to a single mesh, and
 * each run of new vertices is bound to one joint. The bone list is derived from the resulting
 * weights, so it is built after the last shape and before the mesh is copied into the model. The
 * XML form is used where a joint carries an emitter.
 */
#include "Bodies.h"

#include "ModelWriter.h"
#include "Shapes.h"
#include "Skeletons.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A box of the given half width and depth around the segment from the joint down or
// up to the point at (dx, dy, dz) from it.
void AddSegment(tGenMesh& mesh, const tSkeleton& skeleton, uint32_t joint, const tVector3& to, float half,
                const tGenColor& color)
{
    const tVector3 a = RestPosition(skeleton.joints, joint);
    const tVector3 b = V(a.x + to.x, a.y + to.y, a.z + to.z);
    // Taken before the box is added, so that only the new vertices are bound to this joint.
    const size_t first = mesh.vertices.size();
    // The offset may point up or down, so fmin and fmax sort the corners. Sideways the box grows
    // by half, along y by only half of that: the hips (0.15 up, half 0.16) run from 0.08 below the
    // joint to 0.23 above it.
    AddBox(mesh, V(std::fmin(a.x, b.x) - half, std::fmin(a.y, b.y) - half * 0.5f, std::fmin(a.z, b.z) - half),
           V(std::fmax(a.x, b.x) + half, std::fmax(a.y, b.y) + half * 0.5f, std::fmax(a.z, b.z) + half), color);
    BindTo(mesh, first, joint);
}

// Each joint's id is its index in the table, which lets parent values, weights and kHumanoidHead
// index the joints directly. The local matrices are pure translations, as RestPosition assumes.
tGenModel Skeleton(const tSkeleton& skeleton)
{
    tGenModel model;
    for (uint32_t j = 0; j < skeleton.count; ++j)
        model.joints.push_back(MakeJoint(skeleton.joints[j].name, j, skeleton.joints[j].parent,
                                         Translation(skeleton.joints[j].x, skeleton.joints[j].y, skeleton.joints[j].z)));
    return model;
}

// Every joint that moves a part of the mesh is a bone, in joint order.
void AddBones(tGenMesh& mesh, const tSkeleton& skeleton)
{
    std::vector<bool> bound(skeleton.count, false);
    for (const tGenWeight& weight : mesh.weights)
        bound[weight.joint] = true;
    for (uint32_t joint = 0; joint < skeleton.count; ++joint) {
        if (!bound[joint])
            continue;
        // With no rotation in the rest pose, the inverse of the bind matrix is just the negated
        // position: a joint resting at (0, 1, 0) gets a translation of (0, -1, 0).
        const tVector3 p = RestPosition(skeleton.joints, joint);
        mesh.bones.push_back({skeleton.joints[joint].name, joint, Translation(-p.x, -p.y, -p.z)});
    }
}

struct tBodyColors {
    tGenColor cloth, skin, limbs;
};

// An unknown name falls back to the first skeleton in the table.
const tSkeleton& SkeletonOf(const char* body)
{
    for (const tSkeleton& skeleton : kSkeletons)
        if (std::strcmp(skeleton.body, body) == 0)
            return skeleton;
    return kSkeletons[0];
}

tGenModel Humanoid(const char* body, const tBodyColors& colors)
{
    const tSkeleton& s = SkeletonOf(body);
    tGenModel model = Skeleton(s);
    tGenMesh mesh;
    mesh.name = std::string(body) + "Shape";
    mesh.texSets = 1;
    // Joint ids of the humanoid tree (see Skeletons.h).
    AddSegment(mesh, s, 1, V(0, 0.15f, 0), 0.16f, colors.cloth);                  // hips
    AddSegment(mesh, s, 10, V(0, 0.25f, 0), 0.17f, colors.cloth);                 // spine
    AddSegment(mesh, s, 11, V(0, 0.22f, 0), 0.2f, colors.cloth);                  // upper back
    AddSegment(mesh, s, 12, V(0, 0.1f, 0), 0.05f, colors.skin);                   // neck
    AddSegment(mesh, s, kHumanoidHead, V(0, 0.2f, 0), 0.11f, colors.skin);        // head
    for (uint32_t side = 0; side < 2; ++side) {
        // The ids within a limb are consecutive: side 0 uses 2 to 4 and 15 to 17, side 1 uses 6 to
        // 8 and 19 to 21.
        const uint32_t leg = side == 0 ? 2 : 6, arm = side == 0 ? 15 : 19;
        AddSegment(mesh, s, leg, V(0, -0.4f, 0), 0.07f, colors.limbs);            // thigh
        AddSegment(mesh, s, leg + 1, V(0, -0.4f, 0), 0.06f, colors.limbs);        // shin
        AddSegment(mesh, s, leg + 2, V(0, -0.03f, 0.14f), 0.05f, colors.cloth);   // foot
        AddSegment(mesh, s, arm, V(0, -0.28f, 0), 0.05f, colors.cloth);           // upper arm
        AddSegment(mesh, s, arm + 1, V(0, -0.27f, 0), 0.045f, colors.skin);       // forearm
        AddSegment(mesh, s, arm + 2, V(0, -0.08f, 0), 0.04f, colors.skin);        // hand
    }
    AddBones(mesh, s);
    model.meshes.push_back(mesh);
    model.volumes.push_back({std::string(body) + "Volume", 0, false, V(0, 0, 0), V(0, 0, 0), 0.5f});
    return model;
}

tGenModel Ooze()
{
    const tSkeleton& s = SkeletonOf("Ooze");
    tGenModel model = Skeleton(s);
    tGenMesh mesh;
    mesh.name = "OozeShape";
    mesh.texSets = 1;
    const tGenColor slime = {0.35f, 0.75f, 0.9f, 1}, core = {0.2f, 0.5f, 0.75f, 1};
    size_t first = mesh.vertices.size();
    AddSphere(mesh, V(0, 0.3f, 0), 0.4f, slime, 6, 10);
    BindTo(mesh, first, 1);
    first = mesh.vertices.size();
    AddSphere(mesh, V(0, 0.65f, 0), 0.15f, core, 4, 8);
    BindTo(mesh, first, 2);
    AddBones(mesh, s);
    model.meshes.push_back(mesh);
    model.volumes.push_back({"OozeVolume", 0, false, V(0, 0, 0), V(0, 0, 0), 0.45f});
    return model;
}

tGenModel Infernal()
{
    tGenModel model = Humanoid("Infernal", {{0.5f, 0.08f, 0.05f, 1}, {0.85f, 0.3f, 0.1f, 1}, {0.3f, 0.05f, 0.05f, 1}});
    model.joints[kHumanoidHead].emitters.push_back("fire_element.eft");
    return model;
}

}  // namespace

bool WriteBodies(const std::string& dir)
{
    const struct {
        const char* body;
        tBodyColors colors;
    } humanoids[] = {
        {"Warrior", {{0.55f, 0.2f, 0.15f, 1}, {0.9f, 0.75f, 0.6f, 1}, {0.4f, 0.35f, 0.3f, 1}}},
        {"Wizard", {{0.2f, 0.25f, 0.6f, 1}, {0.9f, 0.75f, 0.6f, 1}, {0.15f, 0.15f, 0.35f, 1}}},
        {"Druid", {{0.25f, 0.5f, 0.2f, 1}, {0.85f, 0.7f, 0.55f, 1}, {0.35f, 0.3f, 0.2f, 1}}},
        {"Zombie", {{0.35f, 0.3f, 0.25f, 1}, {0.5f, 0.65f, 0.45f, 1}, {0.3f, 0.35f, 0.3f, 1}}},
    };
    bool ok = true;
    // SaveFile stands to the left of && ok, so the remaining bodies are still written after one
    // fails, and the result stays false.
    for (const auto& humanoid : humanoids)
        ok = SaveFile(dir + humanoid.body + ".mdl.bin", WriteBinaryModel(Humanoid(humanoid.body, humanoid.colors))) && ok;
    ok = SaveFile(dir + "Ooze.mdl.bin", WriteBinaryModel(Ooze())) && ok;
    ok = SaveFile(dir + "Infernal.mdl.xml", WriteXMLModel(Infernal())) && ok;
    return ok;
}
