#pragma once
// The base of every actor standing in a level: player bodies, enemies, pets, bosses
// and group members, in their server and their client forms. It holds what both forms
// share: the stats a definition gives, level, health and momentum, the state, the
// element, the skills, the velocity and the scene node that places the actor.
//
// The actor owns its node and its skills. Actors are never copied: a copy would share
// the node and the skills with its source and free them twice.

#include "EntityTypes.h"
#include "MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CEntitySettings;
class CModelAnimationController;
class CModelInstance;
class CSceneSpatial;
class CSceneSpatialEntity;
class CServerLevelManager;
class IBaseSkill;

class IBaseEntity {
public:
    static constexpr size_t kNameSize = 32;
    // Bit 1 of the flags.
    static constexpr uint8_t kFlagInvincible = 0x2;
    // The walking state ends after this long in IdleUpdate.
    static constexpr float kWalkTimeout = 0.5f;

    IBaseEntity();
    virtual ~IBaseEntity();
    IBaseEntity(const IBaseEntity&) = delete;
    IBaseEntity& operator=(const IBaseEntity&) = delete;

    // The pure operations carry bodies that the derived classes call.
    // Null, with nothing changed, for a definition that is not valid; otherwise the
    // new node, which the derived Init completes.
    virtual CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) = 0;
    // False once the actor is dead; the entity manager then retires it. Only here, and
    // only while walking, does the actor move.
    virtual bool ActiveUpdate(float dt, CServerLevelManager* manager) = 0;
    virtual bool IdleUpdate(float dt, CServerLevelManager* manager) = 0;
    // Deletes the node.
    virtual void Kill() = 0;
    // The damage taken.
    virtual float ApplyDamage(float damage, int type) = 0;
    // False, with nothing changed, for the current state and for a dead actor.
    virtual bool SetState(uint8_t state);
    // The factor by which a hit of the element is multiplied.
    virtual float GetResistByType(int element, unsigned strength);
    virtual unsigned GetAttack() const { return m_nAttack; }
    // The server forms have no model: null and nothing.
    virtual CModelAnimationController* GetAnimationController() { return nullptr; }
    virtual void PlayAnimation(const char* name, unsigned mode);
    virtual void PlayAnimationWithBlending(const char* name, unsigned mode, float startTime, float crossfade,
                                           unsigned channel);
    virtual void PlayAnimationFromRandomPoint(const char* name, unsigned mode, float crossfade);
    virtual CModelInstance* GetModelInstance() { return nullptr; }
    virtual const CModelAnimationController* GetModelAnimations() const { return nullptr; }

    // Placement; nothing for an actor without a node.
    void SetPosition(float x, float y, float z);
    void SetPosition(const tVector3& position);
    // Moves in x and z only.
    void MoveEntity(const tVector3& delta);
    // Idle for zero x and z, walking otherwise, unless attacking, reset or stunned.
    void SetVelocity(const tVector3& velocity);
    // The same, except that the reset state changes too.
    void SetVelocity(float x, float y, float z);

    // Cancels the skill in use (its active and casting flags cleared), then uses skill.
    void SetActiveSkill(IBaseSkill* skill);
    IBaseSkill* GetActiveSkill() const { return m_pActiveSkill; }
    // The first skill whose setting has the name, without regard to case.
    IBaseSkill* FindSkill(const char* name) const;
    void ApplyStun(float seconds);

    // Health at 0 or below kills an actor that is not dead; a result above the maximum
    // is capped.
    void IncreaseHealth(float delta);
    // Kept within 0 and the maximum.
    void IncreaseMomentum(int16_t delta);
    void IncreaseArmor(int16_t delta);
    void KillEntity();
    void LevelUp();
    // The stats of that level computed from the definition's base values.
    void LevelTo(uint16_t level);

    bool IsValid() const { return m_bValid; }
    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    const char* GetName() const { return m_szName; }
    float GetCurHealth() const { return m_fCurHealth; }
    void SetHealth(float health) { m_fCurHealth = health; }
    float GetMaxHealth() const { return m_fMaxHealth; }
    void SetMaxHealth(float health) { m_fMaxHealth = health; }
    int16_t GetCurMomentum() const { return m_nCurMomentum; }
    void SetMomentum(int16_t momentum) { m_nCurMomentum = momentum; }
    int16_t GetMaxMomentum() const { return m_nMaxMomentum; }
    void SetMaxMomentum(int16_t momentum) { m_nMaxMomentum = momentum; }
    uint16_t GetLevel() const { return m_nLevel; }
    void SetLevel(uint16_t level) { m_nLevel = level; }
    uint8_t GetState() const { return m_nState; }
    uint16_t GetID() const { return m_nID; }
    int16_t GetDefense() const { return m_nDefense; }
    void SetDefense(int16_t defense) { m_nDefense = defense; }
    void SetAttack(unsigned attack) { m_nAttack = attack; }
    float GetScale() const { return m_fScale; }
    void SetScale(float scale) { m_fScale = scale; }
    float GetMoveSpeed() const { return m_fMoveSpeed; }
    void SetMoveSpeed(float speed) { m_fMoveSpeed = speed; }
    float GetAttackSpeed() const { return m_fAttackSpeed; }
    void SetAttackSpeed(float speed) { m_fAttackSpeed = speed; }
    float GetSightRange() const { return m_fSightRange; }
    float GetFieldOfView() const { return m_fFieldOfView; }
    float GetWalkTimer() const { return m_fWalkTimer; }
    float GetHurtTimer() const { return m_fHurtTimer; }
    float GetStunDuration() const { return m_fStunDuration; }
    const tVector3& GetVelocity() const { return m_Velocity; }
    // The target is held by id, never by pointer: an actor may be deleted while
    // another still chases it; PYX::FindActor looks it up each time it is used.
    uint16_t GetTargetID() const { return m_nTargetID; }
    void SetTarget(const IBaseEntity* target) { m_nTargetID = target != nullptr ? target->GetID() : PYX::NO_ENTITY; }
    CSceneSpatialEntity* GetSpatialNode() const { return m_pSpatialNode; }
    const CEntitySettings* GetEntitySettings() const { return m_pSettings; }
    std::vector<IBaseSkill*>& GetSkills() { return m_Skills; }
    const std::vector<IBaseSkill*>& GetSkills() const { return m_Skills; }
    std::vector<int>& GetSkillRequirements() { return m_SkillRequirements; }
    const std::vector<int>& GetSkillRequirements() const { return m_SkillRequirements; }
    uint32_t GetElementType() const { return m_nElement; }
    bool IsInvincible() const { return (m_nFlags & kFlagInvincible) != 0; }
    void SetInvincible(bool invincible);

