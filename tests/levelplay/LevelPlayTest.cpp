// Whole games over loopback in one process, driven frame by frame with injected input:
// single-player with one, two and four local players, and a host with three remote
// players. Each reaches the running level, sees the others move through the server's
// snapshots, and finishes together at the exit.

#include "../gamenet/GameNetHarness.h"
#include "../playstates/PlayTestSupport.h"

#include "CCharacterClient.h"
#include "CCharacterServer.h"
#include "CClientGameState.h"
#include "CServerLobbyState.h"
#include "CHostGameState.h"
#include "CLevelSubState.h"
#include "CLobbySubState.h"
#include "CSceneSpatialEntity.h"
#include "ScreenPixels.h"
#include "CServerLevelState.h"
#include "CShopSubState.h"
#include "CSinglePlayerState.h"
#include "IBaseEntity.h"
#include "LevelMessages.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace playtest;

// A player on another machine, as the server sees one: joins, gets ready, reports the
// level loaded, walks, and reads the player snapshots.
class CRemotePlayer : public ISubState {
public:
    void Init(IGameState*) override {}
    void Shutdown() override {}
    void HandleInput(CGameClient*, int) override {}
    void Update() override {}
    void Render() override {}
    void HandleConnectionLost(uint8_t*) override { m_bLost = true; }
    void HandlePacket(const char* message, int16_t length, uint8_t* player) override
    {
        switch (MessageType(message)) {
        case MSG_LOBBY_WELCOME:
            *player = MessagePlayer(message);
            m_nSlot = *player;
            break;
        case MSG_LOBBY_PLAYERS:
            m_bReadySent = true;
            break;
        case MSG_LOBBY_PLAYER_READY: {
            uint8_t slot = 0;
            std::string entry;
            if (Messages::ReadLobbyPlayerReady(message, length, slot, entry) && slot == m_nSlot)
                m_bReadyConfirmed = true;
            break;
        }
        case MSG_STAGE_CHANGE: {
            bool listed = false;
            std::vector<tStageEntry> entries;
            Messages::ReadStageChange(message, length, listed, entries);
            if (listed) {
                m_nPresent = static_cast<int>(entries.size());
                Send(Messages::BuildLevelLoaded(m_Buffer, sizeof m_Buffer, m_nSlot));
            } else {
                m_bFinished = true;
            }
            break;
        }
        case MSG_ALL_LEVEL_LOADED:
            m_bPlaying = true;
            break;
        case MSG_PLAYER_SNAPSHOT: {
            uint32_t sequence = 0;
            std::vector<tPlayerSnapshotRecord> records;
            if (Messages::ReadPlayerSnapshot(message, length, m_nPresent, sequence, records))
                m_Snapshots.push_back(records);
            break;
        }
        default:
            break;
        }
    }
    // As the game's lobby sends READY: over UDP, which also gives the server the
    // address its snapshots go to, again each tick until the server confirms it.
    void Tick()
    {
        if (!m_bReadySent || m_bReadyConfirmed)
            return;
        const int16_t ready = Messages::BuildLobbyReady(m_Buffer, sizeof m_Buffer, m_nSlot, "Remote");
        m_Client.SendUDP(m_Buffer, static_cast<uint16_t>(ready));
    }
    void Walk(float x, float z)
    {
        if (!m_bPlaying || m_bFinished)
            return;
        const std::vector<tVelocityRecord> records = {{m_nSlot, x, 0.0f, z}};
        Send(Messages::BuildPlayerVelocity(m_Buffer, sizeof m_Buffer, records));
    }
    void Send(int16_t length)
    {
        if (length > 0)
            m_Client.SendTCP(m_Buffer, static_cast<uint16_t>(length));
    }

    CGameClient m_Client;
    uint8_t m_nSlot = kNoPlayer;
    int m_nPresent = 0;
    bool m_bReadySent = false;
    bool m_bReadyConfirmed = false;
    bool m_bPlaying = false;
    bool m_bFinished = false;
    bool m_bLost = false;
    std::vector<std::vector<tPlayerSnapshotRecord>> m_Snapshots;
    char m_Buffer[Messages::kMaxMessageSize];
};

