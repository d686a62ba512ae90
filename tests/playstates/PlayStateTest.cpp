// The three play states: their input gate and frame limit, how each routes input
// (joining, pause, help, chat, traffic display), the local connection, and the way
// back to the menu when a game cannot start.

#include "PlayTestSupport.h"

#include "../gamenet/GameNetHarness.h"
#include "CArmor.h"
#include "CCharacterServer.h"
#include "CClientGameState.h"
#include "CHostGameState.h"
#include "CLobbySubState.h"
#include "CServerLevelState.h"
#include "CServerLobbyState.h"
#include "CSinglePlayerState.h"
#include "CWeapon.h"

namespace {

using namespace playtest;

// The states are singletons, so each test starts from new ones because the previous teardown
// deleted them. The server member stays idle unless a test hosts on it; the single-player and host
// states run servers of their own.
class PlayStates : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        // A fresh port per test keeps the tests apart. States and the test's own server read the
        // same setting, so only one of them can host at a time.
        SetGamePort(gamenet::PickFreePort());
    }
    void TearDown() override
    {
        // The states go before the services they use. The memory total is read last, when
        // everything has been released, so a block leaked by any state fails the test that leaked
        // it.
        CSinglePlayerState::DeleteInstance();
        CHostGameState::DeleteInstance();
        CClientGameState::DeleteInstance();
        m_Server.Shutdown();
        GameMode = 0;
        Services::TearDown();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), 0u);
    }
    static void Start(IGameState* state) { CApplication::GetInstance()->ChangeState(state); }
    // Frames of the game, and of the test's own server when it runs.
    bool Frames(const std::function<bool()>& condition)
    {
        // The application runs first and the test's server answers after it, so a reply is seen by
        // the application in the next pass. The condition is checked once both have run.
        return gamenet::WaitFor([&] {
            CApplication::GetInstance()->Frame();
            m_Server.Poll();
            return condition();
        });
    }
    static tPlayInput Input() { return tPlayInput(); }
    static int ActiveRecords()
    {
        int active = 0;
        // An active record holds 1 and a free one 0, so the sum is the number of players. The
        // server lobby is a singleton, so this works for whichever server is running.
        for (const tLobbyPlayer& record : CServerLobbyState::GetInstance()->GetPlayers())
            active += record.m_nActive;
        return active;
    }
    // A server of the test's own for a joined game.
    void HostForClient()
    {
        ASSERT_TRUE(m_Server.Host(4, GetGamePort()));
    }

    CGameServer m_Server;
};

TEST(PlayStateTiming, InputGateOpensEveryQuarterOfATenthSecond)
{
    struct tCase {
        std::vector<float> steps;
        std::vector<bool> open;
    };
    // The gate opens once 0.025 s has built up. In steps of 0.01 the sums are 0.01, 0.02 and 0.03,
    // so the third call opens it and the fourth starts over. Exactly 0.025 is enough, and a step
    // of zero adds nothing. After 0.5 s the surplus is discarded, otherwise the next 0.02 would
    // open it too.
    const tCase cases[] = {
        {{0.01f, 0.01f, 0.01f, 0.01f}, {false, false, true, false}},
        {{0.025f, 0.0f, 0.025f}, {true, false, true}},
        {{0.5f, 0.02f}, {true, false}},  // a long frame opens it once, with nothing kept
    };
    for (const tCase& c : cases) {
        // The gathered time lives in the state, so each case needs a new instance to start from
        // zero.
        CHostGameState* state = CHostGameState::GetInstance();
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(state->PassInputGate(c.steps[i]), c.open[i]) << i;
        CHostGameState::DeleteInstance();
    }
}

TEST(PlayStateTiming, JoinedGameDrawsAtMostEverySixteenMilliseconds)
{
    CClientGameState* state = CClientGameState::GetInstance();
    // These are points in time, not steps, measured from the last frame drawn. 0.030 is 13.5 ms
    // after 0.0165 and is refused; 0.0330 is 16.5 ms after it and is drawn. The refused time does
    // not become the new reference, or 0.0330 would be just 3 ms later and refused as well.
    const std::pair<float, bool> frames[] = {{0.010f, false}, {0.0165f, true}, {0.030f, false},
                                             {0.0330f, true}, {1.0f, true},    {1.01f, false}};
    for (const auto& frame : frames)
        EXPECT_EQ(state->TakeFrame(frame.first), frame.second) << frame.first;
    CClientGameState::DeleteInstance();
}

