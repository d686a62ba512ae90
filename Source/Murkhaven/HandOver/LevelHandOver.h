#pragma once
// The one place where the lobby hands a game over to the level: the server level
// state and the client level sub-state are filled in with the level itself. Each
// call here is the single call point of its step.

#include <cstdint>

class IServerState;

namespace LevelHandOver {

// The server builds its world for the seed and room count before the players hear
// which characters play.
void LoadServerLevel(uint32_t seed, uint8_t rooms, uint8_t level);
// The server state that runs the level; null while the game has none.
IServerState* GetServerLevelState();
// Deletes the server states of the level and the shop.
void DeleteServerStates();

}  // namespace LevelHandOver
