#pragma once
// The hit rule a server skill and a server skill object share: damage from the
// owner's attack, the charge and the power; the weapon's element and procs; the
// script's "Damage" hook or the Engine's damage, record and kill credit; the hurt state.

#include <cstdint>

class CEntityServer;
class CLua;
class CServerLevelManager;
class CSkillSetting;

struct tSkillHit {
    CEntityServer* owner = nullptr;
    CServerLevelManager* manager = nullptr;
    const CSkillSetting* setting = nullptr;
    CLua* script = nullptr;
    // The multiplier of the use: a skill's charge, an object's momentum.
    float charge = 1.0f;
    // The entity kinds the hit may reach.
    int mask = 0;
    // Who the damage record names as source, and who the leech record does.
    uint16_t recordSource = 0;
    uint16_t leechSource = 0;
    uint8_t kind = 0;
    // A skill's hit on a player body is also scaled by the body's resist against the
    // owner's element; an object's is not.
    bool playerResist = false;
};

namespace PYX {

// The allowed targets of the setting, plus kind 1 when the owner is of kind 1 and the
// level has friendly fire; an object owned by kind 2 never reaches kind 2.
int SkillHitMask(const CEntityServer& owner, const CSkillSetting& setting, const CServerLevelManager* manager,
                 bool object);
// Whether the target's kind is in the mask.
bool InHitMask(const CEntityServer& target, int mask);
// One hit on a target that passed the mask.
void ApplySkillHit(const tSkillHit& hit, CEntityServer& target);
// A builder's owner gains the setting's momentum once per counted hit.
void GainHitMomentum(CEntityServer& owner, const CSkillSetting& setting, unsigned hits);

}  // namespace PYX
