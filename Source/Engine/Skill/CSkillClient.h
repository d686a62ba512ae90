#pragma once
// A skill as a client shows it. The client decides no hit: when the server reports a
// use, the character or boss replays it here with the server's timing (wind-up, hit
// at half the active time, end) and shows each phase: the weapon trail, the finisher
// flash, the phase's sounds and particle effects, and its post effects as further
// client skills, which the skill manager owns. The level manager passed in is the
// client level manager.
//
// A post effect keeps its owner's id and looks the owner up every frame: its owner
// may be deleted while it runs. An owner that is gone ends it.

#include "IBaseSkill.h"

#include <cstdint>

struct tColorf;

class CSkillClient : public IBaseSkill {
public:
    CSkillClient();
    ~CSkillClient() override;

    // Sounds of the phase (also without a level manager), then its particle effects
    // and post effects.
    void SpawnEffects(unsigned phase, CServerLevelManager* manager) override;
    // duration = setting duration x the owner's attack speed. No script on a client.
    bool Init(const CSkillSetting* setting, IBaseEntity* owner, bool post) override;
    // False while active or casting, and without a setting or an owner.
    bool UseSkill(CServerLevelManager* manager) override;
    // dt is not read: the frame time is the Core timer's.
    void Update(float dt, CServerLevelManager* manager) override;

    bool IsDone() const { return m_bDone; }
    bool HasSpawnedProjectile() const { return m_bSpawnProjectile; }

    // The colour of a player slot's owner id: red, blue, green, yellow; false, with
    // the colour untouched, for any other id.
    static bool PlayerColour(uint16_t id, tColorf& colour);

private:
    // The owner; for a post effect looked up by id (null when gone).
    IBaseEntity* CurrentOwner(CServerLevelManager* manager);
    void Finish(CServerLevelManager* manager);
    void Flash(IBaseEntity& owner, CServerLevelManager& manager);
    void SpawnTrail(IBaseEntity& owner, CServerLevelManager& manager);
    void SpawnParticles(unsigned phase, CServerLevelManager& manager);
    void SpawnPostEffects(unsigned phase, CServerLevelManager& manager);

    uint16_t m_nOwnerID;
};
