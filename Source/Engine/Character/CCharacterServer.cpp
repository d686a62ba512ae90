/*
 * Turns calls from the game into changes on one owned body, keeping lives, potions, items and
 * experience in the base class. Init must succeed first, since it binds the body; without one the
 * actions refuse or skip the body's part. A skill sets the attacking state and Update ends it once
 * the body has no active skill. New equipment leaves the inventory, takes its slot and passes its
 * numbers to the body. Experience feeds a loop that raises body and pet together.
 */
#include "CCharacterServer.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CEffectOverTime.h"
#include "CEntityCharacterServer.h"
#include "CHelmet.h"
#include "CPetServer.h"
#include "CSceneSpatialEntity.h"
#include "CWeapon.h"
#include "IBaseSkill.h"
#include "Vector.h"
#include "core/MemManager.h"

#include <algorithm>

namespace {

// A potion restores 20 % of the maximum in 20 ticks of 1 %, half a second apart.
constexpr float kPotionShare = 0.2f;
// Share of the potion's total given by one tick; times kPotionTicks it must make 1, or the potion
// restores more or less than kPotionShare.
constexpr float kPotionTickShare = 0.05f;
constexpr float kPotionInterval = 0.5f;
constexpr uint8_t kPotionTicks = 20;

}  // namespace

CCharacterServer::CCharacterServer() : m_pPet(nullptr), m_pBody(nullptr) {}

CCharacterServer::~CCharacterServer()
{
    CCharacterServer::Destroy();
}

bool CCharacterServer::Init(IBaseEntity* body, uint8_t lives, char colour, uint8_t healthPotions,
                            uint8_t momentumPotions, CWeapon* weapons[2], CAccessory* accessory, CArmor* armor,
                            CHelmet* helmet)
{
    // The cast runs before the base Init, so a body of the wrong kind is refused with nothing
    // stored.
    CEntityCharacterServer* server = dynamic_cast<CEntityCharacterServer*>(body);
    if (server == nullptr ||
        !IBaseCharacter::Init(body, lives, colour, healthPotions, momentumPotions, weapons, accessory, armor, helmet))
        return false;
    m_pBody = server;
    if (m_pBody->GetSpatialNode() != nullptr)
        m_pBody->GetSpatialNode()->SetPriority(kPriority);
    // Slots beyond the body's starter skills become null, which UseSkill refuses; starters beyond
    // kNumSkills are ignored.
    const std::vector<IBaseSkill*>& starters = m_pBody->GetStarterSkills();
    for (unsigned i = 0; i < kNumSkills; ++i)
        m_pSkills[i] = i < starters.size() ? starters[i] : nullptr;
    // Needs m_pBody already set, because the level is passed on to the body; it also sets the
    // first experience goal to 1000.
    SetLevel(1);
    return true;
}

bool CCharacterServer::Update(float dt, CServerLevelManager* manager)
{
    if (m_pBody == nullptr)
        return false;
    // Done before the body's frame, so that the frame already runs in the walking state. This also
    // ends the attacking state left by a skill that refused to start.
    if (m_pBody->GetActiveSkill() == nullptr && m_pBody->GetState() == ENTITY_STATE_ATTACKING)
        m_pBody->SetState(ENTITY_STATE_WALKING);
    m_pBody->ActiveUpdate(dt, manager);
    return true;
}

void CCharacterServer::Destroy()
{
    // The body is killed before its memory is given back, and the base part is finished while the
    // body still exists.
    IBaseCharacter::Destroy();
    if (m_pBody != nullptr) {
        m_pBody->Kill();
        CMemManager::GetInstance()->DeleteObject(m_pBody);
    }
    // The pet outlives its owner in the level; it must not reach back to this character.
    if (CPetServer* pet = dynamic_cast<CPetServer*>(m_pPet))
        pet->SetOwner(nullptr);
    m_pPet = nullptr;
}

void CCharacterServer::SwitchSelectedWeapon()
{
    // With an empty other slot the selection stays, so the selected index is not moved to a null
    // weapon. The flip itself happens even without a body.
    const uint32_t other = m_nSelectedWeapon == 0 ? 1 : 0;
    if (m_pWeapons[other] == nullptr)
        return;
    m_nSelectedWeapon = other;
    if (m_pBody == nullptr)
        return;
    // Damage is cut to whole numbers: 7.9 reaches the body as 7.
    m_pBody->SetWeaponDamage(static_cast<uint32_t>(m_pWeapons[other]->GetMinDamage()),
                             static_cast<uint32_t>(m_pWeapons[other]->GetMaxDamage()));
    m_pBody->SetWeaponSpeed(m_pWeapons[other]->GetAttackSpeed());
}

float CCharacterServer::ApplyDamage(float amount, int element)
{
    return m_pBody != nullptr ? m_pBody->ApplyDamage(amount, element) : 0.0f;
}

