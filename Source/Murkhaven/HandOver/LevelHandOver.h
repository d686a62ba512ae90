#pragma once
// The one place where the lobby hands a game over to the level: the server level
// state and the client level sub-state are filled in with the level itself. Each
// call here is the single call point of its step.

#include <cstdint>
#include <string>
#include <vector>

class IGameState;
class IServerState;
class ISubState;
struct tLobbyPlayer;

namespace LevelHandOver {

// The server builds its world for the seed and room count before the players hear
// which characters play.
void LoadServerLevel(uint32_t seed, uint8_t rooms, uint8_t level);
// The server state that runs the level; null while the game has none.
IServerState* GetServerLevelState();
// Deletes the server states of the level and the shop.
void DeleteServerStates();

// The client side: each local lobby makes its copy of the level from the seed while
// the lobby is still current, loads the rooms the server names, and hands over to
// the level sub-state, which counts the players and deletes the lobby.
void LoadClientLevel(IGameState* owner, uint32_t seed, uint8_t rooms, uint8_t level);
void LoadClientRoom(const std::string& room, uint8_t level);
// The sub-state that runs the level on a client; null while the game has none.
ISubState* GetClientLevelSubState();
void SetClientPlayerCount(int16_t slots, const std::vector<tLobbyPlayer>& players);

}  // namespace LevelHandOver
