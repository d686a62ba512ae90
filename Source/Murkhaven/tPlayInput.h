#pragma once
// One opening of a play state's input gate, read once from the input handler: the
// keys and actions the play state routes, and each local player's input flags.

#include "tMenuInput.h"

class CInputHandler;

enum PlayKey : unsigned char {
    KEY_BRACKET = 0x1B,
    KEY_GRAVE = 0x29,
    KEY_F3 = 0x3D,
};

struct tPlayInput {
    static constexpr int kPlayers = 4;
    // The game action of a player's code: 20 + 19 x player + code.
    static constexpr int Action(int player, int code) { return 20 + 19 * player + code; }
    static constexpr int kCodeAccept = 1;
    static constexpr int kCodeChat = 13;
    static constexpr int kCodePause = 14;

    // Help navigation and the pause menu; also Escape, Enter and the first player's
    // pause action.
    tMenuInput menu;
    bool grave = false, f3 = false, bracket = false;
    // The first player's Chat on the keyboard alone.
    bool chat = false;
    // Accept of players 1-3, each on his own device (index 0 unused).
    bool join[kPlayers] = {};
    // GetInputFlags of each local player.
    int flags[kPlayers] = {};

    bool EscapeOrPause() const { return menu.escape || menu.pause; }

    static tPlayInput Read(const CInputHandler* input);
};
