#pragma once
// The tile grid that layouts, level managers, objectives and the minimap share.
// A tile (x, z) covers world X from 3x to 3x + 3 and Z from 3z - 3 to 3z. Maps key
// tiles by (z << 16) | (x & 0xFFFF), so they iterate by z taken as unsigned 16-bit,
// then by x taken the same way; peers rely on that order.

#include <cstdint>

namespace PYX {

constexpr float TILE_SIZE = 3.0f;
constexpr uint32_t NO_TEXTURE = 0xFFFFFFFFu;
constexpr uint32_t NO_TILE = 0xFFFFFFFFu;
constexpr uint32_t NUM_SIDES = 4;
constexpr uint32_t NUM_CORNERS = 4;
constexpr uint32_t NUM_LAYERS = 2;
// Bit 0 of a wall tile's flags: a door of a room template.
constexpr uint32_t WALL_FLAG_DOOR = 0x1u;

enum FloorSpawnType : uint32_t {
    FLOOR_SPAWN_NONE = 0,
    FLOOR_SPAWN_ENTRANCE = 1,
    FLOOR_SPAWN_EXIT = 2,
    FLOOR_SPAWN_ENEMY = 3,
    FLOOR_SPAWN_TRIGGER = 4,
};

// Both halves go through unsigned 16 bits first, so no negative value is shifted.
inline uint32_t TileKey(int16_t x, int16_t z)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(z)) << 16) | static_cast<uint16_t>(x);
}

inline int16_t TileKeyX(uint32_t key)
{
    return static_cast<int16_t>(static_cast<uint16_t>(key & 0xFFFFu));
}

inline int16_t TileKeyZ(uint32_t key)
{
    return static_cast<int16_t>(static_cast<uint16_t>(key >> 16));
}

// The neighbour across a side: 0 -z, 1 +x, 2 +z, 3 -x.
constexpr int16_t SIDE_DX[NUM_SIDES] = {0, 1, 0, -1};
constexpr int16_t SIDE_DZ[NUM_SIDES] = {-1, 0, 1, 0};

}  // namespace PYX
