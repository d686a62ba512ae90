/*
 * Each read goes through Take, which checks the count against what remains, returns a pointer into
 * the caller's buffer and moves past those bytes. The multi-byte reads assemble their value by
 * shifting, so the host's byte order does not matter, and the signed and float reads reuse the
 * bits of the unsigned ones.
 */
#include "CBinaryReader.h"

#include <cstring>

namespace PYX {

CBinaryReader::CBinaryReader(const unsigned char* data, size_t size, const char* fileName)
    : m_pData(data), m_nSize(data ? size : 0), m_nRemaining(m_nSize), m_bFailed(false),
      m_FileName(fileName ? fileName : "")
{
}

const unsigned char* CBinaryReader::Take(size_t count)
{
    // Comparing with what remains, rather than adding count to a position, cannot overflow however
    // large count is. With 3 bytes left, ReadU32 fails and the 3 stay unconsumed.
    if (m_bFailed || count > m_nRemaining) {
        m_bFailed = true;
        return nullptr;
    }
    const unsigned char* at = m_pData + (m_nSize - m_nRemaining);
    m_nRemaining -= count;
    return at;
}

uint8_t CBinaryReader::ReadU8()
{
    const unsigned char* p = Take(1);
    return p ? p[0] : 0;
}

uint16_t CBinaryReader::ReadU16()
{
    const unsigned char* p = Take(2);
    return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t CBinaryReader::ReadU32()
{
    const unsigned char* p = Take(4);
    if (!p)
        return 0;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int16_t CBinaryReader::ReadS16()
{
    return static_cast<int16_t>(ReadU16());
}

int32_t CBinaryReader::ReadS32()
{
    return static_cast<int32_t>(ReadU32());
}

float CBinaryReader::ReadFloat()
{
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool CBinaryReader::ReadBytes(void* out, size_t count)
{
    const unsigned char* p = Take(count);
    if (p && count)
        std::memcpy(out, p, count);
    return p != nullptr;
}

bool CBinaryReader::Skip(size_t count)
{
    return Take(count) != nullptr;
}

std::string CBinaryReader::ReadString(uint32_t maxLength)
{
    const uint32_t length = ReadU32();
    // Failing before Take refuses an overlong string even when its bytes are present, so maxLength
    // bounds the allocation.
    if (length > maxLength)
        m_bFailed = true;
    const unsigned char* p = Take(length);
    return p ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
}

}  // namespace PYX
