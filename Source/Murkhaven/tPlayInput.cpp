/*
 * Takes one snapshot for the play state, with the menu part filled by tMenuInput::Read.
 */
#include "tPlayInput.h"

#include "InputHandler.h"

tPlayInput tPlayInput::Read(const CInputHandler* input)
{
    tPlayInput in;
    if (input == nullptr)
        return in;
    in.menu = tMenuInput::Read(input);
    in.grave = input->GetBufferedKey(KEY_GRAVE);
    in.f3 = input->GetBufferedKey(KEY_F3);
    in.bracket = input->GetBufferedKey(KEY_BRACKET);
    in.chat = input->GetBufferedGameAction(Action(0, kCodeChat), -1);
    // Starts at 1 because the first player's accept is already in menu. Player 2 reads action 20 +
    // 38 + 1 = 59.
    for (int player = 1; player < kPlayers; ++player)
        in.join[player] = input->GetBufferedGameAction(Action(player, kCodeAccept), player);
    for (int player = 0; player < kPlayers; ++player)
        in.flags[player] = input->GetInputFlags(player);
    return in;
}
