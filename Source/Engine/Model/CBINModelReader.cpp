/*
 * Walks a model file in memory from front to back and copies it into a tModelFileData. Read takes
 * the header and then calls the joint, mesh and volume readers in file order; joints come first
 * because later records are checked against the number of joints. Errors leave through Check,
 * which throws, so code after a Check can rely on its condition and on the reader not having
 * failed so far.
 */
#include "CBINModelReader.h"

#include "CBinaryReader.h"
#include "CModelFileException.h"

#include <cstring>
#include <string>

namespace {

// Smallest size of each record in bytes, with empty names and empty lists. A joint takes a name
// length, an ID, a parent and 16 floats, so 76; a mesh takes six 32-bit fields and the skin flag,
// so 25.
constexpr size_t kJointRecordMin = 4 + 4 + 4 + 64;
constexpr size_t kMeshRecordMin = 4 + 4 + 4 + 4 + 4 + 4 + 1;
constexpr size_t kVertexMin = 12 + 12 + 16;
constexpr size_t kBoneRecordMin = 4 + 4 + 64;
constexpr size_t kWeightRecord = 12;
constexpr size_t kSubMeshRecordMin = 8;
// Name length, joint ID and shape byte, then the shorter of the two shapes, a single radius: 13
// bytes.
constexpr size_t kVolumeRecordMin = 4 + 4 + 1 + 4;

tVector3 ReadVector(PYX::CBinaryReader& reader)
{
    tVector3 v;
    v.x = reader.ReadFloat();
    v.y = reader.ReadFloat();
    v.z = reader.ReadFloat();
    return v;
}

tMatrix4x4 ReadMatrix(PYX::CBinaryReader& reader)
{
    tMatrix4x4 m;
    for (float& element : m.m)
        element = reader.ReadFloat();
    return m;
}

}  // namespace

// A failed reader outranks the caller's condition: values read past the end mean nothing, so the
// message is then "File cut short" and not what.
void CBINModelReader::Check(const PYX::CBinaryReader& reader, bool condition, const char* what)
{
    if (condition && !reader.Failed())
        return;
    const std::string message = std::string("CBINModel::Create(): ") + (reader.Failed() ? "File cut short" : what) +
                                " in " + reader.GetFileName();
    throw CModelFileException(message.c_str(), "CBINModel", __LINE__);
}

std::string CBINModelReader::ReadName(PYX::CBinaryReader& reader, const char* what)
{
    const uint32_t length = reader.ReadU32();
    // The length is tested before the string is allocated. Characters missing from the file show
    // up at the caller's next Check.
    Check(reader, length <= kMaxNameLength, what);
    std::string name(length, '\0');
    reader.ReadBytes(&name[0], length);
    return name;
}

void CBINModelReader::CheckCount(const PYX::CBinaryReader& reader, uint64_t count, size_t minRecordSize,
                                 const char* what)
{
    // Dividing what is left avoids the overflow that count times record size could have. With 200
    // bytes left and 76-byte joints, 200 / 76 gives 2, so a count of 3 is refused.
    Check(reader, count <= reader.Remaining() / minRecordSize, what);
}

void CBINModelReader::Read(const unsigned char* data, size_t size, const char* path, tModelFileData& out)
{
    PYX::CBinaryReader reader(data, size, path);
    char magic[3] = {};
    reader.ReadBytes(magic, sizeof magic);
    // The three characters have no terminating zero, so they are compared as bytes and not as a
    // string.
    Check(reader, std::memcmp(magic, "MDL", 3) == 0, "Not a model file");
    const float version = reader.ReadFloat();
    // A NaN version fails this comparison too and is refused.
    Check(reader, version >= kMinVersion, "Unsupported version");
    const uint32_t numJoints = reader.ReadU32();
    const uint32_t numMeshes = reader.ReadU32();
    // The count is read on equality alone: a version of 0.5 passes the check above but is taken to
    // have no volume count, and its next bytes are read as joints.
    const uint32_t numVolumes = version == kVolumeVersion ? reader.ReadU32() : 0;
    // Clears whatever the caller's record held, so the joint slots start unread and the mesh and
    // volume lists start empty.
    out = tModelFileData();
    out.weightRule = WEIGHTS_BINARY;
    ReadJoints(reader, numJoints, out);
    CheckCount(reader, numMeshes, kMeshRecordMin, "Mesh count exceeds the file");
    for (uint32_t i = 0; i < numMeshes; ++i)
        ReadMesh(reader, out);
    CheckCount(reader, numVolumes, kVolumeRecordMin, "Volume count exceeds the file");
    for (uint32_t i = 0; i < numVolumes; ++i)
        ReadVolume(reader, out);
}

