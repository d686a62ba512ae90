// The soak: a host game of the game library runs frame by frame in this process,
// its local player idle in slot 0, with three tools/bot processes for the other
// slots. Faults: a fifth connection in the lobby and in the level, a bot killed
// outright, a bot turning hostile; then the console's next level, through the shop.
// The length comes from MURKHAVEN_SOAK_SECONDS (120 by default).

#include "../gamenet/GameNetHarness.h"
#include "../playstates/PlayTestSupport.h"
#include "BotProcess.h"
#include "CHostGameState.h"
#include "CLobbySubState.h"
#include "CConsole.h"
#include "CLevelSubState.h"
#include "CServerShopState.h"
#include "CShopSubState.h"
#include "CServerLevelState.h"
#include "CServerLobbyState.h"
#include "GamePort.h"
#include "LevelMessages.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace {

using namespace playtest;

// Times each tick of the server state it stands in for, until that state hands the
// server on.
class CTimedServerState : public IServerState {
public:
    explicit CTimedServerState(CGameServer& server) : m_Server(server), m_pInner(server.GetHandler())
    {
        server.SetHandler(this);
    }
    ~CTimedServerState() override
    {
        if (m_Server.GetHandler() == this)
            m_Server.SetHandler(m_pInner);
    }
    std::vector<double> TakeTicks() { return std::move(m_Ticks); }

    void Init(CGameServer* server) override { m_pInner->Init(server); }
    void Shutdown() override { m_pInner->Shutdown(); }
    void Update() override
    {
        const auto before = std::chrono::steady_clock::now();
        IServerState* inner = m_pInner;
        inner->Update();
        m_Ticks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    }
    void HandleMessage(const char* message, int16_t length, int8_t slot) override
    {
        m_pInner->HandleMessage(message, length, slot);
    }
    void HandlePlayerLeft(int8_t slot) override { m_pInner->HandlePlayerLeft(slot); }

private:
    CGameServer& m_Server;
    IServerState* m_pInner;
    std::vector<double> m_Ticks;
};
using Clock = std::chrono::steady_clock;

float SoakSeconds()
{
    const char* text = std::getenv("MURKHAVEN_SOAK_SECONDS");
    const float seconds = text != nullptr ? std::strtof(text, nullptr) : 0.0f;
    return seconds > 0.0f ? seconds : 120.0f;
}

