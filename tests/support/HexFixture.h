#pragma once
// Reads a golden dump: a text file that holds bytes as hexadecimal numbers separated by
// white space.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// The bytes of the file; a test failure naming the file when it cannot be opened.
inline std::string ReadHexFile(const std::string& path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::string bytes;
    unsigned value = 0;
    while (file >> std::hex >> value)
        bytes += static_cast<char>(value);
    return bytes;
}
