// The shop screen: its input gate and help, the server's answers applied to the
// client characters and the columns, the loading image with the seed latch, and the
// columns where the players stand.

#include "../playstates/PlayTestSupport.h"
#include "ShopTestSupport.h"

#include "CCharacterClient.h"
#include "CLevelSubState.h"
#include "CShopSubState.h"
#include "IBaseSkill.h"
#include "GameWindow.h"
#include "ShopMessages.h"

#include <algorithm>
#include <memory>

using namespace gamenet;
using namespace playtest;
using namespace shoptest;

namespace {

constexpr int kAccept = 0x01, kDown = 0x20, kSkill1 = 0x40;

// The play state the shop runs in, as far as the shop sees it.
class CFakeClientState : public IGameState {
public:
    void Init() override {}
    void Shutdown() override {}
    void HandleInput() override {}
    void Update() override {}
    // Only counts, which lets the loading test see that handling a seed message draws a frame by
    // itself.
    void Render() override { ++m_nFrames; }
    void SetSubState(ISubState* state) override { m_SubStates.push_back(state); }
    void RemovePlayer(uint8_t slot) override { m_RemovedPlayers.push_back(slot); }
    const char* GetName() const override { return "CFakeClientState"; }

    int m_nFrames = 0;
    std::vector<ISubState*> m_SubStates;
    std::vector<int> m_RemovedPlayers;
};

// Runs the shop against a real game server on the loopback address. The two directions are tested
// differently: what the shop sends travels over the connection from m_Client and is read back from
// m_Recorder through Arrived, while the server's answers do not cross it. Tests build those with
// Built and hand them straight to the shop through Feed. Shop and level are singletons, so
// TearDown deletes both and no test inherits an instance.
class ShopScreen : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        if (HasFatalFailure())
            return;
        // Whether the help was shown is remembered beyond one shop instance. Without this reset
        // the help test would depend on which tests ran before it.
        CShopSubState::ResetHelpShown();
        // A port that was free when picked can be taken before Host binds it, so up to 20 picks
        // are tried; the assertion after the loop catches the case where none worked.
        for (int attempt = 0; attempt < 20 && !m_Server.IsHosting(); ++attempt) {
            SetGamePort(PickFreePort());
            m_Server.Host(1, GetGamePort());
        }
        ASSERT_TRUE(m_Server.IsHosting());
        m_Server.SetHandler(&m_Recorder);
        m_Client.Init();
        ASSERT_TRUE(m_Client.Connect("127.0.0.1", GetGamePort()));
        m_Client.SetPlayer(0);
    }
    void TearDown() override
    {
        // The shop goes first because Init gave it m_Owner's raw pointer; m_Owner is released only
        // after both sub states and both ends of the connection are gone.
        CShopSubState::DeleteInstance();
        CLevelSubState::DeleteInstance();
        m_Client.Disconnect();
        m_Server.Shutdown();
        m_Owner.reset();
        for (IItem* item : m_Loose)
            CMemManager::GetInstance()->DeleteObject(item);
        Services::TearDown();
    }

    // Creates and names a character in each listed slot and only then runs Init, so the shop finds
    // its players already there. {0, 2} gives Ann in slot 0 and Cid in slot 2; an empty list gives
    // a shop with nobody in it. The opening message is not part of this: tests that need it feed
    // it themselves.
    CShopSubState* Open(const std::vector<int>& slots)
    {
        for (int slot : slots)
            m_Owner->CreateCharacter("Warrior.cfg", slot);
        for (int slot : slots)
            m_Owner->GetCharacter(slot)->SetPlayerName(slot == 0 ? "Ann" : "Cid");
        CShopSubState* shop = CShopSubState::GetInstance();
        shop->Init(m_Owner.get());
        // Init starts every player's interval at its own clock reading.
        m_fNow = CTimer::GetInstance()->GetAtomicTime() + 1.0f;
        return shop;
    }
    // The sender is given as player 0 for every message. Which column changes depends on the slot
    // written inside the message, so Stage(2, 1) still addresses slot 2.
    void Feed(const std::string& message)
    {
        uint8_t player = 0;
        CShopSubState::GetInstance()->HandlePacket(message.data(), static_cast<int16_t>(message.size()), &player);
    }
    // Runs a builder on a full-size buffer and returns exactly the bytes it wrote. A builder that
    // does not fit returns 0, which gives an empty string; the check also keeps a negative length
    // from turning into a huge size_t.
    template <typename Build>
    std::string Built(Build build)
    {
        char buffer[Messages::kMaxMessageSize];
        const int16_t length = build(buffer, static_cast<int>(sizeof buffer));
        return std::string(buffer, static_cast<size_t>(length > 0 ? length : 0));
    }
    // The gold travels only with stage 2, the supplies; for the other stages the builder leaves it
    // out of the message.
    std::string Stage(uint8_t slot, uint8_t stage, uint32_t gold = 0)
    {
        return Built([&](char* b, int c) { return Messages::BuildShopStage(b, c, slot, stage, gold); });
    }
    tShopRecord Record(uint8_t slot)
    {
        tShopRecord record;
        record.m_nSlot = slot;
        record.m_nExperience = 300;
        record.m_nNeededExperience = 1000;
        record.m_nTotalExperience = 300;
        record.m_nHealthPotions = 2;
        record.m_nMomentumPotions = 1;
        record.m_nLives = 3;
        record.m_nLevel = 1;
        return record;
    }
    std::string Opening(const std::vector<tShopRecord>& records)
    {
        return Built([&](char* b, int c) { return Messages::BuildShopOpen(b, c, records); });
    }
    // The shop messages that arrived at the server, once count of them have.
    std::vector<tReceived> Arrived(size_t count)
    {
        std::vector<tReceived> shop;
        // Rebuilds the list from everything recorded so far, so repeated polling adds no message
        // twice. Messages from earlier in the same test are therefore included in count.
        const auto collect = [&] {
            m_Server.Poll();
            shop.clear();
            for (const tReceived& message : m_Recorder.m_Got)
                if (message.type == MSG_SHOP_STEP || message.type == MSG_SHOP_INPUT)
                    shop.push_back(message);
            return shop.size() >= count;
        };
        WaitFor(collect);
        // Looks once more after the wait, so messages beyond count are returned too and fail the
        // callers' exact size check.
        collect();
        return shop;
    }

    std::unique_ptr<CFakeClientState> m_Owner = std::make_unique<CFakeClientState>();
    CGameServer m_Server;
    CRecordingServerState m_Recorder;
    CGameClient m_Client;
    std::vector<IItem*> m_Loose;
    float m_fNow = 0.0f;
};

