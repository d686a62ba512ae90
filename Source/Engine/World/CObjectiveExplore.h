#pragma once
// Explore a number of distinct trigger tiles: every frame the objective looks at the
// tile under its player's body. Each trigger tile keeps one explored flag per
// player, so a tile counts once per player per level, across all of that player's
// explore objectives.

#include "IBaseObjective.h"

#include <cstdint>

class CObjectiveExplore : public IBaseObjective {
public:
    CObjectiveExplore();

    // Loads the script, then keeps the count.
    bool Init(uint16_t needed);
    // Complete once the count reaches the need; a need of 0 completes at once.
    void Update() override;
    uint16_t GetNetworkCreateBuffer(char* buffer) override;
    uint16_t GetNetworkCreateBuffer(char* buffer, size_t capacity) override;

    uint16_t GetCount() const { return m_nCount; }
    uint16_t GetNeeded() const { return m_nNeeded; }

    // The key of the tile under a world position. The factor is the float nearest a
    // third, as the clients use it; a tile's column spans x from 3c to 3c + 3 and its
    // row z from 3r - 3 to 3r.
    static uint32_t TileKeyAt(float x, float z);
    // The key of the tile under the player's body; false without a level, for a player
    // id outside the slots, and without that body or its node.
    static bool TileKeyUnderPlayer(CServerLevelManager* level, uint16_t player, uint32_t& key);

private:
    bool CheckComplete();

    uint16_t m_nNeeded;
    uint16_t m_nCount;
};
