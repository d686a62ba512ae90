#include "CJoyBindingFile.h"

#include <cstdio>
#include <string>

#include "CLog.h"

namespace {

// A bounded reader over the file's bytes: every read checks what is left.
class CByteReader {
public:
    explicit CByteReader(const std::vector<uint8_t>& bytes) : m_pData(bytes.data()), m_nLeft(bytes.size()) {}

    bool AtEnd() const { return m_nLeft == 0; }

    bool ReadU32(uint32_t& value)
    {
        if (m_nLeft < 4)
            return false;
        value = static_cast<uint32_t>(m_pData[0]) | static_cast<uint32_t>(m_pData[1]) << 8 |
                static_cast<uint32_t>(m_pData[2]) << 16 | static_cast<uint32_t>(m_pData[3]) << 24;
        Skip(4);
        return true;
    }

    bool ReadI8(int& value)
    {
        if (m_nLeft < 1)
            return false;
        value = static_cast<int8_t>(m_pData[0]);
        Skip(1);
        return true;
    }

private:
    void Skip(size_t n)
    {
        m_pData += n;
        m_nLeft -= n;
    }

    const uint8_t* m_pData;
    size_t m_nLeft;
};

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* pFile = std::fopen(path, "rb");
    if (pFile == nullptr)
        return false;
    uint8_t chunk[4096];
    size_t nRead = 0;
    while ((nRead = std::fread(chunk, 1, sizeof chunk, pFile)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + nRead);
    const bool bOk = std::ferror(pFile) == 0;
    std::fclose(pFile);
    return bOk;
}

// Reads one record's button entries; codes are kept only when bKeep.
bool ReadButtons(CByteReader& reader, bool bKeep, std::vector<std::vector<int>>& buttonCodes)
{
    int nButtons = 0;
    if (!reader.ReadI8(nButtons))
        return false;
    for (int i = 0; i < nButtons; ++i) {
        int nCodes = 0;
        if (!reader.ReadI8(nCodes))
            return false;
        for (int k = 0; k < nCodes; ++k) {
            int nCode = 0;
            if (!reader.ReadI8(nCode))
                return false;
            if (bKeep && i < CJoyBindingFile::kNumButtons && nCode >= 1 && nCode <= 18)
                buttonCodes[static_cast<size_t>(i)].push_back(nCode);
        }
    }
    return true;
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
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    CByteReader reader(bytes);
    while (!reader.AtEnd()) {
        uint32_t words[3] = {};
        const bool bHeader = reader.ReadU32(words[0]) && reader.ReadU32(words[1]) && reader.ReadU32(words[2]);
        const bool bMatch = bHeader && words[0] == productWords[0] && words[1] == productWords[1] &&
                            words[2] == productWords[2];
        if (!bHeader || !ReadButtons(reader, bMatch, buttonCodes)) {
            LogTruncated(path);
            buttonCodes.assign(kNumButtons, std::vector<int>());
            return false;
        }
        if (bMatch)
            return true;
    }
    return false;
}
