#include "CSettingsLineReader.h"

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

CSettingsLineReader::CSettingsLineReader(std::istream& in, size_t limit) : m_In(in), m_nLimit(limit) {}

const std::string& CSettingsLineReader::ReadLine()
{
    m_Line.clear();
    // One character past the limit is kept so that a CR right after it still counts
    // as the line end.
    for (int c = m_In.get(); c != std::char_traits<char>::eof() && c != '\n'; c = m_In.get())
        if (m_Line.size() <= m_nLimit)
            m_Line.push_back(static_cast<char>(c));
    // Every CR at the end goes, also one a cut brings to the end: a text read back
    // after it was written must not lose a character on each round.
    DropTrailingCR();
    if (m_Line.size() > m_nLimit)
        m_Line.resize(m_nLimit);
    DropTrailingCR();
    return m_Line;
}

void CSettingsLineReader::DropTrailingCR()
{
    while (!m_Line.empty() && m_Line.back() == '\r')
        m_Line.pop_back();
}

int CSettingsLineReader::ReadInt()
{
    return ToInt(ReadLine().c_str());
}

float CSettingsLineReader::ReadFloat()
{
    return ToFloat(ReadLine().c_str());
}

bool CSettingsLineReader::AtEnd()
{
    return m_In.peek() == std::char_traits<char>::eof();
}

int CSettingsLineReader::ToInt(const char* text)
{
    while (IsBlank(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

float CSettingsLineReader::ToFloat(const char* text)
{
    const double value = strtod_l(text, nullptr, CLocale());
    if (std::isnan(value))
        return static_cast<float>(value);
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}
