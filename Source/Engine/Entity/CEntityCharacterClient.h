#pragma once
// A player's body on a client: the client actor whose state changes pick the
// animation that shows it, and which carries the weapon speed the equipment gives.
// The game program places it in the client level manager's player slot.

#include "CEntityClient.h"

#include <vector>

class CSkillClient;

class CEntityCharacterClient : public CEntityClient {
public:
    CEntityCharacterClient();
    ~CEntityCharacterClient() override;

    // The client actor's Init, then the starter skills; null when the base fails.
    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    // Both forget an active skill that has finished, then run the base frame.
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // The base rule, then the state's animation on channel 0.
    bool SetState(uint8_t state) override;

    // Back from death: through reset to idle, full health, no momentum.
    bool Respawn();
    // 40 % of the weapon's speed counts towards the attack speed.
    void SetWeaponSpeed(float speed);
    float GetWeaponSpeed() const { return m_fWeaponSpeed; }
    // For each starter of the definition, in order, every skill of this body whose
    // setting has its name, without regard to case.
    const std::vector<CSkillClient*>& GetStarterSkills() const { return m_StarterSkills; }

private:
    void FindStarterSkills();
    void ForgetFinishedSkill();
    // Channel 0 back to full speed and weight.
    void ResetChannel();
    void PlayAttack();

    std::vector<CSkillClient*> m_StarterSkills;
    float m_fWeaponSpeed;
};
