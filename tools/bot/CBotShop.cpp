#include "CBotShop.h"

#include "CGameClient.h"
#include "GameAction.h"
#include "MessageTypes.h"
#include "ShopMessages.h"

namespace {

constexpr uint16_t Flag(int code) { return static_cast<uint16_t>(1u << (code - 1)); }

}  // namespace

// Each press is the input and then the step, on the reliable stream, so the server
// takes them in that order within one stage.
void CBotShop::Press(CGameClient& client, uint16_t flags)
{
    char buffer[64];
    if (flags != 0) {
        const int16_t input = Messages::BuildShopInput(buffer, sizeof buffer, m_nSlot, flags);
        if (input > 0)
            client.SendTCP(buffer, static_cast<uint16_t>(input));
    }
    const int16_t step = Messages::BuildShopStep(buffer, sizeof buffer, m_nSlot);
    if (step > 0)
        client.SendTCP(buffer, static_cast<uint16_t>(step));
}

bool CBotShop::HandlePacket(CGameClient& client, const char* message, int16_t length)
{
    if (MessageType(message) == MSG_SHOP_OPEN) {
        m_bDone = false;
        Press(client, 0);
        return true;
    }
    uint8_t slot = 0;
    uint8_t stage = 0;
    uint32_t gold = 0;
    if (!Messages::ReadShopStage(message, length, slot, stage, gold) || slot != m_nSlot)
        return false;
    switch (stage) {
    case 1:  // equipment: the done tab lies left of the first
        Press(client, Flag(ACTIONCODE_LEFT));
        break;
    case 2:  // supplies, then skills: "done" is the last entry, above the first
    case 3:
        Press(client, Flag(ACTIONCODE_UP));
        break;
    default:
        m_bDone = stage >= Messages::kLastShopStage;
        break;
    }
    return true;
}