// Joints may come in any order, since each is stored at its own ID. As IDs must be below count and
// may not repeat, count records fill every slot exactly once.
void CBINModelReader::ReadJoints(PYX::CBinaryReader& reader, uint32_t count, tModelFileData& out)
{
    CheckCount(reader, count, kJointRecordMin, "Joint count exceeds the file");
    out.joints.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The cap is the rest of the file, while mesh and bone names are held to kMaxNameLength by
        // ReadName.
        std::string name = reader.ReadString(static_cast<uint32_t>(reader.Remaining()));
        const uint32_t id = reader.ReadU32();
        const int32_t parent = reader.ReadS32();
        const tMatrix4x4 local = ReadMatrix(reader);
        // The range test must stay ahead of the repeat test, which already indexes the joint table
        // with id.
        Check(reader, id < count, "Joint ID out of range");
        Check(reader, !out.joints[id].read, "Repeated joint ID");
        // The parent is read as signed so that -1 can mean no parent; other negatives are refused
        // before the cast, which would turn -2 into 4294967294. A parent may name a joint that has
        // not been read yet.
        Check(reader, parent == -1 || (parent >= 0 && static_cast<uint32_t>(parent) < count && static_cast<uint32_t>(parent) != id),
              "Parent joint ID out of range");
        tModelFileJoint& joint = out.joints[id];
        joint.name = std::move(name);
        joint.parent = parent;
        joint.local = local;
        joint.read = true;
        // With several parentless joints, the last one read becomes the root.
        if (parent == -1)
            out.root = static_cast<int32_t>(id);
    }
}

void CBINModelReader::ReadMesh(PYX::CBinaryReader& reader, tModelFileData& out)
{
    tModelFileMesh mesh;
    mesh.name = ReadName(reader, "Mesh name too long");
    mesh.id = reader.ReadU32();
    mesh.joint = reader.ReadU32();
    Check(reader, mesh.joint < out.joints.size(), "Mesh joint ID out of range");
    mesh.numVertices = reader.ReadU32();
    const uint32_t numSubMeshes = reader.ReadU32();
    const uint32_t texSets = reader.ReadU32();
    // Must come before the loops over the sets, because set indexes mesh.texCoords. Each set then
    // adds one bit from 0x10 upwards: two sets give 0x10 | 0x20 = 0x30.
    Check(reader, texSets <= kMaxTextureSets, "Too many texture sets");
    for (uint32_t set = 0; set < texSets; ++set)
        mesh.texFields |= 0x10u << set;
    // The vertex arrays stand between the mesh header and the skin flag in the file, so these
    // calls cannot be reordered. Weights and indices are later checked against the vertex count
    // read above.
    ReadVertices(reader, texSets, mesh);
    mesh.skinned = reader.ReadU8() != 0;
    if (mesh.skinned)
        ReadSkin(reader, out, mesh);
    ReadSubMeshes(reader, numSubMeshes, mesh);
    out.meshes.push_back(std::move(mesh));
}

