// The level screen of a client applying one snapshot of each kind a running level
// sends: the players' (four records), the entities' and the groups' (the first
// datagram of each, as full as the server fills it). The level is the hosted
// seven-room one with a lone creature beside every spawn tile's group, so that the
// entity snapshot is full; the screen spawned every creature from the server's own
// spawn messages. Every group is awake, as around a fight, so its members' records
// are all applied. Each frame carries the next sequence and moved positions.
// Reported: the mean and median time per message kind in microseconds, the records
// each message holds and the group datagrams one frame takes.

#include "CCharacterClient.h"
#include "CCharacterServer.h"
#include "CGroupServer.h"
#include "CHostGameState.h"
#include "CLevelSubState.h"
#include "CSceneSpatialEntity.h"
#include "CTimer.h"
#include "HostedLevel.h"
#include "RendererHold.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace hostedlevel;

// Capture and Near both read positions through here, so what is sent and what is checked are
// measured alike. An entity without a scene node counts as standing at the origin.
tVector3 At(const IBaseEntity* entity)
{
    const CSceneSpatialEntity* node = entity->GetSpatialNode();
    return node != nullptr ? node->GetLocalPosition() : tVector3{0.0f, 0.0f, 0.0f};
}

// The server's creatures and players as its snapshots carry them, moved by step.
struct tFrame {
    // These records carry no ID, so a record's place in the list is its slot and Capture must fill
    // them in slot order.
    std::vector<tPlayerSnapshotRecord> players;
    std::vector<tEntitySnapshotRecord> entities;
    std::vector<tGroupSnapshotRecord> groups;
};

// The step is added to x alone. A body at x = 10 is recorded at 10.05 for a step of 0.05, and the
// entity itself is not moved.
tFrame Capture(IGameState& game, CServerLevelState& level, float step)
{
    tFrame frame;
    for (int slot = 0; slot < kPlayers; ++slot) {
        const IBaseEntity* body = game.GetServerCharacters()[slot]->GetEntity();
        const tVector3 at = At(body);
        frame.players.push_back(tPlayerSnapshotRecord{body->GetCurHealth(), body->GetCurMomentum(), 1.0f, 0.0f,
                                                      at.x + step, at.z});
    }
    const CEntityManager& entities = level.GetLevelManager().GetEntityManager();
    // Lone creatures are split between the two lists, so both are walked to record them all.
    for (const auto* list : {&entities.GetActiveEntList(), &entities.GetInactiveEntList()})
        for (const IBaseEntity* entity : *list) {
            const tVector3 at = At(entity);
            frame.entities.push_back(tEntitySnapshotRecord{entity->GetID(), 0, 1, 1.0f, 0.0f, at.x + step, at.z});
        }
    for (const IGroup* group : entities.GetGroupList()) {
        const auto* server = dynamic_cast<const CGroupServer*>(group);
        tGroupSnapshotRecord record;
        record.m_nActive = 1;
        record.m_nID = group->GetID();
        // Taken from the same list the loop below copies, so the count agrees with the number of
        // members pushed.
        record.m_nCount = static_cast<uint16_t>(server->GetEntList().size());
        for (const IBaseEntity* member : server->GetEntList()) {
            const tVector3 at = At(member);
            record.m_Members.push_back(tGroupMemberRecord{member->GetID(), 0, 1.0f, 0.0f, at.x + step, 0.0f, at.z});
        }
        frame.groups.push_back(record);
    }
    return frame;
}

// The strings own their bytes, so a built message outlives the buffer it was written in. The
// counts tell how much of the frame went into these datagrams.
struct tMessages {
    std::string player, entity, group;
    size_t entityRecords = 0, groupRecords = 0, groupMembers = 0;
};

// A builder's zero or negative length becomes an empty string. Cast straight to size_t, a negative
// length would turn into a huge one.
std::string Bytes(const char* buffer, int16_t length) { return std::string(buffer, length > 0 ? size_t(length) : 0); }

