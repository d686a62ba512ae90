#pragma once
// What the client views of the creatures (enemies, pets, group members, bosses) share.
// They decide nothing: they steer toward the velocity the server last reported, replay
// the skill the game program made active, and show each state the game program applies
// with an animation. The primary skill is the first of the actor's skills, or null.

#include "CEntityClient.h"

class CCreatureClient : public CEntityClient {
public:
    // Creatures see 5 units wide over 180 degrees, whatever the caller asks.
    static constexpr float kSightRange = 5.0f;
    static constexpr float kFieldOfView = 180.0f;

    CCreatureClient();
    ~CCreatureClient() override;

    using IBaseEntity::SetVelocity;

    // The client actor's Init with the creatures' sight; then the primary skill.
    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    // Replays the active skill once it is set but not started; back to reset once the
    // primary skill of an attack has finished; then the steering turn.
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    // The client actor's idle frame, without the level.
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // The base rule, then the state's animation on channel 0.
    bool SetState(uint8_t state) override;
    // The creatures' steering turn (see PYX::SteerCreature).
    void SetVelocity(float dt, tVector3& desired, float turnRate);

    IBaseSkill* GetPrimarySkill() const { return m_pPrimarySkill; }

protected:
    // Starts the active skill when it is set but neither active nor casting.
    void ReplayActiveSkill(CServerLevelManager* manager);
    // Turns toward a copy of the reported velocity at move speed x 5: the caller's
    // vector would come back negated, and the report must stay as it was.
    void SteerTowardDesired(float dt);
    // The active frame's work after the state checks: replays the active skill, goes
    // to reset once the attack's skill has finished, and steers.
    void ReplayAttackAndSteer(float dt, CServerLevelManager* manager);
    // Velocity x and z to 0, the state kept.
    void Stop();
    // Channel 0 at speed, full weight, no fade; nothing without channels.
    void SetChannelSpeed(float speed);
    // The skill's own animation when the model has it, else "Attack"; channel 0 then
    // plays it within the skill's wind-up (and duration, unless it is thrown).
    void PlayAttack(const IBaseSkill* skill);
    // "Stun" when the model has it, else "Idle" from a random point.
    void PlayStun();
    // Whether a skill counts as finished: null, or neither active nor casting.
    static bool IsFinished(const IBaseSkill* skill);

    IBaseSkill* m_pPrimarySkill;
};