TEST_F(PlayStates, SinglePlayerJoinsLocalPlayersOnlyWhileTheLobbyTakesInput)
{
    Start(CSinglePlayerState::GetInstance());
    CSinglePlayerState* state = CSinglePlayerState::GetInstance();
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), state);
    EXPECT_EQ(GameMode, 2);
    tPlayInput join = Input();
    join.join[1] = true;
    // Before MSG_LOBBY_PLAYERS nothing is taken.
    state->Route(join);
    EXPECT_FALSE(state->IsActive(1));
    ASSERT_TRUE(Frames([] { return CLobbySubState::Peek()->IsAcceptingInput(); }));
    // The button is routed twice, as when it is held down. The second call must find the
    // connection active and not open another.
    state->Route(join);
    state->Route(join);
    EXPECT_TRUE(state->IsActive(1));
    EXPECT_EQ(state->GetClient(1)->GetLocalPlayer(), 1);
    ASSERT_TRUE(Frames([] { return ActiveRecords() >= 2; }));
    // The extra frames give a second join time to reach the server; the count must still be two,
    // slot 0 and the one that joined.
    for (int i = 0; i < 20; ++i)
        CApplication::GetInstance()->Frame();
    EXPECT_EQ(ActiveRecords(), 2);
    EXPECT_EQ(state->GetLocalClient(), state->GetClient(0));

    // Connection 0 removed: the next active one is the local client.
    state->RemovePlayer(state->GetClient(0)->GetPlayer());
    EXPECT_FALSE(state->IsActive(0));
    EXPECT_EQ(state->GetLocalClient(), state->GetClient(1));

    // Once the level runs, nobody joins.
    CInputRecorder level;
    // Replacing the lobby with another sub-state is what ends the lobby phase; joining depends on
    // that and on nothing else here.
    state->SetSubState(&level);
    EXPECT_FALSE(state->IsInLobby());
    join.join[1] = false;
    join.join[2] = true;
    join.flags[1] = CLobbySubState::kFlagUp;
    state->Route(join);
    EXPECT_FALSE(state->IsActive(2));
    // Connection 0 is gone and connection 2 was refused, so the recorder gets one call, for
    // connection 1 with the flags of input 1.
    ASSERT_EQ(level.m_Clients.size(), 1u);
    EXPECT_EQ(level.m_Clients[0], state->GetClient(1));
    EXPECT_EQ(level.m_Flags[0], CLobbySubState::kFlagUp);
}

TEST_F(PlayStates, LevelStartGivesTheReadyPlayerAnEquippedServerCharacter)
{
    Start(CSinglePlayerState::GetInstance());
    CSinglePlayerState* state = CSinglePlayerState::GetInstance();
    ASSERT_TRUE(Frames([] { return CLobbySubState::Peek()->IsAcceptingInput(); }));
    CLobbySubState* lobby = CLobbySubState::Peek();
    // One second ahead of the clock puts the first input clear of the time at which the lobby was
    // initialised.
    float now = CTimer::GetInstance()->GetAtomicTime() + 1.0f;
    lobby->HandleInputAt(state->GetClient(0), CLobbySubState::kFlagAccept, now);
    // The first Accept opens name entry and this one sends READY with the suggested name, hence
    // "Warrior" below. The frames that follow carry it to the server, which starts the level and
    // makes the character.
    lobby->HandleInputAt(state->GetClient(0), CLobbySubState::kFlagAccept, now + 0.4f);
    ASSERT_TRUE(Frames([state] { return state->GetServerCharacters()[0] != nullptr; }));
    const CCharacterServer* character = state->GetServerCharacters()[0];
    EXPECT_STREQ(character->GetPlayerName(), "Warrior");
    ASSERT_NE(character->GetWeapon(0), nullptr);
    EXPECT_STREQ(character->GetWeapon(0)->GetName(), "Short Sword");
    ASSERT_NE(character->GetArmor(), nullptr);
    EXPECT_STREQ(character->GetArmor()->GetName(), "Breastplate");
    // Only slot 0 was ready, so the other slots must stay empty.
    for (int slot = 1; slot < IGameState::kNumSlots; ++slot)
        EXPECT_EQ(state->GetServerCharacters()[slot], nullptr);
    // The level runs the server now; it deleted the lobby.
    ASSERT_NE(CServerLevelState::Peek(), nullptr);
    EXPECT_EQ(state->GetServer().GetHandler(), CServerLevelState::Peek());

    // The level ends before a character leaves its slot directly.
    state->GetServer().SetHandler(nullptr);
    CServerLevelState::DeleteInstance();
    // Settings that do not load leave the slot empty; a slot outside 0-3 makes nothing.
    state->CreateServerCharacter("NoSuchClass.cfg", "Nobody", 2);
    state->CreateServerCharacter("Warrior.cfg", "Nobody", 4);
    EXPECT_EQ(state->GetServerCharacters()[2], nullptr);
    state->RemoveServerCharacter(0);
    EXPECT_EQ(state->GetServerCharacters()[0], nullptr);
}

