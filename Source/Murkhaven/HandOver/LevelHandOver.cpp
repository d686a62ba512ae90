#include "LevelHandOver.h"

// The level and shop server states arrive with the level; until then a game ends
// its run at the level start, with the lobby no longer current.

namespace LevelHandOver {

void LoadServerLevel(uint32_t, uint8_t, uint8_t) {}

IServerState* GetServerLevelState() { return nullptr; }

void DeleteServerStates() {}

}  // namespace LevelHandOver
