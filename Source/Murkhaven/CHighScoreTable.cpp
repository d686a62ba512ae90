/*
 * Keeps ten names with their scores and moves them between memory and a file. A record in the file
 * is a 4-byte decimal length, that many bytes of name and a 4-byte decimal score, with nothing in
 * between; Format writes this layout and Load parses it. Load fills a local array and copies it
 * over the table only once all ten records have parsed. AddScore finds a score's place by walking
 * down from the best.
 */
#include "CHighScoreTable.h"

#include "AtomicFile.h"
#include "CBinaryReader.h"
#include "FileSystem.h"
#include "StringCompare.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

CHighScoreTable* CHighScoreTable::m_pInstance = nullptr;

namespace {

constexpr size_t kFieldSize = 4;

// A 4-byte decimal field: an optional "-", at least one digit, then a zero byte or the
// field's end. False for anything else.
bool ParseField(PYX::CBinaryReader& reader, int32_t& value)
{
    char field[kFieldSize];
    if (!reader.ReadBytes(field, kFieldSize))
        return false;
    // "-42" and a zero byte gives -42: the sign is skipped, two digits are read and the zero ends
    // the field. "1234" fills all four bytes and needs no end mark, while "12a" or a lone "-" is
    // refused.
    size_t pos = field[0] == '-' ? 1 : 0;
    const size_t firstDigit = pos;
    int32_t magnitude = 0;
    for (; pos < kFieldSize && field[pos] >= '0' && field[pos] <= '9'; ++pos)
        magnitude = magnitude * 10 + (field[pos] - '0');
    if (pos == firstDigit || (pos < kFieldSize && field[pos] != '\0'))
        return false;
    value = field[0] == '-' ? -magnitude : magnitude;
    return true;
}

// Four characters at most: a value that needs more saves as the nearest that fits.
void AppendField(std::string& out, int32_t value)
{
    if (value > 9999)
        value = 9999;
    if (value < -999)
        value = -999;
    // The zero fill pads short numbers, as all four bytes are appended: 7 is saved as one digit
    // and three zero bytes.
    char field[kFieldSize + 1] = {};
    std::snprintf(field, sizeof field, "%d", static_cast<int>(value));
    out.append(field, kFieldSize);
}

bool MakeFolderOf(const char* path)
{
    const std::string file = path;
    const size_t slash = file.rfind('/');
    // A bare file name, or one directly under the root, has no folder to create.
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string folder = PYX::ResolvePath(file.substr(0, slash).c_str());
    // Creates one level only; a folder that already exists counts as success.
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

CHighScoreTable::CHighScoreTable() : m_bMaySaveAtExit(false)
{
    for (int i = 0; i < kNumEntries; ++i)
        SetEntry(m_Entries[i], "Varnoth", i == 0 ? 2000 : i == 1 ? 1000 : 0);
}

CHighScoreTable* CHighScoreTable::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CHighScoreTable;
    return m_pInstance;
}

void CHighScoreTable::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void CHighScoreTable::SetEntry(tHighScore& entry, const char* name, int32_t score)
{
    std::memset(entry.name, 0, sizeof entry.name);
    std::strncpy(entry.name, name, kMaxName);
    entry.score = score;
}

bool CHighScoreTable::Load(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!PYX::ReadWholeFile(path, bytes)) {
        // The failed read does not say why it failed. Opening the file again tells a missing one,
        // which the exit may create, from one that is there but could not be read.
        FILE* probe = PYX::OpenFile(path, "rb");
        m_bMaySaveAtExit = probe == nullptr && errno == ENOENT;
        if (probe != nullptr)
            std::fclose(probe);
        return false;
    }
    PYX::CBinaryReader reader(bytes.data(), bytes.size(), path);
    tHighScore loaded[kNumEntries];
    for (tHighScore& entry : loaded) {
        int32_t length = 0;
        if (!ParseField(reader, length) || length < 0 || length > static_cast<int32_t>(kMaxName))
            return false;
        std::memset(entry.name, 0, sizeof entry.name);
        if (!reader.ReadBytes(entry.name, static_cast<size_t>(length)) || !ParseField(reader, entry.score))
            return false;
    }
    std::memcpy(m_Entries, loaded, sizeof m_Entries);
    m_bMaySaveAtExit = true;
    return true;
}

std::string CHighScoreTable::Format() const
{
    std::string out;
    for (const tHighScore& entry : m_Entries) {
        const size_t length = strnlen(entry.name, kMaxName);
        AppendField(out, static_cast<int32_t>(length));
        out.append(entry.name, length);
        AppendField(out, entry.score);
    }
    return out;
}

bool CHighScoreTable::Save(const char* path) const
{
    return MakeFolderOf(path) && PYX::WriteFileAtomically(PYX::ResolvePath(path), Format());
}

void CHighScoreTable::AddScore(const char* name, int32_t score)
{
    const int last = kNumEntries - 1;
    if (score < m_Entries[last].score)
        return;
    int p = 0;
    // Stops at the first score that is not higher, so a tie goes above the older entry: with 2000,
    // 1000, 0 a new 1000 takes the second place.
    while (p < last && m_Entries[p].score > score)
        ++p;
    // A name that already stands higher keeps its better score, and the new one is dropped.
    for (int above = 0; above < p; ++above)
        if (PYX::StrICmp(m_Entries[above].name, name) == 0)
            return;
    if (PYX::StrICmp(m_Entries[p].name, name) == 0) {
        m_Entries[p].score = score;
        return;
    }
    if (p < last) {
        // With p at 2 and the name's old entry at 5, entries 2 to 4 move to 3 to 5. That
        // overwrites the old entry and leaves those below 5 where they are.
        int q = p + 1;
        while (q < last && PYX::StrICmp(m_Entries[q].name, name) != 0)
            ++q;
        // q is the old entry of the name, or position 10, which drops out.
        for (int i = q; i > p; --i)
            m_Entries[i] = m_Entries[i - 1];
    }
    SetEntry(m_Entries[p], name, score);
}
