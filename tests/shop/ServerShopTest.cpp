/*
 * Drives CServerShopState inside a hosted game with two joined clients and checks both its
 * server-side state and the messages that client 0 receives. A test fills the slots of a
 * stand-alone owner with characters, opens the shop, and then hands it steps and key input as wire
 * messages or runs its frames by hand. The usual pattern is to note how many messages have
 * arrived, act once, and let Replies collect what followed. The shop, the level state and
 * ServerStage outlive a single test, so the fixture resets them in TearDown.
 */
#include "ShopTestSupport.h"

#include "CServerLevelState.h"
#include "CServerShopState.h"
#include "IBaseSkill.h"
#include "Messages.h"
#include "ServerStage.h"
#include "ShopMessages.h"

#include <functional>

using namespace gamenet;
using namespace shoptest;

namespace {

// Bits of the input flags. Skill key 4 lies three bits above key 1, 0x40 << 3 = 0x200, and the two
// keys address skill slots 3 and 0.
constexpr uint16_t kLeft = 0x04, kRight = 0x08, kUp = 0x10, kDown = 0x20;
constexpr uint16_t kSkill1 = 0x40, kSkill4 = 0x200;

// Joins two clients but creates no characters: each test picks the occupied slots with Add before
// it calls Open, and unused slots stay empty.
class ServerShop : public HostedGame {
protected:
    void SetUp() override
    {
        HostedGame::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the joins below would run on a half-built host.
        if (HasFatalFailure())
            return;
        // The class settings load the body's appearance, which needs a renderer.
        m_pRenderer = OpenTestRenderer(320, 240);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        for (int i = 0; i < 2; ++i) {
            JoinAndWelcome();
            // No lobby runs here, so the flags of a ready, entered player are set directly on the
            // server.
            m_Server.GetPlayerFlags(i)->m_nReady = 1;
            m_Server.GetPlayerFlags(i)->m_nEntered = 1;
        }
    }
    void TearDown() override
    {
        // Either state may be left over: a visit that ran to its end leaves a level state, and the
        // others leave the shop. Both go while the server and the characters still exist.
        CServerShopState::DeleteInstance();
        CServerLevelState::DeleteInstance();
        // Characters were made from m_Bucket, so they are deleted before the bucket is destroyed.
        // The resource manager and the renderer follow in the reverse order of SetUp.
        for (int i = 0; i < IGameState::kNumSlots; ++i)
            m_Owner.DeleteCharacter(i);
        for (IItem* item : m_Loose)
            CMemManager::GetInstance()->DeleteObject(item);
        HostedGame::TearDown();
        m_Bucket.Destroy();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
        // Opening the shop changes this global, and the next test must not start in the shop
        // stage.
        ServerStage = SERVER_STAGE_LOBBY;
    }

    // The character is stored in the owner's slot, and TearDown deletes it from there, so a test
    // must not delete it itself.
    CCharacterServer* Add(int slot, CWeapon* held = nullptr)
    {
        m_Owner.m_pSlots[slot] = MakeWarrior(m_Bucket, slot, held);
        return m_Owner.m_pSlots[slot];
    }
    // The test drives the shop's frames itself unless the server is to hand it the
    // messages of the wire, and with them a frame per poll.
    CServerShopState* Open(bool attach = false)
    {
        // The owner is set before Init. When this returns, the server stage is SERVER_STAGE_SHOP
        // and the opening message is sent, but the client has not polled it yet.
        CServerShopState* shop = CServerShopState::GetInstance();
        shop->SetOwner(&m_Owner);
        m_Server.SetHandler(attach ? shop : nullptr);
        shop->Init(&m_Server);
        return shop;
    }
    // A live reference that grows whenever a frame polls the client, so a test has to take the
    // size before it acts. Client 0 also sees the replies to player 1's actions.
    std::vector<tReceived>& Got() { return m_Players[0]->handler.m_Got; }

