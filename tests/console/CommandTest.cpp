/*
 * Runs console lines against a faked server game and compares the printed text and the effects on
 * the game. A line goes through Run to its command, which finds players through the fake state's
 * slots and other entities through the fake level; that level records each spawn, pet and item it
 * is asked for and refuses them on demand. The game mode, the server stage, the application's
 * state and the running level are shared by the whole program, so each test sets them up first and
 * the teardown clears the mode, stage and level again.
 */
#include "ConsoleTestSupport.h"

#include "CApplication.h"
#include "CArmor.h"
#include "CCharacterServer.h"
#include "CEffectOverTime.h"
#include "CEntityCharacterServer.h"
#include "CEntitySettingsResource.h"
#include "CResourceBucket.h"
#include "CSceneSpatialEntity.h"
#include "CWeapon.h"
#include "IConsoleLevel.h"
#include "IGameState.h"
#include "ResourceTypes.h"
#include "ServerStage.h"
#include "core/MemManager.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The play state of a server game, as far as the commands see it: its four slots.
class CFakePlayState : public IGameState {
public:
    void Init() override {}
    void Shutdown() override {}
    void HandleInput() override {}
    void Update() override {}
    const char* GetName() const override { return "CFakePlayState"; }
    // Hands out the slot array itself, so a change to m_pSlots is seen by the next command without
    // any further call.
    CCharacterServer** GetServerCharacters() override { return m_pSlots; }

    CCharacterServer* m_pSlots[kNumSlots] = {};
};

// Lives for the whole program: the application keeps pointing at it.
CFakePlayState* FakeState()
{
    // Since the state outlives each test, the level number and slots carry over; SetUp resets the
    // number and TearDown deletes the characters.
    static CFakePlayState* state = new CFakePlayState;
    return state;
}

struct tSpawn {
    float x, z;
    // A copy of the name, so the record does not depend on the buffer the command passed in.
    std::string config;
    int level;
    bool boss;
};

// Stands in for the running level. Requests are recorded before the refuse flag is looked at, so a
// test can tell a request the level refused from one the command never made.
class CFakeLevel : public IConsoleLevel {
public:
    ~CFakeLevel() override { DeleteItems(); }
    // Items with models must go before the resources do.
    void DeleteItems()
    {
        for (IItem*& item : items)
            CMemManager::GetInstance()->DeleteObject(item);
        // Emptying the list lets the destructor call this again after TearDown without deleting an
        // item twice.
        items.clear();
    }
    bool SpawnEntity(float x, float z, const char* config, uint16_t& id, uint8_t level, float, float) override
    {
        return Spawn(x, z, config, id, level, false);
    }
    bool SpawnBoss(float x, float z, const char* config, uint16_t& id, uint8_t level, float, float) override
    {
        return Spawn(x, z, config, id, level, true);
    }
    bool SpawnPet(uint16_t player, const char* config, uint16_t& id, uint8_t level) override
    {
        // Packed as player, config and level, for example "2 wolf.cfg 1", so one comparison covers
        // all three.
        pets.push_back(std::to_string(player) + " " + config + " " + std::to_string(level));
        if (refuse)
            return false;
        id = nextId++;
        return true;
    }
    // Entity 10 is the only one the level knows, here and in FindEntity. Spawned ids also start at
    // 10, but spawning does not make an entity that can be found.
    bool KillEntity(uint16_t id) override { return id == 10; }
    IBaseEntity* FindEntity(int id) override { return id == 10 ? entity : nullptr; }
    // Returning true takes ownership, and DeleteItems later frees the item. On false the item
    // stays with the caller, which has to delete it.
    bool GiveItem(int player, IItem* item) override
    {
        givenTo.push_back(player);
        if (refuse)
            return false;
        items.push_back(item);
        return true;
    }
    void CompleteLevel() override { ++completed; }

