// Scripted scenarios of the server tick on a real level.

#include "ServerLevelTestSupport.h"

#include "tDamage.h"

#include <cmath>
#include <limits>
#include <set>

namespace serverlevel {
namespace {

// Frames short enough that no collision pass moves what a test placed.
constexpr float kShort = 0.003f;

// Plays set situations on a level that is already running: death and revival, game over, the exit,
// the leash, snapshots, loot and hits. Run has to come first, since it brings the level to its
// running state, empties the inboxes and sets the m_pLevel that Entrance and Crowd use. A test
// then places bodies, queues lethal effects and advances the level with Tick in steps of its
// choosing. The outcome is read from the characters and from the messages the clients recorded.
class LevelTick : public ServerLevel {
protected:
    CServerLevelState* Run(uint8_t mode, std::initializer_list<int> slots, int players = 1)
    {
        MakeGame(mode, slots);
        JoinPlayers(players);
        CServerLevelState* level = StartLevel();
        ReportLoaded(level);
        Settle();
        Clear();
        m_pLevel = level;
        return level;
    }

    tVector3 Entrance() const { return CServerLevelState::TileCentre(m_pLevel->GetLevelManager().GetPlayerEntrance()); }

    // An index past the messages received gives an empty list, so a comparison fails cleanly
    // instead of reading outside the vector.
    std::vector<uint32_t> Respawned(size_t index = 0) const
    {
        std::vector<uint32_t> slots;
        const std::vector<tReceived> got = Got(MSG_PLAYERS_RESPAWN);
        if (index < got.size()) {
            EXPECT_TRUE(Messages::ReadPlayersRespawn(got[index].bytes.data(), int(got[index].bytes.size()), slots));
        }
        return slots;
    }

    void Place(int slot, const tVector3& at) { Body(slot)->SetPosition(at); }

    // Enemies active next to the entrance, as many as asked.
    std::vector<uint16_t> Crowd(int count)
    {
        std::vector<uint16_t> ids;
        const tVector3 at = Entrance();
        // The enemies stand in rows of ten, 0.1 apart: number 13 is at x + 0.3 and z + 0.1, and 40
        // of them fill four rows.
        for (int i = 0; i < count; ++i) {
            uint16_t id = 0;
            EXPECT_TRUE(m_pLevel->SpawnEntity(at.x + 0.1f * float(i % 10), at.z + 0.1f * float(i / 10), "Zombie.cfg", id,
                                              1, 0.0f, 1.0f));
            m_pLevel->FindEntity(id)->SetActive(true);
            ids.push_back(id);
        }
        return ids;
    }

