#pragma once
// Reads the one-value-per-line definition files of skills, entities and boss skill
// groups. The data was authored with Windows line ends, so a trailing CR is dropped.
// A line longer than the limit is cut there and the rest of it skipped, so one
// over-long line cannot shift every later value. Past the end every line is empty,
// so a file cut short reads its missing values as empty texts and zeros.

#include <cstddef>
#include <istream>
#include <string>

class CSettingsLineReader {
public:
    CSettingsLineReader(std::istream& in, size_t limit);

    // The next line without its line end, at most the limit in characters.
    const std::string& ReadLine();
    // The next line as the C library's atoi and atof read it (leading blanks skipped,
    // trailing text ignored, anything else 0), always in the C locale. An integer
    // beyond the range of int is clamped to it.
    int ReadInt();
    float ReadFloat();
    // True once no character is left.
    bool AtEnd();

    static int ToInt(const char* text);
    static float ToFloat(const char* text);

    CSettingsLineReader(const CSettingsLineReader&) = delete;
    CSettingsLineReader& operator=(const CSettingsLineReader&) = delete;

private:
    void DropTrailingCR();

    std::istream& m_In;
    size_t m_nLimit;
    std::string m_Line;
};
