#pragma once
// Which server state is current: set by each server state's Init.

#include <cstdint>

enum eServerStage : uint8_t {
    SERVER_STAGE_LOBBY = 0,
    SERVER_STAGE_LEVEL = 1,
    SERVER_STAGE_SHOP = 2,
    SERVER_STAGE_GAME_OVER = 3,
};

extern uint8_t ServerStage;
