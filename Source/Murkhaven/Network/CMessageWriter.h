#pragma once
// Builds one message field by field into a caller's buffer, little-endian. A field
// that would pass the buffer fails the whole message: Finish then gives 0 and the
// caller sends nothing.

#include <cstdint>

class CMessageWriter {
public:
    CMessageWriter(char* buffer, int capacity, int16_t type, uint8_t player);

    void WriteU8(uint8_t value);
    void WriteS8(int8_t value) { WriteU8(static_cast<uint8_t>(value)); }
    void WriteU16(uint16_t value);
    void WriteS16(int16_t value) { WriteU16(static_cast<uint16_t>(value)); }
    void WriteU32(uint32_t value);
    void WriteBytes(const void* data, int count);
    // Would count more bytes still fit?
    bool Fits(int count) const { return !m_bFailed && m_nSize + count <= m_nCapacity; }

    // Stores the length field; the message length, or 0 when a field did not fit.
    int16_t Finish();

private:
    char* m_pBuffer;
    int m_nCapacity;
    int m_nSize;
    bool m_bFailed;
};
