#pragma once
// The one place where the shop meets the level on either side: the server shop
// replaces the server level state and hands the server back to a new one; the shop
// screen replaces the level sub-state and, once the seed has come twice, prepares
// and enters the next level.

#include <cstdint>
#include <string>

class CGameServer;
class IGameState;

namespace ShopHandOver {

// The server level state of the level just finished is deleted.
void DeleteServerLevel();
// The next level is built for the seed, made the server's handler and started; the
// shop state is deleted on the way.
void StartServerLevel(CGameServer* server, uint32_t seed, uint8_t rooms, uint8_t level);

void DeleteClientLevel();
// The client's copy of the next level, made while the shop is still current.
void LoadClientLevel(IGameState* owner, uint32_t seed, uint8_t rooms, uint8_t level);
void LoadClientRoom(const std::string& room, uint8_t level);
// The level sub-state becomes the owner's current one; it deletes the shop.
void EnterClientLevel(IGameState* owner);

}  // namespace ShopHandOver
