// The objective functions on a level-start Lua state, and the level's objective
// script run through them.

#include "CObjectiveExplore.h"
#include "CObjectiveKill.h"
#include "ObjectiveFunctions.h"
#include "ObjectiveTestSupport.h"
#include "Random.h"

extern "C" {
#include <lauxlib.h>
}

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs script text on a Lua state that has the objective functions registered, with the level and
// players of the base fixture behind it. Tests then compare what the script did with the
// objectives on the player bodies and with the level's list of new objectives.
class ObjectiveScript : public CObjectiveTest {
protected:
    void SetUp() override
    {
        CObjectiveTest::SetUp();
        ObjectiveFunctions::Register(m_Lua);
    }
    // A failed ASSERT returns from this helper only, so the calling test carries on after a script
    // error.
    void Run(const std::string& text) { ASSERT_TRUE(m_Lua.RunString(text.c_str())) << m_Lua.GetErrorString(); }
    // The number the chunk returns.
    double Evaluate(const std::string& chunk)
    {
        // Calls the chunk without arguments for exactly one result, then pops it so that the stack
        // ends as it began. A chunk that returns nothing yields nil, which reads as 0; tests for
        // "no result" therefore count the results with select.
        lua_State* state = m_Lua.GetScriptContext();
        EXPECT_EQ(luaL_loadstring(state, chunk.c_str()), 0);
        EXPECT_EQ(lua_pcall(state, 0, 1, 0), 0);
        const double value = lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }
    size_t ObjectiveCount() const
    {
        size_t count = 0;
        for (const auto& body : m_Bodies)
            count += body->GetObjectives().size();
        return count;
    }

    CLua m_Lua;
};