TEST_F(ShopScreen, PressesPassTheGateOncePerIntervalAndEveryAcceptSteps)
{
    CShopSubState* shop = Open({0});
    struct tPress {
        float after;
        int flags;
        bool step;
        int input;  // the flags sent, -1 for none
    };
    // The rows place the interval between 0.20 and 0.40. The skill key restarts it although
    // nothing is sent: kDown 0.20 later is dropped, and kDown another 0.20 later, 0.40 after the
    // skill key, passes. That last row also shows that a dropped press does not restart the
    // interval, or it would be dropped as well.
    const tPress presses[] = {
        {0.40f, kDown, false, kDown},
        {0.10f, kDown, false, -1},                   // inside the interval: dropped
        {0.10f, kAccept, true, -1},                  // accept steps even inside it
        {0.20f, 0, false, -1},                       // nothing pressed restarts nothing
        {0.05f, kDown | kAccept, true, kDown | kAccept},
        {0.40f, kSkill1, false, -1},                 // skill keys outside the skills stage
        {0.20f, kDown, false, -1},                   // ... still restarted the interval
        {0.20f, kDown, false, kDown},
    };
    size_t expected = 0;
    std::vector<std::pair<int16_t, int>> sent;
    for (const tPress& press : presses) {
        m_fNow += press.after;
        shop->HandleInputAt(&m_Client, press.flags, m_fNow, false);
        // One press can cause two messages, and the step goes out first: the fifth row expects
        // MSG_SHOP_STEP and then MSG_SHOP_INPUT with 0x21. The eight rows make five messages in
        // all.
        if (press.step)
            sent.push_back({MSG_SHOP_STEP, 0});
        if (press.input >= 0)
            sent.push_back({MSG_SHOP_INPUT, press.input});
    }
    expected = sent.size();
    const std::vector<tReceived> got = Arrived(expected);
    ASSERT_EQ(got.size(), expected);
    for (size_t i = 0; i < expected; ++i) {
        EXPECT_EQ(got[i].type, sent[i].first) << i;
        uint16_t flags = 0;
        if (got[i].type == MSG_SHOP_INPUT) {
            ASSERT_TRUE(Messages::ReadShopInput(got[i].bytes.data(), int(got[i].bytes.size()), flags));
            EXPECT_EQ(flags, sent[i].second) << i;
        }
    }

    // In the skills stage the skill keys go through.
    Feed(Stage(0, 3));
    m_fNow += 0.4f;
    shop->HandleInputAt(&m_Client, kSkill1, m_fNow, false);
    const std::vector<tReceived> more = Arrived(expected + 1);
    ASSERT_EQ(more.size(), expected + 1);
    uint16_t flags = 0;
    ASSERT_TRUE(Messages::ReadShopInput(more.back().bytes.data(), int(more.back().bytes.size()), flags));
    EXPECT_EQ(flags, kSkill1);
}

