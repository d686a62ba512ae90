#pragma once
// A player's character: the record that outlives levels (lives, potions, experience,
// kills, name, skill slots, equipment, inventory) around the player's body, which the
// derived server and client characters hold. The character owns its equipment and its
// inventory; the skills belong to the body, the pet to the level. Characters are never
// copied: a copy would own the same items.

#include "MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <list>

class CAccessory;
class CArmor;
class CHelmet;
class CServerLevelManager;
class CWeapon;
class IBaseEntity;
class IBaseSkill;
class IItem;

class IBaseCharacter {
public:
    static constexpr size_t kNameSize = 13;
    static constexpr unsigned kNumSkills = 4;
    static constexpr unsigned kNumWeapons = 2;

    IBaseCharacter();
    // Runs IBaseCharacter::Destroy.
    virtual ~IBaseCharacter();
    IBaseCharacter(const IBaseCharacter&) = delete;
    IBaseCharacter& operator=(const IBaseCharacter&) = delete;

    // False, with nothing changed, without a body. Takes the lives, the colour, the
    // potions, the body's name and the equipment given (null allowed; weapons may be
    // null for none); the character owns that equipment from then on.
    virtual bool Init(IBaseEntity* body, uint8_t lives, char colour, uint8_t healthPotions, uint8_t momentumPotions,
                      CWeapon* weapons[2], CAccessory* accessory, CArmor* armor, CHelmet* helmet);
    virtual bool Update(float dt, CServerLevelManager* manager) = 0;
    // -1: no action.
    virtual int16_t HandleInput(int16_t inputFlags, CServerLevelManager* manager);
    // Deletes the equipment and the inventory and clears the equipment and skill
    // slots; the skills are the body's.
    virtual void Destroy();
    virtual void SwitchSelectedWeapon() = 0;
    virtual float ApplyDamage(float amount, int element) = 0;
    // The body.
    virtual IBaseEntity* GetEntity() = 0;
    virtual const IBaseEntity* GetEntity() const = 0;
    // The body's velocity; zero without a body.
    virtual const tVector3& GetVelocity() const;
    virtual void SetVelocity(tVector3& velocity) = 0;
    virtual CWeapon* SetWeapon(CWeapon* weapon, int slot) = 0;
    virtual bool UseSkill(int16_t slot, CServerLevelManager* manager) = 0;
    virtual bool UseHealthPotion() = 0;
    virtual bool UseMomentumPotion() = 0;
    // The body's SetState; nothing without a body.
    virtual void SetState(unsigned state);
    virtual void SetPet(IBaseEntity* pet) = 0;
    virtual void RemovePet() = 0;
    virtual void LevelUp() = 0;
    // Adds to the current and the total experience; levels are the server's business.
    virtual void AddExperience(uint32_t amount);
    virtual void ApplyExperience(uint32_t amount) = 0;
    // False, with nothing changed, when the current experience is below the amount.
    virtual bool SpendExperience(uint32_t amount);
    virtual bool Respawn() = 0;
    virtual CArmor* SetArmor(CArmor* armor) = 0;
    virtual CAccessory* SetAccessory(CAccessory* accessory) = 0;
    virtual CHelmet* SetHelmet(CHelmet* helmet) = 0;
    // The body's level; 0 without a body.
    virtual uint16_t GetLevel() const;
    virtual void SetLevel(uint16_t level) = 0;