void CBINModelReader::ReadVertices(PYX::CBinaryReader& reader, uint32_t texSets, tModelFileMesh& mesh)
{
    const uint32_t count = mesh.numVertices;
    // Each texture set adds two floats to the 40 fixed bytes, so a vertex with two sets takes 56.
    CheckCount(reader, count, kVertexMin + 8 * texSets, "Vertex count exceeds the file");
    mesh.positions.resize(count);
    mesh.normals.resize(count);
    mesh.colors.resize(count);
    for (uint32_t set = 0; set < texSets; ++set)
        mesh.texCoords[set].resize(2 * static_cast<size_t>(count));
    for (uint32_t v = 0; v < count; ++v) {
        mesh.positions[v] = ReadVector(reader);
        mesh.normals[v] = ReadVector(reader);
        for (uint32_t set = 0; set < texSets; ++set) {
            mesh.texCoords[set][2 * v] = reader.ReadFloat();
            mesh.texCoords[set][2 * v + 1] = reader.ReadFloat();
        }
        // The file stores alpha first. Separate variables fix the order of the reads, which calls
        // written as arguments of PackModelColor would leave to the compiler.
        const float a = reader.ReadFloat();
        const float r = reader.ReadFloat();
        const float g = reader.ReadFloat();
        const float b = reader.ReadFloat();
        mesh.colors[v] = PackModelColor(r, g, b, a);
    }
    // The condition is true, so this throws just when one of the reads in the loop ran past the
    // end.
    Check(reader, true, "Vertex data cut short");
}

// Bones come first, then weights, and both name joints by ID. A weight's joint is checked against
// the model's joints, not against this mesh's bone list.
void CBINModelReader::ReadSkin(PYX::CBinaryReader& reader, const tModelFileData& model, tModelFileMesh& mesh)
{
    const uint32_t numBones = reader.ReadU32();
    const uint32_t numWeights = reader.ReadU32();
    CheckCount(reader, numBones, kBoneRecordMin, "Bone count exceeds the file");
    mesh.bones.resize(numBones);
    for (tModelFileBone& bone : mesh.bones) {
        bone.name = ReadName(reader, "Bone name too long");
        bone.joint = reader.ReadU32();
        bone.inverseBind = ReadMatrix(reader);
        Check(reader, bone.joint < model.joints.size(), "Bone joint ID out of range");
    }
    CheckCount(reader, numWeights, kWeightRecord, "Weight count exceeds the file");
    mesh.weights.resize(numWeights);
    for (tModelFileWeight& weight : mesh.weights) {
        weight.vertex = reader.ReadU32();
        weight.joint = reader.ReadU32();
        weight.weight = reader.ReadFloat();
        // In a mesh without vertices no index passes, so a single weight is enough to refuse the
        // file.
        Check(reader, weight.vertex < mesh.numVertices, "Weight vertex index out of range");
        Check(reader, weight.joint < model.joints.size(), "Weight joint ID out of range");
    }
}

// Sub-meshes are stored by the index in their record, so file order does not matter. The range and
// repeat checks together make sure no slot stays unread.
void CBINModelReader::ReadSubMeshes(PYX::CBinaryReader& reader, uint32_t count, tModelFileMesh& mesh)
{
    CheckCount(reader, count, kSubMeshRecordMin, "Sub-mesh count exceeds the file");
    mesh.subMeshes.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = reader.ReadU32();
        const uint32_t numIndices = reader.ReadU32();
        Check(reader, index < count, "Sub-mesh index out of range");
        Check(reader, !mesh.subMeshes[index].read, "Repeated sub-mesh index");
        // An index takes 4 bytes; the count is checked before the resize so that it cannot ask for
        // more memory than the file accounts for.
        CheckCount(reader, numIndices, 4, "Index count exceeds the file");
        tModelFileSubMesh& subMesh = mesh.subMeshes[index];
        subMesh.read = true;
        subMesh.indices.resize(numIndices);
        for (uint32_t& vertex : subMesh.indices) {
            vertex = reader.ReadU32();
            Check(reader, vertex < mesh.numVertices, "Vertex index out of range");
        }
    }
}

void CBINModelReader::ReadVolume(PYX::CBinaryReader& reader, tModelFileData& out)
{
    tModelFileVolume volume;
    volume.name = reader.ReadString(static_cast<uint32_t>(reader.Remaining()));
    volume.joint = reader.ReadU32();
    Check(reader, volume.joint < out.joints.size(), "Volume joint ID out of range");
    // Zero means a box given by two corners, 24 bytes; any other value means a single radius, 4
    // bytes.
    volume.box = reader.ReadU8() == 0;
    if (volume.box) {
        volume.min = ReadVector(reader);
        volume.max = ReadVector(reader);
    } else {
        volume.radius = reader.ReadFloat();
    }
    Check(reader, true, "Volume cut short");
    out.volumes.push_back(std::move(volume));
}