TEST_F(ShopScreen, TheFirstShopOfARunOpensTheHelpAndF1OpensItAgain)
{
    Open({0});
    EXPECT_TRUE(m_Owner->IsShopHelpShown());
    EXPECT_EQ(m_Owner->GetHelpPage(), IGameState::kFirstShopPage);
    // The next visit, in another play state, does not open it by itself.
    CShopSubState::DeleteInstance();
    auto other = std::make_unique<CFakeClientState>();
    other->CreateCharacter("Warrior.cfg", 0);
    CShopSubState* shop = CShopSubState::GetInstance();
    shop->Init(other.get());
    EXPECT_FALSE(other->IsShopHelpShown());
    m_fNow += 0.4f;
    shop->HandleInputAt(&m_Client, 0, m_fNow, true);
    EXPECT_TRUE(other->IsShopHelpShown());
    EXPECT_EQ(other->GetHelpPage(), IGameState::kFirstShopPage);
    // The shop still points at other, which is destroyed at the end of this test, before TearDown
    // runs, so the shop has to be deleted here.
    CShopSubState::DeleteInstance();
}

// The answers of a whole visit, repeated on the client character and shown.
TEST_F(ShopScreen, TheServersAnswersReachTheCharacterAndTheColumn)
{
    CShopSubState* shop = Open({0});
    CCharacterClient* ann = m_Owner->GetCharacter(0);
    IBaseSkill* slash = ann->GetEntity()->FindSkill("Slash");
    ASSERT_NE(slash, nullptr);
    tShopRecord record = Record(0);
    record.m_nObjectiveBonus = 250;
    // Slots count from 0: Slash in slot 1 is found by GetSkill(1) and shown later as Skill 2. A
    // name the character does not know is skipped, so slot 2 stays empty.
    record.m_Skills = {{"Slash", 1}, {"NoSuchSkill", 2}};
    Feed(Opening({record}));
    EXPECT_FALSE(shop->IsLoading());
    EXPECT_EQ(ann->GetSkill(0), nullptr);
    EXPECT_EQ(ann->GetSkill(1), slash);
    EXPECT_EQ(ann->GetSkill(2), nullptr);
    EXPECT_EQ(ann->GetCurrentExperience(), 300u);
    const std::vector<std::string> results = shop->GetListTexts(0, 0);
    ASSERT_GE(results.size(), 4u);
    EXPECT_EQ(results[0], "Ann");
    EXPECT_EQ(results[1], "Character Level:  1");
    EXPECT_NE(std::find(results.begin(), results.end(), "Objective Bonus:  250"), results.end());
    EXPECT_NE(std::find(results.begin(), results.end(), "Lives:                        3"), results.end());
    EXPECT_FALSE(shop->GetPanel(0).m_List.IsActive());

    Feed(Stage(0, 1));
    EXPECT_EQ(shop->GetPanel(0).m_List.GetPageCount(), 5u);
    Feed(Stage(0, 2, 40));
    EXPECT_EQ(ann->GetCurrentExperience(), 340u);
    std::vector<std::string> info = shop->GetInfoTexts(0, 0);
    ASSERT_EQ(info.size(), 6u);
    EXPECT_EQ(info[1], "XP Available: 340");
    EXPECT_EQ(shop->GetListTexts(0, 0).front(), "Health Potion:   100 exp");
    // Purchase 0 is the health potion at 100 experience. The 300 of the record plus the 40 gold
    // made 340, so 240 remain, and the two potions become three.
    Feed(Built([](char* b, int c) { return Messages::BuildExperienceSpent(b, c, 0, 0); }));
    info = shop->GetInfoTexts(0, 0);
    EXPECT_EQ(info[1], "XP Available: 240");
    EXPECT_EQ(info[3], "Health Potions: 3");
    Feed(Built([](char* b, int c) { return Messages::BuildShopSupplyCursor(b, c, 0, 2); }));
    EXPECT_EQ(shop->GetPanel(0).m_List.GetSelectedIndex(), 2u);
    // A cursor past the four entries names none and moves nothing.
    Feed(Built([](char* b, int c) { return Messages::BuildShopSupplyCursor(b, c, 0, 4); }));
    EXPECT_EQ(shop->GetPanel(0).m_List.GetSelectedIndex(), 2u);

    tLevelUp up;
    up.m_nLevel = 2;
    up.m_fHealth = 170.0f;
    up.m_fMaxHealth = 180.0f;
    up.m_fScale = 1.1f;
    Feed(Built([&](char* b, int c) { return Messages::BuildLevelUp(b, c, 0, up); }));
    EXPECT_EQ(ann->GetLevel(), 2);
    EXPECT_FLOAT_EQ(ann->GetEntity()->GetMaxHealth(), 180.0f);
    EXPECT_FLOAT_EQ(ann->GetEntity()->GetScale(), 1.1f);
    // Three names arrive, but Unknown matches no skill of the character, so two are learnable.
    // Slash stands first, which is why the skill key below acts on it.
    Feed(Built([](char* b, int c) { return Messages::BuildShopSkills(b, c, 0, {"Slash", "Unknown", "Bash"}); }));
    ASSERT_EQ(shop->GetLearnableSkills(0).size(), 2u);
    Feed(Stage(0, 3));
    info = shop->GetInfoTexts(0, 0);
    ASSERT_EQ(info.size(), 6u);
    EXPECT_EQ(info[1], "Level: 2");
    EXPECT_EQ(info[3], "Skill 2: Slash");
    // Skill key 1 on Slash moves it out of slot 2 into slot 1.
    Feed(Built([](char* b, int c) { return Messages::BuildShopCursor(b, c, 0, kSkill1); }));
    EXPECT_EQ(ann->GetSkill(0), slash);
    EXPECT_EQ(ann->GetSkill(1), nullptr);
    info = shop->GetInfoTexts(0, 0);
    EXPECT_EQ(info[2], "Skill 1: Slash");
    EXPECT_EQ(info[3], "Skill 2: None");

    Feed(Stage(0, 4));
    EXPECT_EQ(shop->GetStage(0), 4);
    EXPECT_FLOAT_EQ(shop->GetPanel(0).m_List.GetPos().x, -0.5f);
}