    // The slot is the connection the message is said to come from, and the byte is the player
    // named inside it. The call skips the wire, so the shop has acted when it returns, while its
    // replies still need frames to arrive.
    void Step(int slot, uint8_t byte)
    {
        const int16_t length = Messages::BuildShopStep(m_Buffer, sizeof m_Buffer, byte);
        CServerShopState::GetInstance()->HandleMessage(m_Buffer, length, static_cast<int8_t>(slot));
    }
    void Input(int slot, uint16_t flags)
    {
        const int16_t length = Messages::BuildShopInput(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), flags);
        CServerShopState::GetInstance()->HandleMessage(m_Buffer, length, static_cast<int8_t>(slot));
    }
    // The messages client 0 received since the given count, once count + n arrived;
    // one more frame shows that nothing else followed.
    std::vector<tReceived> Replies(size_t from, size_t n)
    {
        // ASSERT needs a void function, so a timeout is recorded here and the caller gets a
        // shorter vector. With n = 0 the condition holds at once and only the one extra frame
        // runs.
        EXPECT_TRUE(RunUntil([&] { return Got().size() >= from + n; }));
        RunFrame();
        // Everything after the given count is returned, so a surplus message shows as a size above
        // n. The min keeps the start inside the vector.
        return std::vector<tReceived>(Got().begin() + static_cast<long>(std::min(from, Got().size())), Got().end());
    }

    IPainter* m_pRenderer = nullptr;
    CFakeHostState m_Owner;
    CResourceBucket m_Bucket;
    std::vector<IItem*> m_Loose;
    // Shared by every message a test builds, so one message must be handed on before the next is
    // built.
    char m_Buffer[Messages::kMaxMessageSize];
};

// One action with the exact replies expected for it, in order.
struct tRow {
    const char* what;
    int slot;
    int action;  // -1 a step, otherwise the input flags
    // Message type and the player it is about; an empty list means that the action must stay
    // unanswered.
    std::vector<std::pair<int16_t, uint8_t>> replies;
    // Runs only after the number of replies has matched, so it may index them; null when the
    // replies say enough.
    std::function<void(const std::vector<tReceived>&)> check;
};

// Reads a little-endian number from the highest byte down: 5A 00 00 00 gives 0x5A = 90. The cast
// stops a byte such as 0xFA from being sign-extended where char is signed. The caller must make
// sure that offset + 3 lies inside the string.
uint32_t U32At(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    return value;
}

}  // namespace

