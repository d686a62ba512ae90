#pragma once
// The network form of an item, the one description its writer and its reader share:
// a head (item level, type code, name) and the fields of the type's family, every
// number little-endian. The form knows bytes and numbers only; CLootHandler turns
// items into forms and back.
//
//   head        f32 level, u8 type, u16 n, n name bytes (no terminator, n <= 127)
//   weapon      s32 min damage, s32 max damage, f32 attack speed, u8 suffix,
//               s32 suffix min chance, s32 suffix max chance, u8 prefix, s32 prefix strength
//   armour      s32 armour class, u8 suffix, s32 suffix strength
//   accessory   u8 suffix, s32 suffix strength
//   helmet      u8 suffix, s32 suffix strength, model base name and a NUL

#include "ItemTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace PYX {
class CBinaryWriter;
}

struct tItemForm {
    float level = 0.0f;
    uint8_t type = 0;
    std::string name;
    int32_t minDamage = 0;
    int32_t maxDamage = 0;
    float attackSpeed = 0.0f;
    uint8_t suffix = 0;
    int32_t minChance = 0;
    int32_t maxChance = 0;
    uint8_t prefix = 0;
    int32_t prefixStrength = 0;
    int32_t armorClass = 0;
    int32_t suffixStrength = 0;
    std::string model;  // helmets: the model's base name
};

class CItemForm {
public:
    static constexpr size_t kMaxNameLength = 127;
    // The base name becomes a file name: letters, digits and '_' only.
    static constexpr size_t kMaxModelLength = 63;

    // The bytes the form of the record takes; 0 when its type has no family or a name
    // is too long to carry.
    static size_t GetLength(const tItemForm& form);
    // Appends the form; false, with nothing appended, where GetLength gives 0.
    static bool Write(const tItemForm& form, PYX::CBinaryWriter& out);
    // Reads one form from the front of data. False, with form and consumed undefined,
    // for a form cut short, a name longer than 127 bytes, a type outside the four
    // families or a helmet model name that is unterminated, empty, longer than 63
    // characters or holds anything but letters, digits and '_'.
    static bool Read(const unsigned char* data, size_t length, tItemForm& form, size_t& consumed);

    static bool IsModelName(const std::string& name);
};
