#pragma once
// What a hostile client sends: well-formed messages that name other players' slots,
// velocity records that are not numbers, far too fast or for other slots, messages
// whose length field lies, random bytes on the stream, and random or
// oversized datagrams from the client's own UDP port and from a second, unbound one.
// Each tick sends a few; the stream garbage comes last, since the server may well
// close the connection for it.

#include "NetSocket.h"

#include <cstdint>
#include <string>

class CGameClient;

class CBotGarbage {
public:
    static constexpr int kPerTick = 4;
    static constexpr float kPhaseSeconds = 1.5f;
    static constexpr int kLongDatagram = 2000;

    CBotGarbage(CGameClient& client, const char* address, uint16_t port, uint8_t ownSlot);
    ~CBotGarbage();
    CBotGarbage(const CBotGarbage&) = delete;
    CBotGarbage& operator=(const CBotGarbage&) = delete;

    // Sends this tick's share; the phase follows from the seconds since the start.
    void Step(float sinceStart);
    uint64_t GetSent() const { return m_nSent; }
    const char* GetPhase(float sinceStart) const;

private:
    void Datagrams();
    void ForeignSlots();
    void Velocities();
    void LyingLengths();
    void RandomBytes();
    uint8_t OtherSlot();
    void RandomFill(char* out, int count);
    void SendStream(const char* data, int length);

    CGameClient& m_Client;
    PYX::Net::tSocket m_Unbound;
    PYX::Net::tAddress m_Server;
    uint8_t m_nOwnSlot;
    uint64_t m_nSent;
    char m_Buffer[kLongDatagram];
};
