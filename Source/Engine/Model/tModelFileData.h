#pragma once
// What a model file holds, read and checked in full before anything is built from
// it: a reader fills these records, and only a file that passed every check turns
// into joints, meshes and buffers. So a refused file leaves nothing half built.

#include "MathTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct tModelFileJoint {
    std::string name;
    int32_t parent = -1;  // the parent's ID; -1 for a root
    tMatrix4x4 local;
    std::vector<std::string> emitters;
    bool read = false;  // a record filled this ID
};

struct tModelFileBone {
    std::string name;
    uint32_t joint = 0;
    tMatrix4x4 inverseBind;
};

// One weight as the file gives it; the joint is translated into this mesh's bone
// position when the mesh is built.
struct tModelFileWeight {
    uint32_t vertex = 0;
    uint32_t joint = 0;
    float weight = 0.0f;
};

struct tModelFileSubMesh {
    std::vector<uint32_t> indices;
    bool read = false;
};

struct tModelFileMesh {
    std::string name;
    uint32_t id = 0;
    uint32_t joint = 0;
    uint32_t numVertices = 0;
    uint32_t texFields = 0;  // the texture-coordinate vertex fields present (0x10 << set)
    std::vector<tVector3> positions;
    std::vector<tVector3> normals;
    std::vector<uint32_t> colors;
    std::vector<float> texCoords[4];  // u, v per vertex
    bool skinned = false;
    std::vector<tModelFileBone> bones;
    std::vector<tModelFileWeight> weights;
    std::vector<tModelFileSubMesh> subMeshes;
};

struct tModelFileVolume {
    std::string name;
    uint32_t joint = 0;
    bool box = true;
    tVector3 min;
    tVector3 max;
    float radius = 0.0f;
};

// How the weights of a vertex fill its four slots differs between the two forms.
enum ModelWeightRule {
    // The first slot of weight 0 takes the record; with all four in use it is
    // dropped; filling the fourth makes weight 0 the remainder to 1.
    WEIGHTS_BINARY,
    // A positive weight takes the first slot of weight 0, or the fourth; after every
    // record weight 0 becomes the remainder to 1.
    WEIGHTS_XML,
};

struct tModelFileData {
    ModelWeightRule weightRule = WEIGHTS_BINARY;
    std::vector<tModelFileJoint> joints;  // indexed by ID
    int32_t root = -1;                    // the last root record; -1 for none
    std::vector<tModelFileMesh> meshes;
    std::vector<tModelFileVolume> volumes;
};

// Packs a colour as the vertex buffers keep it: red in bits 0-7, green 8-15, blue
// 16-23, alpha 24-31; each value times 255, truncated, its low 8 bits kept.
uint32_t PackModelColor(float r, float g, float b, float a);

// The four weights and four bone indices of every vertex of a skinned mesh, filled
// from its weight records by the rule of the file's form. A record's joint becomes
// the position of the last bone of this mesh that binds it; a record whose joint no
// bone of this mesh binds (its skin slot would be -1, or another mesh's) is dropped.
void BuildVertexWeights(const tModelFileMesh& mesh, ModelWeightRule rule, std::vector<tVector4>& weights,
                        std::vector<tVector4>& boneIndices);
