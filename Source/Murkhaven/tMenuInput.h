#pragma once
// One frame of the input the menus react to, read once from the input handler: the
// buffered keys and the first player's buffered game actions.

#include <string>

class CInputHandler;

// DirectInput key codes of the menus.
enum MenuKey : unsigned char {
    KEY_ESCAPE = 0x01,
    KEY_BACKSPACE = 0x0E,
    KEY_RETURN = 0x1C,
    KEY_F1 = 0x3B,
    KEY_UP = 0xC8,
    KEY_LEFT = 0xCB,
    KEY_RIGHT = 0xCD,
    KEY_DOWN = 0xD0,
};

// The first player's game actions.
enum MenuAction : int {
    ACTION_ACCEPT = 21,
    ACTION_LEFT = 23,
    ACTION_RIGHT = 24,
    ACTION_UP = 25,
    ACTION_DOWN = 26,
    ACTION_PAUSE = 34,
};

struct tMenuInput {
    // Key or action.
    bool up = false, down = false, left = false, right = false, accept = false, pause = false;
    // Keys only.
    bool escape = false, f1 = false, backspace = false, returnKey = false;
    // The characters typed this frame, in order.
    std::string typed;

    static tMenuInput Read(const CInputHandler* input);
};
