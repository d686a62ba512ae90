// The client objectives: made from the host's create message (the host's writer and
// the golden dumps), hostile records refused, progress counted up to the need, the
// explore effect in the player's colour, and status texts.

#include "../world/WorldTestSupport.h"

#include "CBinaryWriter.h"
#include "CClientLevelManager.h"
#include "CClientObjectiveExplore.h"
#include "CClientObjectiveKill.h"
#include "CEntityClient.h"
#include "CObjectiveExplore.h"
#include "CObjectiveKill.h"
#include "CSceneSpatialEntity.h"
#include "LevelTile.h"
#include "tColorf.h"

#include "HexFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Where the create message's payload starts.
constexpr size_t kHeader = 5;

// A client body that stands where it is put, without a model.
class CStandingBody : public CEntityClient {
public:
    // Makes the node that StandAt moves, since no model is loaded that would bring one.
    CStandingBody() { CMemManager::GetInstance()->AllocateObjectDirect(m_pSpatialNode, 1); }
    void StandAt(float x, float z) { m_pSpatialNode->SetLocalPosition(tVector3{x, 0.0f, z}); }
};

// Records the effects it is asked for; floor tiles are frames placed by hand.
class CRecordingClientLevel : public CClientLevelManager {
public:
    // The colours are held as values because SpawnEmitter receives pointers, which need not
    // outlive the call. A null colour becomes a default one.
    struct tEmitter {
        std::string file;
        tMatrix4x4 placement;
        float lifetime;
        float scale;
        tColorf colourA;
        tColorf colourB;
        CSceneFrame* parent;
    };

    void SpawnEmitter(const char* file, const tMatrix4x4& placement, uint32_t& id, float lifetime, float scale,
                      const tColorf* colourA, const tColorf* colourB, CSceneFrame* parent) override
    {
        // The id is the index the new record is about to take, so it is read before the push.
        id = static_cast<uint32_t>(emitters.size());
        emitters.push_back({file, placement, lifetime, scale, colourA ? *colourA : tColorf{},
                            colourB ? *colourB : tColorf{}, parent});
    }
    void AddTile(int16_t x, int16_t z)
    {
        tFloorTile* tile = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(tile, 1);
        CSceneFrame* node = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
        // A tile is 3 units wide and its node stands at a corner: tile (1, 0) is at (3, 0, 0), and
        // its middle is at (4.5, 0, -1.5) because tiles extend towards -z.
        node->SetLocalPosition(tVector3{3.0f * x, 0.0f, 3.0f * z});
        tile->pNode = node;
        // The level now holds the tile and its node. TearDown compares byte counts after
        // destroying the level, so leaving either of them behind would fail the test.
        m_FloorTiles[PYX::TileKey(x, z)] = tile;
    }

    std::vector<tEmitter> emitters;
};

// Returns the raw bytes of a whole message, header included, so the result goes through
// FromMessage and not FromPayload.
std::string LoadDump(const std::string& name)
{
    return ReadHexFile(std::string(MURKHAVEN_FIXTURES) + "/objectives/" + name + ".hex");
}

// The writer returns the number of bytes it wrote. That length is passed on because the message
// holds binary fields, and a zero byte would end a plain C string early.
std::string CreateMessage(IBaseObjective& objective)
{
    char buffer[IBaseObjective::kMaxCreateMessage];
    return std::string(buffer, objective.GetNetworkCreateBuffer(buffer));
}

// A create payload with free length fields; lengths below 0 write no characters.
std::string Payload(int16_t player, uint16_t id, int16_t descriptionLength, int16_t type, uint16_t needed,
                    int16_t entityTypeLength = 0)
{
    // The fields follow in the order player, id, description length and characters, type, need.
    // Signed values are cast to 16 bits, so -1 is written as 0xFFFF and a reader has to take it as
    // signed or as too large.
    PYX::CBinaryWriter out;
    out.WriteU16(static_cast<uint16_t>(player));
    out.WriteU16(id);
    out.WriteU16(static_cast<uint16_t>(descriptionLength));
    out.WriteBytes(std::string(descriptionLength > 0 ? descriptionLength : 0, 'd').data(),
                   descriptionLength > 0 ? descriptionLength : 0);
    out.WriteU16(static_cast<uint16_t>(type));
    out.WriteU16(needed);
    // The type name belongs to kill records alone; any other type ends after the need.
    if (type == OBJECTIVE_KILL) {
        out.WriteU16(static_cast<uint16_t>(entityTypeLength));
        out.WriteBytes(std::string(entityTypeLength > 0 ? entityTypeLength : 0, 't').data(),
                       entityTypeLength > 0 ? entityTypeLength : 0);
    }
    return std::string(out.GetData().begin(), out.GetData().end());
}