IBaseEntity* CCharacterServer::GetEntity()
{
    return m_pBody;
}

const IBaseEntity* CCharacterServer::GetEntity() const
{
    return m_pBody;
}

// The caller's vector is normalised in place. A velocity with only a y part is passed on as it is
// and leaves the facing alone, as does a zero one.
void CCharacterServer::SetVelocity(tVector3& velocity)
{
    if (m_pBody == nullptr || m_pBody->GetState() == ENTITY_STATE_DEAD)
        return;
    CSceneSpatialEntity* node = m_pBody->GetSpatialNode();
    if (velocity.x != 0.0f || velocity.z != 0.0f) {
        Vect3Normalize(velocity, velocity);
        if (node != nullptr) {
            // The whole local matrix is replaced, so the position is read first and put back. The
            // third row is the reversed direction, which makes the node's -z axis face the
            // movement: for v = (1, 0, 0) the rows are (0, 0, 1), (0, 1, 0) and (-1, 0, 0).
            const tVector3 p = node->GetLocalPosition();
            const tVector3& v = velocity;
            node->SetLocal(tMatrix4x4{{-v.z, 0.0f, v.x, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -v.x, 0.0f, -v.z, 0.0f, p.x,
                                       p.y, p.z, 1.0f}});
        }
    }
    m_pBody->SetVelocity(velocity);
}

// Filling an empty slot returns null as well, so null alone does not tell a refusal from a
// success.
CWeapon* CCharacterServer::SetWeapon(CWeapon* weapon, int slot)
{
    // A weapon already worn in either hand stays where it is: two slots must never own it.
    if (slot < 0 || static_cast<unsigned>(slot) >= kNumWeapons || weapon == nullptr ||
        weapon == m_pWeapons[0] || weapon == m_pWeapons[1])
        return nullptr;
    // Leaves the inventory before entering the slot, so the weapon is not listed in both places.
    TakeFromInventory(weapon);
    CWeapon* old = m_pWeapons[slot];
    // A weapon replaced in the slot not in hand is only returned; the caller must keep it, as
    // nothing here refers to it any more.
    if (static_cast<uint32_t>(slot) == m_nSelectedWeapon && old != nullptr)
        m_Items.push_back(old);
    m_pWeapons[slot] = weapon;
    if (m_pBody != nullptr) {
        GiveWeaponToBody(*weapon);
        m_pBody->SetCurrentWeapon(weapon);
    }
    return old;
}

void CCharacterServer::GiveWeaponToBody(const CWeapon& weapon)
{
    m_pBody->SetWeaponSpeed(weapon.GetAttackSpeed());
    m_pBody->SetWeaponDamage(static_cast<uint32_t>(weapon.GetMinDamage()),
                             static_cast<uint32_t>(weapon.GetMaxDamage()));
}

bool CCharacterServer::CanAct() const
{
    return m_pBody != nullptr && m_pBody->GetState() != ENTITY_STATE_STUNNED &&
           m_pBody->GetState() != ENTITY_STATE_DEAD;
}

bool CCharacterServer::UseSkill(int16_t slot, CServerLevelManager* manager)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. CanAct then has
    // to precede the active skill test, because it also rules out a missing body.
    IBaseSkill* skill = slot >= 0 ? GetSkill(static_cast<unsigned>(slot)) : nullptr;
    if (skill == nullptr || !CanAct() || m_pBody->GetActiveSkill() != nullptr)
        return false;
    m_pBody->SetState(ENTITY_STATE_ATTACKING);
    if (!skill->UseSkill(manager))
        return false;
    // Movement changes only after the skill has accepted, so a refused one leaves the velocity as
    // it was.
    tVector3 still;
    SetVelocity(still);
    return true;
}

// The potion is spent only after every check has passed. With a maximum of 500 each tick gives 500
// x 0.2 x 0.05 = 5, and 20 ticks give 100.
bool CCharacterServer::UseHealthPotion()
{
    if (!CanAct() || m_nHealthPotions == 0 || m_pBody->GetCurHealth() == m_pBody->GetMaxHealth())
        return false;
    --m_nHealthPotions;
    m_pBody->AddEffectOverTime(m_pBody->GetID(), EFFECT_HEALTH,
                               m_pBody->GetMaxHealth() * kPotionShare * kPotionTickShare, kPotionInterval,
                               kPotionTicks);
    return true;
}

// Same steps as the health potion: a maximum of 200 gives 2 a tick and 40 in all.
bool CCharacterServer::UseMomentumPotion()
{
    if (!CanAct() || m_nMomentumPotions == 0 || m_pBody->GetCurMomentum() == m_pBody->GetMaxMomentum())
        return false;
    --m_nMomentumPotions;
    m_pBody->AddEffectOverTime(m_pBody->GetID(), EFFECT_MOMENTUM,
                               static_cast<float>(m_pBody->GetMaxMomentum()) * kPotionShare * kPotionTickShare,
                               kPotionInterval, kPotionTicks);
    return true;
}

