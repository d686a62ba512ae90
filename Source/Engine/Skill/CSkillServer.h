#pragma once
// A skill in use on the host: the wind-up, the hit at half the active time and the
// end, run on the Core timer's frame time. The hit finds its targets through the
// setting's target algorithm and applies the shared hit rule; a projectile skill fires
// a skill object at half its wind-up instead. Each phase starts the setting's post
// effects as further skills, which the skill manager owns, and runs the script's hook.
//
// A post effect keeps its owner's id and looks the owner up every frame: its owner
// may be deleted while it runs. An owner that is gone ends it.

#include "CResourceBucket.h"
#include "IBaseSkill.h"

#include <cstdint>
#include <vector>

class CEntityServer;
class CLua;
class IResource;

class CSkillServer : public IBaseSkill {
public:
    CSkillServer();
    // Kills the skill, then releases the script.
    ~CSkillServer() override;

    // Starts the post effects of the phase; nothing without a level manager or owner.
    void SpawnEffects(unsigned phase, CServerLevelManager* manager) override;
    // Loads the setting's script with the nine script functions; duration = setting
    // duration x the owner's attack speed.
    bool Init(const CSkillSetting* setting, IBaseEntity* owner, bool post) override;
    // False while active or casting, and without a setting or an owner.
    bool UseSkill(CServerLevelManager* manager) override;
    // dt is not read: the frame time is the Core timer's.
    void Update(float dt, CServerLevelManager* manager) override;
    void Effect(std::vector<CEntityServer*>& targets, CServerLevelManager* manager) override;

    void SetMomentumCharge(float charge) { m_fMomentumCharge = charge; }
    float GetMomentumCharge() const { return m_fMomentumCharge; }
    void SetDone(bool done) { m_bDone = done; }
    bool IsDone() const { return m_bDone; }
    CLua* GetScript() const { return m_pScript; }

    // Starts the phase's post effects of the setting as skills of the level, each
    // carrying the charge and placed at position; nothing without a level manager or
    // an owner. Skills and skill objects start theirs this way.
    static void StartPostEffects(const CSkillSetting& setting, unsigned phase, CEntityServer* owner, float charge,
                                 const tVector3& position, CServerLevelManager* manager);

private:
    // The owner as a server actor; for a post effect looked up by id (null when gone).
    CEntityServer* CurrentOwner(CServerLevelManager* manager);
    uint16_t OwnerKillID() const;
    bool Hit(CServerLevelManager* manager);

    CResourceBucket m_ScriptBucket;
    const IResource* m_pScriptResource;
    CLua* m_pScript;
    float m_fMomentumCharge;
    uint16_t m_nOwnerID;
};
