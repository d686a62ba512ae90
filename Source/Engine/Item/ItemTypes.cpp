/*
 * Holds the fixed tables that turn loot file names and numeric codes into item kinds and name
 * texts. The loader looks a kind up by file name and stores its number; when a weapon row is
 * applied, the mod looks the kind up again by that number. Prefix and suffix codes index the text
 * arrays after a range test, and null means that the code has no text.
 */
#include "ItemTypes.h"

#include "StringCompare.h"

namespace {

// The file name and the item name are separate: "LongSword" makes a weapon called "Dirk". The
// number tells kinds apart within a family, while several kinds share one type code.
const tItemKind kKinds[] = {
    {ITEM_FAMILY_WEAPON, 3, "ShortSword", ITEM_WEAPON, "Sabre"},
    {ITEM_FAMILY_WEAPON, 4, "LongSword", ITEM_WEAPON, "Dirk"},
    {ITEM_FAMILY_WEAPON, 5, "Sword", ITEM_WEAPON, "Scimitar"},
    {ITEM_FAMILY_WEAPON, 6, "Hammer", ITEM_WEAPON, "Hammer"},
    {ITEM_FAMILY_WEAPON, 7, "Mace", ITEM_WEAPON, "Mace"},
    {ITEM_FAMILY_WEAPON, 8, "Club", ITEM_WEAPON, "Club"},
    {ITEM_FAMILY_WEAPON, 10, "Quarterstaff", ITEM_STAFF, "Stick"},
    {ITEM_FAMILY_WEAPON, 11, "Staff", ITEM_STAFF, "Staff"},
    {ITEM_FAMILY_WEAPON, 12, "Bo", ITEM_STAFF, "Bo"},
    {ITEM_FAMILY_ARMOR, 16, "Breastplate", ITEM_ARMOR, "Breastplate"},
    {ITEM_FAMILY_ARMOR, 17, "ChainMail", ITEM_ARMOR, "Chain Mail"},
    {ITEM_FAMILY_ACCESSORY, 21, "Medallion", ITEM_ACCESSORY, "Medallion"},
    {ITEM_FAMILY_ACCESSORY, 22, "Ring", ITEM_ACCESSORY, "Ring"},
    {ITEM_FAMILY_ACCESSORY, 23, "Amulet", ITEM_ACCESSORY, "Amulet"},
    {ITEM_FAMILY_HELMET, 27, "Cap", ITEM_HELMET, "Cap"},
    {ITEM_FAMILY_HELMET, 28, "Helm", ITEM_HELMET, "Helm"},
};

// Order matters: the text for code 45 comes first, and a new text needs the range test in
// GetPrefixText widened.
const char* const kPrefixTexts[] = {"Fiery ", "Icy ", "Bright ", "Dark "};
const char* const kWeaponSuffixTexts[] = {" of Leeching", " of Smiting", " of Stunning"};
const char* const kBonusSuffixTexts[] = {" of Fire", " of Ice", " of Light", " of Darkness", " of Life"};

}  // namespace

ItemFamily GetItemFamily(int code)
{
    if (code >= 2 && code <= 12)
        return ITEM_FAMILY_WEAPON;
    // Codes 13 and 14 lie between two families and end as ITEM_FAMILY_NONE.
    if (code >= 15 && code <= 17)
        return ITEM_FAMILY_ARMOR;
    if (code >= 20 && code <= 23)
        return ITEM_FAMILY_ACCESSORY;
    if (code >= 26 && code <= 28)
        return ITEM_FAMILY_HELMET;
    return ITEM_FAMILY_NONE;
}

const tItemKind* FindItemKind(ItemFamily family, const char* fileName)
{
    for (const tItemKind& kind : kKinds)
        if (kind.family == family && PYX::StrICmp(kind.fileName, fileName) == 0)
            return &kind;
    return nullptr;
}

const tItemKind* FindItemKind(ItemFamily family, int number)
{
    for (const tItemKind& kind : kKinds)
        if (kind.family == family && kind.number == number)
            return &kind;
    return nullptr;
}

const char* GetPrefixText(int code)
{
    return code >= 45 && code <= 48 ? kPrefixTexts[code - 45] : nullptr;
}

const char* GetSuffixText(ItemFamily family, int code)
{
    if (family == ITEM_FAMILY_WEAPON)
        return code >= 52 && code <= 54 ? kWeaponSuffixTexts[code - 52] : nullptr;
    int first = 0;
    switch (family) {
    case ITEM_FAMILY_ARMOR: first = 61; break;
    case ITEM_FAMILY_ACCESSORY: first = 71; break;
    case ITEM_FAMILY_HELMET: first = 81; break;
    default: return nullptr;
    }
    // Helmet code 83 gives index 2, " of Light".
    return code >= first && code < first + 5 ? kBonusSuffixTexts[code - first] : nullptr;
}
