#pragma once
// A server-side state of a hosted game (lobby, level, shop, game over). The server
// calls Update once a frame before that frame's messages, then HandleMessage for
// each message in arrival order. A lost connection arrives through HandlePlayerLeft,
// which no message can reach.

#include <cstdint>

class CGameServer;

class IServerState {
public:
    virtual ~IServerState() = default;

    virtual void Init(CGameServer* server) = 0;
    virtual void Shutdown() = 0;
    virtual void Update() = 0;
    // message: the whole message from its length field on; length: its size, which
    // the server checked against the length field; slot: the connection it came on.
    virtual void HandleMessage(const char* message, int16_t length, int8_t slot) = 0;
    // The connection of the slot is gone; its flags and buffer are already cleared.
    virtual void HandlePlayerLeft(int8_t slot) = 0;
};