protected:
    // Copies at most kNameSize - 1 characters and terminates.
    void SetName(const char* name);
    void StoreVelocity(const tVector3& velocity, bool keepReset);
    // While hurt, counts the hurt timer and goes back to idle once it reaches
    // hurtTime; true when the frame found the actor hurt.
    bool CountHurt(float dt, float hurtTime);

    bool m_bValid;
    bool m_bActive;
    char m_szName[kNameSize];
    float m_fCurHealth;
    float m_fMaxHealth;
    int16_t m_nCurMomentum;
    int16_t m_nMaxMomentum;
    uint16_t m_nLevel;
    uint8_t m_nState;
    uint16_t m_nID;
    int16_t m_nDefense;
    uint32_t m_nAttack;
    float m_fScale;
    float m_fMoveSpeed;
    float m_fAttackSpeed;
    float m_fSightRange;
    float m_fFieldOfView;
    float m_fWalkTimer;
    float m_fHurtTimer;
    float m_fStunDuration;
    tVector3 m_Velocity;
    uint16_t m_nTargetID;
    CSceneSpatialEntity* m_pSpatialNode;
    const CEntitySettings* m_pSettings;
    std::vector<IBaseSkill*> m_Skills;
    std::vector<int> m_SkillRequirements;
    IBaseSkill* m_pActiveSkill;
    uint32_t m_nElement;
    uint8_t m_nFlags;
};