TEST_F(PlayStates, LocalClientWithoutConnections)
{
    // A state without an active connection answers null, as does the menu, so code that asks the
    // current state for its local client has to allow for null.
    EXPECT_EQ(CSinglePlayerState::GetInstance()->GetLocalClient(), nullptr);
    EXPECT_EQ(CMainMenuState::GetInstance()->GetLocalClient(), nullptr);
}

TEST_F(PlayStates, PauseMenuKeepsControlInAJoinedGameOnly)
{
    HostForClient();
    CClientGameState* client = CClientGameState::GetInstance();
    // The address must be set before the state starts, because a joined game without one goes
    // straight back to the menu.
    ASSERT_TRUE(client->SetServerAddress("127.0.0.1"));
    Start(client);
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), client);
    CInputRecorder joined;
    client->SetSubState(&joined);
    client->GetPauseMenu().Open();
    tPlayInput in = Input();
    in.flags[0] = CLobbySubState::kFlagDown;
    // The other players of a joined game do not stop, so the open menu stays up while the flags
    // still reach the sub-state.
    client->Route(in);
    EXPECT_TRUE(client->GetPauseMenu().IsShown());
    ASSERT_EQ(joined.m_Flags.size(), 1u);
    EXPECT_EQ(joined.m_Flags[0], CLobbySubState::kFlagDown);
    Start(CMainMenuState::GetInstance());
    // The host state binds the same port, so the test's server has to release it first.
    m_Server.Shutdown();

    CHostGameState* host = CHostGameState::GetInstance();
    Start(host);
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), host);
    CInputRecorder hosted;
    host->SetSubState(&hosted);
    host->GetPauseMenu().Open();
    host->Route(in);
    EXPECT_TRUE(host->GetPauseMenu().IsShown());
    // The recorder notes every call, even one with no flags, so an empty list means the open menu
    // kept the input from the sub-state altogether.
    EXPECT_TRUE(hosted.m_Flags.empty());
    Start(CMainMenuState::GetInstance());
}

TEST_F(PlayStates, HelpTakesEscapeBeforeThePauseMenu)
{
    HostForClient();
    CClientGameState* client = CClientGameState::GetInstance();
    client->SetServerAddress("127.0.0.1");
    Start(client);
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), client);
    CHostGameState* host = CHostGameState::GetInstance();
    for (CPlayState* state : std::vector<CPlayState*>{client, host}) {
        // The joined game is tested first, while the test's server runs. Before the second pass
        // the client leaves and the server closes, which frees the port for the host.
        if (state == host) {
            Start(CMainMenuState::GetInstance());
            m_Server.Shutdown();
            Start(host);
            ASSERT_EQ(CApplication::GetInstance()->GetGameState(), host);
        }
        CInputRecorder sub;
        state->SetSubState(&sub);
        tPlayInput escape = Input();
        escape.menu.escape = true;
        state->ShowGameHelp(2);
        // One Escape closes the help and is used up by it: the pause menu must not open from the
        // same press.
        state->Route(escape);
        EXPECT_FALSE(state->IsGameHelpShown()) << state->GetName();
        EXPECT_FALSE(state->GetPauseMenu().IsShown()) << state->GetName();
        tPlayInput f1 = Input();
        f1.menu.f1 = true;
        state->ShowShopHelp(8);
        state->Route(f1);
        EXPECT_FALSE(state->IsShopHelpShown()) << state->GetName();
        // With no help left on screen, the same Escape input now opens the pause menu.
        state->Route(escape);
        EXPECT_TRUE(state->GetPauseMenu().IsShown()) << state->GetName();
        EXPECT_TRUE(sub.m_Flags.empty()) << state->GetName();
    }
    Start(CMainMenuState::GetInstance());
}

