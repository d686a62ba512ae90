/*
 * Sets up the singletons that a play state or the lobby runs on and releases them again around
 * each test. On top of that, a lobby can be driven without a network: the functions at the end
 * build messages as strings, Feed hands them to the lobby's packet handler, and Press gives input
 * on a clock that the test moves itself. Derived fixtures call the base SetUp first and the base
 * TearDown last, because their own objects live on these services. GameMode and the recorded boxes
 * are shared by all tests, so the fixtures reset them.
 */
#pragma once
// The services the play states and the lobby need (renderer under Xvfb, resources,
// sound, input, clock), the lobby with a client over them, a sub-state that records
// what it is given, and messages built as the server builds them.

#include "CApplication.h"
#include "CGameClient.h"
#include "CLobbySubState.h"
#include "CMainMenuState.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "CSoundManager.h"
#include "CTimer.h"
#include "GameWindow.h"
#include "IGameState.h"
#include "ISubState.h"
#include "InputHandler.h"
#include "MessageBox.h"
#include "Messages.h"
#include "TestRenderer.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace playtest {

class Services : public testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(320, 240);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        CSoundManager::GetInstance()->Init();
        CInputHandler::GetInstance()->Initialize(nullptr, false);
        CTimer::GetInstance();
        s_Boxes.clear();
        // Boxes are recorded instead of shown, since a real one could wait for a click that does
        // not come. The old handler is kept for TearDown to restore.
        m_OldBox = PYX::SetMessageBoxHandler(&RecordBox);
    }
    void TearDown() override
    {
        PYX::SetMessageBoxHandler(m_OldBox);
        CMainMenuState::DeleteInstance();
        CApplication::DestroyInstance();
        // A frame of the application makes the particle factory.
        CParticleFactory::GetInstance()->DeleteInstance();
        CInputHandler::KillInstance();
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
        // Leftover window messages are drained here so that they do not turn up in the next test.
        while (PYX::PumpMessage() != PYX::PumpResult::Empty) {
        }
    }
    static void RecordBox(const char* text, const char*) { s_Boxes.push_back(text); }

    IPainter* m_pRenderer = nullptr;
    PYX::MessageBoxHandler m_OldBox = nullptr;
    // The handler is a plain function pointer without a fixture to refer to, so the list it fills
    // has to be static.
    static inline std::vector<std::string> s_Boxes;
};

// Counts the input it is given, per connection.
class CInputRecorder : public ISubState {
public:
    void Init(IGameState*) override {}
    void Shutdown() override {}
    void HandleInput(CGameClient* client, int flags) override
    {
        // Both lists grow together, so entry i of each belongs to the same call. The clients are
        // not owned.
        m_Clients.push_back(client);
        m_Flags.push_back(flags);
    }
    void Update() override {}
    void Render() override {}
    void HandlePacket(const char*, int16_t, uint8_t*) override {}
    void HandleConnectionLost(uint8_t*) override {}

    std::vector<CGameClient*> m_Clients;
    std::vector<int> m_Flags;
};

// The lobby in network mode 2 with a client in slot 0 over the services.
class LobbyServices : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        // The mode comes before Init, which picks the texts of the free windows by it.
        GameMode = 2;
        m_pLobby = CLobbySubState::GetInstance();
        m_pLobby->Init(nullptr);
        m_pClient = std::make_unique<CGameClient>();
        m_pClient->SetPlayer(0);
        m_fNow = CTimer::GetInstance()->GetAtomicTime() + 1.0f;
    }
    void TearDown() override
    {
        CLobbySubState::DeleteInstance();
        m_pClient.reset();
        GameMode = 0;
        Services::TearDown();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), 0u);
    }
    void Feed(const std::string& message)
    {
        // The handler receives the player number by pointer and may change it, as a welcome
        // assigns a slot; the result is written back to the client.
        uint8_t player = m_pClient->GetPlayer();
        m_pLobby->HandlePacket(message.data(), static_cast<int16_t>(message.size()), &player);
        m_pClient->SetPlayer(player);
    }
    // One input call a repeat period after the last.
    void Press(int flags)
    {
        // 0.4 s is longer than the third of a second between edits, so each Press gets through the
        // repeat gate.
        m_fNow += 0.4f;
        m_pLobby->HandleInputAt(m_pClient.get(), flags, m_fNow);
    }

    CLobbySubState* m_pLobby = nullptr;
    std::unique_ptr<CGameClient> m_pClient;
    float m_fNow = 0.0f;
};

inline std::string Welcome(uint8_t slot, const std::vector<std::string>& classes)
{
    char buffer[Messages::kMaxMessageSize];
    // The length is given explicitly because messages are binary: a zero byte, such as slot 0,
    // would otherwise end the string early.
    return std::string(buffer, static_cast<size_t>(Messages::BuildWelcome(buffer, sizeof buffer, slot, classes)));
}

inline std::string Players(const std::vector<tLobbyPlayer>& players)
{
    char buffer[Messages::kMaxMessageSize];
    const int16_t length =
        Messages::BuildLobbyPlayers(buffer, sizeof buffer, players.data(), static_cast<int>(players.size()));
    return std::string(buffer, static_cast<size_t>(length));
}

inline tLobbyPlayer Player(uint8_t index, bool active, bool ready, int8_t cls = 0)
{
    tLobbyPlayer record;
    // MakeFresh fills the whole record, so it must run before the fields that the test chooses.
    record.MakeFresh(index);
    record.m_nActive = active ? 1 : 0;
    record.m_nReady = ready ? 1 : 0;
    record.m_nClass = cls;
    return record;
}

inline std::string LoadRoom(const std::string& room, uint8_t level)
{
    char buffer[Messages::kMaxMessageSize];
    return std::string(buffer, static_cast<size_t>(Messages::BuildLoadRoom(buffer, sizeof buffer, room, level)));
}

}  // namespace playtest
