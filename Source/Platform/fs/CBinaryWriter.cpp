/*
 * Values are appended to one growing byte vector, low byte first by shifting, so the image does
 * not depend on the host's byte order. Signed and float values pass through the unsigned writer of
 * their width, and strings through WriteU32 and WriteBytes.
 */
#include "CBinaryWriter.h"

#include "core/CException.h"

#include <cstring>
#include <limits>

namespace PYX {

void CBinaryWriter::WriteU8(uint8_t value)
{
    m_Data.push_back(value);
}

void CBinaryWriter::WriteU16(uint16_t value)
{
    m_Data.push_back(static_cast<unsigned char>(value));
    m_Data.push_back(static_cast<unsigned char>(value >> 8));
}

void CBinaryWriter::WriteU32(uint32_t value)
{
    // 0x12345678 is appended as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8)
        m_Data.push_back(static_cast<unsigned char>(value >> shift));
}

void CBinaryWriter::WriteS16(int16_t value)
{
    WriteU16(static_cast<uint16_t>(value));
}

void CBinaryWriter::WriteS32(int32_t value)
{
    WriteU32(static_cast<uint32_t>(value));
}

void CBinaryWriter::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
}

void CBinaryWriter::WriteBytes(const void* data, size_t count)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    m_Data.insert(m_Data.end(), bytes, bytes + count);
}

void CBinaryWriter::WriteString(const std::string& text)
{
    // Tested before anything is appended, so a throw leaves the image as it was.
    if (text.size() > std::numeric_limits<uint32_t>::max())
        throw CException("CBinaryWriter::WriteString(): string too long for its length field",
                         "CBinaryWriter", __LINE__);
    WriteU32(static_cast<uint32_t>(text.size()));
    WriteBytes(text.data(), text.size());
}

}  // namespace PYX
