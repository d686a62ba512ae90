#pragma once
// Output for the stand-alone data generators, which use none of the game's own code:
// little-endian fields appended to a byte buffer, the headers of uncompressed TGA and
// BMP pictures, and the finished buffer written to a file.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

typedef std::vector<unsigned char> tBytes;

inline void PutU16(tBytes& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

inline void PutU32(tBytes& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

// Type 2 (true colour), no image ID or colour map, origin at the lower left; the pixels
// (blue, green, red and, with alpha bits, alpha) follow bottom row first.
inline void PutTGAHeader(tBytes& out, int width, int height, int bitsPerPixel, int alphaBits)
{
    out.insert(out.end(), {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    PutU16(out, static_cast<uint16_t>(width));
    PutU16(out, static_cast<uint16_t>(height));
    out.push_back(static_cast<unsigned char>(bitsPerPixel));
    out.push_back(static_cast<unsigned char>(alphaBits));
}

// Bytes of one row of a 24-bit BMP: three a pixel, padded to a multiple of four.
inline int BMPRowBytes(int width)
{
    return (width * 3 + 3) / 4 * 4;
}

// The file and information headers of an uncompressed 24-bit BMP; the rows (blue,
// green, red, each padded to BMPRowBytes) follow bottom row first.
inline void PutBMPHeader(tBytes& out, int width, int height)
{
    const uint32_t pixelBytes = static_cast<uint32_t>(BMPRowBytes(width) * height);
    out.insert(out.end(), {'B', 'M'});
    PutU32(out, 54 + pixelBytes);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, pixelBytes);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
}

// False, with a line on stderr naming the tool and the file, when it cannot be written
// in full.
inline bool WriteFile(const char* tool, const std::string& path, const tBytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
