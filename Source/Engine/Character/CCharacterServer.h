#pragma once
// A player character on the host: the authority over its body. It decides when a skill
// may start, what a potion restores, how equipment changes the body's damage, speed,
// resists, armour class and health, how experience turns into levels, and what a death
// costs. It owns its body (made through the memory manager); the pet is the level's.

#include "IBaseCharacter.h"

#include <cstdint>

class CEntityCharacterServer;

class CCharacterServer : public IBaseCharacter {
public:
    static constexpr uint32_t kPriority = 25;
    static constexpr uint32_t kExperiencePerLevel = 1000;

    CCharacterServer();
    // Runs CCharacterServer::Destroy.
    ~CCharacterServer() override;

    // The body must be a CEntityCharacterServer; anything else is refused like none.
    bool Init(IBaseEntity* body, uint8_t lives, char colour, uint8_t healthPotions, uint8_t momentumPotions,
              CWeapon* weapons[2], CAccessory* accessory, CArmor* armor, CHelmet* helmet) override;
    bool Update(float dt, CServerLevelManager* manager) override;
    // The base part, then the body's Kill and its deletion; the pet is forgotten.
    void Destroy() override;
    // Gives the body the other weapon's damage and speed, when there is one.
    void SwitchSelectedWeapon() override;
    float ApplyDamage(float amount, int element) override;
    IBaseEntity* GetEntity() override;
    const IBaseEntity* GetEntity() const override;
    // Normalises a moving velocity and turns the body to face it; nothing while dead.
    void SetVelocity(tVector3& velocity) override;
    // Null, with nothing changed, for a slot outside 0 and 1, for a null weapon and
    // for the weapon the slot already holds. Otherwise the replaced weapon: it goes
    // back to the inventory when the slot is the one in hand, else to the caller.
    CWeapon* SetWeapon(CWeapon* weapon, int slot) override;
    // Refused for an empty slot, while a skill is active, and while stunned or dead.
    bool UseSkill(int16_t slot, CServerLevelManager* manager) override;
    // 20 % of the maximum over 10 s; refused while stunned or dead, without a potion
    // and at the maximum.
    bool UseHealthPotion() override;
    bool UseMomentumPotion() override;
    // A pet already there is killed first.
    void SetPet(IBaseEntity* pet) override;
    void RemovePet() override;
    void LevelUp() override;
    // Each level costs 1000 x the level being left; one award may raise several.
    void ApplyExperience(uint32_t amount) override;
    bool Respawn() override;
    // These three return the replaced item, which goes back to the inventory; null,
    // with nothing changed, for null and for the item the slot already holds.
    CArmor* SetArmor(CArmor* armor) override;
    CAccessory* SetAccessory(CAccessory* accessory) override;
    CHelmet* SetHelmet(CHelmet* helmet) override;
    // The needed experience becomes level x 1000.
    void SetLevel(uint16_t level) override;
    // The body's state; dead without a body.
    virtual unsigned GetState() const;

    // Clears the body's effects and takes a life; false when no life is left.
    bool HandleDeath();

    IBaseEntity* GetPet() const { return m_pPet; }
    uint32_t GetSelectedWeapon() const { return m_nSelectedWeapon; }

private:
    // Takes the first occurrence of the item out of the inventory.
    void TakeFromInventory(const IItem* item);
    void GiveWeaponToBody(const CWeapon& weapon);
    bool CanAct() const;
    template <typename T>
    T* SwapWorn(T*& slot, T* item);

    IBaseEntity* m_pPet;
    CEntityCharacterServer* m_pBody;
};