// Player 0 goes through every stage to done, while player 1 stops at the skills and then leaves,
// which is what lets the shop finish. Each row starts from the state the one before it left, so
// rows cannot be moved or dropped singly.
TEST_F(ServerShop, AVisitRunsEveryStageOnTheRealCharacters)
{
    CWeapon* held = MakeWeapon("Old");
    CWeapon* w1 = MakeWeapon("One");
    CWeapon* w2 = MakeWeapon("Two");
    CWeapon* w3 = MakeWeapon("Three");
    CCharacterServer* ann = Add(0, held);
    for (CWeapon* w : {w1, w2, w3})
        ann->AddItem(w);
    // The sale of three weapons of level 3 brings 90: 250 to spend on supplies.
    ann->SetCurrentExperience(160);
    CCharacterServer* bob = Add(1);
    bob->SetCurrentExperience(2000);
    auto* bobBody = static_cast<CEntityCharacterServer*>(bob->GetEntity());
    // Two done objectives pay 250 each. The bonus of 500 on top of 2000 makes the 2500 in the
    // second record, and the total experience shows 500 because SetCurrentExperience does not
    // count towards it.
    for (int i = 0; i < 2; ++i) {
        CDoneObjective* done = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(done, 1);
        bobBody->AddObjective(done);
    }
    // Opening the shop moves the owner on by one, so this 1 becomes the 2 checked below and again
    // in the level seed.
    m_Owner.SetLevelNumber(1);

    CServerShopState* shop = Open();
    EXPECT_EQ(ServerStage, SERVER_STAGE_SHOP);
    EXPECT_EQ(m_Owner.GetLevelNumber(), 2);
    std::vector<tReceived> opened = Replies(Got().size(), 1);
    ASSERT_EQ(opened.back().type, MSG_SHOP_OPEN);
    std::vector<tShopRecord> records;
    ASSERT_TRUE(Messages::ReadShopOpen(opened.back().bytes.data(), int(opened.back().bytes.size()), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].m_nObjectiveBonus, 500u);
    EXPECT_EQ(records[1].m_nExperience, 2500u);
    EXPECT_EQ(bob->GetTotalExperience(), 500u);
    // The weapon in the hand is not listed, only the three carried ones.
    ASSERT_EQ(shop->GetPlayer(0).m_Weapons.size(), 3u);

    // A reference, so the checks in the rows see the state after each action. It ends with the
    // shop, which is gone after the last Update of this test.
    const tShopPlayer& a = shop->GetPlayer(0);
    const size_t learnable = 3;  // Slash, Cleave and Bash at level 1
    // Tabs run from 0 to 4 and wrap, and a step on tab 4 sells. An item cursor wraps within its
    // list, 0 up to 2 on three entries. The skill cursor has one entry more, equal to the count,
    // where a step finishes the visit.
    const std::vector<tRow> rows = {
        {"results to equipment", 0, -1, {{MSG_SHOP_STAGE, 0}}, nullptr},
        {"the other player too", 1, -1, {{MSG_SHOP_STAGE, 1}}, nullptr},
        {"down", 0, kDown, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nCursor, 1u); }},
        {"equip the second weapon", 0, -1, {{MSG_SHOP_EQUIPMENT, 0}},
         [&](const std::vector<tReceived>& got) {
             // The reply carries 0 and 1, the tab and the cursor as they were before the step; the
             // cursor itself is back at 0 afterwards.
             EXPECT_EQ(U32At(got[0].bytes, 5), 0u);
             EXPECT_EQ(U32At(got[0].bytes, 9), 1u);
             EXPECT_EQ(ann->GetWeapon(0), w2);
             // The chosen weapon leaves the list and the one it replaced is appended, so {One,
             // Two, Three} becomes {One, Three, Old}.
             EXPECT_EQ(a.m_Weapons, (std::vector<IItem*>{w1, w3, held}));
             EXPECT_EQ(a.m_nCursor, 0u);
         }},
        {"up from 0 on three entries", 0, kUp, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nCursor, 2u); }},
        {"right to armour", 0, kRight, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nTab, 1u); }},
        {"right to helmets", 0, kRight, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nTab, 2u); }},
        {"up on an empty list", 0, kUp, {{MSG_SHOP_CURSOR, 0}},
         [&](auto&) { EXPECT_GE(a.m_nCursor, a.m_Helmets.size()); }},
        {"down on an empty list", 0, kDown, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nCursor, 0u); }},
        {"a step on an empty list equips nothing", 0, -1, {}, nullptr},
        {"left", 0, kLeft, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nTab, 1u); }},
        {"left", 0, kLeft, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nTab, 0u); }},
        {"left from 0 wraps to 4", 0, kLeft, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nTab, 4u); }},
        {"right from 4 wraps to 0", 0, kRight, {{MSG_SHOP_CURSOR, 0}}, [&](auto&) { EXPECT_EQ(a.m_nTab, 0u); }},
        {"left again", 0, kLeft, {{MSG_SHOP_CURSOR, 0}}, nullptr},
        {"sell the rest", 0, -1, {{MSG_SHOP_STAGE, 0}},
         [&](const std::vector<tReceived>& got) {
             // The gold is the last field: four bytes from offset 6 end at 10.
             EXPECT_EQ(got[0].bytes.size(), 10u);
             EXPECT_EQ(U32At(got[0].bytes, 6), 90u);
             // Sold are One, Three and Old, 30 each; Two stays in the hand. 160 + 90 gives the 250
             // below.
             EXPECT_TRUE(ann->GetItems().empty());
             EXPECT_EQ(ann->GetCurrentExperience(), 250u);
         }},
        {"a potion at 250", 0, -1, {{MSG_EXPERIENCE_SPENT, 0}},
         [&](auto&) { EXPECT_EQ(ann->GetHealthPotions(), 3); }},
        {"a second potion", 0, -1, {{MSG_EXPERIENCE_SPENT, 0}},
         [&](auto&) { EXPECT_EQ(ann->GetCurrentExperience(), 50u); }},
        {"a third is refused without a reply", 0, -1, {},
         [&](auto&) {
             // A potion costs 100, so 250 - 100 - 100 leaves 50, too little for a third. The count
             // stays at 4.
             EXPECT_EQ(ann->GetHealthPotions(), 4);
             EXPECT_EQ(ann->GetCurrentExperience(), 50u);
         }},
        {"up from the first supply", 0, kUp, {{MSG_SHOP_SUPPLY_CURSOR, 0}},
         [&](const std::vector<tReceived>& got) { EXPECT_EQ(U32At(got[0].bytes, 5), 3u); }},
        {"go on with 50 left: no new level", 0, -1, {{MSG_SHOP_SKILLS, 0}, {MSG_SHOP_STAGE, 0}},
         [&](auto&) {
             // The step was on supply entry 3, reached by wrapping up from 0, which leaves the
             // supplies. Unspent experience is kept when it does not pay for a level.
             EXPECT_EQ(ann->GetLevel(), 1);
             EXPECT_EQ(ann->GetCurrentExperience(), 50u);
             EXPECT_EQ(a.m_LearnableSkills.size(), learnable);
         }},
        {"skill cursor 1", 0, kDown, {{MSG_SHOP_SKILL_CURSOR, 0}}, nullptr},
        {"skill cursor 2", 0, kDown, {{MSG_SHOP_SKILL_CURSOR, 0}}, nullptr},
        {"skill cursor reaches the count", 0, kDown, {{MSG_SHOP_SKILL_CURSOR, 0}},
         [&](auto&) { EXPECT_EQ(a.m_nCursor, learnable); }},
        {"a skill key on the finishing entry does nothing", 0, kSkill1, {{MSG_SHOP_CURSOR, 0}},
         [&](const std::vector<tReceived>& got) { EXPECT_EQ(got[0].bytes[5], 0); }},
        {"past the count wraps to 0", 0, kDown, {{MSG_SHOP_SKILL_CURSOR, 0}},
         [&](auto&) { EXPECT_EQ(a.m_nCursor, 0u); }},
        {"skill key 4 puts the first skill into slot 3", 0, kSkill4, {{MSG_SHOP_CURSOR, 0}},
         [&](auto&) {
             // Key numbers start at 1 and slots at 0, so key 4 fills slot 3.
             EXPECT_EQ(ann->GetSkill(3), a.m_LearnableSkills[0]);
             EXPECT_EQ(ann->GetSkill(0), nullptr);
         }},
        {"skill key 1 moves it from slot 3", 0, kSkill1, {{MSG_SHOP_CURSOR, 0}},
         [&](const std::vector<tReceived>& got) {
             // This byte names the key that took effect; it was 0 when the same key was pressed on
             // the finishing entry.
             EXPECT_EQ(static_cast<uint8_t>(got[0].bytes[5]), kSkill1);
             EXPECT_EQ(ann->GetSkill(0), a.m_LearnableSkills[0]);
             // A skill sits in one slot at a time, so putting it into slot 0 empties slot 3.
             EXPECT_EQ(ann->GetSkill(3), nullptr);
         }},
        {"a step on a skill is ignored", 0, -1, {}, nullptr},
        {"up from 0 gives the count", 0, kUp, {{MSG_SHOP_SKILL_CURSOR, 0}},
         [&](auto&) { EXPECT_EQ(a.m_nCursor, learnable); }},
        {"finish", 0, -1, {{MSG_SHOP_STAGE, 0}}, [&](auto&) { EXPECT_TRUE(shop->IsDone(0)); }},
        {"a step when done is ignored", 0, -1, {}, nullptr},
        {"the other player to the done tab", 1, kLeft, {{MSG_SHOP_CURSOR, 1}}, nullptr},
        {"sells nothing", 1, -1, {{MSG_SHOP_STAGE, 1}},
         [&](const std::vector<tReceived>& got) { EXPECT_EQ(U32At(got[0].bytes, 6), 0u); }},
        {"to the last supply", 1, kUp, {{MSG_SHOP_SUPPLY_CURSOR, 1}}, nullptr},
        {"a level from 2500", 1, -1, {{MSG_LEVEL_UP, 1}, {MSG_SHOP_SKILLS, 1}, {MSG_SHOP_STAGE, 1}},
         [&](const std::vector<tReceived>& got) {
             // The level-up has to come first, before the skills and the stage change. A failing
             // ASSERT in here leaves only the lambda.
             uint8_t slot = 0;
             tLevelUp up;
             ASSERT_TRUE(Messages::ReadLevelUp(got[0].bytes.data(), int(got[0].bytes.size()), slot, up));
             EXPECT_EQ(up.m_nLevel, 2);
             EXPECT_EQ(bob->GetLevel(), 2);
             // The level costs 1000: 2500 - 1000 = 1500, which is below the 2000 needed next, so
             // one level is gained and not two.
             EXPECT_EQ(bob->GetCurrentExperience(), 1500u);
             EXPECT_EQ(bob->GetNeededExperience(), 2000u);
             // Level 2 adds one skill to the three of level 1.
             EXPECT_EQ(shop->GetPlayer(1).m_LearnableSkills.size(), 4u);
         }},
    };
    for (const tRow& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t from = Got().size();
        if (row.action < 0)
            Step(row.slot, static_cast<uint8_t>(row.slot));
        else
            Input(row.slot, static_cast<uint16_t>(row.action));
        const std::vector<tReceived> got = Replies(from, row.replies.size());
        // Fatal, because the checks index the replies and the later rows build on this one.
        ASSERT_EQ(got.size(), row.replies.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, row.replies[i].first) << i;
            EXPECT_EQ(got[i].player, row.replies[i].second) << i;
        }
        if (row.check)
            row.check(got);
    }

    // The other player is not done: the frames wait without a seed.
    for (int frame = 0; frame < 3; ++frame)
        shop->Update();
    EXPECT_FALSE(CServerShopState::IsLevelLatchSet());
    EXPECT_EQ(Count(Replies(Got().size(), 0), MSG_LEVEL_SEED), 0);

    // Leaving is done at once, and the next level is built for one character.
    size_t from = Got().size();
    shop->HandlePlayerLeft(1);
    EXPECT_TRUE(shop->IsDone(1));
    EXPECT_EQ(shop->GetStage(1), SHOP_STAGE_GONE);
    EXPECT_EQ(m_Owner.m_RemovedPlayers, std::vector<int>{1});
    EXPECT_EQ(m_Owner.m_RemovedCharacters, std::vector<int>{1});
    std::vector<tReceived> got = Replies(from, 1);
    EXPECT_EQ(got[0].type, MSG_PLAYER_LEFT);
    EXPECT_EQ(got[0].player, 1);

    from = Got().size();
    shop->Update();
    // The latch marks that the seed went out once and that the next frame has to finish the
    // change.
    EXPECT_TRUE(CServerShopState::IsLevelLatchSet());
    got = Replies(from, 1);
    ASSERT_EQ(got.size(), 1u);
    tLevelSeed seed;
    ASSERT_TRUE(Messages::ReadLevelSeed(got[0].bytes.data(), int(got[0].bytes.size()), seed));
    // One remaining character gives 4 rooms; with two characters the number is 6, as the tests of
    // whole visits expect.
    EXPECT_EQ(seed.m_nRooms, 4);
    EXPECT_EQ(seed.m_nLevel, 2);

    from = Got().size();
    // This frame repeats the seed, announces the stage change and deletes the shop, so shop and a
    // must not be used after it.
    shop->Update();
    got = Replies(from, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, MSG_LEVEL_SEED);
    EXPECT_EQ(got[1].type, MSG_STAGE_CHANGE);
    EXPECT_FALSE(CServerShopState::IsLevelLatchSet());
    EXPECT_EQ(CServerShopState::Peek(), nullptr);
    EXPECT_NE(CServerLevelState::Peek(), nullptr);
    // The level state takes over as handler even though this shop was opened without being
    // attached.
    EXPECT_EQ(m_Server.GetHandler(), CServerLevelState::Peek());
}

