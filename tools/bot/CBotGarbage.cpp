#include "CBotGarbage.h"

#include "CGameClient.h"
#include "LevelMessages.h"
#include "MessageTypes.h"
#include "Random.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

void WriteHeader(char* out, int length, int16_t type, uint8_t player)
{
    out[0] = static_cast<char>(length & 0xFF);
    out[1] = static_cast<char>((length >> 8) & 0xFF);
    out[2] = static_cast<char>(type & 0xFF);
    out[3] = static_cast<char>((type >> 8) & 0xFF);
    out[4] = static_cast<char>(player);
}

}  // namespace

CBotGarbage::CBotGarbage(CGameClient& client, const char* address, uint16_t port, uint8_t ownSlot)
    : m_Client(client), m_Unbound(PYX::Net::CreateDatagramSocket()), m_Server(), m_nOwnSlot(ownSlot), m_nSent(0),
      m_Buffer()
{
    PYX::Net::MakeAddress(address, port, m_Server);
}

CBotGarbage::~CBotGarbage() { PYX::Net::CloseSocket(m_Unbound); }

const char* CBotGarbage::GetPhase(float sinceStart) const
{
    if (sinceStart < kPhaseSeconds)
        return "datagrams";
    if (sinceStart < 2 * kPhaseSeconds)
        return "foreign-slots";
    if (sinceStart < 3 * kPhaseSeconds)
        return "velocities";
    if (sinceStart < 4 * kPhaseSeconds)
        return "lying-lengths";
    return "random-bytes";
}

void CBotGarbage::Step(float sinceStart)
{
    const std::string phase = GetPhase(sinceStart);
    for (int i = 0; i < kPerTick; ++i) {
        if (phase == "datagrams")
            Datagrams();
        else if (phase == "foreign-slots")
            ForeignSlots();
        else if (phase == "velocities")
            Velocities();
        else if (phase == "lying-lengths")
            LyingLengths();
        else
            RandomBytes();
    }
}

uint8_t CBotGarbage::OtherSlot()
{
    uint8_t slot = static_cast<uint8_t>(PYX::Rand() % 4);
    if (slot == m_nOwnSlot)
        slot = static_cast<uint8_t>((slot + 1) % 4);
    return slot;
}

void CBotGarbage::RandomFill(char* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char>(PYX::Rand() & 0xFF);
}

void CBotGarbage::SendStream(const char* data, int length)
{
    m_Client.SendTCP(data, static_cast<uint16_t>(length));
    ++m_nSent;
}

// Random datagrams of any size up to 2000 bytes, some claiming other slots, from the
// client's own port and from the unbound one.
void CBotGarbage::Datagrams()
{
    const bool longOne = PYX::Rand() % 4 == 0;
    const int length = longOne ? kLongDatagram : 1 + PYX::Rand() % 64;
    RandomFill(m_Buffer, length);
    if (length >= kMessageHeaderSize && PYX::Rand() % 2 == 0)
        WriteHeader(m_Buffer, length, static_cast<int16_t>(PYX::Rand() % 80), OtherSlot());
    m_Client.SendUDP(m_Buffer, static_cast<uint16_t>(length));
    PYX::Net::SendDatagram(m_Unbound, m_Buffer, length, m_Server);
    m_nSent += 2;
}

// Well-formed headers naming other players: a leave notice, the server's closing
// notice and a class list, each with a body that may or may not fit its type.
void CBotGarbage::ForeignSlots()
{
    static const int16_t kTypes[] = {MSG_PLAYER_LEFT, MSG_SERVER_CLOSING, MSG_LOBBY_ADD_CLASSES};
    const int16_t type = kTypes[PYX::Rand() % 3];
    const int body = PYX::Rand() % 24;
    const int length = kMessageHeaderSize + body;
    RandomFill(m_Buffer + kMessageHeaderSize, body);
    if (type == MSG_PLAYER_LEFT && body > 0)
        m_Buffer[kMessageHeaderSize] = static_cast<char>(OtherSlot());
    WriteHeader(m_Buffer, length, type, OtherSlot());
    SendStream(m_Buffer, length);
}

// Velocity records that are not numbers, far too fast, or for other and unknown
// slots, over both transports.
void CBotGarbage::Velocities()
{
    static const float kValues[] = {std::numeric_limits<float>::quiet_NaN(), 1.0e30f, -1.0e30f,
                                    std::numeric_limits<float>::infinity(), 1.0f};
    std::vector<tVelocityRecord> records(1 + PYX::Rand() % 3);
    for (tVelocityRecord& record : records) {
        const int who = PYX::Rand() % 3;
        record.m_nSlot = who == 0 ? m_nOwnSlot : who == 1 ? OtherSlot() : static_cast<uint32_t>(PYX::Rand());
        record.m_fX = kValues[PYX::Rand() % 5];
        record.m_fY = kValues[PYX::Rand() % 5];
        record.m_fZ = kValues[PYX::Rand() % 5];
    }
    const int16_t length = Messages::BuildPlayerVelocity(m_Buffer, sizeof m_Buffer, records);
    if (length <= 0)
        return;
    m_Client.SendUDP(m_Buffer, static_cast<uint16_t>(length));
    SendStream(m_Buffer, length);
    ++m_nSent;
}

// A length field below the header's 5 bytes, or any 16-bit value at all, followed
// by fewer or more bytes than it claims.
void CBotGarbage::LyingLengths()
{
    const int claimed = PYX::Rand() % 2 == 0 ? PYX::Rand() % kMessageHeaderSize : PYX::Rand() & 0xFFFF;
    const int body = PYX::Rand() % 32;
    WriteHeader(m_Buffer, claimed, static_cast<int16_t>(PYX::Rand() % 80), OtherSlot());
    RandomFill(m_Buffer + kMessageHeaderSize, body);
    SendStream(m_Buffer, kMessageHeaderSize + body);
}

void CBotGarbage::RandomBytes()
{
    const int length = 1 + PYX::Rand() % 256;
    RandomFill(m_Buffer, length);
    SendStream(m_Buffer, length);
}