    std::vector<tSpawn> spawns;
    std::vector<std::string> pets;
    std::vector<IItem*> items;
    std::vector<int> givenTo;
    IBaseEntity* entity = nullptr;
    uint16_t nextId = 10;
    bool refuse = false;
    int completed = 0;

private:
    // Shared by entities and bosses. A refused spawn leaves id untouched and uses up no number, so
    // the ids of successful spawns have no gaps.
    bool Spawn(float x, float z, const char* config, uint16_t& id, uint8_t level, bool boss)
    {
        spawns.push_back({x, z, config, level, boss});
        if (refuse)
            return false;
        id = nextId++;
        return true;
    }
};

// A single-player game with a level running: Warriors in slots 0 (at 1, 2) and 2 (at
// 5, 6), slots 1 and 3 empty; the level's entity 10 is the body of slot 2.
class CommandTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // looked for here before the game is built on top of it.
        if (HasFatalFailure())
            return;
        CApplication::GetInstance()->ChangeState(FakeState());
        // Needed for every test, because nextlevel raises the number on a state that is never
        // recreated.
        FakeState()->SetLevelNumber(1);
        GameMode = 2;
        ServerStage = SERVER_STAGE_LEVEL;
        IConsoleLevel::SetRunning(&m_Level);
        AddCharacter(0, 1, 2);
        AddCharacter(2, 5, 6);
        // Entity 10 and slot 2 share one body, so a command can reach the same character by either
        // id. This must follow AddCharacter, which creates the body.
        m_Level.entity = Body(2);
    }
    void TearDown() override
    {
        // First the global pointer to m_Level is cleared, as the member dies with the fixture. The
        // items and characters go next, while the bucket and the console fixture's resources still
        // exist.
        IConsoleLevel::SetRunning(nullptr);
        m_Level.DeleteItems();
        GameMode = 0;
        ServerStage = SERVER_STAGE_LOBBY;
        for (CCharacterServer*& character : FakeState()->m_pSlots) {
            if (character == nullptr)
                continue;
            character->Destroy();
            CMemManager::GetInstance()->DeleteObject(character);
        }
        m_Bucket.Destroy();
        ConsoleTest::TearDown();
    }

    // Fills one slot with a Warrior at (x, z). The body uses the slot number as its entity id, so
    // players have the low ids and the level's entities start at 10.
    void AddCharacter(int slot, float x, float z)
    {
        const auto* settings = static_cast<const CEntitySettingsResource*>(
            m_Bucket.LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS));
        CEntityCharacterServer* body = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
        ASSERT_NE(body->Init(settings->GetEntitySettings(), static_cast<uint16_t>(slot), 5.0f, 180.0f), nullptr);
        body->SetPosition(x, 0.0f, z);
        // A reference to the slot, so the allocation below stores the new character directly in
        // the state's array.
        CCharacterServer*& character = FakeState()->m_pSlots[slot];
        CMemManager::GetInstance()->AllocateObjectDirect(character, 1);
        ASSERT_TRUE(character->Init(body, 3, 0, 2, 2, nullptr, nullptr, nullptr, nullptr));
    }
    // The slot must be filled, which in these tests means 0 or 2; there is no check for null.
    static CEntityCharacterServer* Body(int slot)
    {
        return static_cast<CEntityCharacterServer*>(FakeState()->m_pSlots[slot]->GetEntity());
    }

    struct tCase {
        std::string line;
        Lines printed;
    };
    // Runs the lines in order on the same game, so a case sees what earlier cases changed. The
    // mode and stage are part of the message because some tests run one table under several of
    // them.
    void RunTable(const std::vector<tCase>& cases)
    {
        for (const tCase& c : cases)
            EXPECT_EQ(Run(c.line), c.printed) << c.line << " (mode " << int(GameMode) << ", stage "
                                              << int(ServerStage) << ")";
    }

    CFakeLevel m_Level;
    CResourceBucket m_Bucket;
};

// Run's output is compared with these character by character, so each command is paired with the
// exact spelling it prints.
const char* const kState = "Wrong Game state for this function";
const char* const kStateAlt = "Wrong Game State for this function";
const char* const kStage = "Wrong Sub state for this function";
const char* const kStageAlt = "Wring Sub State for this function";