tMessages Build(const tFrame& frame, uint32_t sequence)
{
    // The three builders share this buffer, so each result is copied out by Bytes before the next
    // one overwrites it.
    char buffer[Messages::kServerBufferSize];
    tMessages built;
    built.player = Bytes(buffer, Messages::BuildPlayerSnapshot(buffer, sizeof buffer, sequence, frame.players));
    // The builder moves this cursor past the records it wrote. Starting from 0, it ends as the
    // number of records in the first datagram.
    size_t next = 0;
    built.entity = Bytes(buffer, Messages::BuildEntitySnapshot(buffer, sizeof buffer, sequence, frame.entities, next));
    built.entityRecords = next;
    // Two cursors, because a datagram may end inside a group: one counts the groups finished, the
    // other the members written of the group after them.
    size_t group = 0, member = 0;
    built.group =
        Bytes(buffer, Messages::BuildGroupSnapshot(buffer, sizeof buffer, sequence, frame.groups, group, member));
    // A group cut short still has a record in the datagram. With group = 3 and member = 2 there
    // are 4 records, and the members are those of groups 0 to 2 plus 2.
    built.groupRecords = group + (member > 0 ? 1 : 0);
    for (size_t i = 0; i < group; ++i)
        built.groupMembers += frame.groups[i].m_Members.size();
    built.groupMembers += member;
    return built;
}

// The datagrams one frame's group snapshot takes.
size_t GroupParts(const tFrame& frame)
{
    char buffer[Messages::kServerBufferSize];
    // The cursors are kept between calls, so each datagram resumes where the last one stopped. A
    // length of zero or less also ends the loop, which otherwise might not advance.
    size_t parts = 0, group = 0, member = 0;
    while (group < frame.groups.size() &&
           Messages::BuildGroupSnapshot(buffer, sizeof buffer, 1, frame.groups, group, member) > 0)
        ++parts;
    return parts;
}

// Must run before the benchmark counts the server's creatures, since those totals are what the
// screen has to reach. Each creature stands 1 unit along x from its tile's centre, and the
// returned IDs are not kept.
void SpawnLoneCreatures(CServerLevelState& level)
{
    for (uint32_t key : level.GetLevelManager().GetEnemySpawns()) {
        const tVector3 at = CServerLevelState::TileCentre(key);
        uint16_t id = 0;
        level.SpawnEntity(at.x + 1.0f, at.z, "Zombie.cfg", id, 0, 0.0f, 1.0f);
    }
}

bool Near(const IBaseEntity* entity, float x, float z)
{
    if (entity == nullptr)
        return false;
    const tVector3 at = At(entity);
    // The tolerance is far below the 0.05 step between frames, so a creature still at its captured
    // place fails the check.
    return std::fabs(at.x - x) < 1e-3f && std::fabs(at.z - z) < 1e-3f;
}

// The first record of each kind moved what it names on the screen: the benchmark
// measures messages applied, not ones refused or naming creatures the screen lacks.
bool Applied(CLevelSubState& screen, const tFrame& frame)
{
    const CEntityManager& entities = screen.GetLevelManager().GetEntityManager();
    // front() needs a filled list, the first group's members included. The benchmark turns away a
    // level without entities or groups before it gets here.
    const tPlayerSnapshotRecord& player = frame.players.front();
    const tEntitySnapshotRecord& entity = frame.entities.front();
    const tGroupMemberRecord& member = frame.groups.front().m_Members.front();
    // The group may be unknown to the screen. The null test in the return stands before the member
    // lookup, so && keeps a null group from being used.
    IGroup* group = entities.GetGroup(frame.groups.front().m_nID);
    return Near(screen.GetSlotCharacter(0)->GetEntity(), player.m_fPosX, player.m_fPosZ) &&
           Near(entities.GetEntity(entity.m_nID), entity.m_fPosX, entity.m_fPosZ) && group != nullptr &&
           Near(group->GetEntity(member.m_nID), member.m_fPosX, member.m_fPosZ);
}

