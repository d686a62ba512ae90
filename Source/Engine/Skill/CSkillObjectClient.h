#pragma once
// A skill's projectile as a client shows it: it flies from its owner along the owner's
// facing like the host's object, plays and shows the setting's effects, and never
// decides a hit. It flies on, past its lifetime too, until the host reports its id as
// finished (the skill-object manager's DisableSkillObject); the manager's next update
// then runs its end phase and deletes it. The level manager passed in is the client
// level manager.
//
// The object keeps its owner's id and looks the owner up whenever it needs it: the
// owner may be deleted while the object flies. Without an owner it still flies and
// ends as told, but starts no post effects.

#include "IBaseSkillObject.h"

#include <cstdint>
#include <vector>

class CSkillObjectClient : public IBaseSkillObject {
public:
    static constexpr unsigned kNumPhases = 3;

    CSkillObjectClient();
    // Runs Destroy; the node leaves the scene with the base.
    ~CSkillObjectClient() override;

    // Nothing (the object stays inactive) without an owner or a setting; otherwise the
    // start phase's effects.
    void Create(const CSkillSetting* setting, IBaseEntity* owner, float momentum,
                CServerLevelManager* manager) override;
    // While active: the first frame's effects, then one step of flight.
    void Update(CServerLevelManager* manager) override;
    // Removes the emitters of the start and flight phases; the end phase's stay.
    void Destroy() override;
    // Sounds (also without a level manager), particle effects and post effects.
    void SpawnEffects(unsigned phase, CServerLevelManager* manager) override;
    bool IsActive() const override { return m_bActive; }

    float GetLifetime() const { return m_fLifetime; }
    const tVector3& GetDirection() const { return m_Direction; }
    // The emitters of a phase this object still has to remove; the end phase's stay empty.
    const std::vector<uint32_t>& GetEmitterIDs(unsigned phase) const { return m_EmitterIDs[phase % kNumPhases]; }

private:
    IBaseEntity* CurrentOwner(CServerLevelManager* manager);
    void SpawnParticles(unsigned phase, CServerLevelManager& manager);
    void SpawnPostEffects(unsigned phase, CServerLevelManager& manager);

    std::vector<uint32_t> m_EmitterIDs[kNumPhases];
    uint16_t m_nOwnerID;
};