TEST_F(CommandTest, WorldCommandsNeedAServerGame)
{
    // select("#", ...) counts the values a call returns, so "0" means that getenthealth returned
    // nothing at all, which differs from returning nil. In the wrong mode it also prints its line
    // first.
    const std::vector<tCase> cases = {
        {"createentity(1, 2, \"a\")", {kState}},   {"createboss(1, 2, \"a\")", {kState}},
        {"spawnon(\"a\")", {kState}},               {"spawnpet(0, \"a\")", {kState}},
        {"nextlevel()", {kState}},                  {"die()", {kState}},
        {"killentity(10)", {kStateAlt}},            {"getposition(0)", {kStateAlt}},
        {"writestring(select(\"#\", getenthealth(0)))", {kStateAlt, "0"}},
        {"godmode()", {kStateAlt}},                 {"giveitem(0, \"random\")", {kStateAlt}},
    };
    for (uint8_t mode : {0, 1, 4}) {
        GameMode = mode;
        RunTable(cases);
    }
    // The printed line alone would not prove that a command stopped; these checks show that it
    // neither reached the level nor changed a player.
    EXPECT_TRUE(m_Level.spawns.empty());
    EXPECT_EQ(m_Level.completed, 0);
    EXPECT_FALSE(Body(0)->IsInvincible());
}

TEST_F(CommandTest, WorldCommandsNeedARunningLevel)
{
    // Here getenthealth prints no line of its own and only the count of 0 appears, unlike in the
    // wrong mode.
    const std::vector<tCase> cases = {
        {"createentity(1, 2, \"a\")", {kStage}},   {"createboss(1, 2, \"a\")", {kStage}},
        {"spawnon(\"a\")", {kStage}},               {"spawnpet(0, \"a\")", {kStage}},
        {"nextlevel()", {kStage}},                  {"die()", {kStage}},
        {"killentity(10)", {kStageAlt}},            {"getposition(0)", {kStageAlt}},
        {"writestring(select(\"#\", getenthealth(0)))", {"0"}},
        {"godmode()", {"Wrong server state for this function"}},
        {"giveitem(0, \"random\")", {kStageAlt}},
    };
    for (uint8_t stage : {SERVER_STAGE_LOBBY, SERVER_STAGE_SHOP}) {
        ServerStage = stage;
        RunTable(cases);
    }
    // In the level stage but with no level announced, what needs the level refuses.
    ServerStage = SERVER_STAGE_LEVEL;
    // The stage alone does not satisfy commands that call the level. Of the others, getposition
    // finds no entity 10 without a level, while godmode needs only the player slots and succeeds.
    IConsoleLevel::SetRunning(nullptr);
    RunTable({{"createentity(1, 2, \"a\")", {kStage}},
              {"spawnon(\"a\")", {kStage}},
              {"spawnpet(0, \"a\")", {kStage}},
              {"nextlevel()", {kStage}},
              {"killentity(10)", {kStageAlt}},
              {"giveitem(0, \"random\")", {kStageAlt}},
              {"getposition(10)", {"NO CHARACTER WITH 10 ID FOUND"}},
              {"godmode()", {"Player is now invincible"}}});
    EXPECT_TRUE(m_Level.spawns.empty());
    EXPECT_EQ(m_Level.completed, 0);
}