class ClientObjective : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before anything is allocated, so that TearDown can tell whether a test left memory
        // behind.
        m_nBytes = CMemManager::GetInstance()->GetTotalBytes();
        // The factory is a singleton and finds the players' bodies through this level. TearDown
        // deletes it, so no test inherits the pointer.
        CObjectiveFactory::GetInstance()->SetClientLevelManager(&m_Level);
        for (unsigned slot = 0; slot < CServerLevelManager::kNumPlayers; ++slot) {
            m_pBodies[slot] = CMemManager::GetInstance()->AddObject(new CStandingBody, 1);
            m_Characters[slot] = std::make_unique<CTestCharacter>(m_pBodies[slot]);
            m_Level.GetCharacters()[slot] = m_Characters[slot].get();
        }
    }
    // The order matters: characters leave the level before their bodies are deleted, and the level
    // and the factory go before the bytes are compared. An objective that nobody released would
    // show up in that count.
    void TearDown() override
    {
        for (unsigned slot = 0; slot < CServerLevelManager::kNumPlayers; ++slot) {
            m_Level.RemoveCharacter(slot);
            CMemManager::GetInstance()->DeleteObject(m_pBodies[slot]);
        }
        m_Level.Destroy();
        CObjectiveFactory::DeleteInstance();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBytes);
    }

    // The player's body holds the objective that is made, so the tests do not delete the result. A
    // refused record gives null.
    static IClientObjective* FromPayload(const std::string& payload)
    {
        return CObjectiveFactory::GetInstance()->CreateClientObjectiveFromBuffer(payload.data(), payload.size());
    }
    // Cuts off the header, because the factory reads from the player field onwards.
    static IClientObjective* FromMessage(const std::string& message)
    {
        EXPECT_GT(message.size(), kHeader);
        return FromPayload(message.substr(kHeader));
    }
    // Sums over all four bodies, so a refused record that was still hung on some player is noticed
    // even though the factory returned null.
    size_t ObjectivesHeld() const
    {
        size_t n = 0;
        for (const CStandingBody* body : m_pBodies)
            n += body->GetObjectives().size();
        return n;
    }

    CRecordingClientLevel m_Level;
    CStandingBody* m_pBodies[CServerLevelManager::kNumPlayers] = {};
    std::unique_ptr<CTestCharacter> m_Characters[CServerLevelManager::kNumPlayers];

private:
    unsigned m_nBytes = 0;
};

TEST_F(ClientObjective, TheHostsWriterToTheReaderGivesTheSameObjectiveOfBothKinds)
{
    CObjectiveExplore explore;
    explore.Init(5);
    explore.SetPlayerID(2);
    explore.SetDescription("Seek 5 keys");
    // The writer's output goes straight into the reader, so the two are tested against each other
    // without fixed bytes.
    IClientObjective* mirror = FromMessage(CreateMessage(explore));
    auto* found = dynamic_cast<CClientObjectiveExplore*>(mirror);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetObjectiveID(), explore.GetObjID());
    EXPECT_EQ(found->GetPlayerID(), 2);
    EXPECT_STREQ(found->GetDescription(), "Seek 5 keys");
    EXPECT_EQ(found->GetNeeded(), 5);
    EXPECT_EQ(found->GetLevelManager(), &m_Level);
    ASSERT_EQ(m_pBodies[2]->GetObjectives().size(), 1u);
    // The returned pointer is the one the body holds, not a second copy.
    EXPECT_EQ(m_pBodies[2]->GetObjectives()[0], mirror);

    CObjectiveKill kill;
    kill.Init("Ooze", 3);
    kill.SetPlayerID(1);
    auto* hunt = dynamic_cast<CClientObjectiveKill*>(FromMessage(CreateMessage(kill)));
    ASSERT_NE(hunt, nullptr);
    EXPECT_EQ(hunt->GetObjectiveID(), kill.GetObjID());
    EXPECT_EQ(hunt->GetPlayerID(), 1);
    // The kill objective was given no description, so a zero length must read back as an empty
    // text.
    EXPECT_STREQ(hunt->GetDescription(), "");
    EXPECT_STREQ(hunt->GetEntityType(), "Ooze");
    EXPECT_EQ(hunt->GetNeeded(), 3);
    ASSERT_EQ(m_pBodies[1]->GetObjectives().size(), 1u);
}

