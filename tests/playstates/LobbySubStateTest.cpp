// The lobby sub-state: its windows by mode and record, name entry and class steps
// under the repeat gate, the loading pictures, and READY over UDP until the server
// confirms it.

#include "PlayTestSupport.h"

#include "../gamenet/GameNetHarness.h"
#include "CLobbySubState.h"
#include "CServerLobbyState.h"
#include "IGameState.h"
#include "Random.h"

#include <cstring>
#include <memory>

namespace {

using namespace playtest;

// The test bodies name the flags often, so they get short local names; being distinct bits,
// several can be held in one call, as the last name entry case does with Left, Right and Up.
constexpr int kAccept = CLobbySubState::kFlagAccept;
constexpr int kLeft = CLobbySubState::kFlagLeft;
constexpr int kRight = CLobbySubState::kFlagRight;
constexpr int kUp = CLobbySubState::kFlagUp;
constexpr int kDown = CLobbySubState::kFlagDown;

class Lobby : public LobbyServices {
protected:
    // Slot 0 welcomed with these classes, active with the given class.
    void Welcomed(const std::vector<std::string>& classes, int8_t cls = 0)
    {
        Feed(Welcome(0, classes));
        // Slots 1 to 3 are inactive but marked ready, so slot 0 holds the one waiting player. The
        // table has to follow the welcome, since the lobby takes no input before it has one.
        Feed(Players({Player(0, true, false, cls), Player(1, false, true), Player(2, false, true),
                      Player(3, false, true)}));
    }
};

TEST_F(Lobby, NameEntryEditsTheEndOfTheName)
{
    struct tCase {
        const char* classLine;
        std::vector<int> presses;
        const char* shown;
    };
    // The trailing "<" marks a free place, and a name fills at twelve characters. "Warrior" has
    // seven, so four Rights give "WarriorAAAA<" and the fifth puts an A where the marker stood; a
    // sixth changes nothing, and Left brings the marker back. Left stops at one letter. Up and
    // Down walk a ring of 0-9, A-Z, a-z, so z goes up to 0 and 0 goes down to z. The character
    // after z, "{", steps back into that ring from either direction.
    const tCase cases[] = {
        {"Warrior.cfg", {}, "Warrior<"},
        {"Warrior.cfg", {kRight, kRight, kRight, kRight, kRight}, "WarriorAAAAA"},
        {"Warrior.cfg", {kRight, kRight, kRight, kRight, kRight, kRight}, "WarriorAAAAA"},
        {"Warrior.cfg", {kRight, kRight, kRight, kRight, kRight, kLeft}, "WarriorAAAA<"},
        {"Warrior.cfg", {kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft}, "W<"},
        {"Faz.cfg", {kUp}, "Fa0<"},
        {"Fa9.cfg", {kUp}, "FaA<"},
        {"FaZ.cfg", {kUp}, "Faa<"},
        {"Fa0.cfg", {kDown}, "Faz<"},
        {"FaA.cfg", {kDown}, "Fa9<"},
        {"Faa.cfg", {kDown}, "FaZ<"},
        {"Fa{.cfg", {kUp}, "Fa0<"},
        {"Fa{.cfg", {kDown}, "Faz<"},
        // One edit per call, Left first.
        {"Warrior.cfg", {kLeft | kRight | kUp}, "Warrio<"},
    };
    for (const tCase& c : cases) {
        // A fresh Init drops the previous case's name and entry state. The fixture's clock is not
        // reset and keeps rising across the cases.
        m_pLobby->Shutdown();
        m_pLobby->Init(nullptr);
        Welcomed({c.classLine});
        // The first Accept opens name entry with the class file's name, less its extension and
        // plus the marker; the case without presses checks just that.
        Press(kAccept);
        ASSERT_TRUE(m_pLobby->IsNameEntryOpen(0)) << c.classLine;
        for (int flags : c.presses)
            Press(flags);
        EXPECT_STREQ(m_pLobby->GetName(0), c.shown) << c.classLine << " after " << c.presses.size();
        const std::vector<std::string> texts = m_pLobby->GetWindowTexts(0);
        // The window is compared only after an edit. It then has four lines, the name first and
        // the prompt below it.
        if (!c.presses.empty()) {
            ASSERT_EQ(texts.size(), 4u);
            EXPECT_EQ(texts[0], c.shown);
            EXPECT_EQ(texts[1], "Enter your Name");
        }
    }
}

TEST_F(Lobby, AcceptDropsTheMarkerAndSendsReadyOnce)
{
    // Class 1 in the table selects the second class, so the entry starts from "Wizard" and not
    // from the first name of the welcome.
    Welcomed({"Warrior.cfg", "Wizard.cfg"}, 1);
    Press(kAccept);
    EXPECT_STREQ(m_pLobby->GetName(0), "Wizard<");
    EXPECT_FALSE(m_pLobby->IsReadySent(0));
    Press(kRight);
    Press(kAccept);
    EXPECT_TRUE(m_pLobby->IsReadySent(0));
    // The record sent to the server holds the bare name; the marker belongs to the display while
    // editing.
    EXPECT_STREQ(m_pLobby->GetPlayers()[0].m_Name, "WizardA");
    // After the ready call the player's input is over.
    Press(kLeft);
    EXPECT_STREQ(m_pLobby->GetName(0), "WizardA");
}

TEST_F(Lobby, EditsWaitAThirdOfASecondAndDropWhatCameBefore)
{
    Welcomed({"Warrior.cfg"});
    Press(kAccept);
    const float opened = m_fNow;
    struct tStep {
        float at;
        int flags;
        const char* shown;
    };
    // The Accept that opened the entry does not start the repeat period, or the Right 0.01 s later
    // would be refused. From that edit at 0.01 a third of a second must pass: 0.30 is too early
    // and 0.35 is late enough. Down then turns A into 9, its neighbour in the ring. Had the
    // refused Right or Up been stored, a longer name or another letter would show.
    const tStep steps[] = {
        {0.01f, kRight, "WarriorA<"},  // the first edit: the last handled input was at Init
        {0.20f, kRight, "WarriorA<"},  // 0.19 s later: nothing
        {0.30f, kUp, "WarriorA<"},     // 0.29 s: nothing, and not kept for later
        {0.35f, kDown, "Warrior9<"},   // 0.34 s: only the flags of this call
        {0.60f, 0, "Warrior9<"},
    };
    for (const tStep& step : steps) {
        // This bypasses Press, which would move the clock 0.4 s on and open the gate for every
        // step.
        m_pLobby->HandleInputAt(m_pClient.get(), step.flags, opened + step.at);
        EXPECT_STREQ(m_pLobby->GetName(0), step.shown) << step.at;
    }
}

TEST_F(Lobby, InputWaitsForThePlayerTable)
{
    Feed(Welcome(0, {"Warrior.cfg"}));
    Press(kAccept);
    EXPECT_FALSE(m_pLobby->IsNameEntryOpen(0));
    // Messages about records are dropped while no table exists.
    for (const std::string& early : {gamenet::Frame(MSG_LOBBY_CLASS, 0, std::string(1, '\0')),
                                     gamenet::Frame(MSG_LOBBY_PLAYER_LEFT, 2), gamenet::Frame(MSG_PLAYER_LEFT, 1)})
        Feed(early);
    EXPECT_TRUE(m_pLobby->GetPlayers().empty());
    // One record is enough of a table to open the input; it need not describe all four slots.
    Feed(Players({Player(0, true, false)}));
    EXPECT_TRUE(m_pLobby->IsAcceptingInput());
    Press(kAccept);
    EXPECT_TRUE(m_pLobby->IsNameEntryOpen(0));
}

TEST_F(Lobby, FreeWindowsReadByMode)
{
    struct tCase {
        uint8_t mode;
        const char* top;
        const char* bottom;
    };
    for (const tCase& c : {tCase{2, "Press Accept", "To Join"}, tCase{3, "Waiting for", "Player"},
                           tCase{4, "Waiting for", "Player"}}) {
        // The mode is set before Init, and the texts are read straight after it with no message
        // fed. Slot 0 is still blank then, because its window is filled from the welcome.
        GameMode = c.mode;
        m_pLobby->Shutdown();
        m_pLobby->Init(nullptr);
        EXPECT_TRUE(m_pLobby->GetWindowTexts(0).empty());
        for (int slot = 1; slot < CLobbySubState::kSlots; ++slot)
            EXPECT_EQ(m_pLobby->GetWindowTexts(slot), (std::vector<std::string>{c.top, c.bottom})) << int(c.mode);
    }
}

TEST_F(Lobby, PlayerTableBuildsWindowsOnlyForWaitingPlayers)
{
    Feed(Welcome(0, {"Warrior.cfg", "Wizard.cfg", "Druid.cfg"}));
    EXPECT_FALSE(m_pLobby->IsLoading());
    EXPECT_TRUE(m_pLobby->IsWindowBuilt(0));
    // The four records cover the combinations: slot 0 and slot 2 are waiting, slot 1 is active and
    // ready, slot 3 is free. Slot 2 carries class 2, the last of the three.
    Feed(Players({Player(0, true, false), Player(1, true, true), Player(2, true, false, 2), Player(3, false, true)}));
    // A ready record: hidden, and not built.
    EXPECT_FALSE(m_pLobby->IsWindowBuilt(1));
    // Hiding a window means moving it to (-10, -9), so its position is what tells a hidden window
    // from a shown one.
    EXPECT_EQ(m_pLobby->GetWindow(1).GetPos().x, -10.0f);
    EXPECT_EQ(m_pLobby->GetWindow(1).GetPos().y, -9.0f);
    // A waiting record: its classes, on its class.
    EXPECT_TRUE(m_pLobby->IsWindowBuilt(2));
    EXPECT_EQ(m_pLobby->GetWindow(2).GetSelectedIndex(), 2u);
    EXPECT_EQ(m_pLobby->GetWindowTexts(2).front(), "Warrior");
    // A free slot keeps its placeholder.
    EXPECT_EQ(m_pLobby->GetWindowTexts(3), (std::vector<std::string>{"Press Accept", "To Join"}));

    char buffer[64];
    // The last two arguments are slot 2 and class 1: both the window's selection and the stored
    // record must move from 2 to 1.
    Feed(std::string(buffer, static_cast<size_t>(Messages::BuildLobbyClass(buffer, sizeof buffer, 2, 1))));
    EXPECT_EQ(m_pLobby->GetWindow(2).GetSelectedIndex(), 1u);
    EXPECT_EQ(m_pLobby->GetPlayers()[2].m_nClass, 1);
    Feed(gamenet::Frame(MSG_PLAYER_LEFT, 2));
    EXPECT_EQ(m_pLobby->GetPlayers()[2].m_nActive, 0);
    EXPECT_EQ(m_pLobby->GetWindowTexts(2), (std::vector<std::string>{"Press Accept", "To Join"}));
}

TEST_F(Lobby, SecondLoadRoomKeepsTheFirstPicture)
{
    Feed(Welcome(0, {"Warrior.cfg"}));
    ASSERT_FALSE(m_pLobby->IsLoading());
    // Seeding twice with the same value lets the test draw the number first and the lobby draw the
    // same one again. The second room message must leave the picture alone instead of drawing
    // anew.
    PYX::Srand(12345);
    const int expected = PYX::Rand() % CLobbySubState::kLoadingPictures;
    PYX::Srand(12345);
    Feed(LoadRoom("box.room.xml", 1));
    EXPECT_TRUE(m_pLobby->IsLoading());
    EXPECT_EQ(m_pLobby->GetLoadingPicture(), expected);
    Feed(LoadRoom("room2.room.xml", 1));
    EXPECT_EQ(m_pLobby->GetLoadingPicture(), expected);
    m_pLobby->Render();
}

// The server's lobby, except that the first READY datagram is lost on the way.
class CLosingFirstReady : public IServerState {
public:
    void Init(CGameServer*) override {}
    void Shutdown() override {}
    void Update() override { CServerLobbyState::GetInstance()->Update(); }
    void HandleMessage(const char* message, int16_t length, int8_t slot) override
    {
        // The type test comes first, so other messages do not touch the counter. It counts every
        // READY that arrives, including the dropped one: the first sees 0 and is discarded, the
        // second sees 1 and is passed on.
        if (MessageType(message) == MSG_LOBBY_READY && m_nReadies++ == 0)
            return;
        CServerLobbyState::GetInstance()->HandleMessage(message, length, slot);
    }
    void HandlePlayerLeft(int8_t slot) override { CServerLobbyState::GetInstance()->HandlePlayerLeft(slot); }

