#pragma once
// A player character as a client mirrors it. The local player's character turns
// input into the number of the skill or potion to ask the server for; every character
// replays what the server reports and shows it: the coloured ring under the body, the
// weapon in the hand with its prefix's particle effect, the helmet on the head and the
// animation speed of skills. It decides nothing. It owns its body (made through the
// memory manager) and its ring; the pet is the level's.

#include "CResourceBucket.h"
#include "IBaseCharacter.h"

#include <cstdint>

class CEntityCharacterClient;
class CModelInstance;
class ISceneNode;

class CCharacterClient : public IBaseCharacter {
public:
    static constexpr uint32_t kPriority = 25;
    // Where the body's weapon is switched: the hand joint of the player bodies.
    static constexpr unsigned kHandJoint = 21;

    CCharacterClient();
    // Runs CCharacterClient::Destroy.
    ~CCharacterClient() override;

    // The body must be a CEntityCharacterClient; anything else is refused like none.
    // Colours 0 to 3 put a ring of that colour under a body with a model; a ring
    // file that does not load raises the resource manager's exception.
    bool Init(IBaseEntity* body, uint8_t lives, char colour, uint8_t healthPotions, uint8_t momentumPotions,
              CWeapon* weapons[2], CAccessory* accessory, CArmor* armor, CHelmet* helmet) override;
    // An attack whose skill has ended goes back to reset, then the body's frame.
    bool Update(float dt, CServerLevelManager* manager) override;
    // 0 to 3 a skill slot, 4 the health potion, 5 the momentum potion, -1 nothing.
    int16_t HandleInput(int16_t inputFlags, CServerLevelManager* manager) override;
    // The base part, the ring, then the body's Kill and its deletion.
    void Destroy() override;
    // Flips to the other weapon, when there is one, and moves the frames on the hand.
    void SwitchSelectedWeapon() override;
    float ApplyDamage(float amount, int element) override;
    IBaseEntity* GetEntity() override;
    const IBaseEntity* GetEntity() const override;
    // A moving velocity is normalised and the body turned to face it; nothing while
    // dead or stunned.
    void SetVelocity(tVector3& velocity) override;
    // Null, with nothing changed, for a slot outside 0 and 1, for a null weapon and
    // for a weapon either slot already holds. Otherwise the replaced weapon: it goes
    // back to the inventory when the slot is the one in hand, else to the caller.
    CWeapon* SetWeapon(CWeapon* weapon, int slot) override;
    // The replay of a use the server accepted, with the attack animation fitted to it.
    bool UseSkill(int16_t slot, CServerLevelManager* manager) override;
    // Only the count: what a potion restores arrives from the server.
    bool UseHealthPotion() override;
    bool UseMomentumPotion() override;
    // A pet already there is killed first.
    void SetPet(IBaseEntity* pet) override;
    void RemovePet() override;
    void LevelUp() override;
    // Experience arrives from the server; nothing here.
    void ApplyExperience(uint32_t amount) override;
    bool Respawn() override;
    // These three return the replaced item, which goes back to the inventory; null,
    // with nothing changed, for null and for the item the slot already holds.
    CArmor* SetArmor(CArmor* armor) override;
    CAccessory* SetAccessory(CAccessory* accessory) override;
    CHelmet* SetHelmet(CHelmet* helmet) override;
    void SetLevel(uint16_t level) override;
    // Takes one life.
    virtual void OnDeath();

    IBaseEntity* GetPet() const { return m_pPet; }
    CModelInstance* GetRing() const { return m_pRing; }
    uint32_t GetSelectedWeapon() const { return m_nSelectedWeapon; }

    // The attack speed that fits the animation of length D to the skill's timing.
    static float AnimationSpeed(float animationLength, float divisor);

private:
    void CreateRing(char colour);
    ISceneNode* FindBodyNode(const char* name) const;
    void AddPrefixEffect(CWeapon& weapon);
    void TakeFromInventory(const IItem* item);
    template <typename T>
    T* SwapWorn(T*& slot, T* item);

    CResourceBucket m_Bucket;
    CModelInstance* m_pRing;
    IBaseEntity* m_pPet;
    CEntityCharacterClient* m_pBody;
};
