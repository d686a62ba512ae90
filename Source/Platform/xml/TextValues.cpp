/*
 * Cuts the first token out of a text and converts number text with strtoll_l and strtod_l under
 * one shared C locale.
 */
#include "TextValues.h"

#include <climits>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace PYX {

namespace {

// Made once and kept for the life of the process.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

// The result is a view into text, valid only as long as the characters behind it.
std::string_view FirstToken(std::string_view text)
{
    const char* delimiters = " \t\n";
    const size_t begin = text.find_first_not_of(delimiters);
    if (begin == std::string_view::npos)
        return std::string_view();
    const size_t end = text.find_first_of(delimiters, begin);
    return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

int ParseInt(std::string_view text)
{
    // Copied because a view need not end in NUL. strtoll_l reads wider than int, so 3000000000
    // becomes 2147483647 instead of wrapping.
    const std::string token(text);
    const long long value = strtoll_l(token.c_str(), nullptr, 10, CLocale());
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double ParseDouble(std::string_view text)
{
    const std::string token(text);
    return strtod_l(token.c_str(), nullptr, CLocale());
}

float ParseFloat(std::string_view text)
{
    return static_cast<float>(ParseDouble(text));
}

}  // namespace PYX
