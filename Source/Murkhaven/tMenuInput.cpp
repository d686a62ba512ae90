/*
 * Copies one frame of handler state into a plain struct, so that menus work from the same values
 * throughout the frame. A null handler gives the defaults: nothing pressed, nothing typed.
 */
#include "tMenuInput.h"

#include "InputHandler.h"

#include <queue>

tMenuInput tMenuInput::Read(const CInputHandler* input)
{
    tMenuInput in;
    if (input == nullptr)
        return in;
    const auto either = [input](unsigned char key, int action) {
        return input->GetBufferedKey(key) || input->GetBufferedGameAction(action, 0);
    };
    in.up = either(KEY_UP, ACTION_UP);
    in.down = either(KEY_DOWN, ACTION_DOWN);
    in.left = either(KEY_LEFT, ACTION_LEFT);
    in.right = either(KEY_RIGHT, ACTION_RIGHT);
    in.returnKey = input->GetBufferedKey(KEY_RETURN);
    // Enter sets both accept and returnKey, the game action accept alone, so a menu can tell them
    // apart.
    in.accept = in.returnKey || input->GetBufferedGameAction(ACTION_ACCEPT, 0);
    in.pause = input->GetBufferedGameAction(ACTION_PAUSE, 0);
    in.escape = input->GetBufferedKey(KEY_ESCAPE);
    in.f1 = input->GetBufferedKey(KEY_F1);
    in.backspace = input->GetBufferedKey(KEY_BACKSPACE);
    std::queue<char> keys;
    input->GetPressedKeys(keys);
    for (; !keys.empty(); keys.pop())
        in.typed += keys.front();
    return in;
}
