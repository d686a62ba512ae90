// tools/bot: a headless client for the soak, scripted by its arguments.
//
//   bot [--address A] [--port P] [--name N] [--seconds S] [--seed K]
//       [--no-ready] [--play] [--garbage]
//
// It joins, names itself and gets ready (unless --no-ready), and prints one line
// per event: "connected", "welcome <slot>", "ready <slot>", "all-ready",
// "level-seed", "stage-change <n>", "left <slot>", "lost" (after a welcome) or
// "refused" (connection refused, or closed or silent before a welcome). With --play
// it also reports "level-loaded", "level-running", "snapshots <count> last <sequence>
// backwards <count>" every two seconds of a running level, and "shop-done". With --garbage,
// SIGUSR1 turns it into a hostile client (see CBotGarbage). It ends after S seconds,
// on SIGTERM or once its connection is gone, with a "summary" line.
#include "CBot.h"
#include "CBotGarbage.h"
#include "core/CException.h"
#include "Random.h"
#include "core/MemManager.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t g_bStop = 0;
volatile std::sig_atomic_t g_bGarbage = 0;

void OnStop(int) { g_bStop = 1; }
void OnGarbage(int) { g_bGarbage = 1; }

struct tArgs {
    std::string address = "127.0.0.1";
    uint16_t port = 38940;
    std::string name = "Bot";
    float seconds = 60.0f;
    unsigned seed = 1;
    bool ready = true;
    bool play = false;
    bool garbage = false;
};

bool ParseArgs(int argc, char** argv, tArgs& args)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--address" && hasValue)
            args.address = argv[++i];
        else if (arg == "--port" && hasValue)
            args.port = static_cast<uint16_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--name" && hasValue)
            args.name = argv[++i];
        else if (arg == "--seconds" && hasValue)
            args.seconds = std::strtof(argv[++i], nullptr);
        else if (arg == "--seed" && hasValue)
            args.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--no-ready")
            args.ready = false;
        else if (arg == "--play")
            args.play = true;
        else if (arg == "--garbage")
            args.garbage = true;
        else
            return false;
    }
    return true;
}

constexpr float kTick = 0.025f;
// A connection with no welcome by then counts as refused.
constexpr float kWelcomeWait = 3.0f;

int RunBot(const tArgs& args)
{
    CBot bot(args.name, args.ready, args.play);
    if (!bot.Connect(args.address.c_str(), args.port)) {
        CBot::Report("refused");
        return 0;
    }
    CBot::Report("connected");
    std::unique_ptr<CBotGarbage> garbage;
    float garbageStart = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    float now = 0.0f;
    while (!g_bStop && !bot.IsLost() && now < args.seconds) {
        bot.GetClient().Pump();
        bot.Step(now);
        if (!bot.IsWelcomed() && !bot.IsLost() && now > kWelcomeWait) {
            CBot::Report("refused");
            break;
        }
        if (args.garbage && g_bGarbage && garbage == nullptr && bot.IsWelcomed()) {
            garbage = std::make_unique<CBotGarbage>(bot.GetClient(), args.address.c_str(), args.port, bot.GetSlot());
            garbageStart = now;
            CBot::Report("garbage-start");
        }
        if (garbage != nullptr)
            garbage->Step(now - garbageStart);
        next += std::chrono::microseconds(static_cast<int64_t>(kTick * 1.0e6f));
        std::this_thread::sleep_until(next);
        now = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    }
    const unsigned long long sent = garbage != nullptr ? garbage->GetSent() : 0;
    CBot::Report("summary seconds=%.1f messages=%llu bytes=%llu garbage=%llu snapshots=%llu backwards=%llu", now,
                 static_cast<unsigned long long>(bot.GetMessagesReceived()),
                 static_cast<unsigned long long>(bot.GetBytesReceived()), sent,
                 static_cast<unsigned long long>(bot.GetSnapshots()),
                 static_cast<unsigned long long>(bot.GetSnapshotsBackwards()));
    bot.GetClient().Disconnect();
    bot.GetClient().Release();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    tArgs args;
    if (!ParseArgs(argc, argv, args)) {
        std::fprintf(stderr, "usage: bot [--address A] [--port P] [--name N] [--seconds S] [--seed K] "
                             "[--no-ready] [--play] [--garbage]\n");
        return 2;
    }
    std::signal(SIGTERM, OnStop);
    std::signal(SIGINT, OnStop);
    std::signal(SIGUSR1, OnGarbage);
    std::signal(SIGPIPE, SIG_IGN);
    PYX::Srand(args.seed);
    const int status = RunBot(args);
    try {
        CMemManager::DeleteInstance();
    } catch (PYX::CMemoryException& error) {
        error.Process();
        return 1;
    }
    return status;
}
