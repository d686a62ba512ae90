/*
 * Counts the areas a player has found, on the client's side, and marks each report with an effect.
 * MarkTile finds the tile with the same CObjectiveExplore::TileKeyUnderPlayer that the counting
 * objective uses, then spawns the emitter at the tile's middle. A failed mark does not stop the
 * count.
 */
#include "CClientObjectiveExplore.h"

#include "CClientLevelManager.h"
#include "CObjectiveExplore.h"
#include "CSceneSpatialEntity.h"
#include "LevelTile.h"
#include "tColorf.h"

#include <cstdio>

namespace {

const char* const kEffect = "trigger2.eft";
// From a tile's corner to its middle.
constexpr float kHalfTile = 1.5f;
// The effect's lifetime and scale.
constexpr float kEffectSize = 1.0f;

}  // namespace

void CClientObjectiveExplore::Init(uint16_t needed)
{
    m_nNeeded = needed;
}

tColorf CClientObjectiveExplore::EffectColour(uint16_t player)
{
    static const tColorf kColours[] = {
        {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}};
    // Slots 0 to 3 have a colour; the check keeps slot 4 and up from reading past the table.
    if (player >= sizeof kColours / sizeof kColours[0])
        return tColorf{1.0f, 1.0f, 1.0f, 1.0f};
    return kColours[player];
}

void CClientObjectiveExplore::MarkTile()
{
    uint32_t key = 0;
    if (!CObjectiveExplore::TileKeyUnderPlayer(m_pLevelManager, m_nPlayerID, key))
        return;
    const CServerLevelManager::tFloorTile* tile =
        m_pLevelManager->GetFloorTile(PYX::TileKeyX(key), PYX::TileKeyZ(key));
    // The type is tested first because the static_cast below checks nothing.
    if (tile == nullptr || tile->pNode == nullptr || !tile->pNode->IsType(SCENE_NODE_FRAME))
        return;
    // Works on a copy, so the shift does not move the tile itself. Elements 12 and 14 are the x
    // and z of the place: a tile at x 6, z 9 gets its effect at x 7.5, z 7.5.
    tMatrix4x4 placement = static_cast<const CSceneFrame*>(tile->pNode)->GetLocal();
    placement[12] += kHalfTile;
    placement[14] -= kHalfTile;
    const tColorf colour = EffectColour(m_nPlayerID);
    uint32_t id = 0;
    m_pLevelManager->SpawnEmitter(kEffect, placement, id, kEffectSize, kEffectSize, &colour, &colour, nullptr);
}

void CClientObjectiveExplore::OnProgress()
{
    MarkTile();
    if (m_bCompleted)
        return;
    ++m_nCount;
    // Tested only after a report, so a need of 0 completes at the first one.
    if (m_nCount >= m_nNeeded)
        OnComplete();
}

const char* CClientObjectiveExplore::GetStatusText()
{
    std::snprintf(m_szStatusText, sizeof m_szStatusText, "Areas found: %u/%u", static_cast<unsigned>(m_nCount),
                  static_cast<unsigned>(m_nNeeded));
    return m_szStatusText;
}
