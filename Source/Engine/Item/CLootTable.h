#pragma once
// A weighted table of the loot handler: rows in file order, each a range of rolls and
// the mods applied to the item reference when a roll lands in it. The table owns its
// rows and their mods.

#include <vector>

class IItem;
struct tField;

class CLootTable {
public:
    CLootTable();
    ~CLootTable();

    // Rolls 1 to 99 from the process's sequence and applies the mods of the first row
    // that holds the roll; a roll no row holds leaves the item unchanged.
    void GenerateItem(IItem*& item);
    // Deletes every row and its mods.
    void ClearTable();

    // The table owns the row from now on.
    void AddRow(tField* row);
    const std::vector<tField*>& GetRows() const { return m_Rows; }

    CLootTable(const CLootTable&) = delete;
    CLootTable& operator=(const CLootTable&) = delete;

private:
    std::vector<tField*> m_Rows;
};