TEST_F(ObjectiveScript, CreateObjectiveMakesOnlyValidObjectives)
{
    AddPlayer(0);
    AddPlayer(1);
    // Type 1 makes a kill objective, type 2 an explore one. Fractions are cut, so (1.9, 2.9, 5)
    // acts as (1, 2, 5). Refused are an unknown type, a missing or wrongly typed argument, a
    // player number out of range and, in the last row, a slot without a player.
    struct {
        const char* call;
        bool made;
    } cases[] = {
        {"CreateObjective(0, 1, 'Zombie', 3)", true},
        {"CreateObjective(1, 2, 5)", true},
        {"CreateObjective(1.9, 2.9, 5)", true},
        {"CreateObjective(4, 2, 5)", false},
        {"CreateObjective(-1, 2, 5)", false},
        {"CreateObjective(0, 3, 5)", false},
        {"CreateObjective(0, 1, 'Zombie')", false},
        {"CreateObjective(0, 1, {}, 3)", false},
        {"CreateObjective(0)", false},
        {"CreateObjective()", false},
        {"CreateObjective(2, 2, 5)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t before = ObjectiveCount();
        Run(c.call);
        EXPECT_EQ(ObjectiveCount(), before + (c.made ? 1 : 0));
        // A refusal also clears the current objective: the fourth row expects none although the
        // third row has just left one.
        EXPECT_EQ(IBaseObjective::GetCurrentObjective() != nullptr, c.made);
    }
    const auto& first = m_Bodies[0]->GetObjectives();
    ASSERT_EQ(first.size(), 1u);
    const auto* kill = dynamic_cast<const CObjectiveKill*>(first[0]);
    ASSERT_NE(kill, nullptr);
    EXPECT_STREQ(kill->GetEntityType(), "Zombie");
    EXPECT_EQ(kill->GetNeeded(), 3);
    EXPECT_EQ(kill->GetPlayerID(), 0);
    EXPECT_EQ(kill->GetLevelManager(), &m_Level);
    const auto& second = m_Bodies[1]->GetObjectives();
    // Two objectives, from the second and third rows.
    ASSERT_EQ(second.size(), 2u);
    for (const IBaseObjective* objective : second) {
        EXPECT_EQ(objective->GetType(), OBJECTIVE_EXPLORE);
        EXPECT_EQ(objective->GetPlayerID(), 1);
        EXPECT_EQ(static_cast<const CObjectiveExplore*>(objective)->GetNeeded(), 5);
    }
    // Creating alone does not hand an objective to the level; no row calls UpdateObjective.
    EXPECT_TRUE(m_Level.GetNewObjectives().empty());
}

TEST_F(ObjectiveScript, TheScriptSetsUpAndReleasesTheCurrentObjective)
{
    AddPlayer(0);
    // The literals join into one chunk without separators, which Lua accepts between calls. The
    // order matters: the setters act on the objective that is current, and UpdateObjective ends
    // that.
    Run("CreateObjective(0, 1, 'Zombie', 3)"
        "SetDescription('Kill 3 Zombies')"
        "RegisterProgressCallback('ObjectiveProgress')"
        "RegisterCompleteCallback('ObjectiveComplete')"
        "RegisterFailCallback('ObjectiveFail')"
        "UpdateObjective()");
    ASSERT_EQ(m_Bodies[0]->GetObjectives().size(), 1u);
    const IBaseObjective* objective = m_Bodies[0]->GetObjectives()[0];
    EXPECT_STREQ(objective->GetDescription(), "Kill 3 Zombies");
    EXPECT_STREQ(objective->GetProgressCallback(), "ObjectiveProgress()");
    EXPECT_STREQ(objective->GetCompleteCallback(), "ObjectiveComplete()");
    EXPECT_STREQ(objective->GetFailCallback(), "ObjectiveFail()");
    EXPECT_EQ(IBaseObjective::GetCurrentObjective(), nullptr);

    // Nothing is current now: these change nothing and release nothing again.
    Run("SetDescription('changed') RegisterProgressCallback('Other') UpdateObjective()");
    EXPECT_STREQ(objective->GetDescription(), "Kill 3 Zombies");
    EXPECT_STREQ(objective->GetProgressCallback(), "ObjectiveProgress()");
    // Still one entry: the second UpdateObjective found nothing current to hand over.
    ASSERT_EQ(m_Level.GetNewObjectives().size(), 1u);
    EXPECT_EQ(m_Level.GetNewObjectives().front(), objective);
}

TEST_F(ObjectiveScript, ARefusedCreateLeavesAnUnfinishedObjectiveAlone)
{
    AddPlayer(0);
    // The refused second call leaves nothing current, so 'second' is not written over 'first' and
    // UpdateObjective releases nothing. The first objective stays with its player, unreleased.
    Run("CreateObjective(0, 2, 4) SetDescription('first')"
        "CreateObjective(3, 2, 4) SetDescription('second') UpdateObjective()");
    const IBaseObjective* objective = m_Bodies[0]->GetObjectives().at(0);
    EXPECT_STREQ(objective->GetDescription(), "first");
    EXPECT_TRUE(m_Level.GetNewObjectives().empty());
}

TEST_F(ObjectiveScript, TextFunctionsTakeTheLastTextOrNumber)
{
    AddPlayer(0);
    Run("CreateObjective(0, 2, 4)");
    // Held across the rows, which build on each other: the last three pass no text or number and
    // must leave the "42" of the second row.
    const IBaseObjective* objective = IBaseObjective::GetCurrentObjective();
    struct {
        const char* call;
        const char* description;
    } cases[] = {
        {"SetDescription('a', 'b')", "b"},
        {"SetDescription(42)", "42"},
        {"SetDescription({})", "42"},
        {"SetDescription()", "42"},
        {"SetDescription(nil)", "42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Run(c.call);
        EXPECT_STREQ(objective->GetDescription(), c.description);
    }
    // Without a usable name the field stays empty; it does not become a bare "()".
    Run("RegisterCompleteCallback({}) RegisterFailCallback()");
    EXPECT_STREQ(objective->GetCompleteCallback(), "");
    EXPECT_STREQ(objective->GetFailCallback(), "");
}

TEST_F(ObjectiveScript, RandomNumberStaysWithinBothBounds)
{
    PYX::Srand(5);
    for (int i = 0; i < 200; ++i) {
        // The bounds come in the wrong order on purpose; the result must still lie from 3 to 7.
        const double swapped = Evaluate("return RandomNumber(7, 3)");
        EXPECT_GE(swapped, 3.0);
        EXPECT_LE(swapped, 7.0);
        // Holds only for a whole number.
        EXPECT_EQ(swapped, static_cast<int>(swapped));
    }
    EXPECT_EQ(Evaluate("return RandomNumber(4, 4)"), 4.0);
    // The last two arguments are the bounds, so the text in front does not disturb them. Equal
    // bounds leave a single possible result, whatever the draw.
    EXPECT_EQ(Evaluate("return RandomNumber('x', 9, 9)"), 9.0);
    // With fewer than two arguments the function returns no value at all, which Evaluate alone
    // could not tell from a returned 0.
    EXPECT_EQ(Evaluate("return select('#', RandomNumber(1))"), 0.0);
    EXPECT_EQ(Evaluate("return select('#', RandomNumber())"), 0.0);

    // The whole 32-bit span: -1 reads as 4294967295.
    PYX::Srand(9);
    // Seeding twice with 9 makes the script's draw repeat this one. The span 0 to 4294967295 has
    // 2^32 values, one more than 32 bits can count, and the draw is expected back unchanged.
    const int first = PYX::Rand();
    PYX::Srand(9);
    EXPECT_EQ(Evaluate("return RandomNumber(0, -1)"), static_cast<double>(first));
}

TEST_F(ObjectiveScript, MainGivesEachPresentPlayerThreeReleasedObjectives)
{
    AddPlayer(0);
    // Slot 1 stays empty, so the script has to skip a gap. Two players with three objectives each
    // give the six releases below.
    AddPlayer(2);
    ASSERT_TRUE(m_Lua.LoadScript(IBaseObjective::kScriptPath)) << m_Lua.GetErrorString();
    Run("main()");
    EXPECT_EQ(m_Level.GetNewObjectives().size(), 6u);
    for (const auto& body : m_Bodies) {
        const auto& objectives = body->GetObjectives();
        ASSERT_EQ(objectives.size(), 3u);
        EXPECT_STREQ(static_cast<const CObjectiveKill*>(objectives[0])->GetEntityType(), "Zombie");
        EXPECT_STREQ(static_cast<const CObjectiveKill*>(objectives[1])->GetEntityType(), "Ooze");
        EXPECT_EQ(objectives[2]->GetType(), OBJECTIVE_EXPLORE);
        for (const IBaseObjective* objective : objectives) {
            EXPECT_STRNE(objective->GetDescription(), "");
            EXPECT_STREQ(objective->GetProgressCallback(), "ObjectiveProgress()");
            EXPECT_STREQ(objective->GetCompleteCallback(), "ObjectiveComplete()");
            EXPECT_STREQ(objective->GetFailCallback(), "ObjectiveFail()");
        }
    }
}

TEST_F(ObjectiveScript, MainRandomDrawsCountsWithinTheLevel)
{
    AddPlayer(1);
    ASSERT_TRUE(m_Lua.LoadScript(IBaseObjective::kScriptPath)) << m_Lua.GetErrorString();
    // Fixes the draws, so that a failure can be repeated.
    PYX::Srand(3);
    Run("main_random(4, 'Skeleton', 'Ooze')");
    // A reference to the body's own list, so it also shows what the second run below adds.
    const auto& objectives = m_Bodies[0]->GetObjectives();
    ASSERT_EQ(objectives.size(), 3u);
    ASSERT_EQ(objectives[0]->GetType(), OBJECTIVE_EXPLORE);
    const uint16_t explore = static_cast<const CObjectiveExplore*>(objectives[0])->GetNeeded();
    EXPECT_GE(explore, 1);
    EXPECT_LE(explore, 4);
    EXPECT_STREQ(static_cast<const CObjectiveKill*>(objectives[1])->GetEntityType(), "Skeleton");
    EXPECT_STREQ(static_cast<const CObjectiveKill*>(objectives[2])->GetEntityType(), "Ooze");
    EXPECT_EQ(m_Level.GetNewObjectives().size(), 3u);

    // Without trigger tiles there is nothing to explore.
    Run("main_random(0, 'Zombie', 'Ooze')");
    // The three from before plus two kill objectives; a count of 0 leaves out the explore one.
    EXPECT_EQ(objectives.size(), 5u);
}

}  // namespace
