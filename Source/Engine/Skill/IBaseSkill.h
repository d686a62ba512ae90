#pragma once
// A skill in use: the base of the server and the client skill. Its owner is the actor
// that uses it; its setting the loaded definition. The timer counts down the wind-up
// (casting), then the active time. A skill is finished exactly when it is neither
// active nor casting. A post skill (started by another skill's phase) belongs to the
// skill manager, which deletes it when it finishes; the others belong to their actors.
//
// Its spatial node is its own frame: placed on the owner (or a target), never attached
// to the scene.

#include "CSceneSpatial.h"
#include "MathTypes.h"

#include <vector>

class CEntityServer;
class CServerLevelManager;
class CSkillSetting;
class IBaseEntity;

class IBaseSkill {
public:
    IBaseSkill();

    // Phase 0 start, 1 hit, 2 end.
    virtual void SpawnEffects(unsigned phase, CServerLevelManager* manager) = 0;
    virtual ~IBaseSkill();
    // Binds the skill and places its node on the owner's node. False, with nothing
    // changed, without a setting.
    virtual bool Init(const CSkillSetting* setting, IBaseEntity* owner, bool post);
    // Starts a use; false while active or casting.
    virtual bool UseSkill(CServerLevelManager* manager) = 0;
    virtual void Update(float dt, CServerLevelManager* manager) = 0;
    // Applies one hit to the targets; the base does nothing.
    virtual void Effect(std::vector<CEntityServer*>& targets, CServerLevelManager* manager);
    // Forgets the setting and stops the skill; it must be initialised again before use.
    virtual void Kill();

    IBaseSkill(const IBaseSkill&) = delete;
    IBaseSkill& operator=(const IBaseSkill&) = delete;

    // 0 without a setting.
    float GetCastTime() const;
    // timer = f x the setting's duration (0 without a setting).
    void SetTimer(float f);
    float GetTimer() const { return m_fTimer; }
    void SetPosition(const tVector3& position);

    IBaseEntity* GetOwner() const { return m_pOwner; }
    const CSkillSetting* GetSetting() const { return m_pSetting; }
    float GetDuration() const { return m_fDuration; }
    void SetDuration(float duration) { m_fDuration = duration; }
    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    bool IsCasting() const { return m_bCasting; }
    void SetCasting(bool casting) { m_bCasting = casting; }
    bool IsPost() const { return m_bPost; }
    void SetSpawnProjectile(bool spawned) { m_bSpawnProjectile = spawned; }
    CSceneSpatial& GetSpatialNode() { return m_SpatialNode; }
    const CSceneSpatial& GetSpatialNode() const { return m_SpatialNode; }

protected:
    IBaseEntity* m_pOwner;
    const CSkillSetting* m_pSetting;
    float m_fDuration;
    float m_fTimer;
    bool m_bActive;
    bool m_bCasting;
    bool m_bPost;
    bool m_bSpawnProjectile;
    bool m_bDone;
    CSceneSpatial m_SpatialNode;
};
