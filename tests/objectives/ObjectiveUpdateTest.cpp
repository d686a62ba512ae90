// Kill and explore objectives advancing frame by frame on a server level: what
// counts, when they complete, and the update records and Lua callbacks they leave.

#include "CObjectiveExplore.h"
#include "CObjectiveFactory.h"
#include "CObjectiveKill.h"
#include "ObjectiveTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Creates objectives through the factory, gives them the script's callback names and advances the
// level by frames. Results are read from the level's update list, which keeps growing over a test,
// and from counters that the callbacks leave in each objective's own Lua state.
class ObjectiveUpdate : public CObjectiveTest {
protected:
    // An objective of the script's kind, made through the factory.
    IBaseObjective* Kill(int player, const char* type, int needed)
    {
        return WithCallbacks(CObjectiveFactory::GetInstance()->CreateServerKillObjective(player, type, needed));
    }
    IBaseObjective* Explore(int player, int needed)
    {
        return WithCallbacks(CObjectiveFactory::GetInstance()->CreateServerExploreObjective(player, needed));
    }
    static IBaseObjective* WithCallbacks(IBaseObjective* objective)
    {
        // ASSERT cannot be used in a function that returns a value, so a null objective is
        // reported here and then kept away from the setters.
        EXPECT_NE(objective, nullptr);
        if (objective != nullptr) {
            objective->SetProgressCallback("ObjectiveProgress");
            objective->SetCompleteCallback("ObjectiveComplete");
        }
        return objective;
    }
    // One frame: the level retires its dying creatures, then every body updates.
    void Frame()
    {
        // The level goes first, so that creatures dying in this frame are already corpses when the
        // bodies' objectives look for them.
        m_Level.Update();
        for (auto& body : m_Bodies)
            body->ActiveUpdate(1.0f / 60.0f, &m_Level);
    }
};

TEST_F(ObjectiveUpdate, KillCountsMatchingCorpsesUpToTheNeed)
{
    AddPlayer(0);
    IBaseObjective* objective = Kill(0, "Zombie", 2);
    const uint16_t id = objective->GetObjID();
    AddCorpse("zOMBIE", 0);
    AddCorpse("Zombie", 0);
    AddCorpse("Zombie", 0);
    Frame();
    // Three corpses meet a need of two: each of the first two gives a progress record, the second
    // also the completion, and the third nothing. "zOMBIE" counts because case is ignored.
    const std::vector<tObjectiveData> expected = {
        {OBJECTIVE_PROGRESS, 0, id}, {OBJECTIVE_PROGRESS, 0, id}, {OBJECTIVE_COMPLETE, 0, id}};
    EXPECT_EQ(Updates(), expected);
    EXPECT_EQ(static_cast<CObjectiveKill*>(objective)->GetCount(), 2);
    EXPECT_TRUE(objective->IsCompleted());
    EXPECT_EQ(LuaGlobal(*objective, "progressCount"), 2.0);
    EXPECT_EQ(LuaGlobal(*objective, "completeCount"), 1.0);

    // A completed objective takes no more kills, so the list stays as it was.
    AddCorpse("Zombie", 0);
    Frame();
    Frame();
    EXPECT_EQ(Updates(), expected);
}

TEST_F(ObjectiveUpdate, KillIgnoresOtherKillersAndOtherKinds)
{
    AddPlayer(0);
    AddPlayer(1);
    IBaseObjective* objective = Kill(1, "Ooze", 5);
    // None of these four counts for player 1: another player's kill, a kill without a killer,
    // another kind, and a name that merely begins with "Ooze".
    AddCorpse("Ooze", 0);
    AddCorpse("Ooze", PYX::NO_ENTITY);
    AddCorpse("Zombie", 1);
    AddCorpse("Oozes", 1);
    Frame();
    EXPECT_TRUE(Updates().empty());
    EXPECT_EQ(static_cast<CObjectiveKill*>(objective)->GetCount(), 0);

    AddCorpse("OOZE", 1);
    Frame();
    const std::vector<tObjectiveData> expected = {{OBJECTIVE_PROGRESS, 1, objective->GetObjID()}};
    EXPECT_EQ(Updates(), expected);
}

TEST_F(ObjectiveUpdate, ANeedOfZeroCompletesAtTheFirstFrame)
{
    AddPlayer(0);
    IBaseObjective* kill = Kill(0, "Zombie", 0);
    // The need is kept in 16 bits, so 65536 becomes 0 and behaves like the kill objective's need.
    IBaseObjective* explore = Explore(0, 65536);
    Frame();
    // The second frame shows that completion is recorded once only.
    Frame();
    const std::vector<tObjectiveData> expected = {{OBJECTIVE_COMPLETE, 0, kill->GetObjID()},
                                                  {OBJECTIVE_COMPLETE, 0, explore->GetObjID()}};
    EXPECT_EQ(Updates(), expected);
    EXPECT_TRUE(kill->IsCompleted());
    EXPECT_TRUE(explore->IsCompleted());
    // -1 means that the global does not exist: the progress callback was not run.
    EXPECT_EQ(LuaGlobal(*kill, "progressCount"), -1.0);
    EXPECT_EQ(LuaGlobal(*kill, "completeCount"), 1.0);
}

