/*
 * Counts the trigger tiles that one player's body has reached. Update turns the body's position
 * into a tile key, looks it up in the level's triggers and, on the first visit, counts it and sets
 * the player's flag in the trigger. CheckComplete ends the objective once the count reaches the
 * need.
 */
#include "CObjectiveExplore.h"

#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "IBaseCharacter.h"
#include "IBaseEntity.h"
#include "LevelTile.h"

#include <climits>
#include <cmath>

namespace {

// Rounded up in double and cut to a whole number; held inside int so that the cut
// is defined for any position.
int WholeCeil(float product)
{
    const double up = std::ceil(static_cast<double>(product));
    // NaN becomes INT_MIN, because fmax returns its other argument.
    return static_cast<int>(std::fmin(std::fmax(up, static_cast<double>(INT_MIN)), static_cast<double>(INT_MAX)));
}

}  // namespace

CObjectiveExplore::CObjectiveExplore() : m_nNeeded(0), m_nCount(0)
{
    m_nType = OBJECTIVE_EXPLORE;
}

bool CObjectiveExplore::Init(uint16_t needed)
{
    const bool bLoaded = BaseInit();
    m_nNeeded = needed;
    return bLoaded;
}

uint32_t CObjectiveExplore::TileKeyAt(float x, float z)
{
    const float third = 0.33333334f;
    // Tiles are 3 units wide, keyed by their corner with the lowest x and highest z. For x 4, z 4
    // both products are about 1.33 and round up to 2, giving column 1 and row 2: the tile from 3
    // to 6 on both axes.
    const int column = WholeCeil(x * third) - 1;
    const int row = WholeCeil(z * third);
    return PYX::TileKey(static_cast<int16_t>(column), static_cast<int16_t>(row));
}

bool CObjectiveExplore::CheckComplete()
{
    if (m_nCount < m_nNeeded)
        return false;
    m_bCompleted = true;
    OnComplete();
    return true;
}

void CObjectiveExplore::Update()
{
    uint32_t key = 0;
    // CheckComplete comes before the tile lookup, so a need of 0 completes without a body.
    // TileKeyUnderPlayer also checks the player number before it is used as an index into Flags.
    if (!m_bPossible || m_bCompleted || CheckComplete() || !TileKeyUnderPlayer(m_pLevelManager, m_nPlayerID, key))
        return;
    const auto found = m_pLevelManager->GetTriggers().find(key);
    if (found == m_pLevelManager->GetTriggers().end() || found->second->Flags[m_nPlayerID] != 0)
        return;
    ++m_nCount;
    // Without the flag, a player standing on the tile would be counted again at every Update.
    found->second->Flags[m_nPlayerID] = 1;
    OnProgress();
    // Checked again so that the last tile completes the objective in this same call.
    CheckComplete();
}

bool CObjectiveExplore::TileKeyUnderPlayer(CServerLevelManager* level, uint16_t player, uint32_t& key)
{
    if (level == nullptr || player >= CServerLevelManager::kNumPlayers)
        return false;
    IBaseCharacter* character = level->GetCharacters()[player];
    const IBaseEntity* body = character == nullptr ? nullptr : character->GetEntity();
    // A player without a character, body or node is on no tile; key is then left unchanged.
    if (body == nullptr || body->GetSpatialNode() == nullptr)
        return false;
    const tVector3 position = body->GetSpatialNode()->GetLocalPosition();
    key = TileKeyAt(position.x, position.z);
    return true;
}

uint16_t CObjectiveExplore::GetNetworkCreateBuffer(char* buffer)
{
    // Takes the buffer's size for granted: it must hold at least kMaxCreateMessage bytes.
    return GetNetworkCreateBuffer(buffer, kMaxCreateMessage);
}

uint16_t CObjectiveExplore::GetNetworkCreateBuffer(char* buffer, size_t capacity)
{
    return WriteCreateMessage(buffer, capacity, m_nNeeded, nullptr);
}
