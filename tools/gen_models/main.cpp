// Writes the sample models and particle effects in their file formats:
//   gen_models <repository root>
// Models go to Resources/Graphics/Models/, effects to Resources/Scripts/Particles/,
// their textures to Resources/Graphics/Textures/Particles/, and the readers' test
// files to tests/fixtures/models/.

#include "Bodies.h"
#include "Effects.h"
#include "Helmets.h"
#include "ModelWriter.h"
#include "Shapes.h"
#include "WolfSkeleton.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// id tells the meshes of one model apart, except for weapons, whose two levels of detail both use
// 0. The meshes made here all keep joint 0, the model's root.
tGenMesh Mesh(const char* name, uint32_t id, uint32_t joint = 0)
{
    tGenMesh mesh;
    mesh.name = name;
    mesh.id = id;
    mesh.joint = joint;
    mesh.texSets = 1;  // the appearances texture every mesh
    return mesh;
}

// The lone root has no parent (-1) and an identity transform, so mesh coordinates are the model's
// own.
tGenModel SingleJoint(const char* joint)
{
    tGenModel model;
    model.joints.push_back(MakeJoint(joint, 0, -1, Identity()));
    return model;
}

const tGenColor kWhite = {1, 1, 1, 1};
const tGenColor kStone = {0.55f, 0.55f, 0.5f, 1};
const tGenColor kDarkStone = {0.35f, 0.33f, 0.3f, 1};
const tGenColor kWood = {0.45f, 0.3f, 0.15f, 1};
const tGenColor kSteel = {0.75f, 0.78f, 0.82f, 1};

// Reaches 1 from the origin along each axis, so scaling it by a box's half extents gives that box.
tGenModel VolumeBox()
{
    tGenModel model = SingleJoint("AABB");
    tGenMesh mesh = Mesh("volume", 0);
    AddBox(mesh, V(-1, -1, -1), V(1, 1, 1), kWhite);
    model.meshes.push_back(mesh);
    return model;
}

// Radius 1, so the scale applied to it is the radius shown.
tGenModel VolumeSphere()
{
    tGenModel model = SingleJoint("Sphere");
    tGenMesh mesh = Mesh("volume", 0);
    AddSphere(mesh, V(0, 0, 0), 1.0f, kWhite, 8, 12);
    model.meshes.push_back(mesh);
    return model;
}

tGenModel LightShape()
{
    tGenModel model = SingleJoint("Light");
    tGenMesh mesh = Mesh("lightShape", 0);
    AddSphere(mesh, V(0, 0, 0), 0.25f, {1, 0.95f, 0.6f, 1}, 6, 8);
    model.meshes.push_back(mesh);
    return model;
}

// A tile covers x 0 to 3 and z -3 to 0 of its own frame.
tGenModel FloorTile()
{
    tGenModel model = SingleJoint("floorTile");
    tGenMesh mesh = Mesh("floorTileShape", 0);
    mesh.texSets = 1;
    const tVector3 corners[4] = {V(0, 0, 0), V(3, 0, 0), V(3, 0, -3), V(0, 0, -3)};
    AddQuad(mesh, corners, V(0, 1, 0), kStone);
    model.meshes.push_back(mesh);
    // The volume is a slab 0.1 thick whose top is level with the visible floor at y 0.
    model.volumes.push_back({"floorTileVolume", 0, true, V(0, -0.1f, -3), V(3, 0, 0), 0.0f});
    return model;
}

