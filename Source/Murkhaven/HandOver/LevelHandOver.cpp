#include "LevelHandOver.h"

#include "CLevelSubState.h"
#include "CServerLevelState.h"
#include "CServerShopState.h"
#include "Messages.h"

namespace LevelHandOver {

void LoadServerLevel(uint32_t seed, uint8_t rooms, uint8_t level)
{
    // A level that cannot be built is reported by the level state's Init.
    CServerLevelState::GetInstance()->LoadLevel(seed, rooms, level);
}

IServerState* GetServerLevelState()
{
    // A level that no play state hosts has no characters and nobody to tell of a
    // failure: the server keeps its lobby.
    CServerLevelState* level = CServerLevelState::Peek();
    return level != nullptr && level->GetGameState() != nullptr ? level : nullptr;
}

void DeleteServerStates()
{
    CServerLevelState::DeleteInstance();
    CServerShopState::DeleteInstance();
}

void LoadClientLevel(IGameState* owner, uint32_t seed, uint8_t rooms, uint8_t level)
{
    CLevelSubState::GetInstance()->LoadLevelSettings(owner, seed, rooms, level);
}

void LoadClientRoom(const std::string& room, uint8_t level) { CLevelSubState::GetInstance()->LoadRoom(room, level); }

ISubState* GetClientLevelSubState()
{
    CLevelSubState* level = CLevelSubState::Peek();
    return level != nullptr && level->IsBuilt() ? level : nullptr;
}

void SetClientPlayerCount(int16_t slots, const std::vector<tLobbyPlayer>& players)
{
    CLevelSubState* level = CLevelSubState::Peek();
    if (level != nullptr)
        level->SetPlayerCount(slots, players);
}

}  // namespace LevelHandOver