class LevelPlay : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        SetGamePort(gamenet::PickFreePort());
    }
    void TearDown() override
    {
        m_Remotes.clear();
        CSinglePlayerState::DeleteInstance();
        CHostGameState::DeleteInstance();
        CClientGameState::DeleteInstance();
        GameMode = 0;
        Services::TearDown();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), 0u);
    }

    // Frames of the play state with this input until the condition holds; a level is
    // generated and lit inside them, so the wait is long.
    bool Run(CPlayState* state, const tPlayInput& input, const std::function<bool()>& condition,
             double seconds = 120.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline || CApplication::GetInstance()->GetGameState() != state)
                return false;
            CTimer::GetInstance()->UpdateTimer();
            state->Route(input);
            state->Update();
            for (auto& remote : m_Remotes) {
                remote->m_Client.Pump();
                remote->Tick();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static CLevelSubState* Level() { return CLevelSubState::Peek(); }
    static bool Playing() { return Level() != nullptr && Level()->IsPlaying(); }
    static tVector3 ServerPosition(IGameState* state, int slot)
    {
        CCharacterServer* character = state->GetServerCharacters()[slot];
        return character->GetEntity()->GetSpatialNode()->GetLocalPosition();
    }
    static tVector3 ClientPosition(IGameState* state, int slot)
    {
        return state->GetCharacter(slot)->GetEntity()->GetSpatialNode()->GetLocalPosition();
    }
    static float Distance(const tVector3& a, const tVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Readies each local connection through the lobby as its player would.
    static void ReadyLocal(CLobbySubState* lobby, const std::vector<CGameClient*>& clients)
    {
        const float now = CTimer::GetInstance()->GetAtomicTime() + 1.0f;
        for (CGameClient* client : clients) {
            lobby->HandleInputAt(client, CLobbySubState::kFlagAccept, now);
            lobby->HandleInputAt(client, CLobbySubState::kFlagAccept, now + 0.4f);
        }
    }
    // Every present server body onto the exit tile.
    static void StandOnExit(IGameState* state)
    {
        CServerLevelState* server = CServerLevelState::Peek();
        if (server == nullptr || !server->IsRunning())
            return;
        const tVector3 exit = CServerLevelState::TileCentre(server->GetLevelManager().GetPlayerExit());
        for (int slot = 0; slot < IGameState::kNumSlots; ++slot)
            if (CCharacterServer* character = state->GetServerCharacters()[slot])
                character->GetEntity()->SetPosition(exit);
    }
    // The game help that everyone's ready call showed is closed, as a player does.
    static void CloseHelp(CPlayState* state)
    {
        if (!state->IsGameHelpShown())
            return;
        tPlayInput close;
        close.menu.escape = true;
        state->Route(close);
    }
    // Walking moves every player on the server, and the client's copies follow.
    void ExpectEveryoneMoves(CPlayState* state, const tPlayInput& walk, const std::vector<int>& slots)
    {
        CloseHelp(state);
        ASSERT_FALSE(state->IsGameHelpShown());
        std::vector<tVector3> start;
        for (int slot : slots)
            start.push_back(ServerPosition(state, slot));
        ASSERT_TRUE(Run(state, walk, [&] {
            for (auto& remote : m_Remotes)
                remote->Walk(1.0f, 0.0f);
            for (size_t i = 0; i < slots.size(); ++i)
                if (Distance(ServerPosition(state, slots[i]), start[i]) < 2.0f ||
                    Distance(ClientPosition(state, slots[i]), start[i]) < 2.0f)
                    return false;
            return true;
        }, 60.0));
    }
    void Finish(CPlayState* state)
    {
        if (::testing::Test::HasFatalFailure())
            return;
        tPlayInput still;
        ASSERT_TRUE(Run(state, still, [&] {
            StandOnExit(state);
            return state->GetSubState() == CShopSubState::Peek() && CShopSubState::Peek() != nullptr;
        }, 30.0));
        EXPECT_EQ(CLevelSubState::Peek(), nullptr);
        for (auto& remote : m_Remotes)
            EXPECT_TRUE(Run(state, still, [&] { return remote->m_bFinished; }, 10.0));
    }

    void PlaySinglePlayer(int players)
    {
        CApplication::GetInstance()->ChangeState(CSinglePlayerState::GetInstance());
        CSinglePlayerState* state = CSinglePlayerState::GetInstance();
        tPlayInput none;
        ASSERT_TRUE(Run(state, none, [] { return CLobbySubState::Peek()->IsAcceptingInput(); }, 10.0));
        tPlayInput join;
        for (int i = 1; i < players; ++i)
            join.join[i] = true;
        state->Route(join);
        std::vector<CGameClient*> clients;
        for (int i = 0; i < players; ++i)
            clients.push_back(state->GetClient(i));
        ASSERT_TRUE(Run(state, none, [&] {
            for (CGameClient* client : clients)
                if (client->GetPlayer() == kNoPlayer)
                    return false;
            return CLobbySubState::Peek()->GetPlayers().size() == 4u;
        }, 10.0));
        ReadyLocal(CLobbySubState::Peek(), clients);
        ASSERT_TRUE(Run(state, none, Playing));
        std::vector<int> slots;
        tPlayInput walk;
        for (int i = 0; i < players; ++i) {
            slots.push_back(clients[static_cast<size_t>(i)]->GetPlayer());
            walk.flags[i] = CLevelSubState::kFlagRight;
            EXPECT_NE(Level()->GetSlotCharacter(slots.back()), nullptr);
        }
        ExpectEveryoneMoves(state, walk, slots);
        Finish(state);
    }

    static constexpr int kWide = 320, kHigh = 240;
    // The running level drawn once into the back buffer and read back: the floor lit
    // around the player, and the ring of the player's colour (red for slot 0, blue for
    // slot 1) near the middle, where the camera looks. The frame is kept as a picture.
    // Only the window on top owns its pixels on a shared display.
    bool ShowsFloorAndRing(int slot, const char* picture)
    {
        std::vector<uint8_t> frame;
        for (int i = 0; i < 3; ++i) {
            m_pRenderer->ClearAllBuffers();
            Level()->Render();
            frame.clear();
            PYX::ReadFramePixels(0, 0, kWide, kHigh, frame);
            m_pRenderer->Present();
        }
        if (frame.size() != static_cast<size_t>(kWide * kHigh * 4))
            return false;
        CTGAImage image;
        std::vector<unsigned char> bgr = FrameToBGR(frame);
        image.SetWidth(kWide);
        image.SetHeight(kHigh);
        image.SetFormat(IMAGE_FORMAT_BGR);
        image.SetData(bgr.data());
        image.Save((std::string(MURKHAVEN_BIN_DIR) + "/" + picture).c_str());
        int lit = 0, ring = 0;
        const int mine = slot == 0 ? 0 : 2, other = slot == 0 ? 2 : 0;
        for (int y = 0; y < kHigh; ++y) {
            for (int x = 0; x < kWide; ++x) {
                const uint8_t* p = &frame[(static_cast<size_t>(y) * kWide + x) * 4];
                lit += p[0] + p[1] + p[2] > 60 ? 1 : 0;
                const bool middle = std::abs(x - kWide / 2) < kWide / 4 && std::abs(y - kHigh / 2) < kHigh / 4;
                ring += middle && p[mine] > 120 && p[mine] > p[1] + 60 && p[mine] > p[other] + 60 ? 1 : 0;
            }
        }
        return lit > kWide * kHigh / 10 && ring >= 3;
    }


    std::vector<std::unique_ptr<CRemotePlayer>> m_Remotes;
};

// The two processes of a network game on one machine: the host in a child, forked
// before either opens its window, and the joined client in the test.
class CNetworkSide : public LevelPlay {
public:
    void TestBody() override {}
    void Open(uint16_t port)
    {
        SetUp();
        SetGamePort(port);
    }
    void Close() { TearDown(); }

    // The host waits for the joined player, readies its own, walks until both
    // players moved on the server, then stands everyone on the exit.
    bool Host()
    {
        CApplication::GetInstance()->ChangeState(CHostGameState::GetInstance());
        CHostGameState* state = CHostGameState::GetInstance();
        tPlayInput none;
        if (!Run(state, none, [] { return CLobbySubState::Peek()->IsAcceptingInput() && ActiveRecords() == 2; }))
            return Failed("the joined player never came");
        ReadyLocal(CLobbySubState::Peek(), {state->GetLocalClient()});
        if (!Run(state, none, Playing))
            return Failed("the level never ran");
        CloseHelp(state);
        tPlayInput walk;
        walk.flags[0] = CLevelSubState::kFlagRight;
        const tVector3 start[2] = {ServerPosition(state, 0), ServerPosition(state, 1)};
        if (!Run(state, walk, [&] {
                return Distance(ServerPosition(state, 0), start[0]) > 2.0f &&
                       Distance(ServerPosition(state, 1), start[1]) > 2.0f;
            }))
            return Failed("the players did not both move");
        if (!Run(state, none, [&] {
                StandOnExit(state);
                return state->GetSubState() == CShopSubState::Peek() && CShopSubState::Peek() != nullptr;
            }))
            return Failed("the level did not end at the exit");
        // The game stays up a while, so the joined player sees its shop switch before
        // the connection closes.
        Run(state, none, [] { return false; }, 8.0);
        return true;
    }

    // The joined client sees its own and the host's player move, then the shop.
    void Join()
    {
        CClientGameState* state = CClientGameState::GetInstance();
        ASSERT_TRUE(state->SetServerAddress("127.0.0.1"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (CApplication::GetInstance()->GetGameState() != state && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(state->SetServerAddress("127.0.0.1"));
            CApplication::GetInstance()->ChangeState(state);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ASSERT_EQ(CApplication::GetInstance()->GetGameState(), state) << "the host never answered";
        tPlayInput none;
        ASSERT_TRUE(Run(state, none, [] { return CLobbySubState::Peek()->IsAcceptingInput(); }));
        // Accept until the lobby has sent the ready call: under load the table can
        // come before the welcome that ends the loading pictures.
        CGameClient* client = state->GetLocalClient();
        ASSERT_TRUE(Run(state, none, [&] {
            ReadyLocal(CLobbySubState::Peek(), {client});
            return CLobbySubState::Peek()->IsReadySent(client->GetPlayer());
        }));
        ASSERT_TRUE(Run(state, none, Playing));
        EXPECT_EQ(Level()->GetLocalPlayer(), 1);
        CloseHelp(state);
        EXPECT_TRUE(ShowsFloorAndRing(1, "levelplay_client.tga"));
        tPlayInput walk;
        walk.flags[0] = CLevelSubState::kFlagRight;
        const tVector3 start[2] = {ClientPosition(state, 0), ClientPosition(state, 1)};
        ASSERT_TRUE(Run(state, walk, [&] {
            return Distance(ClientPosition(state, 0), start[0]) > 2.0f &&
                   Distance(ClientPosition(state, 1), start[1]) > 2.0f;
        }));
        ASSERT_TRUE(Run(state, none, [&] {
            return state->GetSubState() == CShopSubState::Peek() && CShopSubState::Peek() != nullptr;
        }));
        state->GetLocalClient()->Disconnect();
    }

private:
    // The child's word on what did not happen, for the test's output.
    static bool Failed(const char* what)
    {
        std::fprintf(stderr, "host: %s\n", what);
        return false;
    }
    static int ActiveRecords()
    {
        int active = 0;
        for (const tLobbyPlayer& record : CServerLobbyState::GetInstance()->GetPlayers())
            active += record.m_nActive;
        return active;
    }
};

TEST(LevelPlayNetwork, AJoinedClientPlaysTheHostsLevelToTheExit)
{
    const uint16_t port = gamenet::PickFreePort();
    ASSERT_NE(port, 0);
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        CNetworkSide side;
        side.Open(port);
        // No tear-down in the child: it ends with the verdict of its game.
        _exit(side.Host() ? 0 : 1);
    }
    {
        CNetworkSide side;
        side.Open(port);
        side.Join();
        side.Close();
    }
    int status = 0;
    ASSERT_EQ(waitpid(host, &status, 0), host);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(LevelPlay, SinglePlayerAlone) { PlaySinglePlayer(1); }

TEST_F(LevelPlay, SinglePlayerWithTwoLocalPlayers) { PlaySinglePlayer(2); }

TEST_F(LevelPlay, SinglePlayerWithFourLocalPlayers) { PlaySinglePlayer(4); }

TEST_F(LevelPlay, HostWithThreeRemotePlayers)
{
    CApplication::GetInstance()->ChangeState(CHostGameState::GetInstance());
    CHostGameState* state = CHostGameState::GetInstance();
    tPlayInput none;
    ASSERT_TRUE(Run(state, none, [] { return CLobbySubState::Peek()->IsAcceptingInput(); }, 10.0));
    for (int i = 0; i < 3; ++i) {
        m_Remotes.push_back(std::make_unique<CRemotePlayer>());
        CRemotePlayer& remote = *m_Remotes.back();
        remote.m_Client.SetHandler(&remote);
        remote.m_Client.Init();
        ASSERT_TRUE(remote.m_Client.Connect("127.0.0.1", GetGamePort()));
        remote.m_Client.EnterLobby();
    }
    ASSERT_TRUE(Run(state, none, [&] {
        for (auto& remote : m_Remotes)
            if (!remote->m_bReadySent)
                return false;
        return true;
    }, 10.0));
    ReadyLocal(CLobbySubState::Peek(), {state->GetLocalClient()});
    ASSERT_TRUE(Run(state, none, [&] {
        for (auto& remote : m_Remotes)
            if (!remote->m_bPlaying)
                return false;
        return Playing();
    }));
    CloseHelp(state);
    EXPECT_TRUE(ShowsFloorAndRing(0, "levelplay_host.tga"));
    tPlayInput walk;
    walk.flags[0] = CLevelSubState::kFlagRight;
    ExpectEveryoneMoves(state, walk, {0, 1, 2, 3});
    // Each remote player saw the host's player move in its snapshots.
    for (auto& remote : m_Remotes) {
        ASSERT_GE(remote->m_Snapshots.size(), 2u);
        EXPECT_GT(std::hypot(remote->m_Snapshots.back()[0].m_fPosX - remote->m_Snapshots.front()[0].m_fPosX,
                             remote->m_Snapshots.back()[0].m_fPosZ - remote->m_Snapshots.front()[0].m_fPosZ),
                  1.0f);
    }
    Finish(state);
}

}  // namespace
