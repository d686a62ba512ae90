// The objective records: their texts and ids, copies, and their network forms
// (message 71 and the 9-byte update messages) against golden dumps.

#include "CObjectiveExplore.h"
#include "CObjectiveKill.h"
#include "ObjectiveTestSupport.h"

#include "HexFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string LoadDump(const std::string& name)
{
    return ReadHexFile(std::string(MURKHAVEN_FIXTURES) + "/objectives/" + name + ".hex");
}

std::string CreateMessage(IBaseObjective& objective)
{
    char buffer[IBaseObjective::kMaxCreateMessage];
    // Built from the returned length, so zero bytes inside the message are kept and an empty
    // string stands for a refused one.
    return std::string(buffer, objective.GetNetworkCreateBuffer(buffer));
}

class ObjectiveRecords : public CObjectiveTest {};

TEST_F(ObjectiveRecords, CallbackFieldsHoldACallOfTheName)
{
    CObjectiveExplore objective;
    objective.SetProgressCallback("Found");
    EXPECT_STREQ(objective.GetProgressCallback(), "Found()");
    objective.SetCompleteCallback("Done");
    EXPECT_STREQ(objective.GetCompleteCallback(), "Done()");
    objective.SetFailCallback("Lost");
    EXPECT_STREQ(objective.GetFailCallback(), "Lost()");
}