// side: 0 -z, 1 +x, 2 +z, 3 -x. The wall stands on that edge of the tile.
tGenModel WallTile(int side)
{
    tGenModel model = SingleJoint("wallTile");
    const float t = 0.3f;
    tVector3 min, max;
    // The wall's thickness lies inside the tile: side 0 fills z -3 to -2.7 and side 1 fills x 2.7
    // to 3. Any side other than 0 to 2 becomes the -x wall.
    switch (side) {
    case 0: min = V(0, 0, -3); max = V(3, 3, -3 + t); break;
    case 1: min = V(3 - t, 0, -3); max = V(3, 3, 0); break;
    case 2: min = V(0, 0, -t); max = V(3, 3, 0); break;
    default: min = V(0, 0, -3); max = V(t, 3, 0); break;
    }
    tGenMesh wall = Mesh("wallTile", 0);
    wall.texSets = 1;
    // The wall stops at 2.8, where the rail takes over up to 3.0, so the two boxes meet without
    // overlapping.
    AddBox(wall, min, V(max.x, 2.8f, max.z), kStone);
    tGenMesh rail = Mesh("railTile", 1);
    rail.texSets = 1;
    AddBox(rail, V(min.x, 2.8f, min.z), max, kDarkStone);
    tGenMesh back = Mesh("backFace", 2);
    back.texSets = 1;
    // A thin dark sheet on top of the rail. It rises 0.02 above the collision volume, which ends
    // at y 3.
    AddBox(back, V(min.x, 3.0f, min.z), V(max.x, 3.02f, max.z), {0.1f, 0.1f, 0.1f, 1});
    model.meshes = {wall, rail, back};
    model.volumes.push_back({"wallVolume", 0, true, min, max, 0.0f});
    return model;
}

// corner: 0 NW (x 0, z -3), 1 SW (x 0, z 0), 2 SE (x 3, z 0), 3 NE (x 3, z -3).
tGenModel WallCap(int corner, bool inner)
{
    static const float kX[4] = {0, 0, 3, 3};
    static const float kZ[4] = {-3, 0, 0, -3};
    tGenModel model = SingleJoint("wallCap");
    // An inner cap is as wide as a wall is thick (0.3); an outer one is twice that.
    const float s = inner ? 0.3f : 0.6f;
    // Grows the square from its corner into the tile. An outer SE cap (x 3, z 0) gets x0 = 2.4 and
    // z0 = -0.6 and so covers x 2.4 to 3, z -0.6 to 0; an inner NW cap covers x 0 to 0.3, z -3 to
    // -2.7.
    const float x0 = kX[corner] == 0 ? 0 : 3 - s, z0 = kZ[corner] == 0 ? -s : -3;
    tGenMesh rail = Mesh("railTile", 0);
    rail.texSets = 1;
    AddBox(rail, V(x0, 2.8f, z0), V(x0 + s, 3.0f, z0 + s), kDarkStone);
    tGenMesh faceX = Mesh("pPlaneShape2", 1);
    faceX.texSets = 1;
    // The two face meshes split the square at half its depth in z, and together fill the space
    // under the rail.
    AddBox(faceX, V(x0, 0, z0), V(x0 + s, 2.8f, z0 + s * 0.5f), kStone);
    tGenMesh faceZ = Mesh("pPlaneShape3", 2);
    faceZ.texSets = 1;
    AddBox(faceZ, V(x0, 0, z0 + s * 0.5f), V(x0 + s, 2.8f, z0 + s), kStone);
    model.meshes = {rail, faceX, faceZ};
    model.volumes.push_back({"capVolume", 0, true, V(x0, 0, z0), V(x0 + s, 3, z0 + s), 0.0f});
    return model;
}

// Weapons point up +y from the grip at the origin. Both levels of detail are mesh 0
// of the weapon's appearance: sub-mesh 0 the blade or head, sub-mesh 1 the grip.
// The frames "weaponLo" at the grip and "weaponHi" at the tip are what the client
// spans its swing trail between and sizes the prefix effect by.
tGenModel WeaponFrames(float tip)
{
    // Both frames hang directly off the root, so tip is measured from the grip. It has to match
    // the top of the geometry that the caller builds, since nothing here derives one from the
    // other.
    tGenModel model = SingleJoint("weapon");
    model.joints.push_back(MakeJoint("weaponLo", 1, 0, Identity()));
    model.joints.push_back(MakeJoint("weaponHi", 2, 0, Translation(0, tip, 0)));
    return model;
}

