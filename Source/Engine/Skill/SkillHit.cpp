/*
 * Works out what one skill hit does to one target. SkillHitMask builds the mask of reachable kinds
 * and InHitMask tests a target against it; ApplySkillHit does not test the mask itself, so its
 * caller filters first. Damage and the record kind then pass by reference through the weapon step
 * and end either in the script's hook or in ApplyEngineDamage. GainHitMomentum is a separate call
 * that takes the number of hits.
 */
#include "SkillHit.h"

#include "CEntityServer.h"
#include "CEntitySettings.h"
#include "CServerLevelManager.h"
#include "CSkillSetting.h"
#include "CWeapon.h"
#include "Random.h"
#include "SkillScript.h"

#include <algorithm>
#include <cstdint>

namespace {

enum WeaponCode : int {
    PREFIX_FIRE = 45,
    PREFIX_ICE = 46,
    PREFIX_LIGHT = 47,
    PREFIX_DARK = 48,
    SUFFIX_LEECH = 52,
    SUFFIX_SMITE = 53,
    SUFFIX_STUN = 54,
};

constexpr float kLeechShare = 0.4f;
constexpr float kLeechCap = 50.0f;
constexpr float kProcStun = 3.0f;

int TypeOf(const CEntityServer& entity)
{
    return entity.GetEntitySettings() != nullptr ? entity.GetEntitySettings()->GetType() : 0;
}

int PrefixElement(int prefix)
{
    switch (prefix) {
    case PREFIX_FIRE: return 1;
    case PREFIX_ICE: return 2;
    case PREFIX_LIGHT: return 4;
    case PREFIX_DARK: return 3;
    default: return 0;
    }
}

// 7 chances in 101.
bool Proc()
{
    return PYX::Rand() % 101 < 7;
}

// The weapon's element and its suffix proc; one roll per target for a proc suffix.
void ApplyWeapon(const tSkillHit& hit, CEntityServer& target, const CWeapon& weapon, float& damage, uint8_t& kind)
{
    damage *= target.GetResistByType(PrefixElement(weapon.GetPrefix()), static_cast<unsigned>(weapon.GetPrefixStrength()));
    const int suffix = weapon.GetSuffix();
    // Tested before Proc, so a weapon without a proc suffix draws no random number.
    if (suffix != SUFFIX_LEECH && suffix != SUFFIX_SMITE && suffix != SUFFIX_STUN)
        return;
    if (!Proc())
        return;
    if (suffix == SUFFIX_LEECH) {
        if (target.IsInvincible())
            return;
        // The share is taken after the element scaling, then limited by the target's health and
        // the cap: damage 100 heals 40, or 30 if the target has only 30 health left; damage 200
        // gives 80, cut to 50.
        const float gain = std::min(std::min(damage * kLeechShare, target.GetCurHealth()), kLeechCap);
        if (gain <= 0.0f)
            return;
        hit.owner->IncreaseHealth(gain);
        hit.manager->GetDamageList().push_back(tDamage{hit.leechSource, hit.owner->GetID(), gain, DAMAGE_KIND_HEAL});
        kind |= DAMAGE_KIND_LEECH;
    } else if (suffix == SUFFIX_SMITE) {
        damage *= 2.0f;
        kind |= DAMAGE_KIND_DOUBLE;
    } else {
        target.ApplyStun(kProcStun);
    }
}

void ApplyEngineDamage(const tSkillHit& hit, CEntityServer& target, float damage, uint8_t kind)
{
    // Read before ApplyDamage changes the target, so that a further hit on a dead target earns no
    // second kill.
    const bool wasDead = target.GetState() == ENTITY_STATE_DEAD;
    const float dealt = target.ApplyDamage(damage, 0);
    const uint16_t killID = hit.owner->GetKillID();
    target.SetKillShotID(killID);
    // Credit only for the hit that takes the target from alive to dead.
    if (!wasDead && target.GetCurHealth() <= 0.0f)
        PYX::CreditKill(hit.manager, killID);
    if (dealt > 0.0f)
        hit.manager->GetDamageList().push_back(tDamage{hit.recordSource, target.GetID(), dealt, kind});
}

}  // namespace

namespace PYX {

int SkillHitMask(const CEntityServer& owner, const CSkillSetting& setting, const CServerLevelManager* manager,
                 bool object)
{
    int mask = setting.GetAllowedTargets();
    const int ownerType = TypeOf(owner);
    if ((ownerType & 1) != 0 && manager != nullptr && manager->IsFriendlyFire())
        mask |= 1;
    // Comes after the friendly fire step and clears only bit 2, so the other allowed kinds stay
    // reachable.
    if (object && ownerType == 2)
        mask &= ~2;
    return mask;
}

bool InHitMask(const CEntityServer& target, int mask)
{
    return (TypeOf(target) & mask) != 0;
}

void ApplySkillHit(const tSkillHit& hit, CEntityServer& target)
{
    uint8_t kind = hit.kind;
    // Attack 20, charge 1.5 and power 2 give 60 before the weapon and resist factors.
    float damage = static_cast<float>(hit.owner->GetAttack()) * hit.charge * hit.setting->GetPower();
    const CWeapon* weapon = TypeOf(*hit.owner) == 1 ? hit.owner->GetCurrentWeapon() : nullptr;
    if (weapon != nullptr)
        ApplyWeapon(hit, target, *weapon, damage, kind);
    if (hit.playerResist && target.GetID() < PYX::NUM_PLAYER_SLOTS)
        damage *= target.GetResistByType(static_cast<int>(hit.owner->GetElementType()), 0);
    if (target.IsInvincible())
        return;
    // The hook replaces the engine's damage: on this path no damage record, kill-shot id or kill
    // credit is written here.
    if (hit.script != nullptr)
        RunSkillHook(hit.script, "Damage(%f, %d, %d, %d, %d, %f)", damage, target.GetID(), hit.recordSource, kind,
                     hit.mask, hit.charge);
    else
        ApplyEngineDamage(hit, target, damage, kind);
    // A target that is attacking or stunned keeps that state instead of being switched to hurt.
    if (target.GetState() != ENTITY_STATE_ATTACKING && target.GetState() != ENTITY_STATE_STUNNED)
        target.SetState(ENTITY_STATE_HURT);
}

void GainHitMomentum(CEntityServer& owner, const CSkillSetting& setting, unsigned hits)
{
    const uint16_t counted = static_cast<uint16_t>(hits);
    if (counted == 0 || setting.GetSkillType() != 0)
        return;
    // Multiplied in 64 bits and clamped before the narrowing: momentum 1000 with 40 hits is 40000,
    // which becomes 32767 instead of wrapping to a negative gain.
    const int64_t gain = static_cast<int64_t>(setting.GetMomentum()) * counted;
    owner.IncreaseMomentum(static_cast<int16_t>(std::clamp<int64_t>(gain, INT16_MIN, INT16_MAX)));
}

}  // namespace PYX
