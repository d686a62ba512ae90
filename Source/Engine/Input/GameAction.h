#pragma once
// A game action of one player: 20 + 19 × player + code, for players 0 to 3 and codes
// 1 to 18. Joystick j belongs to player j.

enum GameAction : int {
    GAMEACTION_NONE = 0,
    GAMEACTION_FIRST_CODE = 1,
    GAMEACTION_LAST_CODE = 18,
    GAMEACTION_BASE = 20,
    GAMEACTION_PLAYER_STRIDE = 19,
    GAMEACTION_NUM_PLAYERS = 4,
};

// The codes with a fixed meaning: the stick and hat directions serve 3 to 6.
enum GameActionCode : int {
    ACTIONCODE_CONFIRM = 1,
    ACTIONCODE_CANCEL = 2,
    ACTIONCODE_LEFT = 3,
    ACTIONCODE_RIGHT = 4,
    ACTIONCODE_UP = 5,
    ACTIONCODE_DOWN = 6,
};

constexpr GameAction MakeGameAction(int player, int code)
{
    return static_cast<GameAction>(GAMEACTION_BASE + GAMEACTION_PLAYER_STRIDE * player + code);
}