class Soak : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        SetGamePort(gamenet::PickFreePort());
        m_Start = Clock::now();
    }
    void TearDown() override
    {
        m_Bots.clear();
        CHostGameState::DeleteInstance();
        GameMode = 0;
        Services::TearDown();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), 0u);
    }

    CBotProcess& StartBot(const std::string& name, const std::vector<std::string>& extra)
    {
        std::vector<std::string> args = {std::string(MURKHAVEN_BIN_DIR) + "/bot", "--port",
                                         std::to_string(GetGamePort()), "--name", name, "--seconds",
                                         std::to_string(static_cast<int>(SoakSeconds() + 120.0f))};
        args.insert(args.end(), extra.begin(), extra.end());
        m_Bots.push_back(std::make_unique<CBotProcess>());
        EXPECT_TRUE(m_Bots.back()->Start(args)) << name;
        return *m_Bots.back();
    }

    // One host frame, timed, then what the bots printed.
    void Frame()
    {
        const Clock::time_point before = Clock::now();
        CApplication::GetInstance()->Frame();
        m_FrameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        for (auto& bot : m_Bots)
            bot->Poll();
    }

    // Frames until the condition holds; false after the limit.
    bool FramesUntil(const std::function<bool()>& condition, double seconds = 30.0)
    {
        const Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            Frame();
            if (condition())
                return true;
        }
        return false;
    }

    static bool SlotActive(int slot)
    {
        const std::vector<tLobbyPlayer>& players = CServerLobbyState::GetInstance()->GetPlayers();
        return slot < static_cast<int>(players.size()) && players[static_cast<size_t>(slot)].m_nActive != 0;
    }

    static double Percentile(const std::vector<double>& values, double fraction)
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1))];
    }

    // One press of the local player's shop, at most every input interval: Accept past
    // the results, Left to the done tab, Up to the last supply and the last skill.
    // True once the server has it done.
    bool ShopPress(CGameClient& local)
    {
        CServerShopState* shop = CServerShopState::Peek();
        CShopSubState* screen = CShopSubState::Peek();
        if (shop == nullptr || screen == nullptr)
            return false;
        if (shop->IsDone(0))
            return true;
        const float now = CTimer::GetInstance()->GetAtomicTime();
        if (now < m_fNextPress)
            return false;
        m_fNextPress = now + CShopSubState::kInputRepeat + 0.05f;
        const uint8_t stage = shop->GetStage(0);
        const int move = stage == SHOP_STAGE_EQUIPMENT ? CLevelSubState::kFlagLeft : CLevelSubState::kFlagUp;
        const bool moved = m_nPressedStage == stage;
        screen->HandleInputAt(&local, stage == SHOP_STAGE_RESULTS || moved ? CShopSubState::kFlagAccept : move, now, false);
        m_nPressedStage = stage;
        return false;
    }

    static bool Ready(int slot)
    {
        const std::vector<tLobbyPlayer>& players = CServerLobbyState::GetInstance()->GetPlayers();
        return SlotActive(slot) && players[static_cast<size_t>(slot)].m_nReady != 0;
    }

    static std::string Slots()
    {
        std::string text;
        for (const tLobbyPlayer& record : CServerLobbyState::GetInstance()->GetPlayers())
            text += "[active " + std::to_string(record.m_nActive) + " ready " + std::to_string(record.m_nReady) + "]";
        return text;
    }

    static std::string Lines(const CBotProcess& bot)
    {
        std::string text;
        for (const std::string& line : bot.GetLines())
            text += line + "\n";
        return text;
    }

    // What the server's level and the host's level screen say, for a failure's message.
    static std::string LevelState()
    {
        const CServerLevelState* level = CServerLevelState::Peek();
        if (level == nullptr)
            return "no server level";
        std::string text = std::string("server level loaded ") + (level->IsLoaded() ? "1" : "0") + " running " +
                           (level->IsRunning() ? "1" : "0") + " loaded slots";
        for (int slot = 0; slot < kMaxPlayers; ++slot)
            text += " " + std::to_string(level->IsLoadedFlag(slot) ? 1 : 0);
        return text + "; host level screen " + (CLevelSubState::Peek() != nullptr ? "present" : "absent");
    }

    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - m_Start).count(); }

    std::vector<std::unique_ptr<CBotProcess>> m_Bots;
    std::vector<double> m_FrameMs;
    Clock::time_point m_Start;
    float m_fNextPress = 0.0f;
    int m_nPressedStage = -1;
};

