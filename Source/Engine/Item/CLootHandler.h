#pragma once
// The game's loot: the tables of "Resources/Scripts/LootTable.xml", rolled into items
// scaled to a dungeon level, and the network form that carries an item from the server
// to the clients. A play state loads the tables when a game starts and deletes the
// handler when it ends; nothing changes the tables in between.
//
// Every draw comes from the process's one sequence, in this order: per table roll
// Rand() % 99 + 1, per scaling Rand() % 30, per helmet form written Rand() % 1000 and,
// unless that gave 0, Rand() % 8.

#include <cstddef>
#include <vector>

class CLootTable;
class IItem;
struct tItemForm;

class CLootHandler {
public:
    // --- Singleton: made empty on first use; DeleteInstance deletes it with its tables.
    static CLootHandler* GetInstance();
    static void DeleteInstance();

    // --- Tables. Loading replaces every table by those of the file; a file that
    // cannot be read leaves none (and says so in the log).
    void LoadLootTable(const char* path);
    // Deletes every table, with its rows and mods.
    void KillTable();
    // The handler owns the table from now on; the first table added is the one rolled.
    void AddTable(CLootTable* table);
    const std::vector<CLootTable*>& GetTables() const { return m_Tables; }

    // --- Items. A new item owned by the caller, rolled from the first table and
    // scaled to level; null when there are no tables, the roll met no row or the row
    // made no item (then nothing is drawn for scaling).
    IItem* GenerateItem(unsigned level);
    // Sets the item level to level - 1.0 to level + 1.9 and grows the family's numbers
    // with it, in single precision.
    void ScaleItem(IItem* item, unsigned level);

    // --- Network form (CItemForm.h). Writes the item's form at buffer + position
    // and advances position by its length. False, with nothing written and nothing
    // drawn, for a null buffer or item, an item outside the four families, or a form
    // that does not fit between position and capacity.
    bool GeneratePacket(char* buffer, size_t capacity, IItem* item, short& position);
    // A new item (through the memory manager, owned by the caller) from the form at
    // the front of the length bytes at form, or null with nothing allocated when the
    // form is refused. consumed: the bytes the form took.
    IItem* GetItemFromPacket(const char* form, size_t length);
    IItem* GetItemFromPacket(const char* form, size_t length, size_t& consumed);

    CLootHandler(const CLootHandler&) = delete;
    CLootHandler& operator=(const CLootHandler&) = delete;

private:
    CLootHandler() = default;
    ~CLootHandler();

    static bool FillForm(IItem* item, tItemForm& form);
    static IItem* MakeItem(const tItemForm& form);

    std::vector<CLootTable*> m_Tables;

    static CLootHandler* m_pInstance;
};