TEST_F(CommandTest, ArgumentChecksPrintTheirLines)
{
    const std::string longName(151, 'n');
    // An empty list of lines means the command gives up without a word. Player ids pass through 16
    // bits in spawnon, so -1 is reported as 65535. Slot 1 is a valid number with nobody in it,
    // which godmode words differently from a number out of range.
    RunTable({
        {"createentity(1, 2)", {}},
        {"createentity(1, 2, \"a\", 1, 1, 1)", {}},
        {"createentity(\"a\", 1, \"x\")", {"Incorrect Parameter: 2"}},
        {"createentity(1, \"b\", \"x\")", {"Incorrect Parameter: 1"}},
        {"createentity(1, 2, {})", {"Incorrect Parameter: 3"}},
        {"createentity(1, 2, \"x\", \"y\")", {"Incorrect Parameter: 4"}},
        {"createboss(1, 2, \"x\", 1, \"z\")", {"Incorrect Parameter: 5"}},
        {"createentity(1, 2, \"" + longName + "\")", {"Incorrect Parameter: Filename is too long"}},
        {"spawnon(\"" + longName + "\")", {"Incorrect Parameter: Filename is too long"}},
        {"spawnpet(0, \"" + longName + "\")", {"Incorrect Parameter: Filename is too long"}},
        {"createentity(1, 2, \"x\", 0)", {}},
        {"createentity(1, 2, \"x\", -2)", {}},
        {"spawnon()", {"Must pass between one and four arguments"}},
        {"spawnon(\"a\", 1, 0, 0, 0)", {"Must pass between one and four arguments"}},
        {"spawnon({})", {"Incorrect Parameter: 1"}},
        {"spawnon(\"a\", 1, 0, 7)", {"No player with ID 7 found"}},
        {"spawnon(\"a\", 1, 0, -1)", {"No player with ID 65535 found"}},
        {"spawnon(\"a\", 1, 0, 1)", {"No player with ID 1 found"}},
        {"spawnon(\"a\", 0, 0, 2)", {}},
        {"spawnpet(0)", {}},
        {"spawnpet(\"a\", \"b\")", {"Incorrect Parameter: 2"}},
        {"spawnpet(0, {})", {"Incorrect Parameter: 3"}},
        {"killentity()", {"Incorrect Parameter: 1"}},
        {"killentity(\"a\")", {"Incorrect Parameter: 1"}},
        {"getposition()", {"Incorrect Parameter: 1"}},
        {"writestring()", {}},
        {"writestring({})", {}},
        {"writestring(1, \"last\")", {"last"}},
        {"godmode(\"x\")", {"Invalid paramater"}},
        {"godmode(4)", {"Invalid player number"}},
        {"godmode(-1)", {"Invalid player number"}},
        {"godmode(1)", {"Player not found"}},
        {"die(5)", {"Invalid player number"}},
        {"die(-2)", {"Invalid player number"}},
        {"die(1)", {"Invalid player number"}},
        {"die(1, 2)", {"Invalid number of arguments to this function"}},
    });
    // Covers the silent cases as well: counts of 0 and -2 print nothing and must also spawn
    // nothing.
    EXPECT_TRUE(m_Level.spawns.empty());
    EXPECT_TRUE(Body(0)->GetEffects().empty());
}