TEST_F(ShopScreen, AHelmetSwapPutsTheOldHelmetAtTheEndOfPageTwo)
{
    m_Owner->CreateCharacter("Warrior.cfg", 0);
    CCharacterClient* ann = m_Owner->GetCharacter(0);
    ann->SetHelmet(MakeHelmet("Old Cap"));
    CHelmet* newer = MakeHelmet("New Cap");
    ann->AddItem(MakeHelmet("Spare Cap"));
    ann->AddItem(newer);
    CShopSubState* shop = CShopSubState::GetInstance();
    shop->Init(m_Owner.get());
    Feed(Opening({Record(0)}));
    Feed(Stage(0, 1));
    std::vector<std::string> page = shop->GetListTexts(0, 2);
    // Each item takes two lines, so two spare helmets give four lines with the names at 0 and 2.
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(page[0], "Spare Cap");
    EXPECT_EQ(page[2], "New Cap");

    // Tab 2, index 1 names New Cap. It leaves the list and the worn Old Cap is appended, so Spare
    // Cap keeps its place and the length stays the same.
    Feed(Built([](char* b, int c) { return Messages::BuildShopEquipment(b, c, 0, 2, 1); }));
    EXPECT_EQ(ann->GetHelmet(), newer);
    page = shop->GetListTexts(0, 2);
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(page[0], "Spare Cap");
    EXPECT_EQ(page[2], "Old Cap");
    const std::vector<std::string> window = shop->GetInfoTexts(0, 2);
    ASSERT_GE(window.size(), 3u);
    EXPECT_EQ(window[1], "Helmet:");
    EXPECT_EQ(window[2], "New Cap");
    // An index past the list equips nothing.
    Feed(Built([](char* b, int c) { return Messages::BuildShopEquipment(b, c, 0, 2, 7); }));
    EXPECT_EQ(ann->GetHelmet(), newer);
}

