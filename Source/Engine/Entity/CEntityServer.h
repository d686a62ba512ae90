#pragma once
// The server form of an actor: the base actor plus what only the host keeps: the
// objectives the level's scripts attach to a player body, the effects over time, the
// id of the actor that last changed its health and the id its own kills are credited
// to. Enemies, pets, bosses, group members and player bodies on the server derive
// from it. The actor owns its objectives and effects.

#include "IBaseEntity.h"

#include <cstdint>
#include <list>
#include <vector>

class CEffectOverTime;
class CWeapon;
class IBaseObjective;

class CEntityServer : public IBaseEntity {
public:
    CEntityServer();
    // Runs Kill.
    ~CEntityServer() override;

    // Completes the actor from its definition: stats at level 1, the kill id, the
    // name, and the node as a dynamic sphere that carries this actor.
    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    // Objectives, then effects over time (finished ones deleted), then the base frame.
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // Frees the effects, the objectives and the skills, then the node.
    void Kill() override;
    // No damage rule here: 0, nothing changed.
    float ApplyDamage(float damage, int type) override;
    bool SetState(uint8_t state) override;
    // The id the killer id of this actor's victims receives.
    virtual uint16_t GetKillID() const { return m_nKillID; }
    // The weapon a player body fights with; null for every other actor.
    virtual CWeapon* GetCurrentWeapon() const { return nullptr; }

    // The actor owns the objective from then on.
    void AddObjective(IBaseObjective* objective);
    void ClearObjectives();
    const std::vector<IBaseObjective*>& GetObjectives() const { return m_Objectives; }
    void AddEffectOverTime(uint16_t sourceID, uint32_t type, float amount, float interval, uint8_t ticks);
    void ClearStatusEffects();
    const std::list<CEffectOverTime*>& GetEffects() const { return m_Effects; }
    // Stored truncated to 16 bits.
    void SetKillShotID(uint32_t id) { m_nKillerID = static_cast<uint16_t>(id); }
    uint16_t GetKiller() const { return m_nKillerID; }

protected:
    void RunEffects(CServerLevelManager* manager);
    // One server skill per skill of the definition, in its order, with its requirement.
    void CreateSkills(const CEntitySettings& settings);

    uint16_t m_nKillerID;
    uint16_t m_nKillID;
    std::vector<IBaseObjective*> m_Objectives;
    std::list<CEffectOverTime*> m_Effects;
};