    bool IsValid() const { return m_bValid; }
    bool IsDead() const { return m_bDead; }
    void SetDead(bool dead) { m_bDead = dead; }
    float GetRespawnTimer() const { return m_fRespawnTimer; }
    void SetRespawnTimer(float timer) { m_fRespawnTimer = timer; }
    uint8_t GetLives() const { return m_nLives; }
    void SetLives(uint8_t lives) { m_nLives = lives; }
    uint8_t GetHealthPotions() const { return m_nHealthPotions; }
    void SetHealthPotions(uint8_t potions) { m_nHealthPotions = potions; }
    // One more, up to 255.
    void AddHealthPotion();
    uint8_t GetMomentumPotions() const { return m_nMomentumPotions; }
    void SetMomentumPotions(uint8_t potions) { m_nMomentumPotions = potions; }
    void AddMomentumPotion();
    uint8_t GetItemSet() const { return m_nItemSet; }
    char GetMoveFlags() const { return m_nMoveFlags; }
    void SetMoveFlags(char flags) { m_nMoveFlags = flags; }
    const char* GetPlayerName() const { return m_szPlayerName; }
    // At most 12 characters are kept.
    void SetPlayerName(const char* name);
    bool IsFromFile() const { return m_bFromFile; }
    void SetFromFile(bool fromFile) { m_bFromFile = fromFile; }
    // Null for i of 4 or more.
    IBaseSkill* GetSkill(unsigned i) const { return i < kNumSkills ? m_pSkills[i] : nullptr; }
    // Nothing for a slot outside 0 to 3.
    void SetSkill(IBaseSkill* skill, int i);
    std::list<IItem*>& GetItems() { return m_Items; }
    // The character owns the item from then on.
    void AddItem(IItem* item) { m_Items.push_back(item); }
    // Deletes the whole inventory and returns its price: each item's level x 10,
    // truncated, none below 0. The equipment is not sold.
    uint32_t SellAllItems();
    // Null for i of 2 or more.
    CWeapon* GetWeapon(unsigned i) const { return i < kNumWeapons ? m_pWeapons[i] : nullptr; }
    CAccessory* GetAccessory() const { return m_pAccessory; }
    CArmor* GetArmor() const { return m_pArmor; }
    CHelmet* GetHelmet() const { return m_pHelmet; }
    bool IsPotionsActive() const { return m_bPotionsActive; }
    bool IsSkillsActive() const { return !m_bPotionsActive; }
    void TogglePotionsActive() { m_bPotionsActive = !m_bPotionsActive; }
    uint32_t GetCurrentExperience() const { return m_nCurrentExperience; }
    void SetCurrentExperience(uint32_t experience) { m_nCurrentExperience = experience; }
    uint32_t GetNeededExperience() const { return m_nNeededExperience; }
    void SetNeededExperience(uint32_t experience) { m_nNeededExperience = experience; }
    uint32_t GetTotalExperience() const { return m_nTotalExperience; }
    void SetTotalExperience(uint32_t experience) { m_nTotalExperience = experience; }
    uint32_t GetKillCount() const { return m_nKillCount; }
    void SetKillCount(uint32_t kills) { m_nKillCount = kills; }
    void ResetKillCount() { m_nKillCount = 0; }
    uint32_t GetTotalKillCount() const { return m_nTotalKillCount; }
    void SetKillTotal(uint32_t kills) { m_nTotalKillCount = kills; }
    // One more kill in both counts.
    void IncrementKills();

protected:
    bool m_bValid;
    bool m_bDead;
    float m_fRespawnTimer;
    uint8_t m_nLives;
    uint8_t m_nHealthPotions;
    uint8_t m_nMomentumPotions;
    uint8_t m_nItemSet;
    char m_nColour;
    char m_nMoveFlags;
    char m_szPlayerName[kNameSize];
    bool m_bFromFile;
    uint32_t m_nSelectedWeapon;
    IBaseSkill* m_pSkills[kNumSkills];
    std::list<IItem*> m_Items;
    CWeapon* m_pWeapons[kNumWeapons];
    CAccessory* m_pAccessory;
    CArmor* m_pArmor;
    CHelmet* m_pHelmet;
    bool m_bPotionsActive;
    uint32_t m_nCurrentExperience;
    uint32_t m_nNeededExperience;
    uint32_t m_nTotalExperience;
    uint32_t m_nKillCount;
    uint32_t m_nTotalKillCount;
};
