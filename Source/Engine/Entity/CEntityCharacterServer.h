#pragma once
// A player's body on the host. Besides the server actor it carries what the
// character's equipment changes: the weapon's damage range and speed, the armour class
// and four resists. The character calls the setters as items are equipped; the level
// manager keeps the body in a player slot, never in the entity manager.

#include "CEntityServer.h"

#include <cstdint>
#include <vector>

class CWeapon;

class CEntityCharacterServer : public CEntityServer {
public:
    CEntityCharacterServer();
    ~CEntityCharacterServer() override;

    // The server actor's Init, then the starter skills; null when the base fails.
    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    // Both forget an active skill that has finished, then run the base frame.
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // damage x armour factor comes off the health; the type plays no part.
    float ApplyDamage(float damage, int type) override;
    // 1 - resist x 0.01 for fire, ice, dark and light; 1 for any other element.
    float GetResistByType(int element, unsigned strength) override;
    // attack + a draw within the weapon's damage range; the minimum when the maximum
    // lies below it.
    unsigned GetAttack() const override;

    // Rebuilds the starter skills: for each starter of the definition, in order, every
    // skill of this body whose setting has its name, without regard to case.
    void FindStarterSkills();
    // Back from death: through reset to idle, full health, no momentum.
    bool Respawn();
    // 40 % of the weapon's speed counts towards the attack speed.
    void SetWeaponSpeed(float speed);
    void SetWeaponDamage(uint32_t minimum, uint32_t maximum);
    // The armour class is part of the defense.
    void SetArmorClass(uint16_t armorClass);
    // Takes off the old suffix's bonus and puts on the new one's: a resist for the
    // fire, ice, light and dark codes, maximum health for the life codes. Lowering the
    // maximum caps the health; other codes do nothing.
    void AddResist(char oldCode, float oldValue, char newCode, float newValue);

    const std::vector<IBaseSkill*>& GetStarterSkills() const { return m_StarterSkills; }
    CWeapon* GetCurrentWeapon() const override { return m_pCurrentWeapon; }
    void SetCurrentWeapon(CWeapon* weapon) { m_pCurrentWeapon = weapon; }
    uint32_t GetWeaponMinDamage() const { return m_nWeaponMinDamage; }
    uint32_t GetWeaponMaxDamage() const { return m_nWeaponMaxDamage; }
    float GetWeaponSpeed() const { return m_fWeaponSpeed; }
    uint16_t GetArmorClass() const { return m_nArmorClass; }
    // The resist, in per cent, against an element; 0 for any other.
    float GetResist(uint32_t element) const;

private:
    void ForgetFinishedSkill();
    float* ResistOf(uint32_t element);

    std::vector<IBaseSkill*> m_StarterSkills;
    CWeapon* m_pCurrentWeapon;
    uint32_t m_nWeaponMinDamage;
    uint32_t m_nWeaponMaxDamage;
    float m_fWeaponSpeed;
    float m_fLightResist;
    float m_fDarkResist;
    float m_fFireResist;
    float m_fIceResist;
    uint16_t m_nArmorClass;
};
