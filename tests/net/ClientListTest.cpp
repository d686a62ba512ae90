/*
 * Exercises the client slot table and the datagram routing on top of it without any network
 * traffic: socket handles are plain numbers and addresses are made up. A slot goes from free to
 * accepted with AddClient, and to connected once a datagram is routed to it or an outgoing UDP
 * address is set. The routing cases share one table and run in order, so a binding made by one is
 * seen by the next.
 */
#include "CClientList.h"
#include "CUDPServerConnection.h"
#include "core/CException.h"

#include <gtest/gtest.h>

#include <string>

using PYX::Net::tAddress;

namespace {

constexpr uint32_t HOST_A = 0x0A000001;  // 10.0.0.1
constexpr uint32_t HOST_B = 0x0A000002;

class ClientList : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pList = CClientList::GetInstance();
        m_pList->Init(4);
    }
    // The list is a singleton, so deleting it here keeps slots from leaking into the next test.
    void TearDown() override { CClientList::DeleteInstance(); }

    // Slot 0 bound to A:5000; slot 1 accepted from A:6001, waiting for its datagram;
    // slot 2 free but remembering A:7000 from an earlier client; slot 3 free.
    void Populate()
    {
        ASSERT_TRUE(m_pList->AddClient(10, {HOST_A, 6000}));
        ASSERT_TRUE(m_pList->AddClient(11, {HOST_A, 6001}));
        ASSERT_TRUE(m_pList->AddClient(12, {HOST_A, 6002}));
        const tAddress bound{HOST_A, 5000};
        m_pList->SetOutgoingUDP(&bound, 0);
        const tAddress old{HOST_A, 7000};
        // The address is set before the removal, so a lookup that compared addresses without
        // checking the slot's state would wrongly match A:7000.
        m_pList->SetOutgoingUDP(&old, 2);
        m_pList->RemoveClient(2);
    }

    // The explicit length 4 keeps the zero bytes in the literal. The header reads as length 7 (4 +
    // 1 player byte + 2 for "ok") and type 20, low byte first.
    static std::string Datagram(uint8_t player) { return std::string("\x07\x00\x14\x00", 4) + char(player) + "ok"; }

    CClientList* m_pList = nullptr;
};

TEST_F(ClientList, RoutesDatagramsOnlyToBoundOrRightfullyWaitingSlots)
{
    struct Case {
        const char* what;
        tAddress from;
        std::string bytes;
        int expected;  // slot, or -1 for dropped
    };
    // Order matters: the case before the last binds slot 1 to A:5001, and the last one is routed
    // by that address alone, since its player byte names no slot.
    const Case cases[] = {
        {"bound sender, whatever its player byte", {HOST_A, 5000}, Datagram(3), 0},
        {"shorter than the header", {HOST_A, 5000}, "\x05\x00\x14\x00", -1},
        {"TCP peer's address is not a UDP binding", {HOST_A, 6001}, Datagram(0xFF), -1},
        {"stale address of a freed slot", {HOST_A, 7000}, Datagram(0), -1},
        {"names a slot that is already bound", {HOST_A, 5001}, Datagram(0), -1},
        {"names a free slot", {HOST_A, 5001}, Datagram(3), -1},
        {"names the slot count", {HOST_A, 5001}, Datagram(4), -1},
        {"player byte 0xFF read unsigned", {HOST_A, 5001}, Datagram(0xFF), -1},
        {"waiting slot from another IP", {HOST_B, 5001}, Datagram(1), -1},
        {"waiting slot from its TCP peer's IP", {HOST_A, 5001}, Datagram(1), 1},
        {"the newly bound sender", {HOST_A, 5001}, Datagram(0xFF), 1},
    };
    Populate();
    for (const Case& c : cases) {
        const tClient* slot = CUDPServerConnection::RouteDatagram(*m_pList, c.from, c.bytes.data(),
                                                                  static_cast<int>(c.bytes.size()));
        EXPECT_EQ(slot == nullptr ? -1 : slot->m_nIndex, c.expected) << c.what;
    }
    EXPECT_EQ(m_pList->GetIndex(1).m_nState, CLIENT_CONNECTED);
    EXPECT_EQ(m_pList->GetIndex(2).m_nState, CLIENT_FREE);
    EXPECT_EQ(m_pList->GetIndex(3).m_nState, CLIENT_FREE);
}

TEST_F(ClientList, FillsFirstFreeSlotAndRefusesWhenFull)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m_pList->AddClient(20 + i, {HOST_A, static_cast<uint16_t>(9000 + i)}));
    EXPECT_FALSE(m_pList->AddClient(30, {HOST_A, 9999}));
    m_pList->RemoveClient(2);
    // Indexes just past either end must be ignored, leaving slot 2 as the only free one for the
    // next client.
    m_pList->RemoveClient(4);
    m_pList->RemoveClient(-1);
    ASSERT_TRUE(m_pList->AddClient(31, {HOST_B, 1}));
    EXPECT_EQ(m_pList->GetIndex(2).m_Socket, 31);
    EXPECT_EQ(m_pList->GetIndex(2).m_UDPAddress.ip, HOST_B);
    EXPECT_EQ(m_pList->GetIndex(2).m_nState, CLIENT_TCP_ACCEPTED);
    EXPECT_THROW(m_pList->GetIndex(4), PYX::CException);
}

}  // namespace