TEST_F(ObjectiveRecords, TextsLongerThanTheirFieldsAreCut)
{
    const std::string longText(400, 'a');
    CObjectiveKill objective;
    objective.Init(longText.c_str(), 1);
    objective.SetDescription(longText.c_str());
    objective.SetProgressCallback(longText.c_str());
    // The 400 letters are cut to 31, 255 and 61. A callback name is cut before its "()" is added,
    // so even the longest one, at 63 characters, remains a complete call.
    struct {
        const char* field;
        std::string expected;
    } cases[] = {
        {objective.GetEntityType(), std::string(31, 'a')},
        {objective.GetDescription(), std::string(255, 'a')},
        {objective.GetProgressCallback(), std::string(61, 'a') + "()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.field, c.expected);

    // The longest texts still fit the message bound.
    char buffer[IBaseObjective::kMaxCreateMessage];
    // Equality shows that the bound is exact: a kill objective with both texts at full length
    // reaches it.
    EXPECT_EQ(objective.GetNetworkCreateBuffer(buffer), IBaseObjective::kMaxCreateMessage);
}

TEST_F(ObjectiveRecords, ACopyHasTheSourcesIdsTextsAndLuaState)
{
    CObjectiveKill source;
    source.Init("Ooze", 4);
    source.SetPlayerID(3);
    source.SetDescription("Kill 4 Oozes");
    source.SetFailCallback("Lost");
    CObjectiveKill copy(source);
    // Copying does not make the copy current. This has to be checked before the next object
    // exists, since default construction makes an objective the current one.
    EXPECT_EQ(IBaseObjective::GetCurrentObjective(), &source);

    CObjectiveKill assigned;
    assigned = source;
    for (const CObjectiveKill* objective : {&copy, &assigned}) {
        // Copy and assignment take over the source's id; the assigned object gives up the one it
        // got when constructed.
        EXPECT_EQ(objective->GetObjID(), source.GetObjID());
        EXPECT_EQ(objective->GetPlayerID(), 3);
        EXPECT_EQ(objective->GetType(), OBJECTIVE_KILL);
        EXPECT_TRUE(objective->IsPossible());
        EXPECT_FALSE(objective->IsCompleted());
        EXPECT_STREQ(objective->GetDescription(), "Kill 4 Oozes");
        EXPECT_STREQ(objective->GetFailCallback(), "Lost()");
        EXPECT_STREQ(objective->GetEntityType(), "Ooze");
        EXPECT_EQ(objective->GetNeeded(), 4);
        EXPECT_EQ(objective->GetLua(), source.GetLua());
    }
}

TEST_F(ObjectiveRecords, IdsCountUpAndWrapAfter65535)
{
    // The counter is static and shared by both kinds of objective, so tests that depend on an id
    // set it first. Ids have 16 bits: 65534 and 65535 are followed by 0, and the next one is 1.
    IBaseObjective::SetNextObjectiveID(65534);
    CObjectiveExplore a;
    CObjectiveKill b;
    CObjectiveExplore c;
    EXPECT_EQ(a.GetObjID(), 65534);
    EXPECT_EQ(b.GetObjID(), 65535);
    EXPECT_EQ(c.GetObjID(), 0);
    EXPECT_EQ(IBaseObjective::GetNextObjectiveID(), 1);
}

TEST_F(ObjectiveRecords, DeletingTheCurrentObjectiveLeavesNoneCurrent)
{
    // Made through the memory manager because DeleteObject is to release them.
    CObjectiveExplore* older = CWorldTest::Make<CObjectiveExplore>();
    CObjectiveExplore* newest = CWorldTest::Make<CObjectiveExplore>();
    // Deleting an objective that is not current must leave the current one in place. Only deleting
    // the newest clears it.
    CMemManager::GetInstance()->DeleteObject(older);
    EXPECT_EQ(IBaseObjective::GetCurrentObjective(), newest);
    CMemManager::GetInstance()->DeleteObject(newest);
    EXPECT_EQ(IBaseObjective::GetCurrentObjective(), nullptr);
}

TEST_F(ObjectiveRecords, CreateMessagesMatchTheirDumps)
{
    // An id is taken at construction, so the counter has to be set before each object is declared.
    IBaseObjective::SetNextObjectiveID(7);
    CObjectiveExplore explore;
    explore.Init(5);
    explore.SetPlayerID(2);
    explore.SetDescription("Seek 5 keys");

    // 300 is 0x012C and 0x1234 is 4660; their two bytes differ, so a swapped byte order would show
    // in the dumps. This objective also has no description, which covers the empty text.
    IBaseObjective::SetNextObjectiveID(300);
    CObjectiveKill ooze;
    ooze.Init("Ooze", 3);
    ooze.SetPlayerID(1);

    IBaseObjective::SetNextObjectiveID(0x1234);
    CObjectiveKill zombie;
    zombie.Init("Zombie", 10);
    zombie.SetPlayerID(3);
    zombie.SetDescription("Kill 10 Zombies");

    EXPECT_EQ(CreateMessage(explore), LoadDump("explore_player2_id7_need5"));
    EXPECT_EQ(CreateMessage(ooze), LoadDump("kill_ooze_player1_id300_need3"));
    EXPECT_EQ(CreateMessage(zombie), LoadDump("kill_zombie_player3_id4660_need10"));
}

TEST_F(ObjectiveRecords, CreateMessageNeedsABufferItFits)
{
    CObjectiveExplore objective;
    objective.SetDescription("Seek 5 keys");
    char buffer[32];
    // The fill makes a stray write visible: after the refused calls all 32 bytes must still be
    // 'x'. The call that succeeds comes last because it overwrites them.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(objective.GetNetworkCreateBuffer(nullptr), 0);
    EXPECT_EQ(objective.GetNetworkCreateBuffer(nullptr, sizeof buffer), 0);
    // With this 11-character description the message takes 26 bytes, so 25 is one too few and 26
    // is just enough.
    EXPECT_EQ(objective.GetNetworkCreateBuffer(buffer, 25), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'x'));
    EXPECT_EQ(objective.GetNetworkCreateBuffer(buffer, 26), 26);
}

TEST_F(ObjectiveRecords, UpdateMessagesMatchTheirDumps)
{
    // Id 258 is 0x0102, whose bytes differ and so reveal their order; 65535 is the largest id.
    struct {
        tObjectiveData update;
        const char* dump;
    } cases[] = {
        {{OBJECTIVE_PROGRESS, 2, 7}, "progress_player2_id7"},
        {{OBJECTIVE_COMPLETE, 0, 258}, "complete_player0_id258"},
        {{OBJECTIVE_FAIL, 3, 65535}, "fail_player3_id65535"},
    };
    for (const auto& c : cases) {
        char buffer[IBaseObjective::kUpdateMessageSize];
        const uint16_t length = IBaseObjective::GetNetworkUpdateBuffer(c.update, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, length), LoadDump(c.dump));
        // One byte short of the message size gives length 0, not a cut message.
        EXPECT_EQ(IBaseObjective::GetNetworkUpdateBuffer(c.update, buffer, sizeof buffer - 1), 0);
    }
}

}  // namespace
