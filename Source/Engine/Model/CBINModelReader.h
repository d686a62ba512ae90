#pragma once
// Reads the binary model form (".mdl.bin") into model file records, checking every
// count, ID, index and name length against the file before it is used:
//   "MDL", version f32 (0.3 or above; the volume count is there only at exactly
//   0.4), joint count, mesh count [, volume count], then the joint, mesh and volume
//   records back to back. Strings are a u32 length and the characters.

#include "tModelFileData.h"

#include <cstddef>
#include <string>

namespace PYX {
class CBinaryReader;
}

class CBINModelReader {
public:
    // The versions are compared as floats, exactly as the files store them.
    static constexpr float kMinVersion = 0.3f;
    static constexpr float kVolumeVersion = 0.4f;
    static constexpr uint32_t kMaxNameLength = 255;
    static constexpr uint32_t kMaxTextureSets = 4;

    // Throws CModelFileException (naming the file) for a file that is not a model
    // or breaks its format; out is then unspecified.
    static void Read(const unsigned char* data, size_t size, const char* path, tModelFileData& out);

private:
    static void ReadJoints(PYX::CBinaryReader& reader, uint32_t count, tModelFileData& out);
    static void ReadMesh(PYX::CBinaryReader& reader, tModelFileData& out);
    static void ReadVertices(PYX::CBinaryReader& reader, uint32_t texSets, tModelFileMesh& mesh);
    static void ReadSkin(PYX::CBinaryReader& reader, const tModelFileData& model, tModelFileMesh& mesh);
    static void ReadSubMeshes(PYX::CBinaryReader& reader, uint32_t count, tModelFileMesh& mesh);
    static void ReadVolume(PYX::CBinaryReader& reader, tModelFileData& out);
    // A mesh or bone name: refused as what when longer than the format allows.
    static std::string ReadName(PYX::CBinaryReader& reader, const char* what);
    // Refuses a count whose records cannot fit in what is left of the file, so no
    // lying count makes a large allocation.
    static void CheckCount(const PYX::CBinaryReader& reader, uint64_t count, size_t minRecordSize, const char* what);
    static void Check(const PYX::CBinaryReader& reader, bool condition, const char* what);
};