TEST_F(ClientObjective, TheGoldenCreateMessagesGiveTheirObjectives)
{
    // These bytes are fixed, so a change made to writer and reader alike, which the round trip
    // would miss, fails here. The ids 300 (0x012C) and 4660 (0x1234) have two different non-zero
    // bytes, so a swapped byte order shows too.
    const struct {
        const char* dump;
        uint16_t player;
        uint16_t id;
        const char* status;
    } cases[] = {
        {"explore_player2_id7_need5", 2, 7, "Areas found: 0/5"},
        {"kill_ooze_player1_id300_need3", 1, 300, "Oozes killed: 0/3"},
        {"kill_zombie_player3_id4660_need10", 3, 4660, "Zombies killed: 0/10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dump);
        IClientObjective* objective = FromMessage(LoadDump(c.dump));
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(objective->GetPlayerID(), c.player);
        EXPECT_EQ(objective->GetObjectiveID(), c.id);
        EXPECT_STREQ(objective->GetStatusText(), c.status);
    }
}

// Run under the sanitizers: a reader that trusts a field reads or writes outside.
TEST_F(ClientObjective, HostileRecordsAreRefusedAndMakeNothing)
{
    // This record is 2 + 2 + 2 + 4 + 2 + 2 + 2 + 6 = 22 bytes long. The loop tries the lengths 0
    // to 21, so the data ends once in or before each field.
    const std::string valid = Payload(0, 9, 4, OBJECTIVE_KILL, 3, 6);
    for (size_t cut = 0; cut < valid.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(FromPayload(valid.substr(0, cut)), nullptr);
    }
    const struct {
        const char* what;
        std::string payload;
    } cases[] = {
        {"description length -1", Payload(0, 9, -1, OBJECTIVE_EXPLORE, 3)},
        {"description length 256", Payload(0, 9, 256, OBJECTIVE_EXPLORE, 3)},
        {"entity type length 32", Payload(0, 9, 4, OBJECTIVE_KILL, 3, 32)},
        {"entity type length -1", Payload(0, 9, 4, OBJECTIVE_KILL, 3, -1)},
        {"type 3", Payload(0, 9, 4, 3, 3)},
        {"type 0", Payload(0, 9, 4, 0, 3)},
        {"player 4", Payload(4, 9, 4, OBJECTIVE_EXPLORE, 3)},
        {"player -1", Payload(-1, 9, 4, OBJECTIVE_EXPLORE, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromPayload(c.payload), nullptr);
    }
    // A null pointer is refused even when it comes with a size that looks plausible.
    EXPECT_EQ(CObjectiveFactory::GetInstance()->CreateClientObjectiveFromBuffer(nullptr, 20), nullptr);
    EXPECT_EQ(ObjectivesHeld(), 0u);

    // 255 and 31 are the longest lengths accepted, one below the refused 256 and 32. Reading the
    // texts back as C strings also checks that each ends right after its last character.
    auto* longest = dynamic_cast<CClientObjectiveKill*>(FromPayload(Payload(0, 9, 255, OBJECTIVE_KILL, 3, 31)));
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(std::string(longest->GetDescription()), std::string(255, 'd'));
    EXPECT_EQ(std::string(longest->GetEntityType()), std::string(31, 't'));
    // The uncut record is accepted, so the shortened ones above were refused for their length and
    // not for a bad field.
    EXPECT_NE(FromPayload(valid), nullptr);
}

TEST_F(ClientObjective, NoLevelManagerOrAnEmptySlotMakesNothing)
{
    // The body still exists but its slot in the level is empty, so the factory has nobody to give
    // the objective to.
    m_Level.RemoveCharacter(1);
    EXPECT_EQ(FromPayload(Payload(1, 9, 0, OBJECTIVE_EXPLORE, 3)), nullptr);
    CObjectiveFactory::GetInstance()->SetClientLevelManager(nullptr);
    EXPECT_EQ(FromPayload(Payload(0, 9, 0, OBJECTIVE_EXPLORE, 3)), nullptr);
    // Body 1 is counted as well, so the objective was not attached behind the level's back.
    EXPECT_EQ(ObjectivesHeld(), 0u);
}

TEST_F(ClientObjective, ProgressCountsToTheNeedAndNoFurther)
{
    CObjectiveKill host;
    host.Init("Zombie", 5);
    host.SetPlayerID(0);
    // The id comes from the host's objective, and progress is later matched by this number.
    const uint16_t id = host.GetObjID();
    IClientObjective* kill = FromMessage(CreateMessage(host));
    ASSERT_NE(kill, nullptr);
    EXPECT_STREQ(kill->GetStatusText(), "Zombies killed: 0/5");
    m_pBodies[0]->ObjectiveProgress(id);
    m_pBodies[0]->ObjectiveProgress(id);
    EXPECT_STREQ(kill->GetStatusText(), "Zombies killed: 2/5");
    // Two steps are already counted, so four more make six against a need of 5. The last one must
    // change nothing.
    for (int more = 0; more < 4; ++more)
        m_pBodies[0]->ObjectiveProgress(id);
    EXPECT_TRUE(kill->IsCompleted());
    EXPECT_STREQ(kill->GetStatusText(), "Zombies killed: 5/5");
    // No objective has this id, so the call must find nothing and leave the finished one alone.
    m_pBodies[0]->ObjectiveProgress(static_cast<uint16_t>(id + 1));
    // Failing is still recorded after completion; the two flags are separate.
    m_pBodies[0]->ObjectiveFail(id);
    EXPECT_FALSE(kill->IsPossible());

    // A need the count has already passed completes on the next progress.
    IClientObjective* none = FromPayload(Payload(0, 5, 0, OBJECTIVE_EXPLORE, 0));
    ASSERT_NE(none, nullptr);
    m_pBodies[0]->ObjectiveProgress(5);
    EXPECT_TRUE(none->IsCompleted());
    // The count reads 1 although the need is 0, so it is not cut down to the need.
    EXPECT_STREQ(none->GetStatusText(), "Areas found: 1/0");
}

TEST_F(ClientObjective, ExploreProgressAtTheNeedShowsTheEffectAndStaysAtTheNeed)
{
    m_Level.AddTile(1, 0);
    // This is the middle of tile (1, 0), whose node stands at (3, 0, 0).
    m_pBodies[0]->StandAt(4.5f, -1.5f);
    auto* explore = dynamic_cast<CClientObjectiveExplore*>(FromPayload(Payload(0, 6, 0, OBJECTIVE_EXPLORE, 5)));
    ASSERT_NE(explore, nullptr);
    for (int found = 0; found < 5; ++found)
        m_pBodies[0]->ObjectiveProgress(6);
    EXPECT_TRUE(explore->IsCompleted());
    EXPECT_STREQ(explore->GetStatusText(), "Areas found: 5/5");
    m_pBodies[0]->ObjectiveProgress(6);
    EXPECT_STREQ(explore->GetStatusText(), "Areas found: 5/5");
    // Six calls give six effects though the count stopped at 5: the effect is shown even when the
    // progress no longer counts.
    ASSERT_EQ(m_Level.emitters.size(), 6u);
    const CRecordingClientLevel::tEmitter& last = m_Level.emitters.back();
    EXPECT_EQ(last.file, "trigger2.eft");
    // Elements 12 and 14 of the placement are the x and z of its translation.
    EXPECT_FLOAT_EQ(last.placement[12], 4.5f);
    EXPECT_FLOAT_EQ(last.placement[14], -1.5f);
    EXPECT_EQ(last.parent, nullptr);

    // Off every tile the progress still counts, without an effect.
    IClientObjective* second = FromPayload(Payload(0, 8, 0, OBJECTIVE_EXPLORE, 2));
    // No tile was added there, so the lookup finds no place for an effect.
    m_pBodies[0]->StandAt(40.0f, 40.0f);
    m_pBodies[0]->ObjectiveProgress(8);
    EXPECT_STREQ(second->GetStatusText(), "Areas found: 1/2");
    EXPECT_EQ(m_Level.emitters.size(), 6u);
}

TEST_F(ClientObjective, TheExploreEffectHasThePlayersColourWithMagentaForTheFourthPlayer)
{
    // Indexed by player slot: red, blue, green, magenta.
    const tColorf colours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}};
    m_Level.AddTile(0, 1);
    for (int16_t player = 0; player < 4; ++player) {
        SCOPED_TRACE(player);
        // The body stands off the middle of tile (0, 1) on purpose. The effect is expected at
        // (1.5, 1.5), the tile's middle, and not at (1, 2) where the player is.
        m_pBodies[player]->StandAt(1.0f, 2.0f);
        // All four players use id 20. Each body looks through its own objectives, so they do not
        // disturb each other.
        ASSERT_NE(FromPayload(Payload(player, 20, 0, OBJECTIVE_EXPLORE, 3)), nullptr);
        m_pBodies[player]->ObjectiveProgress(20);
        // One effect per player so far, which ensures that the last record belongs to this one.
        ASSERT_EQ(m_Level.emitters.size(), static_cast<size_t>(player + 1));
        const CRecordingClientLevel::tEmitter& effect = m_Level.emitters.back();
        // Both colours of the effect have to match, not just the first.
        for (const tColorf& colour : {effect.colourA, effect.colourB}) {
            EXPECT_FLOAT_EQ(colour.r, colours[player].r);
            EXPECT_FLOAT_EQ(colour.g, colours[player].g);
            EXPECT_FLOAT_EQ(colour.b, colours[player].b);
            EXPECT_FLOAT_EQ(colour.a, 1.0f);
        }
        EXPECT_FLOAT_EQ(effect.lifetime, 1.0f);
        EXPECT_FLOAT_EQ(effect.scale, 1.0f);
        EXPECT_FLOAT_EQ(effect.placement[12], 1.5f);
        EXPECT_FLOAT_EQ(effect.placement[14], 1.5f);
    }
}

