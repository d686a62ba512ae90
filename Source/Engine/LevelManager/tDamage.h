#pragma once
// One change of health for the clients: who is credited, who changed, by how much,
// and how it came about.

#include <cstdint>

// Bits of tDamage::kind.
enum DamageKind : uint8_t {
    DAMAGE_KIND_DOUBLE = 0x1,    // doubled by a smiting weapon
    DAMAGE_KIND_LEECH = 0x2,     // a leeching weapon fired on the hit
    DAMAGE_KIND_EFFECT = 0x4,    // a tick of an effect over time that damaged
    DAMAGE_KIND_HEAL = 0x8,      // a tick that healed, or a leech's gain
    DAMAGE_KIND_FINISHER = 0x10, // the hit of a finishing skill
};

struct tDamage {
    uint16_t sourceID = 0;
    uint16_t targetID = 0;
    float amount = 0.0f;
    uint8_t kind = 0;
};