// Setting the same pet again kills nothing. Null kills the present pet, while RemovePet merely
// forgets it.
void CCharacterServer::SetPet(IBaseEntity* pet)
{
    // A replaced server pet dies without telling this character, which by then holds
    // the new one.
    if (m_pPet != nullptr && m_pPet != pet) {
        if (CPetServer* old = dynamic_cast<CPetServer*>(m_pPet))
            old->KillYourself();
        else
            m_pPet->KillEntity();
    }
    m_pPet = pet;
}

void CCharacterServer::RemovePet()
{
    m_pPet = nullptr;
}

// Leaves the needed experience alone; ApplyExperience works it out after this call.
void CCharacterServer::LevelUp()
{
    if (m_pBody != nullptr)
        m_pBody->LevelUp();
    if (CPetServer* pet = dynamic_cast<CPetServer*>(m_pPet))
        pet->LevelUp();
}

void CCharacterServer::ApplyExperience(uint32_t amount)
{
    AddExperience(amount);
    // A needed amount of 0 (after SetLevel(0)) would level up for ever.
    while (m_nNeededExperience != 0 && m_nCurrentExperience >= m_nNeededExperience) {
        // The surplus is kept and the next goal uses the level just reached. From level 1 with no
        // experience, 3500 pays 1000, then 2000, and stops at level 3 with 500 of 3000.
        m_nCurrentExperience -= m_nNeededExperience;
        LevelUp();
        m_nNeededExperience = GetLevel() * kExperiencePerLevel;
    }
}

bool CCharacterServer::Respawn()
{
    return m_pBody != nullptr && m_pBody->Respawn();
}

template <typename T>
T* CCharacterServer::SwapWorn(T*& slot, T* item)
{
    if (item == nullptr || item == slot)
        return nullptr;
    // The new item leaves the inventory before the old one enters it, so each is held in one
    // place.
    TakeFromInventory(item);
    T* old = slot;
    if (m_pBody != nullptr) {
        // The outgoing and incoming suffixes go to the body in one call, with 0 and 0.0 for an
        // empty slot. This must come before the slot is overwritten.
        m_pBody->AddResist(old != nullptr ? old->GetSuffix() : 0,
                           old != nullptr ? static_cast<float>(old->GetSuffixMod()) : 0.0f, item->GetSuffix(),
                           static_cast<float>(item->GetSuffixMod()));
    }
    if (old != nullptr)
        m_Items.push_back(old);
    slot = item;
    return old;
}

CArmor* CCharacterServer::SetArmor(CArmor* armor)
{
    // Tested here too, because a null from SwapWorn can also mean that the slot was empty, and the
    // armour class must still be set then.
    if (armor == nullptr || armor == m_pArmor)
        return nullptr;
    CArmor* old = SwapWorn(m_pArmor, armor);
    // Worn armour protects: its class is part of the body's defense.
    if (m_pBody != nullptr)
        m_pBody->SetArmorClass(static_cast<uint16_t>(armor->GetArmorClass()));
    return old;
}

CAccessory* CCharacterServer::SetAccessory(CAccessory* accessory)
{
    return SwapWorn(m_pAccessory, accessory);
}

CHelmet* CCharacterServer::SetHelmet(CHelmet* helmet)
{
    return SwapWorn(m_pHelmet, helmet);
}

// Experience already gathered is kept. Level 0 makes the goal 0, which switches levelling off in
// ApplyExperience.
void CCharacterServer::SetLevel(uint16_t level)
{
    if (m_pBody != nullptr)
        m_pBody->SetLevel(level);
    m_nNeededExperience = level * kExperiencePerLevel;
}

unsigned CCharacterServer::GetState() const
{
    return m_pBody != nullptr ? m_pBody->GetState() : static_cast<unsigned>(ENTITY_STATE_DEAD);
}

bool CCharacterServer::HandleDeath()
{
    // Effects are cleared even when no life is left to take.
    if (m_pBody != nullptr)
        m_pBody->ClearStatusEffects();
    // Stops the unsigned count from wrapping below zero. With 2 lives the result is true and 1
    // remains; with 1 it is false and none remains.
    if (m_nLives == 0)
        return false;
    --m_nLives;
    return m_nLives > 0;
}

void CCharacterServer::TakeFromInventory(const IItem* item)
{
    // An item that is not in the inventory is no error, so equipment can come from elsewhere. Only
    // the pointer is removed; the item is not deleted.
    const auto found = std::find(m_Items.begin(), m_Items.end(), item);
    if (found != m_Items.end())
        m_Items.erase(found);
}
