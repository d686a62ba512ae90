#pragma once
// The numbers every actor shares: its states, the id that names no actor and the
// ids of the four player slots.

#include <cstdint>

enum EntityState : uint8_t {
    ENTITY_STATE_RESET = 0,
    ENTITY_STATE_IDLE = 1,
    ENTITY_STATE_WALKING = 2,
    ENTITY_STATE_ATTACKING = 3,
    ENTITY_STATE_DEAD = 4,
    ENTITY_STATE_HURT = 5,
    ENTITY_STATE_STUNNED = 6,
};

namespace PYX {

constexpr uint16_t NO_ENTITY = 0xFFFFu;
// Ids below this are the bodies of the player slots; kills are credited only to them.
constexpr uint16_t NUM_PLAYER_SLOTS = 4;

}  // namespace PYX
