/*
 * Exercises the socket wrappers directly: strict address parsing, the connect timeout, the bounded
 * socket set and datagram truncation. Tests that need traffic stay on loopback, bind to port 0 and
 * read the chosen port back, so they depend on no fixed port.
 */
#include "CSocketSet.h"
#include "NetSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace PYX::Net;

namespace {

TEST(SocketLayer, ParsesOnlyStrictDottedIPv4)
{
    uint32_t ip = 0;
    ASSERT_TRUE(ParseAddress("192.168.1.20", ip));
    // The first octet lands in the highest byte: 192, 168, 1, 20 are C0, A8, 01, 14.
    EXPECT_EQ(ip, 0xC0A80114u);
    // 3232235796 is the same address written as one decimal number; it must be refused like the
    // hexadecimal octet.
    for (const char* text : {"192.168.1", "3232235796", "0xC0.168.1.20", "192.168.1.20.", " 192.168.1.20",
                             "192.168.1.256", "host", ""})
        EXPECT_FALSE(ParseAddress(text, ip)) << '"' << text << '"';
    EXPECT_FALSE(ParseAddress(nullptr, ip));
}

TEST(SocketLayer, ConnectToAHostThatNeverAnswersGivesUpInTime)
{
    // A listener whose accept queue is full drops further handshakes, which then
    // look like an unreachable host.
    tSocket listener = CreateStreamSocket();
    ASSERT_TRUE(BindSocket(listener, "127.0.0.1", 0));
    ASSERT_TRUE(ListenSocket(listener, 0));
    const tAddress peer{0x7F000001, GetLocalPort(listener)};
    std::vector<tSocket> sockets;
    eConnectResult result = eConnectResult::Connected;
    auto started = std::chrono::steady_clock::now();
    // Even a backlog of 0 may admit a few connections, so attempts go on until one fails. The
    // earlier sockets stay open to keep the queue occupied.
    for (int i = 0; i < 8 && result == eConnectResult::Connected; ++i) {
        sockets.push_back(CreateStreamSocket());
        // Restarted for each attempt, so only the last one is measured against its 300 ms limit.
        started = std::chrono::steady_clock::now();
        result = ConnectSocket(sockets.back(), peer, 300);
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result, eConnectResult::TimedOut);
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(3));
    for (tSocket& s : sockets)
        CloseSocket(s);
    CloseSocket(listener);
}

TEST(SocketLayer, SocketSetRefusesInvalidHeldAndOverflowingSockets)
{
    CSocketSet set;
    EXPECT_FALSE(set.Add(INVALID_SOCKET_HANDLE));
    EXPECT_TRUE(set.Add(1 << 20)) << "poll has no descriptor limit";
    // Frees the slot again; the loop below needs all CAPACITY of them.
    set.Remove(1 << 20);
    for (int i = 0; i < CSocketSet::CAPACITY; ++i)
        ASSERT_TRUE(set.Add(100 + i));
    EXPECT_FALSE(set.Add(10)) << "full";
    EXPECT_FALSE(set.Add(100)) << "already held";
    set.Remove(100);
    EXPECT_EQ(set.GetCount(), CSocketSet::CAPACITY - 1);
    EXPECT_TRUE(set.Contains(101));
}

TEST(SocketLayer, OversizedDatagramIsReportedTruncated)
{
    tSocket receiver = CreateDatagramSocket();
    ASSERT_TRUE(BindSocket(receiver, "127.0.0.1", 0));
    // Lets the last receive report WouldBlock on an empty queue instead of hanging the test.
    ASSERT_TRUE(SetNonBlocking(receiver));
    tSocket sender = CreateDatagramSocket();
    const tAddress to{0x7F000001, GetLocalPort(receiver)};
    const std::vector<char> big(100, 'b');
    ASSERT_TRUE(SendDatagram(sender, big.data(), 100, to));
    ASSERT_TRUE(SendDatagram(sender, big.data(), 64, to));
    char buffer[64];
    tAddress from;
    // The 100-byte datagram is used up by this call although only 64 bytes fit, so the next call
    // gets the second datagram. That one fills the buffer exactly and does not count as truncated.
    EXPECT_EQ(ReceiveDatagram(receiver, buffer, 64, from).status, eIoStatus::Truncated);
    const tIoResult fits = ReceiveDatagram(receiver, buffer, 64, from);
    EXPECT_EQ(fits.status, eIoStatus::Done);
    EXPECT_EQ(fits.count, 64);
    EXPECT_EQ(ReceiveDatagram(receiver, buffer, 64, from).status, eIoStatus::WouldBlock);
    CloseSocket(sender);
    CloseSocket(receiver);
}

}  // namespace
