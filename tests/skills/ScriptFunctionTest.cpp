// The script functions on a Lua state of their own: arguments, ids, results, the
// queue and its records.

#include "CLua.h"
#include "SkillScriptFunctions.h"
#include "SkillTestSupport.h"
#include "tLuaObject.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>

extern "C" {
#include <lua.h>
}

namespace {

// Runs the skill script functions from Lua source text and checks what they return, queue or
// change in a test level. Set-up registers the functions on the fixture's own Lua state and places
// a Druid in player slot 0 and a Zombie with id 11. Results come back through a Lua global, spawn
// requests land in the list of the CLuaObjectFactory singleton, and damage, stuns and moves show
// on the level and its actors. The factory is shared state outside the fixture, and without a
// level in it the functions do nothing.
class ScriptFunctions : public CSkillTest {
protected:
    void SetUp() override
    {
        CSkillTest::SetUp();
        PYX::RegisterSkillFunctions(m_Lua, true);
        m_pDruid = Body(0, 0.0f, 0.0f);
        // The Zombie stands about 1.41 from the Druid, inside the search range of 3 used below and
        // outside the range of 0.2.
        m_pZombie = Enemy(11, 1.0f, 1.0f);
    }
    // The first result of the call, or NaN for none (nil).
    double Call(const std::string& call)
    {
        // A chunk that fails leaves result unassigned. As it was cleared after the previous call,
        // the read below then gives NaN and not an old value.
        EXPECT_TRUE(m_Lua.RunString(("result = " + call).c_str())) << m_Lua.GetErrorString();
        lua_State* state = m_Lua.GetScriptContext();
        lua_getglobal(state, "result");
        const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : std::nan("");
        // Popping the pushed global keeps the stack at its old height over repeated calls.
        lua_pop(state, 1);
        m_Lua.RunString("result = nil");
        return value;
    }
    const std::list<tLuaObject*>& Queue() { return CLuaObjectFactory::GetInstance()->GetLuaObjects(); }