TEST_F(ShopScreen, TheLoadingImageStaysFromTheFirstSeedUntilTheLevelTakesOver)
{
    CShopSubState* shop = Open({0});
    Feed(Opening({Record(0)}));
    ASSERT_FALSE(shop->IsLoading());
    tLevelSeed seed;
    seed.m_nSeed = 1234;
    seed.m_nRooms = 4;
    seed.m_nLevel = 3;
    const std::string message = Built([&](char* b, int c) { return Messages::BuildLevelSeed(b, c, seed); });
    // Taken before the first seed, because feeding that message draws the loading image at once,
    // without the test calling Render.
    const int frames = m_Owner->m_nFrames;
    Feed(message);
    EXPECT_TRUE(shop->IsLoading());
    EXPECT_TRUE(CShopSubState::IsSeedLatchSet());
    EXPECT_EQ(m_Owner->m_nFrames, frames + 1);
    EXPECT_EQ(CLevelSubState::Peek(), nullptr);
    // The same seed arrives twice. The first set the latch and showed the image; this one finds
    // the latch set, clears it and builds the level, numbered 3 as in the seed. The image stays
    // until the stage change hands over to the level.
    Feed(message);
    EXPECT_TRUE(shop->IsLoading());
    EXPECT_FALSE(CShopSubState::IsSeedLatchSet());
    EXPECT_EQ(m_Owner->GetLevelNumber(), 3);
    EXPECT_NE(CLevelSubState::Peek(), nullptr);
    Feed(Built([](char* b, int c) { return Messages::BuildStageChangeEmpty(b, c); }));
    ASSERT_FALSE(m_Owner->m_SubStates.empty());
    EXPECT_EQ(m_Owner->m_SubStates.back(), CLevelSubState::Peek());
}

