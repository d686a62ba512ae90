#pragma once
// A server on a free loopback port and helpers that wait for loopback traffic.

#include "CClient.h"
#include "CServer.h"
#include "NetSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// Polls until the condition holds or two seconds have gone.
inline bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A port the kernel just handed out and took back: tests run in parallel, and
// beside other checkouts, so none may rely on a fixed port.
inline uint16_t PickFreePort()
{
    PYX::Net::tSocket probe = PYX::Net::CreateStreamSocket();
    PYX::Net::BindSocket(probe, "127.0.0.1", 0);
    const uint16_t port = PYX::Net::GetLocalPort(probe);
    PYX::Net::CloseSocket(probe);
    return port;
}

// A message as the game frames it: int16 length, int16 type, player byte, payload.
inline std::string Frame(int16_t type, uint8_t player, const std::string& payload)
{
    const int length = 5 + static_cast<int>(payload.size());
    std::string bytes;
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>((length >> 8) & 0xFF);
    bytes += static_cast<char>(type & 0xFF);
    bytes += static_cast<char>((type >> 8) & 0xFF);
    bytes += static_cast<char>(player);
    return bytes + payload;
}

inline uint16_t Len(const std::string& bytes) { return static_cast<uint16_t>(bytes.size()); }

struct tReceived {
    std::string bytes;
    uint8_t index = 0xFF;
    int16_t length = -1;
};

class ServerTest : public ::testing::Test {
protected:
    static constexpr int16_t MAX_CLIENTS = 4;

    void SetUp() override
    {
        for (int attempt = 0; attempt < 20 && !m_pServer; ++attempt) {
            m_nPort = PickFreePort();
            auto server = std::make_unique<CServer>();
            if (server->Init(MAX_CLIENTS, 1024) && server->Bind(m_nPort, m_pBindAddress))
                m_pServer = std::move(server);
            else
                server->Disconnect();
        }
        ASSERT_TRUE(m_pServer) << "no free loopback port";
    }

    void TearDown() override
    {
        m_Clients.clear();
        if (m_pServer)
            m_pServer->Disconnect();
    }

    int CountInState(uint8_t state)
    {
        int count = 0;
        for (int i = 0; i < MAX_CLIENTS; ++i)
            count += CClientList::GetInstance()->GetIndex(i).m_nState == state ? 1 : 0;
        return count;
    }

    int CountOccupied() { return MAX_CLIENTS - CountInState(CLIENT_FREE); }

    // A connected client, once the server has put it into a slot.
    CClient& Connect(const char* address = "127.0.0.1")
    {
        auto client = std::make_unique<CClient>();
        client->Init();
        EXPECT_TRUE(client->Connect(address, m_nPort));
        const int before = CountOccupied();
        EXPECT_TRUE(WaitFor([&] {
            m_pServer->CheckForPackets();
            return CountOccupied() > before;
        }));
        m_Clients.push_back(std::move(client));
        return *m_Clients.back();
    }

    // The next TCP piece or loss the server reports.
    tReceived ServerReadTCP()
    {
        tReceived got;
        WaitFor([&] {
            m_pServer->CheckForPackets();
            got.length = -1;
            char* data = m_pServer->GetTCPPacket(got.length, got.index);
            if (data != nullptr)
                got.bytes.assign(data, static_cast<size_t>(got.length));
            return got.length >= 0;
        });
        return got;
    }

    tReceived ServerReadUDP()
    {
        tReceived got;
        WaitFor([&] {
            char* data = m_pServer->GetUDPPacket(got.length, got.index);
            if (data != nullptr)
                got.bytes.assign(data, static_cast<size_t>(got.length));
            return data != nullptr;
        });
        return got;
    }

    static tReceived ClientRead(CClient& client, bool tcp)
    {
        tReceived got;
        WaitFor([&] {
            char* data = tcp ? client.GetPacketTCP(got.length) : client.GetPacketUDP(got.length);
            if (data != nullptr)
                got.bytes.assign(data, static_cast<size_t>(got.length));
            return got.length >= 0;
        });
        return got;
    }

    // Binds the client's UDP address to its slot with a first datagram naming it.
    void BindUDP(CClient& client, uint8_t slot)
    {
        ASSERT_TRUE(client.SendUDP(Frame(20, slot, "hi").data(), 7));
        const tReceived got = ServerReadUDP();
        ASSERT_EQ(got.index, slot);
    }

    // Null: every local address.
    const char* m_pBindAddress = "127.0.0.1";
    std::unique_ptr<CServer> m_pServer;
    uint16_t m_nPort = 0;
    std::vector<std::unique_ptr<CClient>> m_Clients;
};

}  // namespace nettest
