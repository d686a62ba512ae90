#pragma once
// Recording sub-states and server states, and a hosted game on a free loopback
// port with helpers that pump every side until loopback traffic has arrived.

#include "CGameClient.h"
#include "CGameServer.h"
#include "GamePort.h"
#include "ISubState.h"
#include "MessageTypes.h"
#include "NetSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gamenet {

struct tReceived {
    int16_t type;
    uint8_t player;
    std::string bytes;
};

inline tReceived Record(const char* message, int16_t length)
{
    return tReceived{MessageType(message), MessagePlayer(message), std::string(message, static_cast<size_t>(length))};
}

inline int Count(const std::vector<tReceived>& got, int16_t type)
{
    int count = 0;
    for (const tReceived& message : got)
        count += message.type == type ? 1 : 0;
    return count;
}

inline const tReceived* Find(const std::vector<tReceived>& got, int16_t type)
{
    for (const tReceived& message : got)
        if (message.type == type)
            return &message;
    return nullptr;
}

// A whole message: int16 length, int16 type, player byte, payload.
inline std::string Frame(int16_t type, uint8_t player, const std::string& payload = std::string())
{
    const int length = kMessageHeaderSize + static_cast<int>(payload.size());
    std::string bytes;
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>((length >> 8) & 0xFF);
    bytes += static_cast<char>(type & 0xFF);
    bytes += static_cast<char>((type >> 8) & 0xFF);
    bytes += static_cast<char>(player);
    return bytes + payload;
}

class CRecordingSubState : public ISubState {
public:
    void Init(IGameState*) override {}
    void Shutdown() override {}
    void HandleInput(CGameClient*, int) override {}
    void Update() override {}
    void Render() override {}
    void HandlePacket(const char* message, int16_t length, uint8_t* player) override
    {
        m_Got.push_back(Record(message, length));
        // As the lobby does: the welcome gives the connection its player index.
        if (MessageType(message) == MSG_LOBBY_WELCOME)
            *player = MessagePlayer(message);
        if (m_OnPacket)
            m_OnPacket(message, length);
    }
    void HandleConnectionLost(uint8_t*) override { ++m_nLost; }

    std::vector<tReceived> m_Got;
    int m_nLost = 0;
    std::function<void(const char*, int16_t)> m_OnPacket;
};

class CRecordingServerState : public IServerState {
public:
    void Init(CGameServer*) override {}
    void Shutdown() override {}
    void Update() override { ++m_nUpdates; }
    void HandleMessage(const char* message, int16_t length, int8_t slot) override
    {
        m_Got.push_back(Record(message, length));
        m_Slots.push_back(slot);
    }
    void HandlePlayerLeft(int8_t slot) override { m_Left.push_back(slot); }

    std::vector<tReceived> m_Got;
    std::vector<int> m_Slots;
    std::vector<int> m_Left;
    int m_nUpdates = 0;
};

inline bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A port the kernel just handed out and took back: suites run side by side.
// Whether a TCP listener and a UDP socket both bind the port on loopback now.
inline bool PortIsFree(uint16_t port)
{
    PYX::Net::tSocket stream = PYX::Net::CreateStreamSocket();
    PYX::Net::SetReuseAddress(stream);
    const bool listens = PYX::Net::BindSocket(stream, "127.0.0.1", port) && PYX::Net::ListenSocket(stream, 1);
    PYX::Net::CloseSocket(stream);
    PYX::Net::tSocket datagram = PYX::Net::CreateDatagramSocket();
    const bool binds = PYX::Net::BindSocket(datagram, "127.0.0.1", port);
    PYX::Net::CloseSocket(datagram);
    return listens && binds;
}

// A port for one test's game, free for TCP and UDP alike. It lies below the range the
// system gives outgoing connections, so another test's client cannot take it between
// the pick and the host, and each process walks its own stretch of ports first.
inline uint16_t PickFreePort()
{
    constexpr uint16_t kFirst = 20000, kLast = 29999;
    static uint16_t next = static_cast<uint16_t>(kFirst + (getpid() % 500) * 20);
    for (int tries = 0; tries <= kLast - kFirst; ++tries) {
        const uint16_t port = next;
        next = next >= kLast ? kFirst : static_cast<uint16_t>(next + 1);
        if (PortIsFree(port))
            return port;
    }
    return 0;
}

struct tLocalPlayer {
    CGameClient client;
    CRecordingSubState handler;
};

// A hosted game on a free port; the server lobby is current unless a test sets
// another state.
class HostedGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int attempt = 0; attempt < 20 && !m_Server.IsHosting(); ++attempt) {
            SetGamePort(PickFreePort());
            m_Server.Host(4, GetGamePort());
        }
        ASSERT_TRUE(m_Server.IsHosting()) << "no free port";
    }

    void TearDown() override
    {
        for (auto& player : m_Players)
            player->client.Disconnect();
        m_Server.Shutdown();
    }

    // Connects a player, who joins; the first one also enters the lobby.
    tLocalPlayer& Join(bool enter = true)
    {
        m_Players.push_back(std::make_unique<tLocalPlayer>());
        tLocalPlayer& player = *m_Players.back();
        player.client.SetHandler(&player.handler);
        player.client.Init();
        EXPECT_TRUE(player.client.Connect("127.0.0.1", GetGamePort()));
        if (enter)
            player.client.EnterLobby();
        return player;
    }

    void RunFrame()
    {
        m_Server.Poll();
        for (auto& player : m_Players)
            player->client.Pump();
    }

    bool RunUntil(const std::function<bool()>& condition)
    {
        return WaitFor([&] {
            RunFrame();
            return condition();
        });
    }

    // Joined and welcomed: the connection knows its index.
    tLocalPlayer& JoinAndWelcome(bool enter = true)
    {
        tLocalPlayer& player = Join(enter);
        EXPECT_TRUE(RunUntil([&] { return player.client.GetPlayer() != kNoPlayer; }));
        return player;
    }

    CGameServer m_Server;
    std::vector<std::unique_ptr<tLocalPlayer>> m_Players;
};

}  // namespace gamenet
