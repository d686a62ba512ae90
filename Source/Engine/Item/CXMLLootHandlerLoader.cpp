/*
 * Builds loot tables while an XML parse runs, driven by its start, text and end events.
 * startElement opens a table, row or entry and pushes the element's id; characters acts on the
 * trimmed text by the id on top; endElement pops the id and brings back the enclosing table, row
 * or entry. An entry's text first makes a mod, then TYPE moves that mod to a field code, and VALUE
 * is read in the way that code asks for, so TYPE has to come before its VALUE.
 */
#include "CXMLLootHandlerLoader.h"

#include "CAccessoryMod.h"
#include "CArmorMod.h"
#include "CGraphicMod.h"
#include "CHelmetMod.h"
#include "CLootHandler.h"
#include "CLootTable.h"
#include "CSubTable.h"
#include "CWeaponMod.h"
#include "ItemTypes.h"
#include "StringCompare.h"
#include "TextValues.h"
#include "core/MemManager.h"
#include "tField.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

enum tElement {
    E_UNKNOWN = -1,
    E_TABLE = 2,
    E_ROW = 3,
    E_ENTRY = 4,
    E_MINROLL = 5,
    E_MAXROLL = 6,
    E_VALUE = 7,
    E_TYPE = 8,
};

struct tName {
    const char* name;
    int id;
};

const tName kElements[] = {{"TABLE", E_TABLE}, {"ROW", E_ROW},         {"ENTRY", E_ENTRY}, {"MINROLL", E_MINROLL},
                           {"MAXROLL", E_MAXROLL}, {"VALUE", E_VALUE}, {"TYPE", E_TYPE}};

template <typename T>
IItemMod* MakeModOf()
{
    T* mod = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(mod, 1);
}

struct tModClass {
    const char* name;
    IItemMod* (*make)();
};

const tModClass kModClasses[] = {{"SubTable", MakeModOf<CSubTable>}, {"Weapon", MakeModOf<CWeaponMod>},
                                 {"Armor", MakeModOf<CArmorMod>},    {"Accessory", MakeModOf<CAccessoryMod>},
                                 {"Helmet", MakeModOf<CHelmetMod>},  {"Graphic", MakeModOf<CGraphicMod>}};

// A TYPE text moves a mod from one code to another; only these moves exist.
struct tFieldMove {
    char from;
    const char* name;
    char to;
};

// Searched by current code and text together: "Suffix" on a fresh weapon mod leads to
// FIELD_WEAPON_SUFFIX, on a fresh helmet mod to FIELD_HELMET_SUFFIX. Only Model and Appearance
// lead to each other, so one Graphic entry can set both; other mods keep the first field they are
// given.
const tFieldMove kFieldMoves[] = {
    {FIELD_SUBTABLE_FRESH, "SubTable", FIELD_SUBTABLE},
    {FIELD_GRAPHIC_FRESH, "Model", FIELD_MODEL},
    {FIELD_MODEL, "Appearance", FIELD_APPEARANCE},
    {FIELD_APPEARANCE, "Model", FIELD_MODEL},
    {FIELD_GRAPHIC_FRESH, "Icon", FIELD_ICON},
    {FIELD_WEAPON_FRESH, "Weapon", FIELD_WEAPON_KIND},
    {FIELD_WEAPON_FRESH, "AttackSpeed", FIELD_ATTACK_SPEED},
    {FIELD_WEAPON_FRESH, "MinDamage", FIELD_MIN_DAMAGE},
    {FIELD_WEAPON_FRESH, "MaxDamage", FIELD_MAX_DAMAGE},
    {FIELD_WEAPON_FRESH, "Prefix", FIELD_PREFIX},
    {FIELD_WEAPON_FRESH, "PrefixStrength", FIELD_PREFIX_STRENGTH},
    {FIELD_WEAPON_FRESH, "Suffix", FIELD_WEAPON_SUFFIX},
    {FIELD_WEAPON_FRESH, "SuffixMinChance", FIELD_SUFFIX_MIN_CHANCE},
    {FIELD_WEAPON_FRESH, "SuffixMaxChance", FIELD_SUFFIX_MAX_CHANCE},
    {FIELD_ARMOR_FRESH, "Armor", FIELD_ARMOR_KIND},
    {FIELD_ARMOR_FRESH, "ArmorClass", FIELD_ARMOR_CLASS},
    {FIELD_ARMOR_FRESH, "Suffix", FIELD_ARMOR_SUFFIX},
    {FIELD_ARMOR_FRESH, "SuffixStrength", FIELD_ARMOR_SUFFIX_STRENGTH},
    {FIELD_ACCESSORY_FRESH, "Accessory", FIELD_ACCESSORY_KIND},
    {FIELD_ACCESSORY_FRESH, "Suffix", FIELD_ACCESSORY_SUFFIX},
    {FIELD_ACCESSORY_FRESH, "SuffixStrength", FIELD_ACCESSORY_SUFFIX_STRENGTH},
    {FIELD_HELMET_FRESH, "Helmet", FIELD_HELMET_KIND},
    {FIELD_HELMET_FRESH, "Suffix", FIELD_HELMET_SUFFIX},
    {FIELD_HELMET_FRESH, "SuffixStrength", FIELD_HELMET_SUFFIX_STRENGTH},
};