// Everyone out of lives: all are done from the opening on, and the seed still goes
// out on two frames before the level is built, also when an earlier visit ended
// between its two seeds.
TEST_F(ServerShop, AShopOfTheDeadSendsTheSeedOnTwoFramesAlsoAfterAnEarlierVisit)
{
    // Only two slots are filled; the empty slots 2 and 3 count as done as well.
    for (int slot : {0, 1})
        Add(slot)->SetDead(true);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        CServerShopState* shop = Open();
        EXPECT_TRUE(shop->IsDone(0) && shop->IsDone(1) && shop->IsDone(2) && shop->IsDone(3));
        // The latch can be read without a shop instance. If it were still set from the first
        // visit, the first frame here would pass for the second one.
        EXPECT_FALSE(CServerShopState::IsLevelLatchSet());
        // The opening message is sent but not yet polled, so it is counted together with the seed
        // of the first frame.
        size_t from = Got().size();
        shop->Update();
        std::vector<tReceived> got = Replies(from, 2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].type, MSG_SHOP_OPEN);
        EXPECT_EQ(got[1].type, MSG_LEVEL_SEED);
        if (visit == 0) {
            // The game ends here, between the two seeds.
            CServerShopState::DeleteInstance();
            continue;
        }
        from = Got().size();
        shop->Update();
        got = Replies(from, 2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].type, MSG_LEVEL_SEED);
        EXPECT_EQ(got[1].type, MSG_STAGE_CHANGE);
        EXPECT_EQ(m_Server.GetHandler(), CServerLevelState::Peek());
    }
}