TEST_F(Soak, HostKeepsRunningThroughHostileBotsAKilledBotAFifthConnectionAndTheShop)
{
    CApplication::GetInstance()->ChangeState(CHostGameState::GetInstance());
    CHostGameState* host = CHostGameState::GetInstance();
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), host);
    ASSERT_TRUE(FramesUntil([] { return CLobbySubState::Peek() != nullptr && CLobbySubState::Peek()->IsAcceptingInput(); }));

    CBotProcess& bot1 = StartBot("Alpha", {"--play"});
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("welcome 1"); })) << "bot 1 was not welcomed";
    CBotProcess& bot2 = StartBot("Bravo", {"--play"});
    ASSERT_TRUE(FramesUntil([&] { return bot2.Has("welcome 2"); })) << "bot 2 was not welcomed";
    CBotProcess& bot3 = StartBot("Charlie", {"--play", "--garbage", "--seed", "7"});
    ASSERT_TRUE(FramesUntil([&] { return bot3.Has("welcome 3"); })) << "bot 3 was not welcomed";

    // The game is full: a fifth connection is refused in the lobby.
    CBotProcess& fifth = StartBot("Echo", {"--no-ready"});
    ASSERT_TRUE(FramesUntil([&] { return !fifth.Find("refused").empty() || !fifth.Find("welcome").empty(); }));
    EXPECT_TRUE(fifth.Has("refused")) << fifth.Find("welcome");

    // The local player gets ready as the lobby's own input would make it.
    CLobbySubState* lobby = CLobbySubState::Peek();
    ASSERT_NE(lobby, nullptr);
    CGameClient* local = host->GetLocalClient();
    const float now = CTimer::GetInstance()->GetAtomicTime();
    lobby->HandleInputAt(local, CLobbySubState::kFlagAccept, now);
    lobby->HandleInputAt(local, CLobbySubState::kFlagAccept, now);
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("stage-change 1"); })) << "the level was never started: " << Slots();

    // From here the local player stands idle in slot 0; its level sub-state reports
    // the level loaded.
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("level-running"); })) << "the level never ran: " << LevelState()
                                                                          << "\nbot 1:\n" << Lines(bot1)
                                                                          << "bot 2:\n" << Lines(bot2)
                                                                          << "bot 3:\n" << Lines(bot3);
    CServerLevelState* level = CServerLevelState::Peek();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->IsRunning());
    CTimedServerState timed(host->GetServer());
    ASSERT_TRUE(FramesUntil([&] { return bot1.Snapshots() > 20; })) << "bot 1 gets no player snapshots: "
                                                                      << LevelState() << "\n" << Lines(bot1);

    // A fifth connection is refused in the level too.
    CBotProcess& late = StartBot("Foxtrot", {"--no-ready"});
    ASSERT_TRUE(FramesUntil([&] { return !late.Find("refused").empty() || !late.Find("welcome").empty(); }));
    EXPECT_TRUE(late.Has("refused")) << late.Find("welcome");

    // Bot 2 is killed outright; bot 1 hears that slot 2 left.
    bot2.Signal(SIGKILL);
    bot2.Wait();
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("left 2"); })) << "bot 1 never heard that bot 2 left";

    // Bot 3 turns hostile: it is disconnected, or its messages change nothing for
    // the others, who keep getting snapshots.
    bot3.Signal(SIGUSR1);
    ASSERT_TRUE(FramesUntil([&] { return bot3.Has("garbage-start"); }));
    const uint64_t before = bot1.Snapshots();
    const bool dropped = FramesUntil([&] { return !bot3.Find("summary").empty(); }, 20.0);
    std::printf("[soak figures] bot 3 %s: %s\n", dropped ? "disconnected" : "still connected after 20 s",
                bot3.GetLines().empty() ? "" : bot3.GetLines().back().c_str());
    EXPECT_FALSE(bot1.Has("lost"));
    EXPECT_FALSE(bot1.Has("left 0") || bot1.Has("left 1"));
    ASSERT_TRUE(FramesUntil([&] { return bot1.Snapshots() > before + 20; })) << "bot 1's snapshots stopped";

    // The rest of the soak's length in the level, then the next level from the
    // console: the shop, then the next level for those left.
    const double soakEnd = SoakSeconds() - 15.0;
    FramesUntil([&] { return bot1.Has("lost") || Elapsed() >= soakEnd; }, soakEnd);
    ASSERT_FALSE(bot1.Has("lost")) << "bot 1 lost its connection";
    EXPECT_TRUE(level == CServerLevelState::Peek() && level->IsRunning());
    const std::vector<double> ticks = timed.TakeTicks();
    std::queue<char> command;
    for (const char c : std::string("nextlevel()\n"))
        command.push(c);
    CConsole::GetInstance()->HandleKeys(false, false, command);
    ASSERT_TRUE(FramesUntil([&] { return ShopPress(*local) && bot1.Has("shop-done"); }))
        << "the shop was not finished";
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("stage-change 3"); })) << "the next level did not start";
    ASSERT_TRUE(FramesUntil([&] { return bot1.Count("level-running") >= 2; })) << "the next level never ran";
    const uint64_t second = bot1.Snapshots();
    ASSERT_TRUE(FramesUntil([&] { return bot1.Snapshots() > second + 5; })) << "no snapshots in the next level";
    const double seconds = Elapsed();

    CApplication::GetInstance()->ChangeState(CMainMenuState::GetInstance());
    ASSERT_TRUE(FramesUntil([&] { return !bot1.Find("summary").empty(); }, 10.0)) << "bot 1 did not see the end";
    EXPECT_EQ(bot1.Wait(), 0);
    EXPECT_EQ(bot3.Wait(), 0);
    EXPECT_EQ(fifth.Wait(), 0);
    EXPECT_EQ(late.Wait(), 0);
    EXPECT_NE(bot1.Find("summary").find(" backwards=0"), std::string::npos) << bot1.Find("summary");
    std::printf("[soak figures] %.1f s; server level tick over %zu ticks: p50 %.3f ms, p99 %.3f ms\n", seconds,
                ticks.size(), Percentile(ticks, 0.5), Percentile(ticks, 0.99));
    std::printf("[soak figures] host frame over %zu frames: p50 %.2f ms, p99 %.2f ms\n", m_FrameMs.size(),
                Percentile(m_FrameMs, 0.5), Percentile(m_FrameMs, 0.99));
    const std::string summary = bot1.Find("summary");
    const double botSeconds = std::strtod(summary.c_str() + summary.find("seconds=") + 8, nullptr);
    const double botBytes = std::strtod(summary.c_str() + summary.find("bytes=") + 6, nullptr);
    std::printf("[soak figures] bot 1 %s: %.0f bytes/s received over TCP and UDP\n", summary.c_str(),
                botSeconds > 0.0 ? botBytes / botSeconds : 0.0);
}

}  // namespace
