/*
 * Gives the appearance tests their input: CAprBytes chains fields into the bytes of a binary file,
 * and CScratchFolder puts such bytes, or XML text, on disk and hands back the path. The builder
 * checks nothing, so a test can write bad ids, units and lengths as easily as good ones. A
 * CScratchFolder must outlive the reading of its files, because its destructor deletes them.
 */
#pragma once
// Appearance files for the reader tests, built byte by byte in a scratch folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class CScratchFolder {
public:
    CScratchFolder()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/appearance_test_XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_Path = pattern;
    }
    ~CScratchFolder()
    {
        // The files go first, since std::remove takes away a directory only when it is empty.
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        std::remove(m_Path.c_str());
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_Path + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        m_Files.push_back(path);
        return path;
    }

private:
    std::string m_Path;
    std::vector<std::string> m_Files;
};

// Little-endian fields of the binary appearance file.
class CAprBytes {
public:
    CAprBytes& U32(uint32_t v)
    {
        // Lowest byte first whatever the host's byte order: 68 becomes 44 00 00 00 in hex.
        for (int shift = 0; shift < 32; shift += 8)
            m_Bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
        return *this;
    }
    CAprBytes& F32(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    }
    CAprBytes& Text(const std::string& text)
    {
        // Raw characters, with neither a length nor a terminator; Textured writes the length
        // itself.
        m_Bytes += text;
        return *this;
    }
    CAprBytes& Header(uint32_t meshes, float version = 0.1f) { return Text("APR").F32(version).U32(meshes); }
    // alpha, red, green, blue
    CAprBytes& Color(float r, float g, float b, float a) { return F32(a).F32(r).F32(g).F32(b); }
    // The four colours and the shininess of a sub-mesh record.
    CAprBytes& Material(float base, int32_t shininess)
    {
        return Color(base, 0, 0, 1).Color(0, base, 0, 1).Color(0, 0, base, 1).Color(base, base, 0, 1).U32(
            static_cast<uint32_t>(shininess));
    }
    CAprBytes& Untextured(uint32_t index, float base = 0.5f, int32_t shininess = 7)
    {
        // A name length of 0 means no texture, and then no unit field follows: the material comes
        // next.
        return U32(index).U32(0).Material(base, shininess);
    }
    CAprBytes& Textured(uint32_t index, const std::string& name, uint32_t unit)
    {
        return U32(index).U32(static_cast<uint32_t>(name.size())).Text(name).U32(unit).Material(0.5f, 0);
    }
    // The reference lives as long as the builder, so use or copy it within the same expression
    // when the builder is a temporary.
    const std::string& Bytes() const { return m_Bytes; }

private:
    std::string m_Bytes;
};
