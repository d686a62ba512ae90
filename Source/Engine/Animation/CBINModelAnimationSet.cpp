/*
 * Loads one animation from a binary file read whole into memory. Create checks the magic and the
 * version, then ReadAnimation reads the header and the tracks, checking each count before it sizes
 * an allocation. A file of another kind gives false, while a broken one throws after the set is
 * emptied. Until it is handed to the set, the animation belongs to a guard that frees it on a
 * throw.
 */
#include "CBINModelAnimationSet.h"

#include "CAnimationException.h"
#include "CBinaryReader.h"
#include "FileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kVersion = 0.3f;
constexpr uint32_t kMaxNameLength = 255;
// Time, scale, translation and rotation: eleven floats.
constexpr size_t kKeyBytes = 11 * 4;

struct tAnimationDeleter {
    // The animation was allocated through CMemManager, so it has to go back there and not to plain
    // delete.
    void operator()(CModelAnimation* animation) const { CMemManager::GetInstance()->DeleteObject(animation); }
};
typedef std::unique_ptr<CModelAnimation, tAnimationDeleter> tOwnedAnimation;

// Each read moves the reader on, so the order of these statements is the file's layout, with the
// rotation's w first. Failure is not checked here, because ReadAnimation has already made sure
// that all keys of the track fit.
CModelAnimation::tKey ReadKey(PYX::CBinaryReader& reader)
{
    CModelAnimation::tKey key;
    key.time = reader.ReadFloat();
    key.value.scale.x = reader.ReadFloat();
    key.value.scale.y = reader.ReadFloat();
    key.value.scale.z = reader.ReadFloat();
    key.value.translation.x = reader.ReadFloat();
    key.value.translation.y = reader.ReadFloat();
    key.value.translation.z = reader.ReadFloat();
    key.value.rotation.w = reader.ReadFloat();
    key.value.rotation.x = reader.ReadFloat();
    key.value.rotation.y = reader.ReadFloat();
    key.value.rotation.z = reader.ReadFloat();
    return key;
}

}  // namespace

CBINModelAnimationSet::CBINModelAnimationSet()
{
}

CBINModelAnimationSet::~CBINModelAnimationSet()
{
}

bool CBINModelAnimationSet::Create(const char* path)
{
    std::vector<unsigned char> data;
    if (!path || !PYX::ReadWholeFile(path, data))
        return false;
    PYX::CBinaryReader reader(data.data(), data.size(), path);
    char magic[3] = {};
    if (!reader.ReadBytes(magic, sizeof magic) || magic[0] != 'A' || magic[1] != 'N' || magic[2] != 'M')
        return false;
    const float version = reader.ReadFloat();
    if (reader.Failed() || version != kVersion)
        return false;
    try {
        ReadAnimation(reader, path);
    } catch (...) {
        Destroy();
        throw;
    }
    return true;
}

void CBINModelAnimationSet::ReadAnimation(PYX::CBinaryReader& reader, const char* path)
{
    static const char* const kWhere = "CBINModelAnimationSet::Create()";
    const std::string name = reader.ReadString(kMaxNameLength);
    reader.ReadFloat();  // the speed, which nothing plays by
    const float duration = reader.ReadFloat();
    const uint32_t jointCount = reader.ReadU32();
    const uint32_t trackCount = reader.ReadU32();
    // One check after five reads relies on the reader remembering a failure.
    if (reader.Failed())
        ThrowAnimationError(kWhere, path, "header cut short or name too long", "CBINModelAnimationSet", __LINE__);
    if (jointCount > CModelAnimation::kMaxJoints)
        ThrowAnimationError(kWhere, path, "too many joints", "CBINModelAnimationSet", __LINE__);

    CModelAnimation* made = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(made, 1);
    tOwnedAnimation animation(made);
    animation->Create(name.c_str(), jointCount, duration);
    for (uint32_t track = 0; track < trackCount; ++track) {
        const uint32_t nameLength = reader.ReadU32();
        // The track's name is passed over; the joint id alone binds it.
        reader.Skip(nameLength);
        const uint32_t joint = reader.ReadU32();
        const uint32_t keyCount = reader.ReadU32();
        // Dividing the remaining bytes cannot overflow as multiplying the count could. With 440
        // bytes left, at most 10 keys of 44 bytes pass.
        if (reader.Failed() || keyCount > reader.Remaining() / kKeyBytes)
            ThrowAnimationError(kWhere, path, "track cut short", "CBINModelAnimationSet", __LINE__);
        if (joint >= jointCount)
            ThrowAnimationError(kWhere, path, "joint id not below the joint count", "CBINModelAnimationSet", __LINE__);
        // Makes zeroed keys for the loop below to fill; a second track for the same joint replaces
        // the first.
        animation->CreateJointAnimation(joint, keyCount, nullptr);
        for (uint32_t k = 0; k < keyCount; ++k)
            animation->SetJointAnimationKey(joint, k, ReadKey(reader));
    }
    // Without tracks the guard frees the animation and nothing is added, though Create still
    // returns true.
    if (trackCount > 0)
        AddAnimation(animation.release());
}