    CLua m_Lua;
    CTestBody* m_pDruid = nullptr;
    CEnemyServer* m_pZombie = nullptr;
};

TEST_F(ScriptFunctions, LookUpsAnswerForPlayerSlotsAndActorsOnly)
{
    // Call keeps only the first result, so both coordinates go into globals and are read one at a
    // time.
    EXPECT_TRUE(m_Lua.RunString("x, z = GetPosition(11)"));
    EXPECT_EQ(Call("x"), 1.0);
    EXPECT_EQ(Call("z"), 1.0);
    // The two lookups fail differently: GetPosition returns nothing, while GetNearbyEnemy returns
    // -1. The last row searches from the Zombie itself with mask 2, which finds nobody because the
    // searcher is left out.
    const struct {
        const char* call;
        double result;  // NaN: no result
    } cases[] = {
        {"GetPosition(0)", 0.0},          {"GetPosition(7)", std::nan("")},
        {"GetPosition('a')", std::nan("")}, {"GetPosition()", std::nan("")},
        {"GetPosition(12)", std::nan("")}, {"GetNearbyEnemy(0, 3, 2)", 11},
        {"GetNearbyEnemy(7, 3, 2)", -1},  {"GetNearbyEnemy(0, 3)", -1},
        {"GetNearbyEnemy(0, 'a', 2)", -1}, {"GetNearbyEnemy(0, 0.2, 2)", -1},
        {"GetNearbyEnemy(0, 3, 4)", -1},  {"GetNearbyEnemy(11, 3, 2)", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const double result = Call(c.call);
        if (std::isnan(c.result))
            EXPECT_TRUE(std::isnan(result));
        else
            EXPECT_EQ(result, c.result);
    }
}

TEST_F(ScriptFunctions, GetNearbyEnemyPassesOverPetsAndTheSearcher)
{
    // At 0.5 from the Druid the Wolf is nearer than the Zombie, so a search that counted pets
    // would answer 12.
    CEnemyServer* wolf = Make<CEnemyServer>();
    ASSERT_NE(wolf->Init(Definition("Wolf.cfg", RESOURCE_ENTITY_SETTINGS), 12, 5.0f, 180.0f), nullptr);
    Place(*wolf, 0.5f, 0.0f);
    m_Level.GetEntityManager().AddEntity(wolf);
    // Bit 8 of the type is what marks the Wolf as a pet; without it the next search would prove
    // nothing.
    ASSERT_NE(wolf->GetEntitySettings()->GetType() & 8, 0);
    EXPECT_EQ(Call("GetNearbyEnemy(0, 3, 0xFFFF)"), 11);
    // Mask 1 looks for players, so the answer 0 is the Druid's slot and not a failure.
    EXPECT_EQ(Call("GetNearbyEnemy(11, 3, 1)"), 0);
}

TEST_F(ScriptFunctions, ActorFunctionsMoveStunAndAddEffectsOnlyWithTheirExactArguments)
{
    // The Zombie starts at height 2 to show that WarpTo also puts its target back to height 0.
    m_pZombie->SetPosition(1.0f, 2.0f, 1.0f);
    // The calls share one chunk, so a Lua error in a bad one would fail RunString. The second call
    // would leave x at 9 if a missing coordinate were accepted.
    EXPECT_TRUE(m_Lua.RunString("WarpTo(11, 4, 5) WarpTo(11, 9) WarpTo(7, 1, 1) WarpTo('a', 1, 1)"));
    const tVector3 at = m_pZombie->GetSpatialNode()->GetLocalPosition();
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 5.0f);
    EXPECT_TRUE(m_Lua.RunString("ApplyStun(11) ApplyStun(11, 'long') ApplyStun(8, 2)"));
    EXPECT_EQ(m_pZombie->GetState(), ENTITY_STATE_IDLE);
    EXPECT_TRUE(m_Lua.RunString("ApplyStun(11, 2.5)"));
    EXPECT_EQ(m_pZombie->GetState(), ENTITY_STATE_STUNNED);
    EXPECT_FLOAT_EQ(m_pZombie->GetStunDuration(), 2.5f);
    // Only the first call counts: the others lack the last argument, name an unknown target or
    // pass text for a number.
    EXPECT_TRUE(m_Lua.RunString("EffectOverTime(0, 11, 1, -2, 0.5, 4) EffectOverTime(0, 11, 1, -2, 0.5) "
                                "EffectOverTime(0, 5, 1, -2, 0.5, 4) EffectOverTime(0, 11, 'x', -2, 0.5, 4)"));
    EXPECT_EQ(m_pZombie->GetEffects().size(), 1u);
}

TEST_F(ScriptFunctions, SpawnRequestsQueueTheirRecordsWithClampedLevelsAndCutNames)
{
    // The third argument of SpawnPet is added to the level of the player's body. With level 3, an
    // offset of -5 gives -2 and is raised to 0, and 2 gives 5. Slot 2 has no body, so its offset
    // of 1 stands alone.
    m_pDruid->SetLevel(3);
    const std::string longName(300, 'w');
    EXPECT_TRUE(m_Lua.RunString(("SpawnPet(0, 'Wolf.cfg', -5) SpawnPet(0, 'Wolf.cfg', 2) SpawnPet(2, 'Wolf.cfg', 1) "
                                 "SpawnPet(0, 'Wolf.cfg') SpawnPet('a', 'Wolf.cfg', 1) SpawnPet(0, {}, 1) "
                                 "SpawnPet(0, '" + longName + "', 0)")
                                    .c_str()));
    // A number is accepted as a name and becomes the text "5", while a seventh argument makes
    // SpawnParticleEffect ignore the call. Two enemies and two effects remain after the four pets,
    // which makes eight records.
    EXPECT_TRUE(m_Lua.RunString(("SpawnEnemy(1.5, -2, 'Zombie.cfg') SpawnEnemy(1, 2, 5) SpawnEnemy('x', 2, 'Z') "
                                 "SpawnEnemy(1, 2) SpawnParticleEffect(1, 2, 3, 4, 65535, 'HitFlare.eft') "
                                 "SpawnParticleEffect(1, 2, 3, 4, 0, 'a', 'b') SpawnParticleEffect(1, 2, 3, 4, 0, '" +
                                 longName + "')")
                                    .c_str()));
    // The pointers are copied for access by index; the records still belong to the factory.
    std::vector<const tLuaObject*> records(Queue().begin(), Queue().end());
    ASSERT_EQ(records.size(), 8u);
    const int levels[] = {0, 5, 1, 3};
    const unsigned slots[] = {0, 0, 2, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The kind is checked before the cast, since static_cast would not notice a record of
        // another type.
        ASSERT_EQ(records[i]->kind, LUA_OBJECT_PET);
        const tPet* pet = static_cast<const tPet*>(records[i]);
        EXPECT_EQ(pet->level, levels[i]);
        EXPECT_EQ(pet->playerSlot, slots[i]);
    }
    EXPECT_EQ(std::string(static_cast<const tPet*>(records[3])->entity), std::string(127, 'w'));
    const tEnemy* enemy = static_cast<const tEnemy*>(records[4]);
    ASSERT_EQ(enemy->kind, LUA_OBJECT_ENEMY);
    EXPECT_EQ(enemy->x, 1.5f);
    EXPECT_EQ(enemy->z, -2.0f);
    EXPECT_STREQ(enemy->entity, "Zombie.cfg");
    EXPECT_STREQ(static_cast<const tEnemy*>(records[5])->entity, "5");
    const tEffect* effect = static_cast<const tEffect*>(records[6]);
    ASSERT_EQ(effect->kind, LUA_OBJECT_EFFECT);
    EXPECT_EQ(effect->z, 3.0f);
    EXPECT_EQ(effect->lifetime, 4.0f);
    EXPECT_EQ(effect->attachID, tEffect::kNoAttach);
    EXPECT_STREQ(effect->effect, "HitFlare.eft");
    EXPECT_EQ(std::string(static_cast<const tEffect*>(records[7])->effect), std::string(129, 'w'));
}

TEST_F(ScriptFunctions, ApplyDamageRecordsPlayerHitsAlwaysActorHitsWhenDealtAndCreditsOneKill)
{
    // The arguments are kind, target, source and amount. The first call hits player 0 for nothing
    // and is still recorded. The second deals nothing to the Zombie, so it leaves no record but
    // does name player 0 as its killer.
    EXPECT_TRUE(m_Lua.RunString("ApplyDamage(0, 0, 11, 0) ApplyDamage(0, 11, 0, 0) ApplyDamage(0, 5, 0, 10) "
                                "ApplyDamage(0, 11, 0) ApplyDamage(0, 11, 'x', 3)"));
    ASSERT_EQ(m_Level.GetDamageList().size(), 1u);
    EXPECT_EQ(m_Level.GetDamageList().front().targetID, 0);
    EXPECT_EQ(m_Level.GetDamageList().front().amount, 0.0f);
    EXPECT_EQ(m_pZombie->GetKiller(), 0);
    // The kind is cut to eight bits, so 258 is recorded as 2. The second blow meets a corpse and
    // must not pay the kill again.
    EXPECT_TRUE(m_Lua.RunString("ApplyDamage(258, 11, 0, 1000) ApplyDamage(1, 11, 0, 1000)"));
    EXPECT_EQ(m_pZombie->GetState(), ENTITY_STATE_DEAD);
    EXPECT_EQ(m_Characters[0]->GetKillCount(), 1u);
    EXPECT_EQ(m_Characters[0]->GetCurrentExperience(), 50u);
    // The zero hit on the player is still in front, so the killing blow is the second record. The
    // count is a minimum because the blow on the corpse may or may not add one.
    ASSERT_GE(m_Level.GetDamageList().size(), 2u);
    const tDamage& kill = *std::next(m_Level.GetDamageList().begin());
    EXPECT_EQ(kill.sourceID, 0);
    EXPECT_EQ(kill.targetID, 11);
    EXPECT_EQ(kill.kind, 2);
}

TEST_F(ScriptFunctions, NothingHappensWhileTheFactoryHasNoLevel)
{
    // Taking the level away must turn the calls into no-ops, not Lua errors, so the chunk still
    // has to succeed.
    CLuaObjectFactory::GetInstance()->Init(nullptr);
    EXPECT_TRUE(m_Lua.RunString("SpawnPet(0, 'Wolf.cfg', 1) SpawnEnemy(1, 2, 'Zombie.cfg') WarpTo(11, 4, 5) "
                                "ApplyDamage(0, 11, 0, 1000) ApplyStun(11, 2) EffectOverTime(0, 11, 1, -2, 0.5, 4) "
                                "SpawnParticleEffect(1, 2, 3, 4, 0, 'a')"));
    EXPECT_TRUE(std::isnan(Call("GetPosition(11)")));
    EXPECT_EQ(Call("GetNearbyEnemy(0, 3, 2)"), -1);
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(m_Level.GetDamageList().empty());
    EXPECT_EQ(m_pZombie->GetState(), ENTITY_STATE_IDLE);
    EXPECT_TRUE(m_pZombie->GetEffects().empty());
}

TEST_F(ScriptFunctions, ClearingAndDeletingTheFactoryFreesEveryRecord)
{
    // The memory manager's byte count is the baseline: it must rise with the queued records and
    // return exactly to this value.
    const unsigned bytes = CMemManager::GetInstance()->GetTotalBytes();
    EXPECT_TRUE(m_Lua.RunString("SpawnPet(0, 'Wolf.cfg', 1) SpawnEnemy(1, 2, 'Zombie.cfg') "
                                "SpawnParticleEffect(1, 2, 3, 4, 0, 'a')"));
    EXPECT_GT(CMemManager::GetInstance()->GetTotalBytes(), bytes);
    CLuaObjectFactory::GetInstance()->ClearObjects();
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), bytes);
    EXPECT_TRUE(m_Lua.RunString("SpawnPet(0, 'Wolf.cfg', 1) SpawnEnemy(1, 2, 'Zombie.cfg')"));
    // Records still queued must be freed with the factory. The next GetInstance makes a new one
    // with an empty list and no level.
    CLuaObjectFactory::DeleteInstance();
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), bytes);
    EXPECT_TRUE(CLuaObjectFactory::GetInstance()->GetLuaObjects().empty());
    EXPECT_EQ(CLuaObjectFactory::GetInstance()->GetLevelManager(), nullptr);
}

TEST_F(ScriptFunctions, EverySampleSkillScriptLoads)
{
    // The path is relative, so the test depends on the working directory it is started in.
    const std::string folder = "Resources/Scripts/LUA/";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    int scripts = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The length is tested first because size() - 4 is unsigned and would wrap for short names
        // such as "." and "..".
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".lua") != 0)
            continue;
        SCOPED_TRACE(name);
        // A new state for each script keeps globals of one file from hiding what another lacks.
        CLua lua;
        PYX::RegisterSkillFunctions(lua, true);
        EXPECT_TRUE(lua.LoadScript((folder + name).c_str())) << lua.GetErrorString();
        ++scripts;
    }
    closedir(dir);
    // The minimum stops a folder without scripts from passing.
    EXPECT_GE(scripts, 9);
}

}  // namespace