TEST_F(ClientObjective, TwoObjectivesWithOneIdBothComplete)
{
    IClientObjective* kill = FromPayload(Payload(0, 12, 0, OBJECTIVE_KILL, 2, 4));
    IClientObjective* explore = FromPayload(Payload(0, 12, 0, OBJECTIVE_EXPLORE, 2));
    // Needs a single step, so even one call that reached the wrong id would complete it.
    IClientObjective* other = FromPayload(Payload(0, 13, 0, OBJECTIVE_EXPLORE, 1));
    ASSERT_NE(kill, nullptr);
    ASSERT_NE(explore, nullptr);
    // Two calls meet the need of both objectives with id 12, which requires the search to go on
    // after its first match.
    m_pBodies[0]->ObjectiveProgress(12);
    m_pBodies[0]->ObjectiveProgress(12);
    EXPECT_TRUE(kill->IsCompleted());
    EXPECT_TRUE(explore->IsCompleted());
    EXPECT_FALSE(other->IsCompleted());

    IClientObjective* a = FromPayload(Payload(1, 30, 0, OBJECTIVE_EXPLORE, 9));
    IClientObjective* b = FromPayload(Payload(1, 30, 0, OBJECTIVE_KILL, 9, 3));
    // Completes both at once with no progress counted, though each needs 9. The search by id must
    // again not stop at the first.
    m_pBodies[1]->ObjectiveComplete(30);
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_TRUE(b->IsCompleted());
}

}  // namespace