tGenModel Sword(int level)
{
    // Levels 1 to 3 give blades of 0.95, 1.1 and 1.25, and the same length places the tip frame.
    // Level 3 alone gets the golden blade; its guard stays steel.
    const float length = 0.8f + 0.15f * static_cast<float>(level);
    tGenModel model = WeaponFrames(length);
    const tGenColor blade = level == 3 ? tGenColor{0.9f, 0.8f, 0.3f, 1} : kSteel;
    tGenMesh lo = Mesh("weaponLoShape", 0);
    AddBox(lo, V(-0.04f, 0, -0.02f), V(0.04f, length, 0.02f), blade, 0);
    AddBox(lo, V(-0.02f, -0.15f, -0.02f), V(0.02f, 0, 0.02f), kWood, 1);
    // The detailed form adds a crossguard and starts a thinner blade on top of it. Both forms end
    // at the same height, so switching between them doesn't move the tip.
    tGenMesh hi = Mesh("weaponHiShape", 0);
    AddBox(hi, V(-0.12f, 0, -0.03f), V(0.12f, 0.04f, 0.03f), kSteel, 0);
    AddBox(hi, V(-0.04f, 0.04f, -0.01f), V(0.04f, length, 0.01f), blade, 0);
    AddBox(hi, V(-0.02f, -0.15f, -0.02f), V(0.02f, 0, 0.02f), kWood, 1);
    model.meshes = {lo, hi};
    return model;
}

tGenModel Mace(int level)
{
    // Half the head's width. Level 1 gives 0.13, so the head spans y 0.6 to 0.86 and the tip frame
    // sits at 0.86; level 3 gives 0.19 and a tip at 0.98.
    const float head = 0.1f + 0.03f * static_cast<float>(level);
    tGenModel model = WeaponFrames(0.6f + 2 * head);
    tGenMesh lo = Mesh("weaponLoShape", 0);
    AddBox(lo, V(-head, 0.6f, -head), V(head, 0.6f + 2 * head, head), kSteel, 0);
    AddBox(lo, V(-0.03f, 0, -0.03f), V(0.03f, 0.6f, 0.03f), kWood, 1);
    tGenMesh hi = Mesh("weaponHiShape", 0);
    // The sphere touches the top of the shaft and has the height of the plain form's box, so both
    // end at the tip frame.
    AddSphere(hi, V(0, 0.6f + head, 0), head, kSteel, 6, 8, 0);
    AddBox(hi, V(-0.03f, 0, -0.03f), V(0.03f, 0.6f, 0.03f), kWood, 1);
    model.meshes = {lo, hi};
    return model;
}

tGenModel Staff(int level)
{
    tGenModel model = WeaponFrames(1.6f);
    // The level changes the orb's colour but not its size: blue for 1, purple for anything else.
    const tGenColor orb = level == 1 ? tGenColor{0.3f, 0.5f, 1, 1} : tGenColor{0.8f, 0.3f, 1, 1};
    tGenMesh lo = Mesh("weaponLoShape", 0);
    AddBox(lo, V(-0.07f, 1.4f, -0.07f), V(0.07f, 1.6f, 0.07f), orb, 0);
    AddBox(lo, V(-0.03f, 0, -0.03f), V(0.03f, 1.4f, 0.03f), kWood, 1);
    tGenMesh hi = Mesh("weaponHiShape", 0);
    AddSphere(hi, V(0, 1.5f, 0), 0.1f, orb, 6, 8, 0);
    AddBox(hi, V(-0.03f, 0, -0.03f), V(0.03f, 1.4f, 0.03f), kWood, 1);
    model.meshes = {lo, hi};
    return model;
}

tGenModel PlayerRing(const tGenColor& color)
{
    tGenModel model = SingleJoint("PlayerRing");
    tGenMesh mesh = Mesh("PlayerRingShape", 0);
    // Lies 0.02 above y 0, because at y 0 it would share a plane with the top of a floor tile.
    AddRing(mesh, 0.6f, 0.8f, 0.02f, color, 24);
    model.meshes.push_back(mesh);
    return model;
}

