#include "NetHarness.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

using namespace nettest;

namespace {

using FrameDelivery = ServerTest;

// One frame at 60 frames/s.
constexpr auto FRAME = std::chrono::microseconds(16667);
// The game's reads per frame and kind.
constexpr int READS_PER_FRAME = 30;

// Reads frames until the first bytes come, then for one more frame at most, until
// `wanted` bytes are in: what a game loop sees in the frame that meets a message.
std::string ReadFrameOfFirstArrival(const std::function<void(std::string&)>& readFrame, size_t wanted)
{
    std::string got;
    WaitFor([&] {
        readFrame(got);
        return !got.empty();
    });
    const auto end = std::chrono::steady_clock::now() + FRAME;
    while (got.size() < wanted && std::chrono::steady_clock::now() < end)
        readFrame(got);
    return got;
}

int PendingBytes(PYX::Net::tSocket socket)
{
    int pending = 0;
    return ioctl(socket, FIONREAD, &pending) == 0 ? pending : -1;
}

TEST_F(FrameDelivery, TwoMessagesSentInOneFrameArriveInOneFrameBothWays)
{
    CClient& client = Connect();
    auto serverFrame = [&](std::string& got) {
        m_pServer->CheckForPackets();
        for (int i = 0; i < READS_PER_FRAME; ++i) {
            int16_t length = -1;
            uint8_t index = 0xFF;
            const char* data = m_pServer->GetTCPPacket(length, index);
            if (data == nullptr)
                return;
            got.append(data, static_cast<size_t>(length));
        }
    };
    auto clientFrame = [&](std::string& got) {
        for (int i = 0; i < READS_PER_FRAME; ++i) {
            int16_t length = -1;
            const char* data = client.GetPacketTCP(length);
            if (data == nullptr || length <= 0)
                return;
            got.append(data, static_cast<size_t>(length));
        }
    };
    const std::string input = Frame(40, 0, "move");
    const std::string state = Frame(41, 0, "state");
    // A game under way: each side answers the other, which is when acknowledgements
    // start to wait for data to ride on.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(client.SendTCP(input.data(), Len(input)));
        ASSERT_EQ(ReadFrameOfFirstArrival(serverFrame, input.size()), input);
        ASSERT_TRUE(m_pServer->SendTCP(state.data(), Len(state), 0));
        ASSERT_EQ(ReadFrameOfFirstArrival(clientFrame, state.size()), state);
    }
    const std::string attack = Frame(42, 0, "attack");
    ASSERT_TRUE(client.SendTCP(input.data(), Len(input)));
    ASSERT_TRUE(client.SendTCP(attack.data(), Len(attack)));
    std::string got = ReadFrameOfFirstArrival(serverFrame, input.size() + attack.size());
    EXPECT_EQ(got, input + attack) << "client to server";
    // Whatever came late is read before the other direction is measured.
    WaitFor([&] {
        serverFrame(got);
        return got.size() >= input.size() + attack.size();
    });

    const std::string hit = Frame(43, 0, "hit");
    ASSERT_TRUE(m_pServer->SendTCP(state.data(), Len(state), 0));
    ASSERT_TRUE(m_pServer->SendTCP(hit.data(), Len(hit), 0));
    EXPECT_EQ(ReadFrameOfFirstArrival(clientFrame, state.size() + hit.size()), state + hit) << "server to client";
}

TEST_F(FrameDelivery, FloodingClientDoesNotStarveTheNextSlot)
{
    CClient& flooder = Connect();
    CClient& quiet = Connect();
    const PYX::Net::tSocket floodSocket = CClientList::GetInstance()->GetIndex(0).m_Socket;
    const PYX::Net::tSocket quietSocket = CClientList::GetInstance()->GetIndex(1).m_Socket;
    // More waiting in slot 0 than a frame's reads can take.
    const int flood = (READS_PER_FRAME + 2) * 1024;
    const std::string chunk(1000, 'f');
    for (int sent = 0; sent < flood; sent += static_cast<int>(chunk.size()))
        ASSERT_TRUE(flooder.SendTCP(chunk.data(), Len(chunk)));
    ASSERT_TRUE(WaitFor([&] {
        flooder.GetTCPConnection().Flush();
        return PendingBytes(floodSocket) >= flood;
    }));
    const std::string message = Frame(7, 1, "hello");
    ASSERT_EQ(message.size(), 10u);
    ASSERT_TRUE(quiet.SendTCP(message.data(), Len(message)));
    ASSERT_TRUE(WaitFor([&] { return PendingBytes(quietSocket) == 10; }));

    m_pServer->CheckForPackets();
    std::set<uint8_t> served;
    std::string fromQuiet;
    for (int i = 0; i < READS_PER_FRAME; ++i) {
        int16_t length = -1;
        uint8_t index = 0xFF;
        const char* data = m_pServer->GetTCPPacket(length, index);
        ASSERT_NE(data, nullptr) << "read " << i;
        served.insert(index);
        if (index == 1)
            fromQuiet.append(data, static_cast<size_t>(length));
    }
    EXPECT_EQ(served, (std::set<uint8_t>{0, 1}));
    EXPECT_EQ(fromQuiet, message);
}

}  // namespace