TEST_F(ServerShop, ADeadPlayersStepGoesStraightToDone)
{
    Add(0)->SetDead(true);
    Add(1);
    CServerShopState* shop = Open();
    // Done from the opening on, before any step; the step below is still answered with a stage
    // message.
    EXPECT_TRUE(shop->IsDone(0));
    EXPECT_FALSE(shop->IsDone(1));
    const size_t from = Got().size();
    Step(0, 0);
    // The opening message may arrive first, so the stage message is read from the back.
    const std::vector<tReceived> got = Replies(from, 1);
    // Starting values differ from the expected 0 and 4, so a read that fills nothing in cannot
    // pass.
    uint8_t slot = 9, stage = 0;
    uint32_t gold = 0;
    ASSERT_TRUE(Messages::ReadShopStage(got.back().bytes.data(), int(got.back().bytes.size()), slot, stage, gold));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(shop->GetStage(0), SHOP_STAGE_DONE);
}

// The player is the connection's: a byte that names another player changes nothing
// of that player, and a leave notice that a client sends is not the transport's.
TEST_F(ServerShop, StepsActForTheConnectionAndOnlyTheTransportReportsALeave)
{
    Add(0);
    Add(1);
    CServerShopState* shop = Open(true);
    Replies(Got().size(), 1);
    // Connection 0 names player 1 in the byte, and player 0 is the one that moves.
    Step(0, 1);
    EXPECT_EQ(shop->GetStage(0), SHOP_STAGE_EQUIPMENT);
    EXPECT_EQ(shop->GetStage(1), SHOP_STAGE_RESULTS);

    const int16_t length = Messages::BuildPlayerLeft(m_Buffer, sizeof m_Buffer, 1);
    // The forged notice is tried twice, handed to the shop directly and then sent over the wire.
    shop->HandleMessage(m_Buffer, length, 0);
    ASSERT_TRUE(m_Players[0]->client.SendTCP(m_Buffer, static_cast<uint16_t>(length)));
    const size_t from = Got().size();
    Replies(from, 0);
    EXPECT_EQ(shop->GetStage(1), SHOP_STAGE_RESULTS);
    EXPECT_FALSE(shop->IsDone(1));
    EXPECT_TRUE(m_Owner.m_RemovedPlayers.empty());
    EXPECT_NE(m_Owner.m_pSlots[1], nullptr);

    // Through the wire, the step of connection 1 is the second player's.
    const int16_t step = Messages::BuildShopStep(m_Buffer, sizeof m_Buffer, 0);
    ASSERT_TRUE(m_Players[1]->client.SendTCP(m_Buffer, static_cast<uint16_t>(step)));
    EXPECT_TRUE(RunUntil([&] { return shop->GetStage(1) == SHOP_STAGE_EQUIPMENT; }));
    EXPECT_EQ(shop->GetStage(0), SHOP_STAGE_EQUIPMENT);
}

