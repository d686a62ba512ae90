#pragma once
// Values from the texts of the level files: layouts and random configurations take
// the first token delimited by tabs and line breaks only (names keep their spaces),
// and keep integers modulo 2^32, so "4294967295" and "-1" both read as 0xFFFFFFFF.

#include <cstdint>
#include <string>
#include <string_view>

namespace PYX {

std::string_view LevelFirstToken(std::string_view text);

// Decimal with an optional sign, up to the first other character; 0 without digits.
uint32_t LevelParseUInt32(std::string_view token);

// The text with &, <, > and quotes escaped for an element's content.
std::string LevelEscapeXml(const char* text);

}  // namespace PYX
