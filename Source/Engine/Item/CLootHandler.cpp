/*
 * Rolls items from the loaded tables, scales them to a level and carries them as bytes.
 * LoadLootTable has the XML loader supply the tables; GenerateItem rolls the first one and hands
 * the result to ScaleItem. To send an item, GeneratePacket copies it into a form with FillForm and
 * writes the form; GetItemFromPacket reads such a form and MakeItem builds a new item from it. The
 * numbers travel already scaled and the name already complete, so MakeItem neither scales nor
 * renames.
 */
#include "CLootHandler.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CBinaryWriter.h"
#include "CHelmet.h"
#include "CItemForm.h"
#include "CLog.h"
#include "CLootTable.h"
#include "CWeapon.h"
#include "CXMLLootHandlerLoader.h"
#include "CXMLReader.h"
#include "Random.h"
#include "core/MemManager.h"

#include <climits>
#include <cstring>
#include <string>

CLootHandler* CLootHandler::m_pInstance = nullptr;

namespace {

// The weapon models a client shows, chosen by the first keyword the name holds
// (case-sensitive).
struct tWeaponModel {
    const char* keyword;
    const char* model;
    const char* appearance;
};

// The order decides when a name holds two keywords: "Staff Mace" gets Mace1, since "Mace" stands
// before "Staff" in the table.
const tWeaponModel kWeaponModels[] = {
    {"Sabre", "Sword1.mdl.bin", "Sword1.apr.bin"},    {"Dirk", "Sword2.mdl.bin", "Sword2.apr.bin"},
    {"Scimitar", "Sword3.mdl.bin", "Sword3.apr.bin"}, {"Mace", "Mace1.mdl.bin", "Mace1.apr.bin"},
    {"Hammer", "Mace2.mdl.bin", "Mace2.apr.bin"},     {"Club", "Mace3.mdl.bin", "Mace3.apr.bin"},
    {"Bo", "Staff1.mdl.bin", "Staff1.apr.bin"},       {"Stick", "Staff2.mdl.bin", "Staff2.apr.bin"},
    {"Staff", "Staff2.mdl.bin", "Staff2.apr.bin"},
};

// Every name the writer draws is as long as this one, so a form's fit is known before
// the draw.
const char* const kDrawnModelLength = "Helmet1";

// A first draw of 0 out of 1000 values gives "legoHat"; otherwise a second draw of 0 to 7 becomes
// "Helmet1" to "Helmet8". Each name has seven characters, which GeneratePacket relies on when it
// checks the space before the draw.
std::string DrawHelmetModel()
{
    if (PYX::Rand() % 1000 == 0)
        return "legoHat";
    return "Helmet" + std::to_string(PYX::Rand() % 8 + 1);
}

// s - trunc(s * f * k), every product a float; saturated where the int range ends.
int Grow(int s, float f, float k)
{
    // With s 10, f 5.2 and k -0.15 the product is about -7.8, cut to -7, so the result is 17. The
    // callers pass a negative k, so a positive f raises a positive s.
    const float product = static_cast<float>(s) * f * k;
    // This is 2^31, which a float holds exactly, unlike INT_MAX. Casting a float beyond the
    // target's range is undefined, so the ends are tested first.
    const float limit = 2147483648.0f;
    const long long cut = product >= limit ? INT_MAX : product <= -limit ? INT_MIN : static_cast<long long>(product);
    // Done in 64 bits, because subtracting a negative cut can pass INT_MAX.
    const long long grown = static_cast<long long>(s) - cut;
    return grown > INT_MAX ? INT_MAX : grown < INT_MIN ? INT_MIN : static_cast<int>(grown);
}

void ScaleWeapon(CWeapon& weapon, float f)
{
    weapon.SetMaxDamage(Grow(weapon.GetMaxDamage(), f, -0.15f));
    weapon.SetMinDamage(Grow(weapon.GetMinDamage(), f, -0.15f));
    if (weapon.GetPrefix() != 0)
        weapon.SetPrefixStrength(Grow(weapon.GetPrefixStrength(), f, -0.1f));
}

void ScaleArmor(CArmor& armor, float f)
{
    armor.SetArmor(Grow(armor.GetArmorClass(), f, -0.5f));
    if (armor.GetSuffix() != 0)
        armor.SetSuffixStrength(Grow(armor.GetSuffixMod(), f, -0.1f));
}

template <typename T>
void ScaleStrength(T& item, float f)
{
    item.SetSuffixStrength(Grow(item.GetSuffixMod(), f, -0.1f));
}

template <typename T>
T* Make()
{
    T* item = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(item, 1);
}

void ChooseWeaponModel(CWeapon& weapon)
{
    for (const tWeaponModel& choice : kWeaponModels) {
        if (std::strstr(weapon.GetName(), choice.keyword) != nullptr) {
            weapon.SetModelInfo(choice.model, choice.appearance);
            return;
        }
    }
}

// The reader is shared: whatever leaves the parse, it gets its handler back.
class CLoaderGuard {
public:
    explicit CLoaderGuard(IPYXSaxHandler* loader) { CXMLReader::GetInstance()->LoadHandler(loader); }
    ~CLoaderGuard() { CXMLReader::GetInstance()->LoadHandler(nullptr); }
    CLoaderGuard(const CLoaderGuard&) = delete;
    CLoaderGuard& operator=(const CLoaderGuard&) = delete;
};

}  // namespace