TEST_F(ServerShop, ChatGoesToEveryConnectionInTheSpeakersColour)
{
    // The speaker, player 1, has no character, and the line must go out all the same.
    Add(0);
    Open(true);
    const int16_t length = Messages::BuildChat(m_Buffer, sizeof m_Buffer, 1, "hello");
    ASSERT_TRUE(m_Players[1]->client.SendTCP(m_Buffer, static_cast<uint16_t>(length)));
    // The speaker's own connection gets the line too.
    for (auto& player : m_Players) {
        std::vector<tReceived>& got = player->handler.m_Got;
        ASSERT_TRUE(RunUntil([&] { return Find(got, MSG_CHAT_LINE) != nullptr; }));
        std::string text;
        const tReceived* line = Find(got, MSG_CHAT_LINE);
        ASSERT_TRUE(Messages::ReadChatLine(line->bytes.data(), int(line->bytes.size()), text));
        EXPECT_EQ(text, "Blue: hello");
    }
}

// Kept as the rules give it: a full potion count still costs the experience.
TEST_F(ServerShop, APotionBoughtAt255StillCostsItsExperience)
{
    CCharacterServer* ann = Add(0);
    ann->SetHealthPotions(255);
    // Exactly the price of one potion, so 100 - 100 leaves 0.
    ann->SetCurrentExperience(100);
    Open();
    Step(0, 0);
    // Left wraps from tab 0 to 4, where the next step sells nothing and opens the supplies with
    // the cursor on the potion.
    Input(0, kLeft);
    Step(0, 0);
    const size_t from = Got().size();
    Step(0, 0);
    // The count stays at its top and does not wrap round to 0.
    EXPECT_EQ(ann->GetHealthPotions(), 255);
    EXPECT_EQ(ann->GetCurrentExperience(), 0u);
    EXPECT_TRUE(RunUntil([&] { return Find(std::vector<tReceived>(Got().begin() + long(from), Got().end()),
                                           MSG_EXPERIENCE_SPENT) != nullptr; }));
}