// The trunk follows the spine and blends into the neck towards the front and into
// the tail towards the back, so a moving neck or tail bends it.
void BindTrunk(tGenMesh& mesh, size_t first)
{
    // Covers the vertices from first to the end of the list, so it must run before the neck, head,
    // tail and legs are added.
    for (size_t v = first; v < mesh.vertices.size(); ++v) {
        const float z = mesh.vertices[v].position.z;
        const uint32_t end = z >= 0.0f ? WOLF_NECK : WOLF_TAIL;
        // The end joint's share grows with the distance from the middle and is capped at 0.6 from
        // 0.4 outwards. At z 0.12 it is 0.18, leaving the spine 0.82; at the trunk's ends (0.36)
        // it is 0.54 against 0.46. The two weights add up to 1.
        const float t = std::fmin(1.0f, std::fabs(z) / 0.4f) * 0.6f;
        mesh.weights.push_back({static_cast<uint32_t>(v), WOLF_SPINE, 1.0f - t});
        // Exactly at z 0 the spine carries the vertex alone, so no zero weight is written.
        if (t > 0.0f)
            mesh.weights.push_back({static_cast<uint32_t>(v), end, t});
    }
}

tGenModel Wolf()
{
    tGenModel model;
    // A joint's ID is its index in kWolfJoints, and the parent column and the WolfJoint values
    // rely on that. Reordering the table means changing all three together.
    for (uint32_t j = 0; j < WOLF_NUM_JOINTS; ++j)
        model.joints.push_back(MakeJoint(kWolfJoints[j].name, j, kWolfJoints[j].parent,
                                         Translation(kWolfJoints[j].x, kWolfJoints[j].y, kWolfJoints[j].z)));
    tGenMesh mesh = Mesh("WolfShape", 0);
    const tGenColor fur = {0.45f, 0.42f, 0.4f, 1}, dark = {0.25f, 0.23f, 0.22f, 1};
    // Six slices of 0.12 cover z -0.36 to 0.36. A single box would have vertices at its two ends
    // only, leaving the trunk nothing to bend at in between.
    for (int segment = 0; segment < 6; ++segment) {
        const float z0 = -0.36f + 0.12f * static_cast<float>(segment);
        AddBox(mesh, V(-0.16f, 0.42f, z0), V(0.16f, 0.72f, z0 + 0.12f), fur);
    }
    BindTrunk(mesh, 0);
    // For each rigid part the vertex count is taken first, then the box is added, then its
    // vertices are bound. Taking the count too early would give vertices of the previous part a
    // second full weight.
    size_t first = mesh.vertices.size();
    AddBox(mesh, V(-0.08f, 0.6f, 0.36f), V(0.08f, 0.74f, 0.48f), fur);
    BindTo(mesh, first, WOLF_NECK);
    first = mesh.vertices.size();
    AddBox(mesh, V(-0.1f, 0.66f, 0.46f), V(0.1f, 0.84f, 0.72f), dark);
    BindTo(mesh, first, WOLF_HEAD);
    first = mesh.vertices.size();
    AddBox(mesh, V(-0.04f, 0.56f, -0.8f), V(0.04f, 0.64f, -0.36f), dark);
    BindTo(mesh, first, WOLF_TAIL);
    // Counts on the four leg IDs being consecutive, 5 to 8.
    for (uint32_t leg = WOLF_FRONT_LEFT_LEG; leg <= WOLF_BACK_RIGHT_LEG; ++leg) {
        const tVector3 hip = RestPosition(kWolfJoints, leg);
        first = mesh.vertices.size();
        // Reaches from the ground to the hip. The offsets from Root to a front left leg add up to
        // (0.15, 0.5, 0.28), so that leg is 0.5 tall and its top lies inside the trunk, which
        // starts at 0.42.
        AddBox(mesh, V(hip.x - 0.04f, 0, hip.z - 0.04f), V(hip.x + 0.04f, hip.y, hip.z + 0.04f), dark);
        BindTo(mesh, first, leg);
    }
    // Each joint that received a weight above needs an entry here. Root has none because no vertex
    // is bound to it. The weights hold joint IDs, so this order sets the skin slots without
    // touching them.
    for (uint32_t joint : {WOLF_NECK, WOLF_HEAD, WOLF_TAIL, WOLF_FRONT_LEFT_LEG, WOLF_FRONT_RIGHT_LEG,
                           WOLF_BACK_LEFT_LEG, WOLF_BACK_RIGHT_LEG, WOLF_SPINE}) {
        const tVector3 p = RestPosition(kWolfJoints, joint);
        // Takes a vertex from model space into the joint's rest frame. The negated position is the
        // full inverse only because the rest pose has no rotation or scale; the neck, resting at
        // (0, 0.65, 0.35), gets a shift of (0, -0.65, -0.35).
        mesh.bones.push_back({kWolfJoints[joint].name, joint, Translation(-p.x, -p.y, -p.z)});
    }
    model.meshes.push_back(mesh);
    // A sphere of radius 0.6 on the root joint: the corners are left at zero and the last value
    // counts, the reverse of the box volumes.
    model.volumes.push_back({"WolfVolume", WOLF_ROOT, false, V(0, 0, 0), V(0, 0, 0), 0.6f});
    return model;
}

