#pragma once
// Builds model descriptions in memory and writes them in the binary model form
// (".mdl.bin", version 0.4) and the XML model form, field by field.

#include "MathTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct tGenVertex {
    tVector3 position;
    tVector3 normal;
    float u = 0.0f;
    float v = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

struct tGenWeight {
    uint32_t vertex;
    uint32_t joint;
    float weight;
};

struct tGenBone {
    std::string name;
    uint32_t joint;
    tMatrix4x4 inverseBind;
};

struct tGenMesh {
    std::string name;
    uint32_t id = 0;
    uint32_t joint = 0;
    uint32_t texSets = 0;
    std::vector<tGenVertex> vertices;
    std::vector<std::vector<uint32_t>> subMeshes;
    std::vector<tGenBone> bones;  // empty: a static mesh
    std::vector<tGenWeight> weights;
};

struct tGenJoint {
    std::string name;
    uint32_t id;
    int32_t parent;
    tMatrix4x4 local;
    std::vector<std::string> emitters;  // XML form only
};

struct tGenVolume {
    std::string name;
    uint32_t joint = 0;
    bool box = true;
    tVector3 min;
    tVector3 max;
    float radius = 0.0f;
};

struct tGenModel {
    std::vector<tGenJoint> joints;
    std::vector<tGenMesh> meshes;
    std::vector<tGenVolume> volumes;
};

std::vector<unsigned char> WriteBinaryModel(const tGenModel& model, float version = 0.4f);
std::string WriteXMLModel(const tGenModel& model);
bool SaveFile(const std::string& path, const std::vector<unsigned char>& data);
bool SaveFile(const std::string& path, const std::string& text);
