// The soak: a host game of the game library runs frame by frame in this process,
// its local player idle in slot 0, with three tools/bot processes for the other
// slots. Faults: a fifth connection, a bot turning hostile, a bot killed outright.
// The length comes from MURKHAVEN_SOAK_SECONDS (120 by default).

#include "../gamenet/GameNetHarness.h"
#include "../playstates/PlayTestSupport.h"
#include "BotProcess.h"
#include "CHostGameState.h"
#include "CLobbySubState.h"
#include "CServerLobbyState.h"
#include "GamePort.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace playtest;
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

    double Percentile(double fraction) const
    {
        std::vector<double> sorted = m_FrameMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1))];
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

    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - m_Start).count(); }

    std::vector<std::unique_ptr<CBotProcess>> m_Bots;
    std::vector<double> m_FrameMs;
    Clock::time_point m_Start;
};

TEST_F(Soak, HostKeepsRunningThroughHostileBotsAKilledBotAndAFifthConnection)
{
    CApplication::GetInstance()->ChangeState(CHostGameState::GetInstance());
    CHostGameState* host = CHostGameState::GetInstance();
    ASSERT_EQ(CApplication::GetInstance()->GetGameState(), host);
    ASSERT_TRUE(FramesUntil([] { return CLobbySubState::Peek() != nullptr && CLobbySubState::Peek()->IsAcceptingInput(); }));

    CBotProcess& bot1 = StartBot("Alpha", {});
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("welcome 1"); })) << "bot 1 was not welcomed";
    CBotProcess& bot2 = StartBot("Bravo", {});
    ASSERT_TRUE(FramesUntil([&] { return bot2.Has("welcome 2"); })) << "bot 2 was not welcomed";
    CBotProcess& bot3 = StartBot("Charlie", {"--no-ready", "--garbage", "--seed", "7"});
    ASSERT_TRUE(FramesUntil([&] { return bot3.Has("welcome 3"); })) << "bot 3 was not welcomed";
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("ready 1") && bot2.Has("ready 2"); }))
        << "the READY of bots 1 and 2 was not confirmed";

    // The game is full: a fifth connection is refused in the lobby.
    CBotProcess& fifth = StartBot("Echo", {"--no-ready"});
    ASSERT_TRUE(FramesUntil([&] { return !fifth.Find("refused").empty() || !fifth.Find("welcome").empty(); }));
    EXPECT_TRUE(fifth.Has("refused")) << fifth.Find("welcome");

    // The local player gets ready, so every slot's datagram address is known before
    // bot 3 turns hostile: until a slot's first datagram, any datagram naming that
    // slot from the player's host would take the slot's address.
    CLobbySubState* lobby = CLobbySubState::Peek();
    ASSERT_NE(lobby, nullptr);
    CGameClient* local = host->GetLocalClient();
    const float now = CTimer::GetInstance()->GetAtomicTime();
    lobby->HandleInputAt(local, CLobbySubState::kFlagAccept, now);
    lobby->HandleInputAt(local, CLobbySubState::kFlagAccept, now);
    ASSERT_TRUE(FramesUntil([&] { return Ready(0); })) << Slots();

    // Bot 3 turns hostile: it is either disconnected or has no effect on the others.
    // Once it is gone, everyone left is ready and the lobby starts the level.
    bot3.Signal(SIGUSR1);
    ASSERT_TRUE(FramesUntil([&] { return bot3.Has("garbage-start"); }));
    const bool dropped = FramesUntil([&] { return !bot3.Find("summary").empty(); }, 15.0);
    std::printf("[soak figures] bot 3 %s: %s\n", dropped ? "disconnected" : "still connected",
                bot3.Find("summary").c_str());
    EXPECT_FALSE(bot1.Has("lost") || bot2.Has("lost"));
    EXPECT_FALSE(bot1.Has("left 0") || bot1.Has("left 1") || bot1.Has("left 2"));
    EXPECT_TRUE(SlotActive(0) && SlotActive(1) && SlotActive(2)) << Slots();
    ASSERT_TRUE(dropped) << "bot 3 was neither disconnected nor done";
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("all-ready"); })) << "the lobby never became all ready: " << Slots();
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("stage-change"); })) << "the level was never started";

    // The game no longer takes anyone: a fifth connection is refused again.
    CBotProcess& late = StartBot("Foxtrot", {"--no-ready"});
    ASSERT_TRUE(FramesUntil([&] { return !late.Find("refused").empty() || !late.Find("welcome").empty(); }));
    EXPECT_TRUE(late.Has("refused")) << late.Find("welcome");

    // Bot 2 is killed outright; bot 1 hears that slot 2 left.
    bot2.Signal(SIGKILL);
    bot2.Wait();
    ASSERT_TRUE(FramesUntil([&] { return bot1.Has("left 2"); })) << "bot 1 never heard that bot 2 left";

    // The rest of the soak: the host runs on, bot 1 stays connected.
    const double soakEnd = SoakSeconds();
    FramesUntil([&] { return bot1.Has("lost") || Elapsed() >= soakEnd; }, soakEnd + 5.0);
    ASSERT_FALSE(bot1.Has("lost")) << "bot 1 lost its connection";
    const size_t frames = m_FrameMs.size();
    const double seconds = Elapsed();

    CApplication::GetInstance()->ChangeState(CMainMenuState::GetInstance());
    ASSERT_TRUE(FramesUntil([&] { return !bot1.Find("summary").empty(); }, 10.0)) << "bot 1 did not see the end";
    EXPECT_EQ(bot1.Wait(), 0);
    EXPECT_EQ(bot3.Wait(), 0);
    EXPECT_EQ(fifth.Wait(), 0);
    EXPECT_EQ(late.Wait(), 0);
    std::printf("[soak figures] %.1f s, %zu host frames, frame p50 %.2f ms, p99 %.2f ms\n", seconds, frames,
                Percentile(0.5), Percentile(0.99));
    std::printf("[soak figures] bot 1 %s (bytes/s = bytes / seconds)\n", bot1.Find("summary").c_str());
}

}  // namespace
