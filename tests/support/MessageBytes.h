#pragma once
// Message bytes for the reader and builder tests: what a builder writes, and a message
// cut short.

#include <cstdint>
#include <functional>
#include <string>

using tMessageBuild = std::function<int16_t(char*, int)>;

// What the builder writes into a buffer of capacity bytes; empty when it answers 0 or less.
inline std::string BuiltMessage(const tMessageBuild& build, int capacity)
{
    std::string buffer(static_cast<size_t>(capacity), '\0');
    const int16_t length = build(&buffer[0], capacity);
    return buffer.substr(0, static_cast<size_t>(length > 0 ? length : 0));
}

// The first count bytes, with a length field that says so when two bytes remain for it.
inline std::string TruncatedMessage(const std::string& message, size_t count)
{
    std::string cut = message.substr(0, count);
    if (cut.size() >= 2) {
        cut[0] = static_cast<char>(count & 0xFF);
        cut[1] = static_cast<char>((count >> 8) & 0xFF);
    }
    return cut;
}
