/*
 * With the host bound to the wildcard address, two clients join through different loopback
 * addresses, and both single-slot and broadcast UDP sends must reach them; a client drops
 * datagrams from any source but the server address it joined.
 */
#include "NetHarness.h"

#include <gtest/gtest.h>

#include <string>

using namespace nettest;

namespace {

// A host bound to every local address, joined through two of them.
class AllAddresses : public ServerTest {
protected:
    // Set in the constructor because SetUp, which runs after it, already passes this pointer to
    // Bind.
    AllAddresses() { m_pBindAddress = nullptr; }
};

TEST_F(AllAddresses, EachClientGetsItsDatagramsFromTheAddressItJoinedThrough)
{
    const char* joinedThrough[] = {"127.0.0.1", "127.0.0.2"};
    for (uint8_t i = 0; i < 2; ++i) {
        CClient& client = Connect(joinedThrough[i]);
        BindUDP(client, i);
    }
    for (uint8_t i = 0; i < 2; ++i) {
        const std::string position = Frame(50, 0xFF, "pos " + std::to_string(i));
        ASSERT_TRUE(m_pServer->SendUDP(position.data(), Len(position), i));
        EXPECT_EQ(ClientRead(*m_Clients[i], false).bytes, position) << "joined through " << joinedThrough[i];
    }
    const std::string everyone = Frame(51, 0xFF, "to everyone");
    ASSERT_TRUE(m_pServer->SendAllUDP(everyone.data(), Len(everyone)));
    for (uint8_t i = 0; i < 2; ++i)
        EXPECT_EQ(ClientRead(*m_Clients[i], false).bytes, everyone) << "joined through " << joinedThrough[i];
}

}  // namespace
