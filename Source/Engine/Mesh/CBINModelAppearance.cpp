/*
 * Reads a binary appearance front to back through one reader and fills the mesh array that the
 * base class keeps. Create checks the header and sizes that array, then ReadMesh and ReadSubMesh
 * consume the records, so the order of the read calls is the file format itself. A bad header
 * gives a false return, while a fault after it throws through Refuse and leaves the meshes read so
 * far in the object. Counts and indices are checked before they size or address anything.
 */
#include "CBINModelAppearance.h"

#include "CBinaryReader.h"
#include "CModelAppearanceException.h"
#include "FileSystem.h"

#include <string>
#include <vector>

namespace {

constexpr float kVersion = 0.1f;
constexpr uint32_t kMaxNameLength = 255;
// The smallest records the counts can promise: mesh ID and count; index, no name,
// four colours and the shininess.
constexpr size_t kMinMeshRecord = 8;
// Comes to 76 bytes. The texture unit is not in the sum because it is stored only when the name
// length is not zero.
constexpr size_t kMinSubMeshRecord = 4 + 4 + 4 * 16 + 4;

// Never returns, so the code after a failed check can rely on the value being in range.
[[noreturn]] void Refuse(const std::string& what, const char* path, long line)
{
    const std::string message = "CBINModelAppearance::Create(): " + what + " in " + path;
    throw PYX::CModelAppearanceException(message.c_str(), "CBINModelAppearance", line);
}

// One call covers the whole run of reads before it, and has to come before their values are used.
void CheckRead(const PYX::CBinaryReader& reader, const char* path, long line)
{
    if (reader.Failed())
        Refuse("File ends early", path, line);
}

uint32_t ReadCount(PYX::CBinaryReader& reader, size_t minRecord, const char* what, const char* path)
{
    const uint32_t count = reader.ReadU32();
    CheckRead(reader, path, __LINE__);
    // Dividing the bytes left avoids the overflow that count * minRecord could have. With 100
    // bytes left and 8-byte records, 12 meshes pass and 13 are refused, before anything is
    // allocated for them.
    if (count > IModelAppearance::kMaxCount || count > reader.Remaining() / minRecord)
        Refuse(std::string(what) + " " + std::to_string(count) + " does not fit the file", path, __LINE__);
    return count;
}

// A colour is stored alpha first.
tColorf ReadColor(PYX::CBinaryReader& reader)
{
    // Each read advances the reader, so these stay separate statements; as arguments of one call
    // their order would be unspecified.
    tColorf color;
    color.a = reader.ReadFloat();
    color.r = reader.ReadFloat();
    color.g = reader.ReadFloat();
    color.b = reader.ReadFloat();
    return color;
}

}  // namespace

CBINModelAppearance::CBINModelAppearance() = default;

CBINModelAppearance::~CBINModelAppearance() = default;

bool CBINModelAppearance::Create(const char* path)
{
    std::vector<unsigned char> data;
    if (!PYX::ReadWholeFile(path, data))
        return false;
    PYX::CBinaryReader reader(data.data(), data.size(), path);
    char magic[3] = {};
    reader.ReadBytes(magic, sizeof magic);
    const float version = reader.ReadFloat();
    // Failed comes first, so a file too short for the header counts as a wrong format and does not
    // throw. The magic has no terminator and is compared by character.
    if (reader.Failed() || magic[0] != 'A' || magic[1] != 'P' || magic[2] != 'R' || version != kVersion)
        return false;

    const uint32_t count = ReadCount(reader, kMinMeshRecord, "Mesh count", path);
    CreateMeshAppearances(count);
    // Records may come in any mesh order, since the ID picks the slot. A repeated ID runs Create
    // on its slot again and drops the earlier records.
    for (uint32_t i = 0; i < count; ++i)
        ReadMesh(reader, path);
    return true;
}

void CBINModelAppearance::ReadMesh(PYX::CBinaryReader& reader, const char* path)
{
    const uint32_t id = reader.ReadU32();
    CheckRead(reader, path, __LINE__);
    if (id >= m_nNumMeshAppearances)
        Refuse("Mesh id " + std::to_string(id) + " is not below the mesh count " +
                   std::to_string(m_nNumMeshAppearances),
               path, __LINE__);
    const uint32_t subMeshes = ReadCount(reader, kMinSubMeshRecord, "Sub-mesh count", path);
    CMeshAppearance& mesh = m_pMeshAppearances[id];
    mesh.Create(id, subMeshes);
    for (uint32_t i = 0; i < subMeshes; ++i)
        ReadSubMesh(reader, mesh, path);
}

void CBINModelAppearance::ReadSubMesh(PYX::CBinaryReader& reader, CMeshAppearance& mesh, const char* path)
{
    const uint32_t index = reader.ReadU32();
    const uint32_t nameLength = reader.ReadU32();
    CheckRead(reader, path, __LINE__);
    if (index >= mesh.GetNumSubMeshes())
        Refuse("Sub-mesh index " + std::to_string(index) + " is not below the sub-mesh count " +
                   std::to_string(mesh.GetNumSubMeshes()),
               path, __LINE__);
    if (nameLength > kMaxNameLength)
        Refuse("Texture name of " + std::to_string(nameLength) + " bytes is longer than 255", path, __LINE__);
    // Length zero means no texture, and then neither name nor unit is in the file: the material
    // follows at once.
    if (nameLength != 0) {
        // The string keeps its own terminator behind the nameLength bytes, so c_str() ends even if
        // the bytes read hold no zero.
        std::string name(nameLength, '\0');
        reader.ReadBytes(&name[0], nameLength);
        const uint32_t unit = reader.ReadU32();
        CheckRead(reader, path, __LINE__);
        if (unit > kMaxUnit)
            Refuse("Texture unit " + std::to_string(unit) + " is above 3", path, __LINE__);
        LoadTexture(mesh, index, unit, name.c_str());
    }
    // Filled locally and handed over only after CheckRead, so a record cut short never sets a
    // half-read material.
    CMaterialState material;
    material.SetAmbient(ReadColor(reader));
    material.SetDiffuse(ReadColor(reader));
    material.SetEmissive(ReadColor(reader));
    material.SetSpecular(ReadColor(reader));
    material.SetShininess(reader.ReadS32());
    CheckRead(reader, path, __LINE__);
    mesh.SetSubMeshMaterial(index, material);
}
