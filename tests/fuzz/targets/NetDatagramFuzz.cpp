// Drives the server's client table through accepts, losses and bindings picked by
// the input, and routes input bytes as datagrams from input-picked senders. Checks
// that a datagram only ever reaches a bound slot with its sender's address, and
// binds at most the one waiting slot it names, from its TCP peer's IP.

#include "CClientList.h"
#include "CUDPServerConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using PYX::Net::tAddress;

namespace {

struct tReader {
    const uint8_t* data;
    size_t left;

    uint8_t Byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *data++;
    }
};

// Few distinct hosts and ports, so that senders collide with slots often.
tAddress PickAddress(uint8_t selector)
{
    return {0x7F000001u + (selector & 3u), static_cast<uint16_t>(5000 + ((selector >> 2) & 7))};
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<tClient> Snapshot(CClientList& list)
{
    std::vector<tClient> slots;
    for (int i = 0; i < list.GetCount(); ++i)
        slots.push_back(list.GetIndex(i));
    return slots;
}

bool Same(const tClient& a, const tClient& b)
{
    return a.m_TCPAddress == b.m_TCPAddress && a.m_UDPAddress == b.m_UDPAddress && a.m_Socket == b.m_Socket &&
           a.m_nState == b.m_nState && a.m_nIndex == b.m_nIndex;
}

void RouteAndCheck(CClientList& list, tReader& in)
{
    const tAddress from = PickAddress(in.Byte());
    const size_t length = in.Byte() % 12u;
    // An exactly sized copy: any read past the datagram is caught.
    std::vector<char> datagram(length);
    for (char& c : datagram)
        c = static_cast<char>(in.Byte());

    const std::vector<tClient> before = Snapshot(list);
    int boundBefore = -1;
    for (const tClient& slot : before) {
        if (boundBefore < 0 && slot.m_nState == CLIENT_CONNECTED && slot.m_UDPAddress == from)
            boundBefore = slot.m_nIndex;
    }
    const tClient* routed =
        CUDPServerConnection::RouteDatagram(list, from, datagram.data(), static_cast<int>(datagram.size()));
    const std::vector<tClient> after = Snapshot(list);

    if (routed != nullptr) {
        Require(routed->m_nState == CLIENT_CONNECTED && routed->m_UDPAddress == from);
        Require(length >= static_cast<size_t>(CUDPServerConnection::HEADER_SIZE));
    }
    for (size_t i = 0; i < after.size(); ++i) {
        if (Same(before[i], after[i]))
            continue;
        // The one change allowed: the named waiting slot learns the sender's address.
        Require(boundBefore < 0 && routed == &list.GetIndex(static_cast<int>(i)));
        Require(before[i].m_nState == CLIENT_TCP_ACCEPTED && before[i].m_TCPAddress.ip == from.ip);
        Require(static_cast<uint8_t>(datagram[CUDPServerConnection::PLAYER_BYTE]) == i);
    }
    const bool whole = length >= static_cast<size_t>(CUDPServerConnection::HEADER_SIZE);
    if (boundBefore >= 0 && whole)
        Require(routed != nullptr && routed->m_nIndex == boundBefore);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tReader in{data, size};
    CClientList& list = *CClientList::GetInstance();
    list.Init(static_cast<int16_t>(1 + in.Byte() % 8));
    int nextSocket = 3;
    while (in.left > 0) {
        switch (in.Byte() % 5) {
        case 0:
            list.AddClient(nextSocket++, PickAddress(in.Byte()));
            break;
        case 1:
            list.RemoveClient(static_cast<int8_t>(in.Byte()));
            break;
        case 2: {
            const tAddress address = PickAddress(in.Byte());
            list.SetOutgoingUDP(&address, static_cast<int8_t>(in.Byte()));
            break;
        }
        case 3:
            list.SetConnected(static_cast<int8_t>(in.Byte()) % 16);
            break;
        default:
            RouteAndCheck(list, in);
            break;
        }
    }
    CClientList::DeleteInstance();
    return 0;
}
