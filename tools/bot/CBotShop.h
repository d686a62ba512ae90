#pragma once
// One player's way through the server's shop, by the shortest presses: results
// stepped past, the equipment tabs left for the done tab, the supplies and the
// skills left from their last entry. It acts on the server's stage messages for its
// slot, over the player's connection.

#include <cstdint>

class CGameClient;

class CBotShop {
public:
    explicit CBotShop(uint8_t slot) : m_nSlot(slot) {}
    void SetSlot(uint8_t slot) { m_nSlot = slot; }

    // The shop opened or one of its messages arrived; true when it concerned the
    // player's way through it.
    bool HandlePacket(CGameClient& client, const char* message, int16_t length);
    bool IsDone() const { return m_bDone; }

private:
    void Press(CGameClient& client, uint16_t flags);

    uint8_t m_nSlot;
    bool m_bDone = false;
};
