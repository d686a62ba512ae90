#pragma once
// A new objective as the host announces it to the clients: the payload of the create
// message (the part after the message header). The reader is bounded by the payload's
// length and refuses a record whose texts are longer than the fields the host writes
// from, so a foreign sender cannot overrun the client's texts.

#include <cstddef>
#include <cstdint>
#include <string>

struct tClientObjectiveRecord {
    int16_t player = -1;
    uint16_t objectiveID = 0;
    std::string description;
    int16_t type = 0;
    uint16_t needed = 0;
    // Kill objectives only.
    std::string entityType;
};

namespace PYX {

// The longest texts the host's objectives hold.
constexpr int16_t MAX_OBJECTIVE_DESCRIPTION = 255;
constexpr int16_t MAX_OBJECTIVE_ENTITY_TYPE = 31;

// False for a null payload, a field past the end, a description length outside 0 to 255
// or (kill objectives) an entity-type length outside 0 to 31. Other types are read up to
// the needed count; the caller refuses them.
bool ReadClientObjectiveRecord(const char* payload, size_t length, tClientObjectiveRecord& record);

}  // namespace PYX
