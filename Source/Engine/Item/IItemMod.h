#pragma once
// One modifier of a loot-table row: a field code and a value that it applies to the
// item reference the row is rolled into. A kind field makes the item (in place of
// whatever the reference held); the other fields set its numbers, prefix, suffix and
// model, and do nothing while the reference is null or holds an item of another class.

class IItem;

// The codes a mod's TYPE gives; a fresh mod carries the code of its class.
enum ItemField : char {
    FIELD_SUBTABLE_FRESH = 0,
    FIELD_WEAPON_FRESH = 1,
    FIELD_ARMOR_FRESH = 2,
    FIELD_ACCESSORY_FRESH = 3,
    FIELD_HELMET_FRESH = 4,
    FIELD_GRAPHIC_FRESH = 5,
    FIELD_SUBTABLE = 32,
    FIELD_MODEL = 34,
    FIELD_APPEARANCE = 35,
    FIELD_ICON = 36,
    FIELD_WEAPON_KIND = 39,
    FIELD_ATTACK_SPEED = 40,
    FIELD_MIN_DAMAGE = 41,
    FIELD_MAX_DAMAGE = 42,
    FIELD_PREFIX = 43,
    FIELD_PREFIX_STRENGTH = 44,
    FIELD_WEAPON_SUFFIX = 49,
    FIELD_SUFFIX_MIN_CHANCE = 50,
    FIELD_SUFFIX_MAX_CHANCE = 51,
    FIELD_ARMOR_KIND = 57,
    FIELD_ARMOR_CLASS = 58,
    FIELD_ARMOR_SUFFIX = 59,
    FIELD_ARMOR_SUFFIX_STRENGTH = 60,
    FIELD_ACCESSORY_KIND = 68,
    FIELD_ACCESSORY_SUFFIX = 69,
    FIELD_ACCESSORY_SUFFIX_STRENGTH = 70,
    FIELD_HELMET_KIND = 78,
    FIELD_HELMET_SUFFIX = 79,
    FIELD_HELMET_SUFFIX_STRENGTH = 80,
};

class IItemMod {
public:
    explicit IItemMod(char code) : m_nCode(code), m_nValue(0) {}
    virtual ~IItemMod();
    virtual void SetItem(IItem*& item) = 0;

    void SetFields(char code, int value)
    {
        m_nCode = code;
        m_nValue = value;
    }
    const char& GetCode() const { return m_nCode; }
    const int& GetValue() const { return m_nValue; }

    IItemMod(const IItemMod&) = delete;
    IItemMod& operator=(const IItemMod&) = delete;

protected:
    // Deletes what the reference held and stores made (null: none).
    static void ReplaceItem(IItem*& item, IItem* made);

    char m_nCode;
    int m_nValue;
};
