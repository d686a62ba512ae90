/*
 * Keeps what belongs to a player rather than to the body: lives, potions, equipment, items,
 * experience and kills. Velocity, state and level are passed through to the body that GetEntity
 * returns, with a fallback when there is none. Equipment and items are owned and freed in Destroy,
 * while skills are only pointed to.
 */
#include "IBaseCharacter.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CHelmet.h"
#include "CWeapon.h"
#include "IBaseEntity.h"
#include "IItem.h"
#include "core/MemManager.h"

#include <cstring>

IBaseCharacter::IBaseCharacter()
    : m_bValid(false), m_bDead(false), m_fRespawnTimer(0.0f), m_nLives(0), m_nHealthPotions(0), m_nMomentumPotions(0),
      m_nItemSet(0), m_nColour(0), m_nMoveFlags(0), m_szPlayerName{}, m_bFromFile(false), m_nSelectedWeapon(0),
      m_pSkills{}, m_pWeapons{}, m_pAccessory(nullptr), m_pArmor(nullptr), m_pHelmet(nullptr),
      m_bPotionsActive(false), m_nCurrentExperience(0), m_nNeededExperience(0), m_nTotalExperience(0),
      m_nKillCount(0), m_nTotalKillCount(0)
{
}

IBaseCharacter::~IBaseCharacter()
{
    // The derived part is already gone here, so only what the base itself holds is freed.
    IBaseCharacter::Destroy();
}

bool IBaseCharacter::Init(IBaseEntity* body, uint8_t lives, char colour, uint8_t healthPotions,
                          uint8_t momentumPotions, CWeapon* weapons[2], CAccessory* accessory, CArmor* armor,
                          CHelmet* helmet)
{
    // Refused before any field is changed.
    if (body == nullptr)
        return false;
    m_nLives = lives;
    m_nColour = colour;
    m_nHealthPotions = healthPotions;
    m_nMomentumPotions = momentumPotions;
    m_nSelectedWeapon = 0;
    m_nItemSet = 0;
    // The body's name holds 31 characters; the player name keeps the first 12.
    SetPlayerName(body->GetName());
    // A null array leaves the weapon slots as they are. Weapons passed in become the character's
    // own, since Destroy deletes them.
    if (weapons != nullptr) {
        m_pWeapons[0] = weapons[0];
        m_pWeapons[1] = weapons[1];
    }
    m_pAccessory = accessory;
    m_pArmor = armor;
    m_pHelmet = helmet;
    m_bValid = true;
    return true;
}

bool IBaseCharacter::SpendExperience(uint32_t amount)
{
    // Tested first because the count is unsigned: 50 - 80 would wrap to a huge value. The total
    // experience is not reduced by spending.
    if (m_nCurrentExperience < amount)
        return false;
    m_nCurrentExperience -= amount;
    return true;
}

uint32_t IBaseCharacter::SellAllItems()
{
    uint32_t total = 0;
    for (IItem* item : m_Items) {
        // In single precision, as the item stores its level: 2.3 sells for 23.
        const float price = item->GetItemLevel() * 10.0f;
        // Converting a negative float to unsigned is undefined, so such an item adds nothing; it
        // is still deleted.
        if (price > 0.0f)
            total += static_cast<uint32_t>(price);
        CMemManager::GetInstance()->DeleteObject(item);
    }
    m_Items.clear();
    return total;
}

int16_t IBaseCharacter::HandleInput(int16_t, CServerLevelManager*)
{
    return -1;
}

void IBaseCharacter::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    for (CWeapon*& weapon : m_pWeapons)
        memory->DeleteObject(weapon);
    memory->DeleteObject(m_pAccessory);
    memory->DeleteObject(m_pArmor);
    memory->DeleteObject(m_pHelmet);
    for (IItem* item : m_Items)
        memory->DeleteObject(item);
    m_Items.clear();
    // Skills are not owned, so the pointers are dropped without deleting anything.
    for (IBaseSkill*& skill : m_pSkills)
        skill = nullptr;
}

const tVector3& IBaseCharacter::GetVelocity() const
{
    // Static because a reference to it is returned; a local would be gone by then.
    static const tVector3 still;
    const IBaseEntity* body = GetEntity();
    return body != nullptr ? body->GetVelocity() : still;
}

void IBaseCharacter::SetState(unsigned state)
{
    IBaseEntity* body = GetEntity();
    if (body != nullptr)
        body->SetState(static_cast<uint8_t>(state));
}

void IBaseCharacter::AddExperience(uint32_t amount)
{
    m_nCurrentExperience += amount;
    m_nTotalExperience += amount;
}

uint16_t IBaseCharacter::GetLevel() const
{
    const IBaseEntity* body = GetEntity();
    return body != nullptr ? body->GetLevel() : 0;
}

void IBaseCharacter::AddHealthPotion()
{
    // Stops at 255, the most an 8-bit count such as Init takes can hold.
    if (m_nHealthPotions != 255)
        ++m_nHealthPotions;
}

void IBaseCharacter::AddMomentumPotion()
{
    if (m_nMomentumPotions != 255)
        ++m_nMomentumPotions;
}

void IBaseCharacter::SetPlayerName(const char* name)
{
    // A name that fills the limit is copied without a terminator, so the last byte is set by hand;
    // null becomes an empty name.
    std::strncpy(m_szPlayerName, name != nullptr ? name : "", kNameSize - 1);
    m_szPlayerName[kNameSize - 1] = '\0';
}

void IBaseCharacter::SetSkill(IBaseSkill* skill, int i)
{
    // An index outside the slots is ignored.
    if (i >= 0 && static_cast<unsigned>(i) < kNumSkills)
        m_pSkills[i] = skill;
}

void IBaseCharacter::IncrementKills()
{
    ++m_nKillCount;
    ++m_nTotalKillCount;
}