CLootHandler* CLootHandler::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CLootHandler;
    return m_pInstance;
}

void CLootHandler::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CLootHandler::~CLootHandler()
{
    KillTable();
}

void CLootHandler::LoadLootTable(const char* path)
{
    KillTable();
    CXMLLootHandlerLoader loader(this);
    {
        // The inner block ends the guard, and with it the loader's registration, before the loader
        // itself is destroyed.
        CLoaderGuard guard(&loader);
        CXMLReader::GetInstance()->ReadFile(path);
    }
    if (m_Tables.empty()) {
        CLog* log = CLog::GetInstance();
        log->CreateNode("LootTable", (std::string("No loot table in ") + (path ? path : "(null)")).c_str(), nullptr);
    }
}

void CLootHandler::KillTable()
{
    // A CSubTable leaves its nested table alone when destroyed, so the tables can go in any order.
    for (CLootTable*& table : m_Tables)
        CMemManager::GetInstance()->DeleteObject(table);
    m_Tables.clear();
}

void CLootHandler::AddTable(CLootTable* table)
{
    m_Tables.push_back(table);
}

IItem* CLootHandler::GenerateItem(unsigned level)
{
    IItem* item = nullptr;
    if (m_Tables.empty())
        return nullptr;
    m_Tables.front()->GenerateItem(item);
    if (item != nullptr)
        ScaleItem(item, level);
    return item;
}

void CLootHandler::ScaleItem(IItem* item, unsigned level)
{
    if (item == nullptr)
        return;
    // At level 5 a draw of 12 gives 1.2 - 1.0 + 5 = 5.2. At level 0 the result can be negative,
    // which makes Grow shrink positive numbers.
    const float f = static_cast<float>(PYX::Rand() % 30) * 0.1f - 1.0f + static_cast<float>(level);
    item->SetItemLevel(f);
    // The numbers grow from their current values, so scaling an item twice compounds. The class
    // has to agree with the type code; otherwise only the level changes.
    switch (GetItemFamily(item->GetType())) {
    case ITEM_FAMILY_WEAPON:
        if (CWeapon* weapon = dynamic_cast<CWeapon*>(item))
            ScaleWeapon(*weapon, f);
        break;
    case ITEM_FAMILY_ARMOR:
        if (CArmor* armor = dynamic_cast<CArmor*>(item))
            ScaleArmor(*armor, f);
        break;
    case ITEM_FAMILY_ACCESSORY:
        if (CAccessory* accessory = dynamic_cast<CAccessory*>(item))
            ScaleStrength(*accessory, f);
        break;
    case ITEM_FAMILY_HELMET:
        if (CHelmet* helmet = dynamic_cast<CHelmet*>(item))
            ScaleStrength(*helmet, f);
        break;
    default: break;
    }
}

// False when the type code has no family or the object is not of that family's class; the head
// fields are filled by then, so the result decides whether the form is usable.
bool CLootHandler::FillForm(IItem* item, tItemForm& form)
{
    form.level = item->GetItemLevel();
    form.type = static_cast<uint8_t>(item->GetType());
    form.name = item->GetName();
    switch (GetItemFamily(item->GetType())) {
    case ITEM_FAMILY_WEAPON:
        if (const CWeapon* weapon = dynamic_cast<const CWeapon*>(item)) {
            form.minDamage = weapon->GetMinDamage();
            form.maxDamage = weapon->GetMaxDamage();
            form.attackSpeed = weapon->GetAttackSpeed();
            form.suffix = static_cast<uint8_t>(weapon->GetSuffix());
            form.minChance = weapon->GetMinChanceSuffix();
            form.maxChance = weapon->GetMaxChanceSuffix();
            form.prefix = static_cast<uint8_t>(weapon->GetPrefix());
            form.prefixStrength = weapon->GetPrefixStrength();
            return true;
        }
        return false;
    case ITEM_FAMILY_ARMOR:
        if (const CArmor* armor = dynamic_cast<const CArmor*>(item)) {
            form.armorClass = armor->GetArmorClass();
            form.suffix = static_cast<uint8_t>(armor->GetSuffix());
            form.suffixStrength = armor->GetSuffixMod();
            return true;
        }
        return false;
    case ITEM_FAMILY_ACCESSORY:
        if (const CAccessory* accessory = dynamic_cast<const CAccessory*>(item)) {
            form.suffix = static_cast<uint8_t>(accessory->GetSuffix());
            form.suffixStrength = accessory->GetSuffixMod();
            return true;
        }
        return false;
    case ITEM_FAMILY_HELMET:
        if (const CHelmet* helmet = dynamic_cast<const CHelmet*>(item)) {
            form.suffix = static_cast<uint8_t>(helmet->GetSuffix());
            form.suffixStrength = helmet->GetSuffixMod();
            // Only the length of this name counts: GeneratePacket puts the drawn model in its
            // place once the form is known to fit.
            form.model = kDrawnModelLength;
            return true;
        }
        return false;
    default: return false;
    }
}

