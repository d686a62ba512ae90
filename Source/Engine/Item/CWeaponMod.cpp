/*
 * Applies one weapon field to the item a loot row is rolled into: the kind field makes a new
 * weapon that takes the place of the old item, so it has to be applied before the fields that tune
 * that weapon.
 */
#include "CWeaponMod.h"

#include "CWeapon.h"
#include "ItemTypes.h"
#include "core/MemManager.h"

namespace {

// The start numbers of every weapon the loot table makes.
constexpr int kStartDamage = 1;
constexpr float kStartAttackSpeed = 3.0f;

}  // namespace

CWeaponMod::~CWeaponMod() = default;

void CWeaponMod::SetItem(IItem*& item)
{
    if (m_nCode == FIELD_WEAPON_KIND) {
        const tItemKind* kind = FindItemKind(ITEM_FAMILY_WEAPON, m_nValue);
        CWeapon* weapon = nullptr;
        // An unknown kind number leaves weapon null, and ReplaceItem then deletes the old item and
        // empties the reference.
        if (kind != nullptr) {
            CMemManager::GetInstance()->AllocateObjectDirect(weapon, 1);
            weapon->SetProperties(kind->type, kind->itemName, kStartDamage, kStartDamage, kStartAttackSpeed);
        }
        ReplaceItem(item, weapon);
        return;
    }
    CWeapon* weapon = dynamic_cast<CWeapon*>(item);
    if (weapon == nullptr)
        return;
    switch (m_nCode) {
    // The loader stores hundredths, so 150 sets a speed of 1.5.
    case FIELD_ATTACK_SPEED: weapon->SetAttackSpeed(static_cast<float>(m_nValue * 0.01)); break;
    case FIELD_MIN_DAMAGE: weapon->SetMinDamage(m_nValue); break;
    case FIELD_MAX_DAMAGE: weapon->SetMaxDamage(m_nValue); break;
    case FIELD_PREFIX: weapon->SetPrefix(static_cast<char>(m_nValue), true); break;
    case FIELD_PREFIX_STRENGTH: weapon->SetPrefixStrength(m_nValue); break;
    case FIELD_WEAPON_SUFFIX: weapon->SetSuffix(static_cast<char>(m_nValue), true); break;
    case FIELD_SUFFIX_MIN_CHANCE: weapon->SetMinChance(m_nValue); break;
    case FIELD_SUFFIX_MAX_CHANCE: weapon->SetMaxChance(m_nValue); break;
    default: break;
    }
}