// Ids run on through the whole test, because clearing the records does not reset the counter: 10
// to 12 for the entities, 13 for the boss, 14 to 113 for the capped hundred, then 114 and 115.
TEST_F(CommandTest, SpawnCommandsSpawnOncePerCountAtMostAHundred)
{
    // The fourth argument is the count, so 3 gives three entities; the level was left out and is
    // 0.
    EXPECT_EQ(Run("createentity(1.5, -2, \"Goblin.cfg\", 3)"),
              (Lines{"Entity Spawned with ID: 10", "Entity Spawned with ID: 11", "Entity Spawned with ID: 12"}));
    ASSERT_EQ(m_Level.spawns.size(), 3u);
    EXPECT_EQ(m_Level.spawns[0].x, 1.5f);
    EXPECT_EQ(m_Level.spawns[0].z, -2.0f);
    EXPECT_EQ(m_Level.spawns[0].config, "goblin.cfg") << "lines run in lower case";
    EXPECT_EQ(m_Level.spawns[0].level, 0);
    EXPECT_FALSE(m_Level.spawns[0].boss);

    m_Level.spawns.clear();
    Run("createboss(\"3\", 4, 5, 1, 300)");
    ASSERT_EQ(m_Level.spawns.size(), 1u);
    EXPECT_TRUE(m_Level.spawns[0].boss);
    EXPECT_EQ(m_Level.spawns[0].config, "5") << "numbers count as strings";
    EXPECT_EQ(m_Level.spawns[0].x, 3.0f) << "and number strings as numbers";
    // The level is handed over in 8 bits, so 300 arrives as 300 - 256 = 44.
    EXPECT_EQ(m_Level.spawns[0].level, 300 % 256);

    m_Level.spawns.clear();
    Run("createentity(0, 0, \"a\", 1000)");
    EXPECT_EQ(m_Level.spawns.size(), 100u);

    m_Level.spawns.clear();
    // After the config come the count, the level and the player: two entities of level 3 at the
    // body of player 2.
    EXPECT_EQ(Run("spawnon(\"a\", 2, 3, 2)"), (Lines{"Entity Spawned with ID: 114", "Entity Spawned with ID: 115"}));
    ASSERT_EQ(m_Level.spawns.size(), 2u);
    EXPECT_EQ(m_Level.spawns[1].x, 5.0f) << "at the player's body";
    EXPECT_EQ(m_Level.spawns[1].z, 6.0f);
    EXPECT_EQ(m_Level.spawns[1].level, 3);

    m_Level.refuse = true;
    EXPECT_EQ(Run("createentity(0, 0, \"none\")"), Lines{"Invalid config file"});
    EXPECT_EQ(Run("spawnpet(2, \"none\")"), Lines{"Invalid config file, or parameters"});
    m_Level.refuse = false;
    // The two refusals before used no id, so the pet gets 116, right after the last spawn. With no
    // level given, a pet has level 1, where an entity has 0.
    EXPECT_EQ(Run("spawnpet(2, \"wolf.cfg\")"), Lines{"Pet Spawned with ID: 116 for player 2"});
    EXPECT_EQ(m_Level.pets.back(), "2 wolf.cfg 1");
}

TEST_F(CommandTest, QueriesFindPlayersAndLevelEntities)
{
    // getdistance returns the square of the distance: 3 * 3 + 4 * 4 = 25, with no root taken. Left
    // out coordinates count as 0, so getdistance(2) is 2 * 2 = 4. Both getposition and
    // getenthealth take slot numbers as well as level ids.
    RunTable({
        {"killentity(10)", {"Entity Killed with ID: 10"}},
        {"killentity(11)", {"NO ENTITY WITH 11 ID FOUND"}},
        {"getposition(0)", {"Entity 0 is at location 1.000000 x and 2.000000 z"}},
        {"getposition(10)", {"Entity 10 is at location 5.000000 x and 6.000000 z"}},
        {"getposition(1)", {"NO CHARACTER WITH 1 ID FOUND"}},
        {"getposition(5)", {"NO CHARACTER WITH 5 ID FOUND"}},
        {"getposition(-1)", {"NO CHARACTER WITH -1 ID FOUND"}},
        {"writestring(getdistance(0, 0, 3, 4))", {"25"}},
        {"writestring(getdistance(2))", {"4"}},
        {"local h = getenthealth(99) writestring(tostring(h))", {"nil"}},
        {"writestring(select(\"#\", getenthealth(99)))", {"0"}},
        {"writestring(select(\"#\", getenthealth(1)))", {"0"}},
        {"writestring(select(\"#\", getenthealth(7)))", {"0"}},
        {"writestring(select(\"#\", getenthealth({})))", {"0"}},
    });
    // Set on the body of slot 2 and read back as entity 10, through the level's lookup.
    Body(2)->SetHealth(37.5f);
    EXPECT_EQ(Run("writestring(getenthealth(10))"), Lines{"37.5"});
}

