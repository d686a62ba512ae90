/*
 * Keeps the process-wide port, GAME_PORT until SetGamePort replaces it.
 */
#include "GamePort.h"

#include "NetSocket.h"

namespace {

uint16_t g_nGamePort = PYX::Net::GAME_PORT;

}  // namespace

uint16_t GetGamePort() { return g_nGamePort; }

void SetGamePort(uint16_t port) { g_nGamePort = port; }