// A game that ended between the two seeds leaves the latch set; the next shop's
// Init clears it, so its first seed does not build a level.
TEST_F(ShopScreen, EveryOpeningClearsTheSeedLatch)
{
    CShopSubState* shop = Open({0});
    tLevelSeed seed;
    seed.m_nRooms = 4;
    const std::string message = Built([&](char* b, int c) { return Messages::BuildLevelSeed(b, c, seed); });
    Feed(message);
    ASSERT_TRUE(CShopSubState::IsSeedLatchSet());
    CShopSubState::DeleteInstance();
    shop = CShopSubState::GetInstance();
    shop->Init(m_Owner.get());
    EXPECT_FALSE(CShopSubState::IsSeedLatchSet());
    // With the latch still set this would count as a second seed and build a level; Peek staying
    // null shows that it counted as a first one.
    Feed(message);
    EXPECT_EQ(CLevelSubState::Peek(), nullptr);
}

TEST_F(ShopScreen, ALeavingPlayersColumnIsEmptiedAndTheOthersKeepTheirPlaces)
{
    CShopSubState* shop = Open({0, 2});
    Feed(Opening({Record(0), Record(2)}));
    Feed(Built([](char* b, int c) { return Messages::BuildPlayerLeft(b, c, 2); }));
    EXPECT_EQ(m_Owner->GetCharacter(2), nullptr);
    EXPECT_EQ(shop->GetStage(2), 4);
    EXPECT_FLOAT_EQ(shop->GetPanel(2).m_List.GetPos().x, -0.5f);
    EXPECT_TRUE(shop->GetListTexts(2, 0).empty());
    EXPECT_FLOAT_EQ(shop->GetPanel(0).m_List.GetPos().x, 0.5f);
    EXPECT_NE(m_Owner->GetCharacter(0), nullptr);
    // Messages for the slot that left change nothing.
    Feed(Stage(2, 1));
    // Stage 1 opens five pages for a player who is present, as in the visit test; one page shows
    // that the message was ignored.
    EXPECT_EQ(shop->GetPanel(2).m_List.GetPageCount(), 1u);
}

// The server's closing arrives as the loss of the connection: its player goes, and
// the game returns to the menu.
TEST_F(ShopScreen, AClosingServerRemovesThePlayerOfTheConnection)
{
    CShopSubState* shop = Open({0});
    // Nobody stands in slot 1 here, so the recorded number has to come from this argument.
    uint8_t player = 1;
    shop->HandleConnectionLost(&player);
    EXPECT_EQ(m_Owner->m_RemovedPlayers, std::vector<int>{1});
}

TEST_F(ShopScreen, ColumnsStandAtTheirSlotsPlace)
{
    // The screen with nobody in it: background only.
    CShopSubState* shop = Open({});
    std::vector<uint8_t> empty, shown;
    m_pRenderer->ClearAllBuffers();
    shop->Render();
    ASSERT_TRUE(PYX::ReadFramePixels(0, 0, 320, 240, empty));
    CShopSubState::DeleteInstance();
    shop = Open({0, 2});
    Feed(Opening({Record(0), Record(2)}));
    m_pRenderer->ClearAllBuffers();
    shop->Render();
    ASSERT_TRUE(PYX::ReadFramePixels(0, 0, 320, 240, shown));
    // The middle of each list window, high above the bodies.
    for (int column = 0; column < 4; ++column) {
        // Each column is a quarter of the width and is sampled 12 percent in, near its middle: x
        // is 38, 118, 198 and 278, and y is 204 of 240.
        const int x = (25 * column + 12) * 320 / 100, y = 85 * 240 / 100;
        // The pixels lie row by row at four bytes each, so column 0 is read at (204 x 320 + 38) x
        // 4 = 261272. Three bytes are compared and the fourth is left out.
        const size_t i = (static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 4;
        const bool same = std::equal(empty.begin() + long(i), empty.begin() + long(i) + 3, shown.begin() + long(i));
        EXPECT_EQ(same, column == 1 || column == 3) << column;
    }
}

}  // namespace
