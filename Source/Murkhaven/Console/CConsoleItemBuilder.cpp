/*
 * Turns the Lua arguments of an item description into a filled-in item. Build picks the builder by
 * kind; each builder that reads arguments checks the required ones before it calls NewItem, so a
 * refusal leaves nothing to free. Modifiers come last and are optional in effect: one that does
 * not fit is dropped without a line, and the item is still returned. Words become codes through
 * the tables, where 0 stands for no match.
 */
#include "CConsoleItemBuilder.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CConsole.h"
#include "CHelmet.h"
#include "CLootHandler.h"
#include "CWeapon.h"
#include "StringCompare.h"
#include "core/MemManager.h"

extern "C" {
#include <lua.h>
}

#include <cmath>
#include <cstdio>

namespace {

// Type codes for SetProperties. None may be 0, which BuildWeapon uses for an unknown class word.
constexpr char kWarriorWeapon = 2;
constexpr char kMageWeapon = 9;
constexpr char kArmorType = 15;
constexpr char kAccessoryType = 20;
constexpr char kHelmetType = 26;
const char* const kModel = "Sword2.mdl.bin";
const char* const kAppearance = "Sword2.apr.bin";

// Pairs a console word with its item code. The code must not be 0, because Lookup returns 0 when
// nothing matches.
struct tWord {
    const char* word;
    char code;
};

// The same word has another code in each table: "Fire" is 45 as a weapon prefix but 61 as an armor
// suffix. Each builder must therefore pass the table of its own kind.
const tWord kWeaponPrefixes[] = {{"Fire", 45}, {"Ice", 46}, {"Light", 47}, {"Dark", 48}};
const tWord kWeaponSuffixes[] = {{"Leeching", 52}, {"Smiting", 53}, {"Stunning", 54}};
const tWord kArmorSuffixes[] = {{"Fire", 61}, {"Ice", 62}, {"Light", 63}, {"Dark", 64}, {"Life", 65}};
const tWord kAccessorySuffixes[] = {{"Fire", 71}, {"Ice", 72}, {"Light", 73}, {"Dark", 74}, {"Life", 75}};
const tWord kHelmetSuffixes[] = {{"Fire", 81}, {"Ice", 82}, {"Light", 83}, {"Dark", 84}, {"Life", 85}};

void Print(const char* text)
{
    CConsole::GetInstance()->AddLine(text);
}

// The argument must be of the kind; otherwise its wrong-parameter line is printed.
bool Expect(lua_State* state, int index, bool number)
{
    if (number ? lua_isnumber(state, index) : lua_isstring(state, index))
        return true;
    // The fixed text takes 21 characters, which leaves room for ten digits and the terminator.
    char line[32];
    std::snprintf(line, sizeof line, "Incorrect Parameter: %d", index);
    Print(line);
    return false;
}

// Truncates toward zero and saturates beyond int, as a plain cast of such a value would be
// undefined. A strength of 2.9 becomes 2, and 0.5 becomes 0, which Modifier then refuses.
int ToInt(lua_State* state, int index)
{
    const double value = lua_tonumber(state, index);
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// The code of the word at the index, 0 when it is none of the table's.
template <size_t N>
char Lookup(lua_State* state, int index, const tWord (&words)[N])
{
    const char* text = lua_tostring(state, index);
    for (const tWord& word : words)
        if (text != nullptr && PYX::StrICmp(text, word.word) == 0)
            return word.code;
    return 0;
}

// A modifier: a word at the index and a positive strength after it.
template <size_t N>
char Modifier(lua_State* state, int count, int index, const tWord (&words)[N], int& strength)
{
    if (count < index + 1 || !lua_isstring(state, index) || !lua_isnumber(state, index + 1))
        return 0;
    // Written before the word is looked up, so the strength means something only when the returned
    // code is not 0.
    strength = ToInt(state, index + 1);
    return strength > 0 ? Lookup(state, index, words) : 0;
}

// Arguments 3 (the class word "Any") and 4 (the name) of the non-weapon kinds.
bool AnyClassAndName(lua_State* state)
{
    if (!Expect(state, 3, false) || !Expect(state, 4, false))
        return false;
    // Both arguments have passed Expect by now, so lua_tostring cannot return null here.
    if (PYX::StrICmp(lua_tostring(state, 3), "Any") != 0) {
        Print("Parameter 3 must be \"Any\"");
        return false;
    }
    return true;
}

// Registers the new object with the memory manager, so it has to be deleted through DeleteObject
// and not with a plain delete.
template <typename T>
T* NewItem()
{
    return CMemManager::GetInstance()->AddObject(new T, 1);
}

}  // namespace

// The caller must already have checked that argument 2 is a string. "Random" ignores any arguments
// after it.
IItem* CConsoleItemBuilder::Build(lua_State* state)
{
    const int count = lua_gettop(state);
    const char* kind = lua_tostring(state, 2);
    if (PYX::StrICmp(kind, "Weapon") == 0)
        return BuildWeapon(state, count);
    if (PYX::StrICmp(kind, "Armor") == 0)
        return BuildArmor(state, count);
    if (PYX::StrICmp(kind, "Accessory") == 0)
        return BuildAccessory(state, count);
    if (PYX::StrICmp(kind, "Helmet") == 0)
        return BuildHelmet(state, count);
    if (PYX::StrICmp(kind, "Random") == 0)
        return BuildRandom();
    Print("Incorrect Parameter: 2");
    return nullptr;
}

// Needs all twelve arguments: class, name, minimum and maximum damage, speed, prefix with
// strength, suffix with minimum and maximum chance. To leave a modifier out, a word that is in no
// table can hold its place.
IItem* CConsoleItemBuilder::BuildWeapon(lua_State* state, int count)
{
    if (count < 12 || !Expect(state, 3, false) || !Expect(state, 4, false))
        return nullptr;
    const char* weaponClass = lua_tostring(state, 3);
    const char type = PYX::StrICmp(weaponClass, "Warrior") == 0 ? kWarriorWeapon
                      : PYX::StrICmp(weaponClass, "Mage") == 0  ? kMageWeapon
                                                                 : 0;
    if (type == 0) {
        Print("Parameter 3 must be \"Mage\" or \"Warrior\"");
        return nullptr;
    }
    if (!Expect(state, 5, true) || !Expect(state, 6, true) || !Expect(state, 7, true))
        return nullptr;
    const int minDamage = ToInt(state, 5), maxDamage = ToInt(state, 6);
    const float speed = static_cast<float>(lua_tonumber(state, 7));
    // Equal damage bounds are accepted. The speed test is written as a negation so that NaN, which
    // fails every comparison, is refused too.
    if (minDamage > maxDamage || minDamage < 0 || !(speed >= 0.0f))
        return nullptr;
    CWeapon* weapon = NewItem<CWeapon>();
    weapon->SetProperties(type, lua_tostring(state, 4), minDamage, maxDamage, speed);
    int strength = 0;
    if (const char prefix = Modifier(state, count, 8, kWeaponPrefixes, strength)) {
        weapon->SetPrefix(prefix, true);
        weapon->SetPrefixStrength(strength);
    }
    if (lua_isstring(state, 10) && lua_isnumber(state, 11) && lua_isnumber(state, 12)) {
        const int minChance = ToInt(state, 11), maxChance = ToInt(state, 12);
        const char suffix = Lookup(state, 10, kWeaponSuffixes);
        // Chances must satisfy 1 <= minimum <= maximum <= 100. With 20 and 50 the suffix is set;
        // with 50 and 20 the weapon is returned without it.
        if (suffix != 0 && 1 <= minChance && minChance <= maxChance && maxChance <= 100) {
            weapon->SetSuffix(suffix, true);
            weapon->SetMinChance(minChance);
            weapon->SetMaxChance(maxChance);
        }
    }
    weapon->SetModelInfo(kModel, kAppearance);
    return weapon;
}

// Five arguments are enough for plain armor. The suffix needs 6 and 7 together, so a word without
// a strength is ignored.
IItem* CConsoleItemBuilder::BuildArmor(lua_State* state, int count)
{
    if (count < 5 || !AnyClassAndName(state) || !Expect(state, 5, true))
        return nullptr;
    CArmor* armor = NewItem<CArmor>();
    armor->SetProperties(kArmorType, lua_tostring(state, 4), ToInt(state, 5));
    int strength = 0;
    if (const char suffix = Modifier(state, count, 6, kArmorSuffixes, strength)) {
        armor->SetSuffix(suffix, true);
        armor->SetSuffixStrength(strength);
    }
    return armor;
}

// The suffix word and its strength are arguments 5 and 6. Both must be present, but an unknown
// word such as "None" simply gives an accessory without a suffix.
IItem* CConsoleItemBuilder::BuildAccessory(lua_State* state, int count)
{
    if (count < 6 || !AnyClassAndName(state))
        return nullptr;
    CAccessory* accessory = NewItem<CAccessory>();
    accessory->SetProperties(kAccessoryType, lua_tostring(state, 4));
    int strength = 0;
    if (const char suffix = Modifier(state, count, 5, kAccessorySuffixes, strength)) {
        accessory->SetSuffix(suffix, true);
        accessory->SetSuffixStrength(strength);
    }
    return accessory;
}

// Reads its arguments as BuildAccessory does, with the helmet's own suffix table, and also sets
// the model.
IItem* CConsoleItemBuilder::BuildHelmet(lua_State* state, int count)
{
    if (count < 6 || !AnyClassAndName(state))
        return nullptr;
    CHelmet* helmet = NewItem<CHelmet>();
    helmet->SetProperties(kHelmetType, lua_tostring(state, 4));
    int strength = 0;
    if (const char suffix = Modifier(state, count, 5, kHelmetSuffixes, strength)) {
        helmet->SetSuffix(suffix, true);
        helmet->SetSuffixStrength(strength);
    }
    helmet->SetModelInfo(kModel, kAppearance);
    return helmet;
}

// The loot handler makes the item here, so NewItem is not involved.
IItem* CConsoleItemBuilder::BuildRandom()
{
    IItem* item = CLootHandler::GetInstance()->GenerateItem(1);
    if (item == nullptr)
        Print("Couldn't create the item");
    return item;
}
