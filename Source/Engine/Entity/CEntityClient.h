#pragma once
// The client form of an actor: the base actor plus its animated model in the client
// level's scene, a two-channel animation controller, the velocity the server last
// reported and, for a player body, the mirrors of the player's objectives. It runs no
// rule: health, state, velocity and position change only as the game program applies
// the server's messages. The actor owns its model instance, skills and objectives.

#include "CModelAnimationController.h"
#include "IBaseEntity.h"

#include <cstdint>
#include <vector>

class IClientObjective;

class CEntityClient : public IBaseEntity {
public:
    static constexpr unsigned kNumChannels = 2;
    // Random starts spread over this many milliseconds.
    static constexpr int kRandomStartSpan = 3000;

    CEntityClient();
    // Runs Kill.
    ~CEntityClient() override;

    // Completes the actor from its definition and builds its model under the node,
    // playing "Idle". Null when the base refuses or the model gives no instance (the
    // actor then keeps its node and stays invalid).
    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    // Advances the animations, then the base frame.
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // Frees the objectives, the model instance, the channels and the skills, then the node.
    void Kill() override;
    // Damage is the server's business: 0, nothing changed.
    float ApplyDamage(float damage, int type) override;
    bool SetState(uint8_t state) override;
    CModelAnimationController* GetAnimationController() override { return &m_AnimationController; }
    // Each plays only an animation the loaded sets hold; any other name changes nothing.
    void PlayAnimation(const char* name, unsigned mode) override;
    void PlayAnimationWithBlending(const char* name, unsigned mode, float startTime, float crossfade,
                                   unsigned channel) override;
    // On channel 0 from a random point of the first three seconds, so that creatures
    // of one kind do not move in step.
    void PlayAnimationFromRandomPoint(const char* name, unsigned mode, float crossfade) override;
    CModelInstance* GetModelInstance() override { return m_pModelInstance; }
    const CModelAnimationController* GetModelAnimations() const override { return &m_AnimationController; }

    // Draws the model directly, for screens outside a level; nothing without a model.
    virtual void Render();
    // Each reaches every objective with that id, in order.
    virtual void ObjectiveProgress(uint16_t objectiveID);
    virtual void ObjectiveComplete(uint16_t objectiveID);
    virtual void ObjectiveFail(uint16_t objectiveID);

    void SetDesiredVelocity(float x, float y, float z) { m_DesiredVelocity = tVector3{x, y, z}; }
    void SetDesiredVelocity(const tVector3& velocity) { m_DesiredVelocity = velocity; }
    const tVector3& GetDesiredVelocity() const { return m_DesiredVelocity; }
    // The actor owns the objective from then on.
    void AddObjective(IClientObjective* objective);
    void ClearObjectives();
    const std::vector<IClientObjective*>& GetObjectives() const { return m_Objectives; }

protected:
    tVector3 m_DesiredVelocity;
    CModelInstance* m_pModelInstance;
    CModelAnimationController m_AnimationController;
    std::vector<IClientObjective*> m_Objectives;

private:
    void CreateSkills(const CEntitySettings& settings);
    bool CreateModel(const CEntitySettings& settings);
};