    CServerLevelState* m_pLevel = nullptr;
};

// The comparison is exact on purpose: one short frame moves a body so little that a tolerance
// could pass a moving one as held.
bool Same(const tVector3& a, const tVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST_F(LevelTick, APartyOfOneWithALifeLeftRevivesAtTheEntranceFiveSecondsAfterDying)
{
    CServerLevelState* level = Run(2, {0});
    // Six units from the entrance is far outside the 0.5 tolerance used below, so a body that
    // revived where it died would fail the test.
    Place(0, tVector3{Entrance().x + 6.0f, 0.0f, Entrance().z});
    Poison(0, 10);
    Tick(kShort);
    ASSERT_TRUE(Arrived(MSG_PLAYER_DEATH));
    EXPECT_TRUE(level->IsAllDead());
    // The life is taken at the death, before the revival.
    EXPECT_EQ(Character(0)->GetLives(), 2);
    // These steps add up to 4.9 seconds, just short of the five-second wait; the 0.2 after the
    // check carries the timer past it.
    for (float dt : {1.0f, 1.0f, 1.0f, 1.0f, 0.9f})
        Tick(dt);
    Settle();
    EXPECT_EQ(gamenet::Count(m_Players[0]->handler.m_Got, MSG_PLAYERS_RESPAWN), 0);
    Tick(0.2f);
    ASSERT_TRUE(Arrived(MSG_PLAYERS_RESPAWN));
    EXPECT_EQ(Respawned(), std::vector<uint32_t>{0});
    EXPECT_FALSE(level->IsAllDead());
    EXPECT_GT(Body(0)->GetCurHealth(), 0.0f);
    EXPECT_EQ(Body(0)->GetCurMomentum(), 0);
    EXPECT_NEAR(Where(0).x, Entrance().x, 0.5f);
    EXPECT_NEAR(Where(0).z, Entrance().z, 0.5f);
}

TEST_F(LevelTick, APartyOfOneWithoutLivesEndsInGameOver)
{
    CServerLevelState* level = Run(2, {0});
    // With one life left, this death takes the last one, and the six seconds of ticks below
    // outlast the wait without a revival.
    Character(0)->SetLives(1);
    Poison(0, 10);
    Tick(kShort);
    for (int i = 0; i < 6; ++i)
        Tick(1.0f);
    ASSERT_TRUE(Arrived(MSG_GAME_OVER));
    EXPECT_EQ(gamenet::Count(m_Players[0]->handler.m_Got, MSG_PLAYERS_RESPAWN), 0);
    EXPECT_EQ(m_Server.GetHandler(), CServerGameOverState::GetInstance());
    EXPECT_EQ(IConsoleLevel::GetRunning(), nullptr);
    EXPECT_TRUE(Character(0)->IsDead());
    EXPECT_EQ(CServerLevelState::Peek(), level) << "the level lasts until the server shuts down";
}

TEST_F(LevelTick, ADeadBodyOnTheExitCompletesTheLevelAndEveryoneWithLivesComesBackOnce)
{
    Run(2, {0, 1, 2});
    // Slot 2 dies with its last life, so it must be missing from the respawn list and still be
    // dead after the level ends.
    Character(2)->SetLives(1);
    Poison(1, 10);
    Poison(2, 10);
    Tick(kShort);
    ASSERT_TRUE(Arrived(MSG_PLAYER_DEATH, 2));
    EXPECT_TRUE(Character(2)->IsDead());
    // Slot 0 is alive and stays where it was, so it is the dead body of slot 1 that completes the
    // level. The short ticks leave its five-second timer far from done, so its revival comes from
    // the completion.
    Place(1, CServerLevelState::TileCentre(m_pLevel->GetLevelManager().GetPlayerExit()));
    Tick(kShort);
    ASSERT_TRUE(Arrived(MSG_STAGE_CHANGE));
    EXPECT_EQ(Got(MSG_PLAYERS_RESPAWN).size(), 1u);
    EXPECT_EQ(Respawned(), std::vector<uint32_t>{1});
    // The revival comes before the stage change.
    size_t respawn = 0, stage = 0;
    // Both messages arrive on one connection and are recorded in the order received, so comparing
    // their indices compares the order of sending.
    for (size_t i = 0; i < m_Players[0]->handler.m_Got.size(); ++i) {
        if (m_Players[0]->handler.m_Got[i].type == MSG_PLAYERS_RESPAWN)
            respawn = i;
        if (m_Players[0]->handler.m_Got[i].type == MSG_STAGE_CHANGE)
            stage = i;
    }
    EXPECT_LT(respawn, stage);
    EXPECT_GT(Body(1)->GetCurHealth(), 0.0f);
    EXPECT_TRUE(Character(2)->IsDead());
    EXPECT_EQ(m_Server.GetHandler(), CServerShopState::Peek());
    EXPECT_EQ(CServerLevelState::Peek(), nullptr) << "the shop deleted the level";
    EXPECT_EQ(IConsoleLevel::GetRunning(), nullptr);
}

TEST_F(LevelTick, ARespawnBringsFullMomentumOnlyAfterAKillByAPlayer)
{
    Run(2, {0, 1, 2});
    // If the maximum were 0, full and empty momentum would be equal and the two checks at the end
    // would prove nothing.
    ASSERT_GT(Body(0)->GetMaxMomentum(), 0);
    // The second argument is the killer: 1 is a player's slot, while 10 lies outside the slots 0
    // to 3 and so counts as no player.
    Poison(0, 1);
    Poison(2, 10);
    Tick(kShort);
    ASSERT_TRUE(Arrived(MSG_PLAYER_DEATH, 2));
    // A timer of 0.001 runs out within the next tick of 0.003, which saves the five seconds and
    // keeps the bodies from drifting.
    Character(0)->SetRespawnTimer(0.001f);
    Character(2)->SetRespawnTimer(0.001f);
    Tick(kShort);
    ASSERT_TRUE(Arrived(MSG_PLAYERS_RESPAWN, 2));
    EXPECT_EQ(Body(0)->GetCurMomentum(), Body(0)->GetMaxMomentum());
    EXPECT_EQ(Body(2)->GetCurMomentum(), 0);
}

TEST_F(LevelTick, ARespawnIsNextToTheNearestLivingPlayerInRangeFirstInSlotOrderElseAtTheEntrance)
{
    Run(2, {0, 1, 2, 3});
    const tVector3 body{Entrance().x + 20.0f, 0.0f, Entrance().z + 20.0f};
    struct tCase {
        tVector3 offsets[3];  // of slots 1-3 from the dead body
        int expected;         // slot it comes back beside, -1 the entrance
    };
    // In the first case slots 1 and 2 are both 5 away and slot 3 about 9.2, so the lower slot wins
    // the tie. In the second the distances are 7, 3 and 99.9, so slot 2 is nearest. In the third
    // they are 100, 100 and about 113, and none counts, because exactly 100 is already out of
    // range.
    const tCase cases[] = {
        {{{0.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 9.0f}}, 1},
        {{{0.0f, 0.0f, 7.0f}, {-3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 99.9f}}, 2},
        {{{0.0f, 0.0f, 100.0f}, {100.0f, 0.0f, 0.0f}, {-80.0f, 0.0f, 80.0f}}, -1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.expected);
        Place(0, body);
        // The cases share one level and each costs slot 0 a life, so the lives are set again for
        // every case.
        Character(0)->SetLives(3);
        Poison(0, 10);
        for (int slot = 1; slot < 4; ++slot) {
            const tVector3& d = c.offsets[slot - 1];
            Place(slot, tVector3{body.x + d.x, 0.0f, body.z + d.z});
        }
        Tick(kShort);
        ASSERT_TRUE(m_pLevel->IsDeadFlag(0));
        Character(0)->SetRespawnTimer(0.001f);
        Tick(kShort);
        ASSERT_FALSE(m_pLevel->IsDeadFlag(0));
        const tVector3 expected = c.expected < 0 ? Entrance() : Where(c.expected);
        EXPECT_NEAR(Where(0).x, expected.x, 1e-3f);
        EXPECT_NEAR(Where(0).z, expected.z, 1e-3f);
    }
}

// Runs one scenario in both modes, so that the mode decides whether the step away from the party
// is allowed.
class Leashed : public LevelTick {
protected:
    // Slot 1 stands 12.5 units from the party's centre and walks away from it.
    void Check(uint8_t mode, bool held)
    {
        // In single-player one connection serves both characters, while a hosted level waits for a
        // report from the connection of each slot and so needs two.
        Run(mode, {0, 1}, mode == 2 ? 1 : 2);
        const tVector3 start = Where(0);
        // With the two bodies 25 apart the party's centre lies halfway, which puts slot 1 at 12.5
        // from it.
        Place(1, tVector3{start.x + 25.0f, 0.0f, start.z});
        tVector3 away{1.0f, 0.0f, 0.0f};
        Character(1)->SetVelocity(away);
        const tVector3 before = Where(1);
        Tick(kShort);
        EXPECT_EQ(Same(Where(1), before), held);
    }
};

TEST_F(Leashed, ASinglePlayerCharacterStopsAtTheLeash) { Check(2, true); }

TEST_F(Leashed, AHostedCharacterHasNoLeash) { Check(3, false); }

TEST_F(LevelTick, EntitySnapshotsSpanDatagramsOfAtMost520BytesWithOneSequence)
{
    CServerLevelState* level = Run(2, {0, 1});
    Crowd(40);
    Tick(0.06f);
    size_t active = 0;
    for (const IBaseEntity* entity : level->GetLevelManager().GetEntityManager().GetActiveEntList())
        active += entity->IsValid() ? 1 : 0;
    ASSERT_GE(active, 26u);
    uint32_t records = 0;
    ASSERT_TRUE(RunUntil([&] {
        // The count starts again from zero at each poll, because Got returns all messages received
        // so far. Bytes 9 and 10 hold a datagram's record count, low byte first; the casts keep a
        // byte above 127 from turning negative where char is signed.
        records = 0;
        for (const tReceived& got : Got(MSG_ENTITY_SNAPSHOT))
            records += uint8_t(got.bytes[9]) | (uint8_t(got.bytes[10]) << 8);
        return records >= active;
    }));
    std::set<uint32_t> sequences;
    for (const tReceived& got : Got(MSG_ENTITY_SNAPSHOT)) {
        EXPECT_LE(got.bytes.size(), 520u);
        uint32_t sequence = 0;
        std::vector<tEntitySnapshotRecord> read;
        ASSERT_TRUE(Messages::ReadEntitySnapshot(got.bytes.data(), int(got.bytes.size()), sequence, read));
        sequences.insert(sequence);
    }
    EXPECT_GE(Got(MSG_ENTITY_SNAPSHOT).size(), 2u);
    // All the datagrams belong to one snapshot, so they must share a sequence number, while their
    // records together cover the active entities exactly once.
    EXPECT_EQ(sequences.size(), 1u);
    EXPECT_EQ(records, active);

    // Player and group snapshots of the same tick.
    ASSERT_TRUE(Arrived(MSG_PLAYER_SNAPSHOT));
    uint32_t sequence = 0;
    std::vector<tPlayerSnapshotRecord> players;
    const tReceived player = Got(MSG_PLAYER_SNAPSHOT)[0];
    EXPECT_TRUE(Messages::ReadPlayerSnapshot(player.bytes.data(), int(player.bytes.size()), 2, sequence, players));
    EXPECT_EQ(sequence, 1u);
    ASSERT_TRUE(Arrived(MSG_GROUP_SNAPSHOT));
    for (const tReceived& got : Got(MSG_GROUP_SNAPSHOT))
        EXPECT_LE(got.bytes.size(), size_t(Messages::kClientDatagramSize));
}

TEST_F(LevelTick, OnlyCorpsesKilledByAPlayerGiveLoot)
{
    CServerLevelState* level = Run(2, {0});
    CLootHandler::GetInstance()->LoadLootTable(CPlayState::kLootTable);
    struct tCase {
        uint16_t killer;
        bool loot;
    };
    for (const tCase& c : {tCase{10, false}, tCase{0, true}}) {
        SCOPED_TRACE(c.killer);
        // Both cases play on the same level, so the inbox is emptied and the item count taken
        // anew; otherwise the second case would count what the first left behind.
        Clear();
        const size_t items = Character(0)->GetItems().size();
        const std::vector<uint16_t> ids = Crowd(30);
        for (uint16_t id : ids)
            dynamic_cast<CEntityServer*>(level->FindEntity(id))->AddEffectOverTime(c.killer, EFFECT_HEALTH, -1.0e6f,
                                                                                     0.0f, 1);
        Tick(kShort);
        Tick(kShort);
        ASSERT_TRUE(Arrived(MSG_ENTITIES_KILLED));
        Settle();
        // The kills may be spread over several messages, so their ids are gathered in one set
        // before each enemy is looked up.
        std::set<uint16_t> killed;
        for (const tReceived& got : Got(MSG_ENTITIES_KILLED)) {
            std::vector<uint16_t> read;
            ASSERT_TRUE(Messages::ReadEntitiesKilled(got.bytes.data(), int(got.bytes.size()), read));
            killed.insert(read.begin(), read.end());
        }
        for (uint16_t id : ids)
            EXPECT_EQ(killed.count(id), 1u) << id;
        // Thirty corpses need to give at least one item between them, not one each. Whatever the
        // number, each message must match one item added to the character.
        const size_t given = Got(MSG_GIVE_ITEM).size();
        EXPECT_EQ(given > 0, c.loot) << given;
        EXPECT_EQ(Character(0)->GetItems().size(), items + given);
    }
}

TEST_F(LevelTick, AFrameOfHitsPastOneMessageArrivesWholeWithoutNonFiniteRecords)
{
    CServerLevelState* level = Run(2, {0});
    std::list<tDamage>& damage = level->GetLevelManager().GetDamageList();
    // The hits go straight into the level's list, with targets 10 to 1009. Number 500 has a NaN
    // amount and target 510, which is the id that must not arrive.
    for (uint16_t i = 0; i < 1000; ++i)
        damage.push_back(tDamage{0, uint16_t(10 + i), i == 500 ? std::numeric_limits<float>::quiet_NaN() : 1.5f, 1});
    Tick(kShort);
    ASSERT_TRUE(Arrived(MSG_HITS, 2));
    Settle();
    size_t records = 0;
    for (const tReceived& got : Got(MSG_HITS)) {
        std::vector<tDamage> read;
        ASSERT_TRUE(Messages::ReadHits(got.bytes.data(), int(got.bytes.size()), read));
        for (const tDamage& hit : read)
            EXPECT_NE(hit.targetID, 510);
        records += read.size();
    }
    EXPECT_EQ(Got(MSG_HITS).size(), 2u);
    // Of the 1000 hits the NaN one is dropped, and the other 999 arrive split over two messages
    // with none lost at the split.
    EXPECT_EQ(records, 999u);
    EXPECT_TRUE(damage.empty());
    // A group too big to announce in one message is not made.
    EXPECT_FALSE(level->SpawnGroup(0.0f, 0.0f, "Zombie.cfg", 5000, 1, 0.0f, 1.0f));
}

TEST(AutomaticLevel, FollowsTheLevelNumber)
{
    const struct {
        // The creature level equals the number in the rows up to 5, runs ahead of it at 10 and 20,
        // and is 255 again at 255, the largest value a uint8_t holds.
        uint8_t number, level;
    } levels[] = {{0, 0}, {1, 1}, {5, 5}, {10, 12}, {20, 29}, {255, 255}};
    // The number is printed through int, because a uint8_t would be streamed as a character.
    for (const auto& l : levels)
        EXPECT_EQ(CServerLevelState::AutomaticLevel(l.number), l.level) << int(l.number);
}

}  // namespace
}  // namespace serverlevel
