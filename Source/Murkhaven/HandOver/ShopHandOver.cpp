/*
 * Passes the game from shop to level on the server and on the client, through the level states'
 * single instances. On the client, LoadClientLevel prepares the same instance that
 * EnterClientLevel later makes current.
 */
#include "ShopHandOver.h"

#include "CGameServer.h"
#include "CLevelSubState.h"
#include "IGameState.h"
#include "CServerLevelState.h"

namespace ShopHandOver {

void DeleteServerLevel() { CServerLevelState::DeleteInstance(); }

void StartServerLevel(CGameServer* server, uint32_t seed, uint8_t rooms, uint8_t level)
{
    if (server == nullptr)
        return;
    // A level that cannot be built is reported by the level state's Init.
    CServerLevelState* next = CServerLevelState::GetInstance();
    // The order matters: the level is loaded before it becomes the handler, and Init runs last, on
    // a loaded level.
    next->LoadLevel(seed, rooms, level);
    server->SetHandler(next);
    next->Init(server);
}

void DeleteClientLevel() { CLevelSubState::DeleteInstance(); }

void LoadClientLevel(IGameState* owner, uint32_t seed, uint8_t rooms, uint8_t level)
{
    CLevelSubState::GetInstance()->LoadLevelSettings(owner, seed, rooms, level);
}

void LoadClientRoom(const std::string& room, uint8_t level) { CLevelSubState::GetInstance()->LoadRoom(room, level); }

void EnterClientLevel(IGameState* owner)
{
    if (owner == nullptr)
        return;
    CLevelSubState* level = CLevelSubState::GetInstance();
    owner->SetSubState(level);
    level->Init(owner);
}

}  // namespace ShopHandOver
