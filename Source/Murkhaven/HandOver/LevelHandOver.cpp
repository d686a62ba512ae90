#include "LevelHandOver.h"

#include "CServerLevelState.h"
#include "CServerShopState.h"
#include "Messages.h"

namespace LevelHandOver {

void LoadServerLevel(uint32_t seed, uint8_t rooms, uint8_t level)
{
    // A level that cannot be built is reported by the level state's Init.
    CServerLevelState::GetInstance()->LoadLevel(seed, rooms, level);
}

IServerState* GetServerLevelState() { return CServerLevelState::Peek(); }

void DeleteServerStates()
{
    CServerLevelState::DeleteInstance();
    CServerShopState::DeleteInstance();
}

void LoadClientLevel(IGameState*, uint32_t, uint8_t, uint8_t) {}

void LoadClientRoom(const std::string&, uint8_t) {}

ISubState* GetClientLevelSubState() { return nullptr; }

void SetClientPlayerCount(int16_t, const std::vector<tLobbyPlayer>&) {}

}  // namespace LevelHandOver
