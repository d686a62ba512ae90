#pragma once
// The item codes every user of items shares: the type codes and their families, the
// kinds the loot table makes, and the prefix and suffix texts. A family is a range of
// codes, and whatever treats items by family tests the range, never the single code.

#include <cstdint>

enum ItemType : char {
    ITEM_WEAPON = 2,  // blades and maces
    ITEM_STAFF = 9,
    ITEM_ARMOR = 15,
    ITEM_ACCESSORY = 20,
    ITEM_HELMET = 26,
};

enum ItemFamily {
    ITEM_FAMILY_NONE,
    ITEM_FAMILY_WEAPON,     // 2 to 12
    ITEM_FAMILY_ARMOR,      // 15 to 17
    ITEM_FAMILY_ACCESSORY,  // 20 to 23
    ITEM_FAMILY_HELMET,     // 26 to 28
};

ItemFamily GetItemFamily(int code);

// A kind of item the loot table names: its kind number (inside its family's range),
// the name in the table file and the type code and name of the item it makes.
struct tItemKind {
    ItemFamily family;
    char number;
    const char* fileName;
    char type;
    const char* itemName;
};

// Null when the family has no kind of that file name (compared without regard to
// case) or of that number.
const tItemKind* FindItemKind(ItemFamily family, const char* fileName);
const tItemKind* FindItemKind(ItemFamily family, int number);

// The text a weapon prefix (45 to 48) puts in front of the name; null for other codes.
const char* GetPrefixText(int code);
// The text a suffix appends for an item of the family: weapons 52 to 54; armour 61 to
// 65, accessories 71 to 75 and helmets 81 to 85 by the last digit. Null for a code
// outside the family's list.
const char* GetSuffixText(ItemFamily family, int code);
