/*
 * Lays down a placeholder length, the type and the player byte, then appends fields until Finish
 * patches the real length into the first two bytes. One field too many latches m_bFailed, and
 * later writes add nothing.
 */
#include "CMessageWriter.h"

#include "MessageTypes.h"

#include <cstring>
#include <limits>

CMessageWriter::CMessageWriter(char* buffer, int capacity, int16_t type, uint8_t player)
    : m_pBuffer(buffer), m_nCapacity(capacity), m_nSize(0), m_bFailed(false)
{
    // The length travels as int16_t, so at most 32767 bytes of a larger buffer are used.
    if (m_nCapacity > std::numeric_limits<int16_t>::max())
        m_nCapacity = std::numeric_limits<int16_t>::max();
    WriteU16(0);
    WriteS16(type);
    WriteU8(player);
}

void CMessageWriter::WriteU8(uint8_t value) { WriteBytes(&value, 1); }

void CMessageWriter::WriteU16(uint16_t value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
    WriteBytes(bytes, 2);
}

void CMessageWriter::WriteU32(uint32_t value)
{
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    WriteBytes(bytes, 4);
}

void CMessageWriter::WriteBytes(const void* data, int count)
{
    // A negative count fails the message before data is looked at, which lets a caller force a
    // failure.
    if (count < 0 || !Fits(count)) {
        m_bFailed = true;
        return;
    }
    if (count > 0)
        std::memcpy(m_pBuffer + m_nSize, data, static_cast<size_t>(count));
    m_nSize += count;
}

int16_t CMessageWriter::Finish()
{
    if (m_bFailed || m_nSize < kMessageHeaderSize)
        return 0;
    m_pBuffer[0] = static_cast<char>(m_nSize & 0xFF);
    m_pBuffer[1] = static_cast<char>((m_nSize >> 8) & 0xFF);
    return static_cast<int16_t>(m_nSize);
}