TEST_F(PlayStates, ChatModeTakesTheKeysUntilEnterOrEscape)
{
    Start(CHostGameState::GetInstance());
    CHostGameState* host = CHostGameState::GetInstance();
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), host);
    CInputRecorder sub;
    host->SetSubState(&sub);
    tPlayInput chat = Input();
    chat.chat = true;
    host->Route(chat);
    EXPECT_TRUE(host->IsChatting());
    tPlayInput typing = Input();
    // Text and Escape come in one input. Leaving chat wins: the line ends empty, and neither the
    // pause menu nor the sub-state gets anything from that input.
    typing.menu.typed = "hi";
    typing.menu.escape = true;  // also Escape: chat mode ends before the pause menu sees it
    host->Route(typing);
    EXPECT_FALSE(host->IsChatting());
    EXPECT_STREQ(sub.GetChatLine(), "");
    EXPECT_FALSE(host->GetPauseMenu().IsShown());
    EXPECT_TRUE(sub.m_Flags.empty());
    Start(CMainMenuState::GetInstance());
}

TEST_F(PlayStates, TheGraveKeyOpensTheConsoleWhichTakesTheInputUntilGraveOrEscape)
{
    Start(CHostGameState::GetInstance());
    CHostGameState* host = CHostGameState::GetInstance();
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), host);
    CInputRecorder sub;
    host->SetSubState(&sub);
    tPlayInput grave = Input();
    grave.grave = true;
    host->Route(grave);
    EXPECT_TRUE(host->IsConsoleOpen());
    tPlayInput play = Input();
    play.flags[0] = CLobbySubState::kFlagDown;
    host->Route(play);
    EXPECT_TRUE(sub.m_Flags.empty());
    tPlayInput escape = Input();
    escape.menu.escape = true;
    // Escape closes the console and goes no further, as with help and chat, so the pause menu
    // stays shut.
    host->Route(escape);
    EXPECT_FALSE(host->IsConsoleOpen());
    EXPECT_FALSE(host->GetPauseMenu().IsShown());
    // The key is a toggle: the first press opens the console and the second closes it.
    host->Route(grave);
    host->Route(grave);
    EXPECT_FALSE(host->IsConsoleOpen());
    host->Render();
    Start(CMainMenuState::GetInstance());
    EXPECT_FALSE(host->IsConsoleOpen());

    // In the single-player lobby the grave key does not open it.
    CSinglePlayerState* single = CSinglePlayerState::GetInstance();
    Start(single);
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), single);
    single->Route(grave);
    EXPECT_FALSE(single->IsConsoleOpen());
    Start(CMainMenuState::GetInstance());
}

TEST_F(PlayStates, TrafficDisplayShowsTheLastFullSecond)
{
    Start(CHostGameState::GetInstance());
    CHostGameState* host = CHostGameState::GetInstance();
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), host);
    CInputRecorder sub;
    host->SetSubState(&sub);
    tPlayInput bracket = Input();
    bracket.bracket = true;
    host->Route(bracket);
    ASSERT_TRUE(host->IsTrafficShown());
    // Switching the display on starts the count at zero, so what was sent while the game was
    // starting is not included.
    EXPECT_EQ(host->GetServer().GetBytesSent(), 0);
    char message[Messages::kMaxMessageSize];
    const int16_t length = Messages::BuildChatLine(message, sizeof message, "Red: traffic");
    host->GetServer().SendAll(message, length);
    const int32_t sent = host->GetServer().GetBytesSent();
    // A count above zero is needed for the checks below to mean something, since they tell the
    // sent amount from a cleared one.
    ASSERT_GT(sent, 0);
    // 0.6 s is not yet a full second, so the shown value stays 0. Another 0.5 makes 1.1: the
    // running count becomes the shown value and starts again from zero.
    host->AdvanceTraffic(0.6f);
    EXPECT_EQ(host->GetTrafficShown(), 0);
    host->AdvanceTraffic(0.5f);
    EXPECT_EQ(host->GetTrafficShown(), sent);
    EXPECT_EQ(host->GetServer().GetBytesSent(), 0);
    host->GetServer().SendAll(message, length);
    // Bytes have been sent again since the last full second; switching the display off clears them
    // too.
    host->Route(bracket);
    EXPECT_FALSE(host->IsTrafficShown());
    EXPECT_EQ(host->GetServer().GetBytesSent(), 0);
    host->Render();
    Start(CMainMenuState::GetInstance());
}