// Only HandlePacket runs between the two clock readings, so building the message is not timed. The
// result is in microseconds.
double Apply(CLevelSubState& screen, const std::string& message, uint8_t& player)
{
    const auto start = std::chrono::steady_clock::now();
    screen.HandlePacket(message.data(), static_cast<int16_t>(message.size()), &player);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_ClientSnapshots(benchmark::State& state)
{
    // Declared before the other locals, so it is destroyed after them and the renderer lasts
    // through the teardown at the end.
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer::GetInstance()->SetFixedStep(true);
    GameMode = 3;
    IGameState* game = CHostGameState::GetInstance();
    game->SetLevelNumber(1);
    CGameServer server;
    std::vector<tClient> clients(kPlayers);
    if (!Host(server) || !Join(server, clients)) {
        state.SkipWithError("no loopback game");
        return;
    }
    for (int slot = 0; slot < kPlayers; ++slot)
        game->CreateCharacter("Warrior.cfg", slot);
    // The first client's screen hears the spawns the server's set-up sends.
    CLevelSubState* screen = CLevelSubState::GetInstance();
    clients[0].client.SetHandler(screen);
    CServerLevelState* level = StartServerLevel(game, server);
    if (level == nullptr || !screen->LoadLevelSettings(game, kSeed, kRooms, 1)) {
        state.SkipWithError("the level did not load");
        return;
    }
    SpawnLoneCreatures(*level);
    screen->Init(game);
    const size_t groups = level->GetLevelManager().GetEntityManager().GetGroupList().size();
    const size_t lone = level->GetLevelManager().GetEntityManager().GetActiveEntList().size() +
                        level->GetLevelManager().GetEntityManager().GetInactiveEntList().size();
    // Pump takes this as its condition for being done. The active and inactive lists are compared
    // by their sum, so the two sides may divide the same creatures differently.
    const auto known = [&] {
        const CEntityManager& entities = screen->GetLevelManager().GetEntityManager();
        return entities.GetGroupList().size() == groups &&
               entities.GetActiveEntList().size() + entities.GetInactiveEntList().size() == lone;
    };
    if (!Pump(server, clients, known)) {
        state.SkipWithError("the screen did not spawn the server's creatures");
        return;
    }
    uint8_t player = clients[0].client.GetPlayer();
    char loaded[16];
    // Handed directly to the screen instead of going through the server, like the snapshots that
    // follow, so no network time enters the samples.
    screen->HandlePacket(loaded, Messages::BuildAllLevelLoaded(loaded, sizeof loaded), &player);

    // The two frames differ by 0.05 in x. Sending them in turn makes every snapshot a real move
    // instead of a repeat of the last position.
    const tFrame frames[2] = {Capture(*game, *level, 0.0f), Capture(*game, *level, 0.05f)};
    if (frames[0].entities.empty() || frames[0].groups.empty()) {
        state.SkipWithError("the level holds no creatures");
        return;
    }
    // Sequence 1 is applied untimed from frames[1], to prove that snapshots take effect. The timed
    // loop goes on with sequence 2, which picks frames[0], so its first message moves things too.
    const tMessages first = Build(frames[1], 1);
    for (const std::string* message : {&first.player, &first.entity, &first.group})
        Apply(*screen, *message, player);
    if (!Applied(*screen, frames[1])) {
        state.SkipWithError("the screen did not apply the snapshots");
        return;
    }
    // Per kind: the player, entity and group snapshot's times.
    std::vector<double> samples[3];
    uint32_t sequence = 2;
    // Kept outside the loop because the counters below describe the last messages built.
    tMessages built;
    for (auto _ : state) {
        built = Build(frames[sequence % 2], sequence);
        ++sequence;
        double frame = 0.0;
        const std::string* messages[3] = {&built.player, &built.entity, &built.group};
        for (int kind = 0; kind < 3; ++kind) {
            samples[kind].push_back(Apply(*screen, *messages[kind], player));
            frame += samples[kind].back();
        }
        // The library expects seconds, while the samples are in microseconds: 40 becomes 0.00004.
        // The iteration time is the three kinds together.
        state.SetIterationTime(frame * 1e-6);
    }
    const char* names[3] = {"player", "entity", "group"};
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<double>& times = samples[kind];
        const double sum = std::accumulate(times.begin(), times.end(), 0.0);
        // Puts only the middle element in its sorted place, which is enough for the median and
        // cheaper than a full sort. With 5000 samples that is index 2500, the upper of the two
        // middle values.
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        state.counters[std::string(names[kind]) + "_us"] = sum / double(times.size());
        state.counters[std::string(names[kind]) + "_p50_us"] = times[times.size() / 2];
    }
    state.counters["entity_records"] = double(built.entityRecords);
    state.counters["group_records"] = double(built.groupRecords);
    state.counters["group_members"] = double(built.groupMembers);
    state.counters["entity_bytes"] = double(built.entity.size());
    state.counters["group_bytes"] = double(built.group.size());
    // Either frame would do, as both hold the same groups and members and differ only in position.
    state.counters["group_parts"] = double(GroupParts(frames[0]));
    state.counters["groups"] = double(groups);
    state.counters["lone_creatures"] = double(lone);

    CLevelSubState::DeleteInstance();
    CServerLevelState::DeleteInstance();
    for (tClient& c : clients)
        c.client.Disconnect();
    server.Shutdown();
    CHostGameState::DeleteInstance();
    // GameMode and the timer's fixed step outlive this function, so both are set back here and do
    // not carry over to whatever runs next in the process.
    GameMode = 0;
    CTimer::GetInstance()->SetFixedStep(false);
}
// Manual time makes the library use the value given to SetIterationTime, which leaves out Build.
// The fixed count gives 5000 samples of each kind.
BENCHMARK(BM_ClientSnapshots)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