// These ids must stay in step with GetPrefixText and GetSuffixText, which turn 45 to 48 and 52 to
// 54 into array indexes by subtraction.
const tName kPrefixes[] = {{"Fire", 45}, {"Ice", 46}, {"Light", 47}, {"Dark", 48}};
const tName kWeaponSuffixes[] = {{"Leeching", 52}, {"Smiting", 53}, {"Stunning", 54}};
// Armour, accessory and helmet suffixes: the family's tens plus this digit.
const tName kBonusSuffixes[] = {{"Fire", 1}, {"Ice", 2}, {"Light", 3}, {"Dark", 4}, {"Life", 5}};

template <size_t N>
const tName* FindName(const tName (&names)[N], const char* text)
{
    for (const tName& entry : names)
        if (PYX::StrICmp(entry.name, text) == 0)
            return &entry;
    return nullptr;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text without its surrounding white space, cut to size - 1 characters.
void CopyTrimmed(char* buffer, size_t size, const char* text, size_t length)
{
    // The text is read by length and needs no terminator. For two blanks, "Weapon" and a line
    // feed, 9 characters in all, first stops at 2, length drops to 8 and 6 are kept. Blanks alone
    // give an empty string.
    size_t first = 0;
    while (first < length && IsBlank(text[first]))
        ++first;
    while (length > first && IsBlank(text[length - 1]))
        --length;
    const size_t kept = std::min(length - first, size - 1);
    std::memcpy(buffer, text + first, kept);
    buffer[kept] = '\0';
}

// A roll range bound: the file's integer in the row's char, saturated.
char RollBound(const char* text)
{
    const int value = PYX::ParseInt(text);
    // A plain cast of 300 to an 8-bit char would wrap to 44; the clamp gives 127 where char is
    // signed.
    return static_cast<char>(value > CHAR_MAX ? CHAR_MAX : value < CHAR_MIN ? CHAR_MIN : value);
}

// The decimal number x 100, truncated, saturated to the int range.
int Hundredths(const char* text)
{
    const double value = PYX::ParseDouble(text) * 100.0;
    // Both tests are negated so that NaN, which fails each comparison, ends here as INT_MIN
    // instead of reaching the cast, whose result would be undefined. "1.259" passes both and gives
    // 125.
    if (!(value > static_cast<double>(INT_MIN) - 1.0))
        return INT_MIN;
    if (!(value < static_cast<double>(INT_MAX) + 1.0))
        return INT_MAX;
    return static_cast<int>(value);
}

// An empty stack yields null, which is what was current before the outermost table or row opened.
template <typename T>
T* Pop(std::stack<T*>& stack)
{
    if (stack.empty())
        return nullptr;
    T* top = stack.top();
    stack.pop();
    return top;
}

}  // namespace

