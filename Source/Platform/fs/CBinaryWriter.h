#pragma once
// Builds a little-endian byte image field by field, the counterpart of CBinaryReader
// for savers and the tools that make data files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PYX {

class CBinaryWriter {
public:
    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteS16(int16_t value);
    void WriteS32(int32_t value);
    void WriteFloat(float value);  // IEEE 754 single, little-endian
    void WriteBytes(const void* data, size_t count);
    // A 32-bit length, then the characters without a terminator.
    void WriteString(const std::string& text);

    const std::vector<unsigned char>& GetData() const { return m_Data; }
    size_t Size() const { return m_Data.size(); }

private:
    std::vector<unsigned char> m_Data;
};

}  // namespace PYX