TEST_F(CommandTest, GodModeTogglesAndDieKillsOneOrAll)
{
    EXPECT_EQ(Run("godmode(2)"), Lines{"Player is now invincible"});
    EXPECT_TRUE(Body(2)->IsInvincible());
    EXPECT_EQ(Run("godmode(2)"), Lines{"Player is no longer invincible"});
    EXPECT_FALSE(Body(2)->IsInvincible());

    // Without an argument die hits slot 0 only, while -1 stands for every filled slot. That makes
    // -1 valid here, though godmode rejects it.
    EXPECT_EQ(Run("die()"), Lines{});
    EXPECT_EQ(Body(0)->GetEffects().size(), 1u);
    EXPECT_TRUE(Body(2)->GetEffects().empty());
    EXPECT_EQ(Run("die(-1)"), Lines{});
    // A second die adds another effect beside the first instead of replacing it.
    EXPECT_EQ(Body(0)->GetEffects().size(), 2u);
    ASSERT_EQ(Body(2)->GetEffects().size(), 1u);
    const CEffectOverTime* effect = Body(2)->GetEffects().front();
    EXPECT_EQ(effect->GetSourceID(), 0xFFFF);
    EXPECT_EQ(effect->GetType(), 1u);
    EXPECT_EQ(effect->GetAmount(), -999.0f);
    EXPECT_EQ(effect->GetInterval(), 0.2f);
    // die works through an effect over time and does not set the health itself; all 20 ticks are
    // still to come.
    EXPECT_EQ(effect->GetTicksLeft(), 20);
}