// A torch post with a flame emitter on top: the sample of the XML form.
tGenModel Torch()
{
    tGenModel model;
    // The Flame joint sits at y 1.6, the top of the dark head, so the emitter attached to it
    // starts where the post ends.
    model.joints = {MakeJoint("Torch", 0, -1, Identity()), MakeJoint("Flame", 1, 0, Translation(0, 1.6f, 0))};
    model.joints[1].emitters.push_back("fire_element.eft");
    tGenMesh post = Mesh("TorchPost", 0);
    AddBox(post, V(-0.06f, 0, -0.06f), V(0.06f, 1.5f, 0.06f), kWood);
    AddBox(post, V(-0.12f, 1.5f, -0.12f), V(0.12f, 1.6f, 0.12f), kDarkStone);
    model.meshes.push_back(post);
    // As wide as the head over the full height, though the post below it is only half that width.
    model.volumes.push_back({"TorchVolume", 0, true, V(-0.12f, 0, -0.12f), V(0.12f, 1.6f, 0.12f), 0.0f});
    return model;
}

// The dungeon's props stand on the floor centred on their tile's middle; the level
// turns them in quarter turns about y. A tile's open floor spans -1.2 to 1.2 between
// its walls. Rubble and cobwebs lie in halls and have no volume, so they never block
// the way; the others do.
tGenModel Pillar()
{
    tGenModel model = SingleJoint("Pillar");
    tGenMesh mesh = Mesh("PillarShape", 0);
    // The shaft is sub-mesh 0, and the base and top slab share sub-mesh 1, so the two groups can
    // be given different appearances. At 3.0 the pillar is as tall as a wall with its rail.
    AddBox(mesh, V(-0.3f, 0.3f, -0.3f), V(0.3f, 2.7f, 0.3f), kStone, 0);
    AddBox(mesh, V(-0.45f, 0, -0.45f), V(0.45f, 0.3f, 0.45f), kDarkStone, 1);
    AddBox(mesh, V(-0.45f, 2.7f, -0.45f), V(0.45f, 3.0f, 0.45f), kDarkStone, 1);
    model.meshes.push_back(mesh);
    model.volumes.push_back({"PillarVolume", 0, true, V(-0.45f, 0, -0.45f), V(0.45f, 3.0f, 0.45f), 0.0f});
    return model;
}

tGenModel Barrel()
{
    tGenModel model = SingleJoint("Barrel");
    tGenMesh mesh = Mesh("BarrelShape", 0);
    AddCylinder(mesh, 0.35f, 0, 0.9f, kWhite, 12);
    model.meshes.push_back(mesh);
    // The volume is the square around the round barrel, so it reaches past the side at the four
    // corners.
    model.volumes.push_back({"BarrelVolume", 0, true, V(-0.35f, 0, -0.35f), V(0.35f, 0.9f, 0.35f), 0.0f});
    return model;
}

tGenModel Crate()
{
    tGenModel model = SingleJoint("Crate");
    tGenMesh mesh = Mesh("CrateShape", 0);
    AddBox(mesh, V(-0.4f, 0, -0.4f), V(0.4f, 0.8f, 0.4f), kWhite);
    model.meshes.push_back(mesh);
    model.volumes.push_back({"CrateVolume", 0, true, V(-0.4f, 0, -0.4f), V(0.4f, 0.8f, 0.4f), 0.0f});
    return model;
}