    int m_nReadies = 0;
};

class LobbyOnline : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        // Another process can take the port between picking and binding it, so a failed attempt
        // picks a new one, up to twenty times.
        for (int attempt = 0; attempt < 20 && !m_Server.IsHosting(); ++attempt) {
            SetGamePort(gamenet::PickFreePort());
            m_Server.Host(4, GetGamePort());
        }
        ASSERT_TRUE(m_Server.IsHosting());
    }
    void TearDown() override
    {
        // The lobby is the client's handler, so the client disconnects before the lobby is
        // deleted.
        m_Client.Disconnect();
        m_Server.Shutdown();
        CLobbySubState::DeleteInstance();
        Services::TearDown();
    }
    // Lobby time moves 0.05 s per pass whatever the real time, so resends come due quickly. The
    // clock is passed by reference, and the caller goes on from where the wait ended.
    bool RunUntil(const std::function<bool()>& condition, float& now)
    {
        return gamenet::WaitFor([&] {
            now += 0.05f;
            CLobbySubState::GetInstance()->UpdateAt(now);
            m_Server.Poll();
            m_Client.Pump();
            return condition();
        });
    }

    CGameServer m_Server;
    CGameClient m_Client;
};

TEST_F(LobbyOnline, ReadyLostOnceIsSentAgainUntilConfirmed)
{
    CLosingFirstReady lossy;
    m_Server.SetHandler(&lossy);
    CLobbySubState* lobby = CLobbySubState::GetInstance();
    lobby->Init(nullptr);
    m_Client.SetHandler(lobby);
    m_Client.Init();
    ASSERT_TRUE(m_Client.Connect("127.0.0.1", GetGamePort()));
    m_Client.EnterLobby();
    float now = CTimer::GetInstance()->GetAtomicTime() + 1.0f;
    ASSERT_TRUE(RunUntil([&] { return lobby->IsAcceptingInput(); }, now));
    // Accept opens the entry and the later Accept confirms the name unchanged; the 0.4 s steps
    // keep the calls outside the repeat period.
    lobby->HandleInputAt(&m_Client, kAccept, now);
    now += 0.4f;
    lobby->HandleInputAt(&m_Client, 0, now);
    lobby->HandleInputAt(&m_Client, kAccept, now += 0.4f);
    ASSERT_TRUE(lobby->IsReadySent(0));
    ASSERT_TRUE(RunUntil([&] { return lobby->IsReadyConfirmed(0); }, now));
    // At least two, not exactly two: further copies may leave before the confirmation gets back.
    EXPECT_GE(lossy.m_nReadies, 2);
    EXPECT_EQ(CServerLobbyState::GetInstance()->GetPlayers()[0].m_nReady, 1);
    EXPECT_STREQ(CServerLobbyState::GetInstance()->GetPlayers()[0].m_Name, "Warrior");
    // Confirmed: nothing more is sent.
    const int readies = lossy.m_nReadies;
    // Ten steps of 0.4 s cover four seconds of lobby time. The server is polled in each so that a
    // READY sent by mistake would be counted.
    for (int i = 0; i < 10; ++i) {
        now += 0.4f;
        lobby->UpdateAt(now);
        m_Server.Poll();
    }
    EXPECT_EQ(lossy.m_nReadies, readies);
}

}  // namespace