CXMLLootHandlerLoader::CXMLLootHandlerLoader(CLootHandler* handler)
    : m_pHandler(handler), m_pTable(nullptr), m_pEntry(nullptr), m_pRow(nullptr), m_szBuffer{}
{
}

CXMLLootHandlerLoader::~CXMLLootHandlerLoader() = default;

HRESULT CXMLLootHandlerLoader::startDocument()
{
    m_pTable = nullptr;
    m_pEntry = nullptr;
    m_pRow = nullptr;
    return S_OK;
}

HRESULT CXMLLootHandlerLoader::startElement(const char* name)
{
    int element = E_UNKNOWN;
    for (const tName& known : kElements)
        if (PYX::StrICmp(name, known.name) == 0)
            element = known.id;
    switch (element) {
    case E_TABLE: OpenTable(); break;
    case E_ROW: OpenRow(); break;
    case E_ENTRY: OpenEntry(); break;
    default: break;
    }
    // Unknown names are pushed as well; otherwise their end would pop the id of the element around
    // them.
    m_ElementStack.push(element);
    return S_OK;
}

void CXMLLootHandlerLoader::OpenTable()
{
    if (m_pTable != nullptr)
        m_OuterTables.push(m_pTable);
    CLootTable* table = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(table, 1);
    m_pHandler->AddTable(table);
    m_pTable = table;
    // m_pEntry is still the entry around this TABLE. The cast gives null for no entry and for
    // other mod classes, and the table is then linked to no entry.
    if (CSubTable* subTable = dynamic_cast<CSubTable*>(m_pEntry))
        subTable->SetTable(table);
}

// A row outside any table has nowhere to go: its contents are ignored.
void CXMLLootHandlerLoader::OpenRow()
{
    // A table nested in an entry opens rows of its own, so the outer row is set aside until this
    // one ends.
    if (m_pRow != nullptr)
        m_OuterRows.push(m_pRow);
    m_pRow = nullptr;
    if (m_pTable == nullptr)
        return;
    tField* row = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(row, 1);
    m_pTable->AddRow(row);
    m_pRow = row;
}

// Every ENTRY keeps the entry around it, so its end restores that entry whether or
// not its text named a mod class.
void CXMLLootHandlerLoader::OpenEntry()
{
    m_OuterEntries.push(m_pEntry);
    m_pEntry = nullptr;
}

HRESULT CXMLLootHandlerLoader::endElement(const char*)
{
    if (m_ElementStack.empty())
        return S_OK;
    const int element = m_ElementStack.top();
    m_ElementStack.pop();
    switch (element) {
    case E_TABLE: m_pTable = Pop(m_OuterTables); break;
    case E_ROW: m_pRow = Pop(m_OuterRows); break;
    case E_ENTRY: m_pEntry = Pop(m_OuterEntries); break;
    default: break;
    }
    return S_OK;
}

HRESULT CXMLLootHandlerLoader::characters(const char* text, int length)
{
    if (m_ElementStack.empty() || length <= 0)
        return S_OK;
    CopyTrimmed(m_szBuffer, sizeof m_szBuffer, text, static_cast<size_t>(length));
    // Text belongs to the innermost open element: once TYPE has closed, later text in the same
    // ENTRY goes to MakeMod again, which ignores it when the mod exists.
    switch (m_ElementStack.top()) {
    case E_ENTRY: MakeMod(); break;
    case E_MINROLL:
        if (m_pRow != nullptr)
            m_pRow->m_nMinRoll = RollBound(m_szBuffer);
        break;
    case E_MAXROLL:
        if (m_pRow != nullptr)
            m_pRow->m_nMaxRoll = RollBound(m_szBuffer);
        break;
    case E_TYPE: SetFieldType(); break;
    case E_VALUE: SetFieldValue(); break;
    default: break;
    }
    return S_OK;
}

// One mod per ENTRY, and only inside a row that holds it.
void CXMLLootHandlerLoader::MakeMod()
{
    if (m_pEntry != nullptr || m_pRow == nullptr)
        return;
    for (const tModClass& modClass : kModClasses) {
        if (PYX::StrICmp(m_szBuffer, modClass.name) == 0) {
            // Room is reserved before the mod is made, so push_back cannot fail and leave the new
            // mod without an owner.
            m_pRow->m_Mods.reserve(m_pRow->m_Mods.size() + 1);
            m_pEntry = modClass.make();
            m_pRow->m_Mods.push_back(m_pEntry);
            return;
        }
    }
}

