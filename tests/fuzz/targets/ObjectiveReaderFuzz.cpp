// Reads the input as the payload of a new objective's create message. A record the
// reader takes must keep its texts within the host's fields and, written again, give
// back the input's first bytes; a kill mirror made from it must give its status text.

#include "CBinaryWriter.h"
#include "CClientObjectiveKill.h"
#include "ClientObjectiveRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void WriteText(PYX::CBinaryWriter& out, const std::string& text)
{
    out.WriteU16(static_cast<uint16_t>(text.size()));
    out.WriteBytes(text.data(), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy: any read past the payload is caught.
    std::vector<char> input(data, data + size);
    tClientObjectiveRecord record;
    if (!PYX::ReadClientObjectiveRecord(input.data(), input.size(), record))
        return 0;
    Require(record.description.size() <= static_cast<size_t>(PYX::MAX_OBJECTIVE_DESCRIPTION));
    Require(record.entityType.size() <= static_cast<size_t>(PYX::MAX_OBJECTIVE_ENTITY_TYPE));
    PYX::CBinaryWriter out;
    out.WriteU16(static_cast<uint16_t>(record.player));
    out.WriteU16(record.objectiveID);
    WriteText(out, record.description);
    out.WriteU16(static_cast<uint16_t>(record.type));
    out.WriteU16(record.needed);
    if (record.type == 1)
        WriteText(out, record.entityType);
    Require(out.Size() <= size && std::memcmp(out.GetData().data(), data, out.Size()) == 0);

    CClientObjectiveKill kill;
    kill.SetDescription(record.description.c_str());
    kill.Init(record.entityType.c_str(), record.needed);
    kill.OnProgress();
    Require(std::strlen(kill.GetStatusText()) < CClientObjectiveKill::kTextSize);
    return 0;
}