tGenModel Rubble()
{
    tGenModel model = SingleJoint("Rubble");
    tGenMesh mesh = Mesh("RubbleShape", 0);
    // x and z are a stone's lower corner, not its centre; w, h and d are its sizes. The first one
    // covers x -0.6 to -0.25 and z -0.3 to 0, and is 0.25 high. Stones with an odd index are dark.
    const struct {
        float x, z, w, h, d;
    } stones[] = {{-0.6f, -0.3f, 0.35f, 0.25f, 0.3f}, {-0.1f, 0.2f, 0.25f, 0.18f, 0.3f}, {0.3f, -0.5f, 0.3f, 0.2f, 0.2f},
                  {0.5f, 0.4f, 0.2f, 0.12f, 0.25f},   {-0.4f, 0.6f, 0.18f, 0.1f, 0.15f}, {0.05f, -0.1f, 0.15f, 0.1f, 0.12f}};
    for (size_t i = 0; i < sizeof stones / sizeof stones[0]; ++i)
        AddBox(mesh, V(stones[i].x, 0, stones[i].z),
               V(stones[i].x + stones[i].w, stones[i].h, stones[i].z + stones[i].d), i % 2 ? kDarkStone : kStone);
    model.meshes.push_back(mesh);
    return model;
}

// A web lying on the floor in a corner of the tile: spokes from the corner and three
// threads across them, thin strips facing up.
tGenModel Cobweb()
{
    tGenModel model = SingleJoint("Cobweb");
    tGenMesh mesh = Mesh("CobwebShape", 0);
    const tGenColor silk = {0.85f, 0.85f, 0.88f, 1};
    const float y = 0.02f, w = 0.015f, corner = -1.2f;
    const int spokes = 6;
    // Widens a line into a quad by stepping w to both sides, so a strip is 0.03 wide. The
    // endpoints must differ, as their distance is a divisor. The corners go from the minus to the
    // plus side first, which makes the quad wind upwards like its normal.
    auto strip = [&](float x0, float z0, float x1, float z1) {
        const float dx = x1 - x0, dz = z1 - z0, length = std::sqrt(dx * dx + dz * dz);
        const float nx = -dz / length * w, nz = dx / length * w;
        const tVector3 corners[4] = {V(x0 - nx, y, z0 - nz), V(x0 + nx, y, z0 + nz), V(x1 + nx, y, z1 + nz),
                                     V(x1 - nx, y, z1 - nz)};
        AddQuad(mesh, corners, V(0, 1, 0), silk);
    };
    const float quarter = 1.5707963f;
    for (int s = 0; s < spokes; ++s) {
        // Dividing by spokes - 1 puts the first spoke along one wall and the last along the other,
        // with steps of 18 degrees between them.
        const float t = quarter * static_cast<float>(s) / static_cast<float>(spokes - 1);
        strip(corner, corner, corner + 1.2f * std::cos(t), corner + 1.2f * std::sin(t));
    }
    // Each thread is five straight strips between neighbouring spokes. The largest radius stays
    // below the spokes' length of 1.2, so the spoke ends stick out.
    for (float radius : {0.35f, 0.7f, 1.05f})
        for (int s = 0; s + 1 < spokes; ++s) {
            const float t0 = quarter * static_cast<float>(s) / static_cast<float>(spokes - 1);
            const float t1 = quarter * static_cast<float>(s + 1) / static_cast<float>(spokes - 1);
            strip(corner + radius * std::cos(t0), corner + radius * std::sin(t0), corner + radius * std::cos(t1),
                  corner + radius * std::sin(t1));
        }
    model.meshes.push_back(mesh);
    return model;
}

