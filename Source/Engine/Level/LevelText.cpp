/*
 * Cuts tokens and numbers out of level file text and escapes text for XML; a token is a view into
 * the caller's buffer, which must outlive it.
 */
#include "LevelText.h"

namespace PYX {

namespace {

bool IsDelimiter(char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string_view LevelFirstToken(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size() && IsDelimiter(text[begin]))
        ++begin;
    size_t end = begin;
    while (end < text.size() && !IsDelimiter(text[end]))
        ++end;
    // Text made of delimiters alone leaves begin at size(), which substr accepts and answers with
    // an empty view.
    return text.substr(begin, end - begin);
}

uint32_t LevelParseUInt32(std::string_view token)
{
    size_t at = 0;
    while (at < token.size() && token[at] == ' ')
        ++at;
    bool negative = false;
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) {
        negative = token[at] == '-';
        ++at;
    }
    uint32_t value = 0;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at)
        value = value * 10u + static_cast<uint32_t>(token[at] - '0');
    // Unsigned subtraction wraps by definition, so "-2" gives 0u - 2 = 0xFFFFFFFE.
    return negative ? 0u - value : value;
}

std::string LevelEscapeXml(const char* text)
{
    std::string escaped;
    // text must not be null, as it is read at once.
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += *c; break;
        }
    }
    return escaped;
}

}  // namespace PYX
