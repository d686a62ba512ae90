#pragma once
// Walking the bytes of an image file without ever passing the end, and putting the
// fields of the written files together.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PYX {

// Little-endian fields from a byte range; a read past the end fails and reads nothing.
class CByteReader {
public:
    CByteReader(const uint8_t* data, size_t size) : m_pData(data), m_nLeft(size) {}

    bool U8(uint8_t& out);
    bool U16(uint16_t& out);
    bool I16(int16_t& out);
    bool U32(uint32_t& out);
    bool I32(int32_t& out);
    bool Bytes(void* out, size_t count);
    bool Skip(size_t count);
    size_t Remaining() const { return m_nLeft; }
    const uint8_t* Current() const { return m_pData; }

private:
    const uint8_t* m_pData;
    size_t m_nLeft;
};

// Appends little-endian fields for the writers.
void PutU8(std::string& out, uint8_t value);
void PutU16(std::string& out, uint16_t value);
void PutU32(std::string& out, uint32_t value);

}  // namespace PYX
