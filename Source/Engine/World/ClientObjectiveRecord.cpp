/*
 * Decodes the announcement field by field in wire order, with the entity type present for kill
 * objectives alone. The fields gather in a local record that is copied out at the end, so a
 * refused payload leaves the caller's record untouched.
 */
#include "ClientObjectiveRecord.h"

#include "CBinaryReader.h"

namespace {

constexpr int16_t kKill = 1;

// A length field, then that many characters; false for a length outside 0 to max or
// characters past the end.
bool ReadText(PYX::CBinaryReader& in, int16_t max, std::string& text)
{
    const int16_t length = in.ReadS16();
    // The length is signed: 0xFFFF reads as -1 and is refused here, before the cast to size_t
    // could make it huge.
    if (in.Failed() || length < 0 || length > max)
        return false;
    text.assign(static_cast<size_t>(length), '\0');
    return in.ReadBytes(&text[0], static_cast<size_t>(length));
}

}  // namespace

namespace PYX {

bool ReadClientObjectiveRecord(const char* payload, size_t length, tClientObjectiveRecord& record)
{
    if (payload == nullptr)
        return false;
    CBinaryReader in(reinterpret_cast<const unsigned char*>(payload), length, "objective record");
    tClientObjectiveRecord read;
    read.player = in.ReadS16();
    read.objectiveID = in.ReadU16();
    if (!ReadText(in, MAX_OBJECTIVE_DESCRIPTION, read.description))
        return false;
    read.type = in.ReadS16();
    read.needed = in.ReadU16();
    if (read.type == kKill && !ReadText(in, MAX_OBJECTIVE_ENTITY_TYPE, read.entityType))
        return false;
    if (in.Failed())
        return false;
    record = read;
    return true;
}

}  // namespace PYX