TEST_F(ObjectiveUpdate, ATriggerTileCountsOncePerPlayer)
{
    CTestBody& first = AddPlayer(0);
    CTestBody& second = AddPlayer(1);
    AddTrigger(1, 2);
    AddTrigger(2, 2);
    m_Level.SpawnFloorTile(0, 0, 0, 0, PYX::FLOOR_SPAWN_NONE, nullptr, nullptr);
    IBaseObjective* a = Explore(0, 2);
    IBaseObjective* b = Explore(0, 2);
    IBaseObjective* c = Explore(1, 2);
    first.SetPosition(1.5f, 0.0f, -1.5f);  // tile (0, 0), no trigger
    second.SetPosition(4.5f, 0.0f, 4.5f);  // trigger (1, 2)
    // Standing on the tile for 30 frames must still count only once.
    for (int i = 0; i < 30; ++i)
        Frame();
    first.SetPosition(3.1f, 0.0f, 3.1f);  // trigger (1, 2), once for both of its objectives
    for (int i = 0; i < 30; ++i)
        Frame();
    // Player 1 reached the tile first, so its record leads. For player 0 only the objective
    // created first gets the tile; the other finds it already used and its progress callback stays
    // uncalled.
    const std::vector<tObjectiveData> expected = {{OBJECTIVE_PROGRESS, 1, c->GetObjID()},
                                                  {OBJECTIVE_PROGRESS, 0, a->GetObjID()}};
    EXPECT_EQ(Updates(), expected);
    EXPECT_EQ(LuaGlobal(*a, "progressCount"), 1.0);
    EXPECT_EQ(LuaGlobal(*b, "progressCount"), -1.0);

    // One flag per player slot: slots 0 and 1 have used this tile, slots 2 and 3 have not.
    const auto& flags = m_Level.GetTriggers().at(PYX::TileKey(1, 2))->Flags;
    EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{1, 1, 0, 0}));

    // A second tile completes the first objective; progress comes before completion.
    first.SetPosition(7.5f, 0.0f, 4.5f);
    Frame();
    const std::vector<tObjectiveData> all = Updates();
    ASSERT_EQ(all.size(), 4u);
    // The list still holds the two earlier records, so only what follows them is compared.
    const std::vector<tObjectiveData> next(all.begin() + 2, all.end());
    const std::vector<tObjectiveData> completion = {{OBJECTIVE_PROGRESS, 0, a->GetObjID()},
                                                    {OBJECTIVE_COMPLETE, 0, a->GetObjID()}};
    EXPECT_EQ(next, completion);
    EXPECT_FALSE(b->IsCompleted());
}

TEST_F(ObjectiveUpdate, TilesUnderAPositionFollowTheirCorners)
{
    // Tiles are 3 units wide. The column is x / 3 rounded up, less 1, and the row is z / 3 rounded
    // up: (4.5, 4.5) gives 2 - 1 = 1 and 2. A position exactly on an edge belongs to the lower
    // tile, so (3, 3) gives column 0 and row 1.
    struct {
        float x, z;
        int16_t column, row;
    } cases[] = {
        {1.5f, -1.5f, 0, 0}, {4.5f, 4.5f, 1, 2},   {0.1f, -2.9f, 0, 0},
        {2.9f, -0.1f, 0, 0}, {-1.5f, -4.5f, -1, -1}, {3.0f, 3.0f, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_EQ(CObjectiveExplore::TileKeyAt(c.x, c.z), PYX::TileKey(c.column, c.row));
    }
}

TEST_F(ObjectiveUpdate, ServerCreationNeedsALevelAndAPlayerBody)
{
    AddPlayer(0);
    // Slot 1 gets a character without a body, slot 2 stays without a character, and -1 is no slot;
    // each must be refused.
    m_Level.GetCharacters()[1] = m_Characters.emplace_back(std::make_unique<CTestCharacter>(nullptr)).get();
    CObjectiveFactory* factory = CObjectiveFactory::GetInstance();
    EXPECT_EQ(factory->CreateServerExploreObjective(1, 3), nullptr);
    EXPECT_EQ(factory->CreateServerKillObjective(2, "Zombie", 3), nullptr);
    EXPECT_EQ(factory->CreateServerKillObjective(-1, "Zombie", 3), nullptr);
    // Comes last, because without a level even player 0, who has a body, is refused, and that
    // would hide the reasons tested above.
    factory->SetServerLevelManager(nullptr);
    EXPECT_EQ(factory->CreateServerExploreObjective(0, 3), nullptr);
    EXPECT_TRUE(m_Bodies[0]->GetObjectives().empty());
}

}  // namespace
