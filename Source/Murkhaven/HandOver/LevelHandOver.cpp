#include "LevelHandOver.h"

#include "CLevelSubState.h"
#include "Messages.h"

// The level and shop server states arrive with the level; until then a game ends
// its run at the level start, with the lobby no longer current.

namespace LevelHandOver {

void LoadServerLevel(uint32_t, uint8_t, uint8_t) {}

IServerState* GetServerLevelState() { return nullptr; }

void DeleteServerStates() {}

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
