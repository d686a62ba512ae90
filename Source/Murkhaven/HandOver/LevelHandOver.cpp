#include "LevelHandOver.h"

#include "Messages.h"

// The level and shop server states arrive with the level; until then a game ends
// its run at the level start, with the lobby no longer current.

namespace LevelHandOver {

void LoadServerLevel(uint32_t, uint8_t, uint8_t) {}

IServerState* GetServerLevelState() { return nullptr; }

void DeleteServerStates() {}

void LoadClientLevel(IGameState*, uint32_t, uint8_t, uint8_t) {}

void LoadClientRoom(const std::string&, uint8_t) {}

ISubState* GetClientLevelSubState() { return nullptr; }

void SetClientPlayerCount(int16_t, const std::vector<tLobbyPlayer>&) {}

}  // namespace LevelHandOver