bool WriteModels(const std::string& dir)
{
    // SaveFile stands left of && throughout, so a failed file doesn't stop the later ones from
    // being written, yet the result stays false. The names are appended directly, so dir must end
    // in a slash.
    bool ok = SaveFile(dir + "AABB.mdl.bin", WriteBinaryModel(VolumeBox()));
    ok = SaveFile(dir + "Sphere.mdl.bin", WriteBinaryModel(VolumeSphere())) && ok;
    ok = SaveFile(dir + "Light.mdl.bin", WriteBinaryModel(LightShape())) && ok;
    ok = SaveFile(dir + "floorTile.mdl.bin", WriteBinaryModel(FloorTile())) && ok;
    // The order has to match WallTile's side numbers: N is -z, E is +x, S is +z and W is -x.
    const char* sides[4] = {"N", "E", "S", "W"};
    for (int side = 0; side < 4; ++side)
        ok = SaveFile(dir + "wallTile_" + sides[side] + ".mdl.bin", WriteBinaryModel(WallTile(side))) && ok;
    // In the order of WallCap's corner tables. Together with inner (_I) and outer (_O) this gives
    // eight files.
    const char* corners[4] = {"NW", "SW", "SE", "NE"};
    for (int corner = 0; corner < 4; ++corner)
        for (bool inner : {true, false})
            ok = SaveFile(dir + "wallCap_" + corners[corner] + (inner ? "_I" : "_O") + ".mdl.bin",
                          WriteBinaryModel(WallCap(corner, inner))) &&
                 ok;
    // Levels start at 1, both in the file names and in the size formulas of the weapons.
    for (int level = 1; level <= 3; ++level) {
        ok = SaveFile(dir + "Sword" + std::to_string(level) + ".mdl.bin", WriteBinaryModel(Sword(level))) && ok;
        ok = SaveFile(dir + "Mace" + std::to_string(level) + ".mdl.bin", WriteBinaryModel(Mace(level))) && ok;
    }
    for (int level = 1; level <= 2; ++level)
        ok = SaveFile(dir + "Staff" + std::to_string(level) + ".mdl.bin", WriteBinaryModel(Staff(level))) && ok;
    ok = SaveFile(dir + "Wolf.mdl.bin", WriteBinaryModel(Wolf())) && ok;
    const struct {
        const char* name;
        tGenColor color;
    } rings[4] = {{"Red", {1, 0.1f, 0.1f, 1}}, {"Blue", {0.1f, 0.3f, 1, 1}}, {"Green", {0.1f, 0.9f, 0.2f, 1}},
                  {"Yellow", {1, 0.9f, 0.1f, 1}}};
    for (const auto& ring : rings)
        ok = SaveFile(dir + "PlayerRing" + ring.name + ".mdl.bin", WriteBinaryModel(PlayerRing(ring.color))) && ok;
    ok = SaveFile(dir + "Torch.xml", WriteXMLModel(Torch())) && ok;
    // The binary form has no emitters: this torch of the tileset has no flame.
    ok = SaveFile(dir + "Torch.mdl.bin", WriteBinaryModel(Torch())) && ok;
    // A further prop needs only a function without arguments and a row here.
    const struct {
        const char* file;
        tGenModel (*make)();
    } props[] = {{"Pillar.mdl.bin", Pillar}, {"Barrel.mdl.bin", Barrel}, {"Crate.mdl.bin", Crate},
                 {"Rubble.mdl.bin", Rubble}, {"Cobweb.mdl.bin", Cobweb}};
    for (const auto& prop : props)
        ok = SaveFile(dir + prop.file, WriteBinaryModel(prop.make())) && ok;
    return ok;
}

// The readers' tests compare the two forms of one model and read the older version.
bool WriteFixtures(const std::string& dir)
{
    // All three files come from the same builders as the models in Resources, so a change to Wolf
    // or Torch changes the fixtures as well.
    bool ok = SaveFile(dir + "Wolf.xml", WriteXMLModel(Wolf()));
    ok = SaveFile(dir + "Wolf03.mdl.bin", WriteBinaryModel(Wolf(), 0.3f)) && ok;
    ok = SaveFile(dir + "Torch.mdl.bin", WriteBinaryModel(Torch())) && ok;
    return ok;
}

}  // namespace

// Exits with 2 when the arguments are wrong, 1 when a file could not be written and 0 otherwise.
// One failed group doesn't keep the next from running.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_models <repository root>\n");
        return 2;
    }
    const std::string root = argv[1];
    bool ok = WriteModels(root + "/Resources/Graphics/Models/");
    ok = WriteBodies(root + "/Resources/Graphics/Models/") && ok;
    ok = WriteFixtures(root + "/tests/fixtures/models/") && ok;
    ok = WriteEffects(root) && ok;
    ok = WriteHelmets(root + "/Resources/Graphics/Models/") && ok;
    if (!ok)
        std::fprintf(stderr, "gen_models: some files could not be written\n");
    return ok ? 0 : 1;
}
