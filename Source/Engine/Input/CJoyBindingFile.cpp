/*
 * Walks the records from the start until one matches, and gathers that record's codes by button.
 * Records have no length field, so those that do not match are read through as well, only to reach
 * the next. Whatever the result, the caller gets twelve lists, all empty when it is false.
 */
#include "CJoyBindingFile.h"

#include <string>

#include "CBinaryReader.h"
#include "CLog.h"
#include "FileSystem.h"

namespace {

int ReadCount(PYX::CBinaryReader& reader)
{
    // The byte is signed: 0x80 to 0xFF turn negative, which as a count means no entries and as a
    // code is skipped.
    return static_cast<int8_t>(reader.ReadU8());
}

// Reads one record's button entries; codes are kept only when bKeep.
bool ReadButtons(PYX::CBinaryReader& reader, bool bKeep, std::vector<std::vector<int>>& buttonCodes)
{
    const int nButtons = ReadCount(reader);
    for (int i = 0; i < nButtons && !reader.Failed(); ++i) {
        const int nCodes = ReadCount(reader);
        for (int k = 0; k < nCodes && !reader.Failed(); ++k) {
            const int nCode = ReadCount(reader);
            if (bKeep && !reader.Failed() && i < CJoyBindingFile::kNumButtons && nCode >= 1 && nCode <= 18)
                buttonCodes[static_cast<size_t>(i)].push_back(nCode);
        }
    }
    return !reader.Failed();
}

void LogTruncated(const char* path)
{
    const std::string text = std::string(path) + ": truncated record, built-in joystick bindings used";
    CLog::GetInstance()->CreateNode("InputWarning", text.c_str(), nullptr);
}

}  // namespace

bool CJoyBindingFile::FindBindings(const char* path, const uint32_t (&productWords)[3],
                                   std::vector<std::vector<int>>& buttonCodes)
{
    buttonCodes.assign(kNumButtons, std::vector<int>());
    std::vector<unsigned char> bytes;
    if (!PYX::ReadWholeFile(path, bytes))
        return false;
    PYX::CBinaryReader reader(bytes.data(), bytes.size(), path);
    // A file may end only between records; leftover bytes too few for the three words count as
    // truncated.
    while (reader.Remaining() > 0) {
        uint32_t words[3] = {};
        for (uint32_t& word : words)
            word = reader.ReadU32();
        const bool bMatch = !reader.Failed() && words[0] == productWords[0] && words[1] == productWords[1] &&
                            words[2] == productWords[2];
        if (reader.Failed() || !ReadButtons(reader, bMatch, buttonCodes)) {
            LogTruncated(path);
            // Drops codes already gathered from a matching record that broke off.
            buttonCodes.assign(kNumButtons, std::vector<int>());
            return false;
        }
        if (bMatch)
            return true;
    }
    return false;
}
