#pragma once
// Reads a loot table file into the loot handler's tables:
//   TABLE   rows; a TABLE inside a "SubTable" ENTRY is that entry's nested table
//   ROW     MINROLL, MAXROLL and ENTRY elements
//   ENTRY   text naming the mod class ("SubTable", "Weapon", "Armor", "Accessory",
//           "Helmet", "Graphic"), then TYPE and VALUE pairs (and a sub-table's TABLE)
// Names compare without regard to case and texts with their surrounding white space
// trimmed; a text of 256 characters or more is cut to 255. Every table goes to the
// handler as soon as it opens, so whatever stops the parse leaves nothing unowned.

#include "IPYXSaxHandler.h"

#include <stack>

class CLootHandler;
class CLootTable;
class IItemMod;
struct tField;

class CXMLLootHandlerLoader : public IPYXSaxHandler {
public:
    static constexpr unsigned kBufferSize = 256;

    explicit CXMLLootHandlerLoader(CLootHandler* handler);
    ~CXMLLootHandlerLoader() override;

    HRESULT startDocument() override;
    HRESULT startElement(const char* name) override;
    HRESULT endElement(const char* name) override;
    HRESULT characters(const char* text, int length) override;

private:
    void OpenTable();
    void OpenRow();
    void OpenEntry();
    void MakeMod();
    void SetFieldType();
    void SetFieldValue();

    CLootHandler* m_pHandler;
    std::stack<CLootTable*> m_OuterTables;
    // One per open ENTRY: the entry that was current when it opened.
    std::stack<IItemMod*> m_OuterEntries;
    std::stack<tField*> m_OuterRows;
    CLootTable* m_pTable;
    // The mod of the innermost open ENTRY; null until its text names a mod class.
    IItemMod* m_pEntry;
    tField* m_pRow;
    char m_szBuffer[kBufferSize];
};