TEST_F(CommandTest, GiveItemBuildsTheDescribedItem)
{
    // Checks that print nothing, or their line, and give nothing.
    RunTable({
        {"giveitem(0)", {}},
        {"giveitem(\"a\", \"b\")", {"Incorrect Parameter: 1"}},
        {"giveitem(0, {})", {"Incorrect Parameter: 1"}},
        {"giveitem(1, \"armor\", \"any\", \"plate\", 3)", {}},
        {"giveitem(7, \"armor\", \"any\", \"plate\", 3)", {}},
        {"giveitem(-1, \"armor\", \"any\", \"plate\", 3)", {}},
        {"giveitem(0, \"shield\")", {"Incorrect Parameter: 2"}},
        {"giveitem(0, \"weapon\", \"warrior\", \"blade\", 1, 2, 1, \"fire\", 1, \"smiting\", 1)", {}},
        {"giveitem(0, \"weapon\", {}, \"b\", 1, 2, 1, 0, 0, 0, 0, 0)", {"Incorrect Parameter: 3"}},
        {"giveitem(0, \"weapon\", \"elf\", \"b\", 1, 2, 1, 0, 0, 0, 0, 0)", {"Parameter 3 must be \"Mage\" or \"Warrior\""}},
        {"giveitem(0, \"weapon\", \"mage\", \"b\", 1, \"x\", 1, 0, 0, 0, 0, 0)", {"Incorrect Parameter: 6"}},
        {"giveitem(0, \"weapon\", \"mage\", \"b\", 3, 2, 1, 0, 0, 0, 0, 0)", {}},
        {"giveitem(0, \"weapon\", \"mage\", \"b\", -1, 2, 1, 0, 0, 0, 0, 0)", {}},
        {"giveitem(0, \"weapon\", \"mage\", \"b\", 1, 2, -1, 0, 0, 0, 0, 0)", {}},
        {"giveitem(0, \"armor\", \"warrior\", \"plate\", 3)", {"Parameter 3 must be \"Any\""}},
        {"giveitem(0, \"helmet\", \"any\", \"cap\", \"fire\")", {}},
        {"giveitem(0, \"random\")", {"Couldn't create the item"}},
    });
    // Even the refused items are recorded in givenTo, so an empty list proves that no case got as
    // far as offering an item.
    EXPECT_TRUE(m_Level.givenTo.empty());

    // After the name come the minimum and maximum damage, the attack speed, the prefix with its
    // strength, and the suffix with its lowest and highest chance. Mixed case works because the
    // line is lowered before it runs.
    EXPECT_EQ(Run("GiveItem(2, \"WeaPon\", \"Warrior\", \"Blade\", 2, 5, 1.5, \"Fire\", 3, \"Leeching\", 10, 20)"),
              Lines{"Item created Succesfully"});
    ASSERT_EQ(m_Level.items.size(), 1u);
    EXPECT_EQ(m_Level.givenTo.back(), 2);
    // The cast checks the class of the item as well, giving null if the command built something
    // other than a weapon.
    const auto* weapon = dynamic_cast<const CWeapon*>(m_Level.items[0]);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetType(), 2);
    EXPECT_EQ(weapon->GetMinDamage(), 2);
    EXPECT_EQ(weapon->GetMaxDamage(), 5);
    EXPECT_EQ(weapon->GetAttackSpeed(), 1.5f);
    EXPECT_EQ(weapon->GetPrefix(), 45);
    EXPECT_EQ(weapon->GetPrefixStrength(), 3);
    EXPECT_EQ(weapon->GetSuffix(), 52);
    EXPECT_EQ(weapon->GetMinChanceSuffix(), 10);
    EXPECT_EQ(weapon->GetMaxChanceSuffix(), 20);

    // Bad values for a prefix or suffix only drop that part, and the weapon is still made; bad
    // damage or speed values in the table above stop the whole item.
    Run("giveitem(0, \"weapon\", \"mage\", \"rod\", 1, 1, 1, \"fire\", 0, \"stunning\", 30, 20)");
    ASSERT_EQ(m_Level.items.size(), 2u);
    const auto* rod = dynamic_cast<const CWeapon*>(m_Level.items[1]);
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(rod->GetType(), 9);
    EXPECT_EQ(rod->GetPrefix(), 0) << "a strength of 0 gives no prefix";
    EXPECT_EQ(rod->GetSuffix(), 0) << "a minimum chance above the maximum gives no suffix";

    // "wind" is a word the armour command does not know and "ice" is one it does. The items arrive
    // in this order, at indices 2 and 3.
    for (const char* word : {"wind", "ice"})
        Run(std::string("giveitem(0, \"armor\", \"any\", \"plate\", 4, \"") + word + "\", 2)");
    ASSERT_EQ(m_Level.items.size(), 4u);
    const auto* plain = dynamic_cast<const CArmor*>(m_Level.items[2]);
    const auto* icy = dynamic_cast<const CArmor*>(m_Level.items[3]);
    ASSERT_TRUE(plain != nullptr && icy != nullptr);
    EXPECT_EQ(plain->GetType(), 15);
    EXPECT_EQ(plain->GetArmorClass(), 4);
    EXPECT_EQ(plain->GetSuffix(), 0) << "an unknown suffix word gives the armour without one";
    EXPECT_EQ(icy->GetSuffix(), 62);
    EXPECT_EQ(icy->GetSuffixMod(), 2);

    Run("giveitem(0, \"accessory\", \"any\", \"ring\", \"life\", 4)");
    Run("giveitem(0, \"helmet\", \"any\", \"cap\", \"dark\", 1)");
    ASSERT_EQ(m_Level.items.size(), 6u);
    EXPECT_EQ(m_Level.items[4]->GetType(), 20);
    EXPECT_EQ(m_Level.items[5]->GetType(), 26);
}

TEST_F(CommandTest, ARefusedItemIsDeleted)
{
    // With the level refusing, the item remains the command's own to delete. The byte total is
    // read just before the line runs, so an item left behind would show up in the comparison.
    m_Level.refuse = true;
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    EXPECT_EQ(Run("giveitem(0, \"armor\", \"any\", \"plate\", 4)"), Lines{"Couldn't create the item"});
    EXPECT_EQ(m_Level.givenTo.size(), 1u);
    // The console's two new lines are all that the command leaves allocated.
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before + 3 * CConsole::kLineSize);
}

// Starting from level 1, nextlevel(2) gives 1 + 2 = 3. No argument, or two of them, leaves the
// number alone, yet each of the three calls completes the level.
TEST_F(CommandTest, NextLevelSkipsLevelsAndCompletesTheLevel)
{
    Run("nextlevel(2)");
    EXPECT_EQ(FakeState()->GetLevelNumber(), 3) << "two levels beyond the usual one, which the shop adds";
    EXPECT_EQ(m_Level.completed, 1);
    Run("nextlevel()");
    Run("nextlevel(1, 2)");
    EXPECT_EQ(FakeState()->GetLevelNumber(), 3);
    EXPECT_EQ(m_Level.completed, 3);
}

}  // namespace
