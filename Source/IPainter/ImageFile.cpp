/*
 * Reads little-endian fields from the front of a byte range and appends such fields to a string.
 * The typed reads all go through Bytes, which checks the count before it copies and advances, so a
 * failed read leaves both the position and the caller's value as they were.
 */
#include "ImageFile.h"

#include <cstring>

namespace PYX {

bool CByteReader::Bytes(void* out, size_t count)
{
    if (count > m_nLeft)
        return false;
    // A count of 0 succeeds without calling memcpy, which needs valid pointers even for no bytes.
    if (count > 0)
        std::memcpy(out, m_pData, count);
    m_pData += count;
    m_nLeft -= count;
    return true;
}

bool CByteReader::Skip(size_t count)
{
    if (count > m_nLeft)
        return false;
    m_pData += count;
    m_nLeft -= count;
    return true;
}

bool CByteReader::U8(uint8_t& out)
{
    return Bytes(&out, 1);
}

bool CByteReader::U16(uint16_t& out)
{
    uint8_t b[2];
    if (!Bytes(b, 2))
        return false;
    // Bytes 34 12 give 0x1234 on any machine.
    out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool CByteReader::I16(int16_t& out)
{
    uint16_t value;
    if (!U16(value))
        return false;
    out = static_cast<int16_t>(value);
    return true;
}

bool CByteReader::U32(uint32_t& out)
{
    uint8_t b[4];
    if (!Bytes(b, 4))
        return false;
    // Widened before shifting: as an int, a top byte of 0x80 or more would reach the sign bit.
    out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
          (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool CByteReader::I32(int32_t& out)
{
    uint32_t value;
    if (!U32(value))
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

void PutU8(std::string& out, uint8_t value)
{
    out.push_back(static_cast<char>(value));
}

void PutU16(std::string& out, uint16_t value)
{
    PutU8(out, static_cast<uint8_t>(value & 0xFF));
    PutU8(out, static_cast<uint8_t>(value >> 8));
}

void PutU32(std::string& out, uint32_t value)
{
    PutU16(out, static_cast<uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<uint16_t>(value >> 16));
}

}  // namespace PYX
