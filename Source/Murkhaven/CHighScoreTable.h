#pragma once
// The ten best scores with the players' names, best first, kept in "Save/scrtable.hsc".

#include <cstdint>
#include <string>

struct tHighScore {
    char name[32];
    int32_t score;
};

class CHighScoreTable {
public:
    static constexpr int kNumEntries = 10;
    static constexpr size_t kMaxName = 31;
    static constexpr const char* kFileName = "Save/scrtable.hsc";

    static CHighScoreTable* GetInstance();
    // Never creates the table.
    static CHighScoreTable* GetInstanceIfAny() { return m_pInstance; }
    static void DeleteInstance();

    // False, with the table unchanged, when the file is missing or malformed.
    bool Load(const char* path = kFileName);
    // Creates the folder and replaces the file whole; false when that fails.
    bool Save(const char* path = kFileName) const;
    // Whether the exit may write the table: only after a Load that read the file or found
    // none, so a file that failed to load is never replaced by the defaults.
    bool MaySaveAtExit() const { return m_bMaySaveAtExit; }

    void AddScore(const char* name, int32_t score);
    const tHighScore& GetEntry(int index) const { return m_Entries[index]; }

    // The bytes Save writes.
    std::string Format() const;

    virtual ~CHighScoreTable() = default;
    CHighScoreTable(const CHighScoreTable&) = delete;
    CHighScoreTable& operator=(const CHighScoreTable&) = delete;

private:
    CHighScoreTable();
    static void SetEntry(tHighScore& entry, const char* name, int32_t score);

    tHighScore m_Entries[kNumEntries];
    bool m_bMaySaveAtExit;

    static CHighScoreTable* m_pInstance;
};