bool CLootHandler::GeneratePacket(char* buffer, size_t capacity, IItem* item, short& position)
{
    tItemForm form;
    if (buffer == nullptr || item == nullptr || position < 0 || !FillForm(item, form))
        return false;
    const size_t start = static_cast<size_t>(position);
    const size_t length = CItemForm::GetLength(form);
    // start is compared with capacity before the subtraction, which would otherwise wrap round in
    // unsigned arithmetic. The end also has to fit the short that position is: from 32760 a form
    // of 30 bytes is refused whatever the capacity.
    if (length == 0 || start > capacity || length > capacity - start || start + length > SHRT_MAX)
        return false;
    // Drawn after the last refusal, so a form that does not fit takes nothing from the random
    // sequence.
    if (GetItemFamily(form.type) == ITEM_FAMILY_HELMET)
        form.model = DrawHelmetModel();
    PYX::CBinaryWriter out;
    CItemForm::Write(form, out);
    std::memcpy(buffer + start, out.GetData().data(), out.Size());
    position = static_cast<short>(start + out.Size());
    return true;
}

IItem* CLootHandler::GetItemFromPacket(const char* form, size_t length)
{
    size_t consumed = 0;
    return GetItemFromPacket(form, length, consumed);
}

IItem* CLootHandler::GetItemFromPacket(const char* form, size_t length, size_t& consumed)
{
    tItemForm read;
    size_t taken = 0;
    // The count goes to a local first, so a refused form leaves the caller's consumed as it was.
    if (!CItemForm::Read(reinterpret_cast<const unsigned char*>(form), length, read, taken))
        return nullptr;
    IItem* item = MakeItem(read);
    consumed = taken;
    return item;
}

IItem* CLootHandler::MakeItem(const tItemForm& form)
{
    const char type = static_cast<char>(form.type);
    IItem* item = nullptr;
    switch (GetItemFamily(type)) {
    case ITEM_FAMILY_WEAPON: {
        CWeapon* weapon = Make<CWeapon>();
        weapon->SetProperties(type, form.name.c_str(), form.minDamage, form.maxDamage, form.attackSpeed);
        // No renaming, as the name in the form is that of the finished item and already holds any
        // suffix or prefix text.
        weapon->SetSuffix(static_cast<char>(form.suffix), false);
        weapon->SetMinChance(form.minChance);
        weapon->SetMaxChance(form.maxChance);
        weapon->SetPrefix(static_cast<char>(form.prefix), false);
        weapon->SetPrefixStrength(form.prefixStrength);
        ChooseWeaponModel(*weapon);
        item = weapon;
        break;
    }
    case ITEM_FAMILY_ARMOR: {
        CArmor* armor = Make<CArmor>();
        armor->SetProperties(type, form.name.c_str(), form.armorClass);
        armor->SetSuffix(static_cast<char>(form.suffix), false);
        armor->SetSuffixStrength(form.suffixStrength);
        item = armor;
        break;
    }
    case ITEM_FAMILY_ACCESSORY: {
        CAccessory* accessory = Make<CAccessory>();
        accessory->SetProperties(type, form.name.c_str());
        accessory->SetSuffix(static_cast<char>(form.suffix), false);
        accessory->SetSuffixStrength(form.suffixStrength);
        item = accessory;
        break;
    }
    case ITEM_FAMILY_HELMET: {
        CHelmet* helmet = Make<CHelmet>();
        helmet->SetProperties(type, form.name.c_str());
        helmet->SetSuffix(static_cast<char>(form.suffix), false);
        helmet->SetSuffixStrength(form.suffixStrength);
        // "Helmet3" gives "Helmet3.mdl.bin" and "Helmet3.apr.bin". The result is ignored, so a
        // helmet whose model does not load is still returned.
        helmet->SetModelInfo((form.model + ".mdl.bin").c_str(), (form.model + ".apr.bin").c_str());
        item = helmet;
        break;
    }
    default: return nullptr;
    }
    item->SetItemLevel(form.level);
    return item;
}