TEST_F(PlayStates, GamesThatCannotStartReturnToTheMenuWithABox)
{
    // The port is taken.
    PYX::Net::tSocket taken = PYX::Net::CreateDatagramSocket();
    // Port 0 lets the system choose a free one. The socket stays open through the loop, so that
    // both hosting states find the port taken.
    ASSERT_TRUE(PYX::Net::BindSocket(taken, nullptr, 0));
    SetGamePort(PYX::Net::GetLocalPort(taken));
    for (IGameState* state : std::vector<IGameState*>{CSinglePlayerState::GetInstance(), CHostGameState::GetInstance()}) {
        s_Boxes.clear();
        Start(state);
        // The failure is handled inside the state change, so the menu is current again as soon as
        // Start returns and no frame has to run.
        EXPECT_EQ(CApplication::GetInstance()->GetGameState(), CMainMenuState::GetInstance()) << state->GetName();
        ASSERT_EQ(s_Boxes.size(), 1u) << state->GetName();
        EXPECT_NE(s_Boxes[0].find("in use"), std::string::npos) << s_Boxes[0];
        EXPECT_EQ(CLobbySubState::Peek(), nullptr);
    }
    PYX::Net::CloseSocket(taken);

    // Nobody answers the join; without an address nothing is tried.
    SetGamePort(gamenet::PickFreePort());
    CClientGameState* client = CClientGameState::GetInstance();
    s_Boxes.clear();
    ASSERT_TRUE(client->SetServerAddress("127.0.0.1"));
    Start(client);
    EXPECT_EQ(CApplication::GetInstance()->GetGameState(), CMainMenuState::GetInstance());
    EXPECT_EQ(s_Boxes.size(), 1u);
    // A failed join forgets the address. That is why the second start has nothing to connect to
    // and returns without a box.
    EXPECT_FALSE(client->HasServerAddress());
    s_Boxes.clear();
    Start(client);
    EXPECT_EQ(CApplication::GetInstance()->GetGameState(), CMainMenuState::GetInstance());
    EXPECT_TRUE(s_Boxes.empty());
    // Thirty-two characters are refused, so an address has to be shorter than that.
    EXPECT_FALSE(client->SetServerAddress(std::string(32, '1').c_str()));
}

TEST_F(PlayStates, MenuEntriesLeadToThePlayStates)
{
    struct tCase {
        int page;
        unsigned focus;
        IGameState* started;
    };
    CMainMenuState* menu = CMainMenuState::GetInstance();
    // The menu is initialised directly and not made the current state, so the application has no
    // state until an entry starts one.
    menu->Init();
    const tCase cases[] = {
        {CMainMenuState::PAGE_MAIN, 0, CSinglePlayerState::GetInstance()},     // "New Game"
        {CMainMenuState::PAGE_NETWORK, 0, CHostGameState::GetInstance()},      // "Net Host"
        {CMainMenuState::PAGE_ADDRESS, 1, CClientGameState::GetInstance()},    // "Join"
    };
    for (const tCase& c : cases) {
        // The test hosts just for the last case; earlier, its server would hold the port that the
        // first two states need.
        if (c.started == CClientGameState::GetInstance())
            HostForClient();  // a server at the menu's address
        menu->SetPage(c.page);
        ASSERT_TRUE(menu->GetMenu(c.page).SetFocus(c.focus));
        tPlayInput accept = Input();
        accept.menu.accept = true;
        menu->HandleMenuInput(accept.menu);
        EXPECT_EQ(CApplication::GetInstance()->GetGameState(), c.started) << c.started->GetName();
        // Back to a menu that is not current, as the menu is when it starts a game.
        c.started->Shutdown();
        // Dropping the application leaves no current state behind, so the next case starts from
        // the same position as the first.
        CApplication::DestroyInstance();
    }
    // The menu page passed its address to the state, and unlike a failed join, a successful one
    // keeps it after shutdown.
    EXPECT_STREQ(CClientGameState::GetInstance()->GetServerAddress(), "127.0.0.1");
    menu->Shutdown();
}

TEST_F(PlayStates, LostServerSendsAJoinedGameBackToTheMenu)
{
    HostForClient();
    CClientGameState* client = CClientGameState::GetInstance();
    client->SetServerAddress("127.0.0.1");
    Start(client);
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), client);
    // The server is stopped only after the lobby takes input, so what is tested is the loss of a
    // working connection and not a failed join.
    ASSERT_TRUE(Frames([] { return CLobbySubState::Peek() != nullptr && CLobbySubState::Peek()->IsAcceptingInput(); }));
    m_Server.Shutdown();
    EXPECT_TRUE(Frames([] { return CApplication::GetInstance()->GetGameState() == CMainMenuState::GetInstance(); }));
    EXPECT_EQ(CLobbySubState::Peek(), nullptr);
}

}  // namespace
