/*
 * Turns an item record into bytes and back, with Write and Read keeping to one field order. Write
 * first asks GetLength, which gives 0 for a record that cannot be carried, so a refused record
 * leaves the output untouched. Read takes the head first, because the type code in it decides
 * which fields follow. WriteFamilyFields, ReadFamilyFields and FamilyLength have to change
 * together.
 */
#include "CItemForm.h"

#include "CBinaryReader.h"
#include "CBinaryWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Level 4 bytes, type 1 and name length 2.
constexpr size_t kHeadLength = 7;

// Has to equal the bytes WriteFamilyFields writes: a weapon has six 4-byte numbers and two single
// bytes, 26 in all. A helmet's model name varies in length, so GetLength adds it.
size_t FamilyLength(ItemFamily family)
{
    switch (family) {
    case ITEM_FAMILY_WEAPON: return 26;
    case ITEM_FAMILY_ARMOR: return 9;
    case ITEM_FAMILY_ACCESSORY: return 5;
    case ITEM_FAMILY_HELMET: return 5;
    default: return 0;
    }
}

bool IsModelCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void WriteFamilyFields(const tItemForm& form, ItemFamily family, PYX::CBinaryWriter& out)
{
    switch (family) {
    case ITEM_FAMILY_WEAPON:
        out.WriteS32(form.minDamage);
        out.WriteS32(form.maxDamage);
        out.WriteFloat(form.attackSpeed);
        out.WriteU8(form.suffix);
        out.WriteS32(form.minChance);
        out.WriteS32(form.maxChance);
        out.WriteU8(form.prefix);
        out.WriteS32(form.prefixStrength);
        break;
    case ITEM_FAMILY_ARMOR:
        out.WriteS32(form.armorClass);
        out.WriteU8(form.suffix);
        out.WriteS32(form.suffixStrength);
        break;
    // Accessories and helmets share this layout; Write has already refused a type without a
    // family.
    default:
        out.WriteU8(form.suffix);
        out.WriteS32(form.suffixStrength);
        break;
    }
}

void ReadFamilyFields(PYX::CBinaryReader& in, ItemFamily family, tItemForm& form)
{
    switch (family) {
    case ITEM_FAMILY_WEAPON:
        form.minDamage = in.ReadS32();
        form.maxDamage = in.ReadS32();
        form.attackSpeed = in.ReadFloat();
        form.suffix = in.ReadU8();
        form.minChance = in.ReadS32();
        form.maxChance = in.ReadS32();
        form.prefix = in.ReadU8();
        form.prefixStrength = in.ReadS32();
        break;
    case ITEM_FAMILY_ARMOR:
        form.armorClass = in.ReadS32();
        form.suffix = in.ReadU8();
        form.suffixStrength = in.ReadS32();
        break;
    default:
        form.suffix = in.ReadU8();
        form.suffixStrength = in.ReadS32();
        break;
    }
}

// The NUL-terminated name at the reader's position, consumed with its terminator.
bool ReadModelName(PYX::CBinaryReader& in, const unsigned char* data, std::string& name)
{
    const unsigned char* start = data + in.GetPosition();
    // One byte past the longest name leaves room for its terminator: 64 bytes at most, or fewer
    // where the data ends sooner.
    const size_t window = std::min(in.Remaining(), CItemForm::kMaxModelLength + 1);
    const void* end = std::memchr(start, 0, window);
    if (end == nullptr)
        return false;
    name.assign(reinterpret_cast<const char*>(start), static_cast<const unsigned char*>(end) - start);
    in.Skip(name.size() + 1);
    return CItemForm::IsModelName(name);
}

}  // namespace

bool CItemForm::IsModelName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxModelLength)
        return false;
    for (char c : name)
        if (!IsModelCharacter(c))
            return false;
    return true;
}

size_t CItemForm::GetLength(const tItemForm& form)
{
    const ItemFamily family = GetItemFamily(form.type);
    if (family == ITEM_FAMILY_NONE || form.name.size() > kMaxNameLength)
        return 0;
    // A helmet with a 10-character name and the model "Helmet1" takes 7 + 10 + 5 bytes, then 8
    // more with the NUL: 30.
    size_t length = kHeadLength + form.name.size() + FamilyLength(family);
    if (family == ITEM_FAMILY_HELMET) {
        if (!IsModelName(form.model))
            return 0;
        length += form.model.size() + 1;
    }
    return length;
}

bool CItemForm::Write(const tItemForm& form, PYX::CBinaryWriter& out)
{
    if (GetLength(form) == 0)
        return false;
    const ItemFamily family = GetItemFamily(form.type);
    out.WriteFloat(form.level);
    out.WriteU8(form.type);
    out.WriteU16(static_cast<uint16_t>(form.name.size()));
    out.WriteBytes(form.name.data(), form.name.size());
    WriteFamilyFields(form, family, out);
    // The extra byte is the NUL that c_str() guarantees after the characters.
    if (family == ITEM_FAMILY_HELMET)
        out.WriteBytes(form.model.c_str(), form.model.size() + 1);
    return true;
}

bool CItemForm::Read(const unsigned char* data, size_t length, tItemForm& form, size_t& consumed)
{
    if (data == nullptr)
        return false;
    PYX::CBinaryReader in(data, length, "item form");
    form.level = in.ReadFloat();
    form.type = in.ReadU8();
    const uint16_t nameLength = in.ReadU16();
    const ItemFamily family = GetItemFamily(form.type);
    // The type and the name length are checked before anything is sized or read by them.
    if (in.Failed() || nameLength > kMaxNameLength || family == ITEM_FAMILY_NONE)
        return false;
    // Sized first, as ReadBytes fills the string's own storage.
    form.name.assign(nameLength, '\0');
    in.ReadBytes(&form.name[0], nameLength);
    ReadFamilyFields(in, family, form);
    if (in.Failed())
        return false;
    // ReadModelName searches the data from the read position, so the fields before it must have
    // been read in full.
    if (family == ITEM_FAMILY_HELMET && !ReadModelName(in, data, form.model))
        return false;
    consumed = in.GetPosition();
    return true;
}
