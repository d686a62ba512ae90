#pragma once
// A bounded little-endian reader over bytes already in memory (a file read whole,
// a network payload). A read that would pass the end reads nothing, returns 0 (or
// an empty string) and leaves the reader failed; every later read fails too, so a
// reader may read a whole record and check Failed() once. It never reads outside
// the buffer, which the caller keeps alive.

#include <cstddef>
#include <cstdint>
#include <string>

namespace PYX {

class CBinaryReader {
public:
    // fileName names the source in the caller's error messages.
    CBinaryReader(const unsigned char* data, size_t size, const char* fileName = "");

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int16_t ReadS16();
    int32_t ReadS32();
    float ReadFloat();  // IEEE 754 single, little-endian
    // Copies count bytes into out; on failure out is left untouched.
    bool ReadBytes(void* out, size_t count);
    bool Skip(size_t count);
    // A 32-bit length, then that many characters without a terminator. A length over
    // maxLength or over what remains fails without consuming the characters.
    std::string ReadString(uint32_t maxLength);

    bool Failed() const { return m_bFailed; }
    size_t Remaining() const { return m_nRemaining; }
    size_t GetPosition() const { return m_nSize - m_nRemaining; }
    const char* GetFileName() const { return m_FileName.c_str(); }

private:
    // The next count bytes, consumed; null (and failed) when they are not there.
    const unsigned char* Take(size_t count);

    const unsigned char* m_pData;
    size_t m_nSize;
    size_t m_nRemaining;
    bool m_bFailed;
    std::string m_FileName;
};

}  // namespace PYX