void CXMLLootHandlerLoader::SetFieldType()
{
    if (m_pEntry == nullptr)
        return;
    for (const tFieldMove& move : kFieldMoves) {
        if (move.from == m_pEntry->GetCode() && PYX::StrICmp(m_szBuffer, move.name) == 0) {
            m_pEntry->SetFields(move.to, m_pEntry->GetValue());
            return;
        }
    }
}

void CXMLLootHandlerLoader::SetFieldValue()
{
    if (m_pEntry == nullptr)
        return;
    const char code = m_pEntry->GetCode();
    const tName* name = nullptr;
    const tItemKind* kind = nullptr;
    // Starts from the value already held, so an unknown prefix, suffix or kind name keeps it. A
    // new mod holds 0, a number no kind has, so a mistyped weapon kind makes CWeaponMod::SetItem
    // empty the reference.
    int value = m_pEntry->GetValue();
    switch (code) {
    // The move table reaches the three graphic codes only from FIELD_GRAPHIC_FRESH or from each
    // other, and the unchecked casts to CGraphicMod rely on it. A move from another class's code
    // to them would cast the wrong object.
    case FIELD_MODEL:
    case FIELD_ICON: static_cast<CGraphicMod*>(m_pEntry)->SetMainString(m_szBuffer); return;
    case FIELD_APPEARANCE: static_cast<CGraphicMod*>(m_pEntry)->SetSecondString(m_szBuffer); return;
    case FIELD_WEAPON_KIND: kind = FindItemKind(ITEM_FAMILY_WEAPON, m_szBuffer); break;
    case FIELD_ARMOR_KIND: kind = FindItemKind(ITEM_FAMILY_ARMOR, m_szBuffer); break;
    case FIELD_ACCESSORY_KIND: kind = FindItemKind(ITEM_FAMILY_ACCESSORY, m_szBuffer); break;
    case FIELD_HELMET_KIND: kind = FindItemKind(ITEM_FAMILY_HELMET, m_szBuffer); break;
    case FIELD_ATTACK_SPEED: value = Hundredths(m_szBuffer); break;
    case FIELD_MIN_DAMAGE:
    case FIELD_MAX_DAMAGE:
    case FIELD_PREFIX_STRENGTH:
    case FIELD_SUFFIX_MIN_CHANCE:
    case FIELD_SUFFIX_MAX_CHANCE:
    case FIELD_ARMOR_CLASS:
    case FIELD_ARMOR_SUFFIX_STRENGTH:
    case FIELD_ACCESSORY_SUFFIX_STRENGTH:
    case FIELD_HELMET_SUFFIX_STRENGTH: value = PYX::ParseInt(m_szBuffer); break;
    case FIELD_PREFIX:
        if ((name = FindName(kPrefixes, m_szBuffer)) != nullptr)
            value = name->id;
        break;
    case FIELD_WEAPON_SUFFIX:
        if ((name = FindName(kWeaponSuffixes, m_szBuffer)) != nullptr)
            value = name->id;
        break;
    // An accessory's "Dark" with code 69 gives 70 / 10 * 10 + 4 = 74, which GetSuffixText maps to
    // " of Darkness".
    case FIELD_ARMOR_SUFFIX:
    case FIELD_ACCESSORY_SUFFIX:
    case FIELD_HELMET_SUFFIX:
        // 59, 69 and 79 lead to 61.., 71.. and 81..
        if ((name = FindName(kBonusSuffixes, m_szBuffer)) != nullptr)
            value = (code + 1) / 10 * 10 + name->id;
        break;
    // Fresh mods and FIELD_SUBTABLE take no value, so a VALUE that comes before the first TYPE is
    // dropped.
    default: return;
    }
    if (kind != nullptr)
        value = kind->number;
    m_pEntry->SetFields(code, value);
}
