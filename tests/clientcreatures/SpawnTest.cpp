// The client level's creature spawns: the server's ids kept, the placement, the draw
// sets, one element effect per element, pets at their owner, groups of any size, and
// every refusal of what the network may send (names, files, ids) with nothing made.

#include "ClientCreatureSupport.h"

#include "CBossClient.h"
#include "CCharacterClient.h"
#include "CEffectSettingsResource.h"
#include "CEnemyClient.h"
#include "CEntityCharacterClient.h"
#include "CGroupClient.h"
#include "CGroupEntityClient.h"
#include "CPetClient.h"
#include "CSceneEmitter.h"
#include "CSceneSpatialEntity.h"
#include "IGroup.h"

#include <string>
#include <vector>

namespace {

// Calls the client level's spawn methods as network messages would, then looks the creatures up by
// id to check placement, draw set, owner and effects. Refused calls are judged by counts: Actors,
// SceneNodes and the emitter map are read before and after and must match. Pets need an owner, so
// AddCharacter has to fill the slot before SpawnPet is expected to succeed. The characters belong
// to the fixture, and TearDown destroys the level before it deletes them.
class CreatureSpawn : public CClientCreatureTest {
protected:
    // Adds active entities, inactive entities and groups, so a creature left behind by a refused
    // spawn shows up whichever of these lists holds it.
    size_t Actors() const
    {
        const CEntityManager& entities = m_pLevel->GetEntityManager();
        return entities.GetActiveEntList().size() + entities.GetInactiveEntList().size() +
               entities.GetGroupList().size();
    }
    // Counts direct children of the root only; an emitter under a creature's node is not included.
    size_t SceneNodes() const { return m_pLevel->GetSceneManager().GetSceneRoot()->GetChildren().size(); }
    // The emitters hanging under the creature's node.
    std::vector<CSceneEmitter*> EmittersOf(const IBaseEntity& creature) const
    {
        // The level keeps its emitters in one map, so those of a creature are picked out by their
        // parent node.
        std::vector<CSceneEmitter*> found;
        for (const auto& entry : m_pLevel->GetEmitters())
            if (entry.second->GetParent() == creature.GetSpatialNode())
                found.push_back(entry.second);
        return found;
    }
    // Callers compare the result by address with the settings an emitter uses, so the same file
    // name has to lead to the same settings object.
    const CEffectSetting* Effect(const char* file)
    {
        const IResource* resource = m_Bucket.LoadResource(file, RESOURCE_EFFECT_SETTINGS);
        return static_cast<const CEffectSettingsResource*>(resource)->GetEffectSettings();
    }
    // A Warrior character in the slot, its body standing at the point.
    CCharacterClient* AddCharacter(unsigned slot, const tVector3& at)
    {
        CCharacterClient* character = Make<CCharacterClient>();
        CEntityCharacterClient* body = Make<CEntityCharacterClient>();
        // These checks are not fatal ones, because ASSERT macros can only be used in functions
        // that return void.
        EXPECT_NE(body->Init(Entity("Warrior.cfg"), static_cast<uint16_t>(slot), 5.0f, 180.0f), nullptr);
        EXPECT_TRUE(character->Init(body, 3, static_cast<char>(slot), 2, 2, nullptr, nullptr, nullptr, nullptr));
        body->SetPosition(at);
        // The level holds a plain pointer only; m_Characters remembers the character so that
        // TearDown can delete it.
        m_pLevel->GetCharacters()[slot] = character;
        m_Characters.push_back(character);
        return character;
    }
    void TearDown() override
    {
        // The level's slots and its pets point at the characters, so the level is taken down while
        // they still exist.
        m_pLevel->Destroy();
        for (CCharacterClient*& character : m_Characters)
            Delete(character);
        CClientCreatureTest::TearDown();
    }

    std::vector<CCharacterClient*> m_Characters;
};

TEST_F(CreatureSpawn, AnEnemyKeepsTheServersIdAndStandsWhereTheServerPlacedIt)
{
    // The id is passed by reference, so the test also checks that the call leaves the server's
    // value as it was.
    uint16_t id = 500;
    ASSERT_TRUE(m_pLevel->SpawnEnemy(6.0f, -9.0f, "Zombie.cfg", id, 3.0f, 4.0f, 4));
    EXPECT_EQ(id, 500);
    auto* enemy = dynamic_cast<CEnemyClient*>(m_pLevel->GetEntityManager().GetEntity(500));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetLevel(), 4);
    const tMatrix4x4& m = enemy->GetSpatialNode()->GetLocal();
    // The facing (3, 4) has length 5 and becomes (0.6, 0.8). It fills the third row, the first row
    // (0.8, 0, -0.6) is at right angles to it, and the last row holds the position.
    const float expected[16] = {0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 6.0f, 0, -9.0f, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-6f) << "element " << i;
    EXPECT_EQ(enemy->GetSpatialNode()->GetParent(), m_pLevel->GetSceneManager().GetSceneRoot());
    EXPECT_EQ(enemy->GetSpatialNode()->GetDrawSet(), 5);
    // Zombies are dark: their effect rides in set 7.
    const std::vector<CSceneEmitter*> effects = EmittersOf(*enemy);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->GetDrawSet(), 7);
    EXPECT_EQ(effects[0]->GetEmitter()->GetEffect(), Effect("dark_element.eft"));
}

TEST_F(CreatureSpawn, EachElementCarriesItsOwnEffectAndBossesNone)
{
    // A null effect means that no emitter may hang under the creature.
    const struct {
        const char* definition;
        const char* effect;
    } cases[] = {
        {"GhoulNone.cfg", nullptr},
        {"GhoulFire.cfg", "fire_element.eft"},
        {"GhoulIce.cfg", "ice_element.eft"},
        {"GhoulDark.cfg", "dark_element.eft"},
        {"GhoulLight.cfg", "light_element.eft"},
    };
    uint16_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        bool made = false;
        // Each creature stays alive in the level, so every row takes a new id, 101 to 105; a
        // repeated one would be refused.
        WithFixtures([&] { made = m_pLevel->SpawnEnemy(0.0f, 0.0f, c.definition, ++id, 0.0f, 1.0f, 1); });
        ASSERT_TRUE(made);
        const std::vector<CSceneEmitter*> effects = EmittersOf(*m_pLevel->GetEntityManager().GetEntity(id));
        // Fatal, because effects[0] is read next when an effect is expected.
        ASSERT_EQ(effects.size(), c.effect != nullptr ? 1u : 0u);
        if (c.effect != nullptr) {
            EXPECT_EQ(effects[0]->GetEmitter()->GetEffect(), Effect(c.effect));
        }
    }
    // The Infernal is fire, but a boss carries no element effect.
    uint16_t bossID = 300;
    // The whole map is counted, not just the boss's node, so an effect hung elsewhere would be
    // noticed too.
    const size_t emitters = m_pLevel->GetEmitters().size();
    ASSERT_TRUE(m_pLevel->SpawnBoss(3.0f, 3.0f, "Infernal.cfg", bossID, 1.0f, 0.0f, 2));
    IBaseEntity* boss = m_pLevel->GetEntityManager().GetEntity(300);
    ASSERT_NE(dynamic_cast<CBossClient*>(boss), nullptr);
    EXPECT_EQ(boss->GetElementType(), 1u);
    EXPECT_EQ(m_pLevel->GetEmitters().size(), emitters);
    EXPECT_EQ(boss->GetSpatialNode()->GetDrawSet(), 5);
}

TEST_F(CreatureSpawn, AGroupTakesTheServersIdsAndAnEmptyGroupIsStillRegistered)
{
    IGroup* group = nullptr;
    uint16_t groupID = 7;
    uint16_t* none = nullptr;
    // A null id list is accepted here because the count is 0; with a count of 2 the same null is
    // refused in a later test.
    ASSERT_TRUE(m_pLevel->SpawnGroup(1.0f, 2.0f, "Zombie.cfg", group, none, groupID, 0, 0.0f, 1.0f, 1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(m_pLevel->GetEntityManager().GetGroup(7), group);
    EXPECT_EQ(group->GetTotal(), 0);

    uint16_t ids[3] = {60, 61, 62};
    // SpawnGroup takes the pointer itself by reference, so it needs a pointer variable and not the
    // array; the check below shows that it was not redirected.
    uint16_t* members = ids;
    groupID = 8;
    ASSERT_TRUE(m_pLevel->SpawnGroup(9.0f, -3.0f, "Zombie.cfg", group, members, groupID, 3, 1.0f, 0.0f, 2));
    EXPECT_EQ(members, ids) << "the caller's ids are kept";
    EXPECT_EQ(group->GetID(), 8);
    EXPECT_EQ(group->GetPos().x, 9.0f);
    ASSERT_EQ(group->GetTotal(), 3);
    for (uint16_t id : ids) {
        auto* member = dynamic_cast<CGroupEntityClient*>(group->GetEntity(id));
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(m_pLevel->GetEntityManager().GetEntity(id), member);
        const tVector3 at = member->GetSpatialNode()->GetLocalPosition();
        // The members all start on the group's own point; nothing spreads them at spawn.
        EXPECT_EQ(at.x, 9.0f);
        EXPECT_EQ(at.z, -3.0f);
        EXPECT_EQ(member->GetLevel(), 2);
        EXPECT_EQ(EmittersOf(*member).size(), 1u);
    }
}

TEST_F(CreatureSpawn, APetStandsOnItsOwnersGroundAtHeightZero)
{
    // The height 2.5 is there to be ignored: the pet copies x and z from its owner but stands at
    // 0.
    CCharacterClient* owner = AddCharacter(1, tVector3{4.0f, 2.5f, -6.0f});
    uint16_t id = 70;
    ASSERT_TRUE(m_pLevel->SpawnPet(1, "Wolf.cfg", id, 3));
    auto* pet = dynamic_cast<CPetClient*>(m_pLevel->GetEntityManager().GetEntity(70));
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->GetOwner(), owner);
    // The kill id is the owner's slot, 1.
    EXPECT_EQ(pet->GetKillID(), 1);
    const tVector3 at = pet->GetSpatialNode()->GetLocalPosition();
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, -6.0f);
    EXPECT_EQ(pet->GetSpatialNode()->GetDrawSet(), 5);
    EXPECT_TRUE(EmittersOf(*pet).empty());
    // Slots above 3 and empty slots make nothing.
    for (unsigned slot : {0u, 4u, 0xFFFFu}) {
        uint16_t other = 71;
        // Slot 0 is within range but empty, as only slot 1 was filled; 4 and 0xFFFF are out of
        // range.
        EXPECT_FALSE(m_pLevel->SpawnPet(slot, "Wolf.cfg", other, 1));
    }
}

TEST_F(CreatureSpawn, WhatTheNetworkMaySendWrongMakesNothing)
{
    // With an owner in slot 0, a refused pet below can only be due to its name or id.
    AddCharacter(0, tVector3{});
    // This id stays in use by a live Zombie, which makes it the duplicate in the id loop further
    // down.
    uint16_t held = 50;
    ASSERT_TRUE(m_pLevel->SpawnEnemy(0.0f, 0.0f, "Zombie.cfg", held, 0.0f, 1.0f, 1));
    // A name filed under another type makes the bucket throw.
    m_pLevel->GetResourceBucket().LoadResource("Wolf.cfg", RESOURCE_ENTITY_SETTINGS);
    // Exactly at the limit; tooLong is one character beyond it.
    const std::string longest(CClientLevelManager::kMaxDefinitionName, 'a');
    const std::string tooLong = longest + "a";
    // Both kinds of slash, two dots inside a name, an empty name and one over the limit; the last
    // is well formed but has no file.
    const char* badNames[] = {"../Entities/Zombie.cfg", "Entities/Zombie.cfg", "Entities\\Zombie.cfg", "Zom..bie.cfg",
                              "", tooLong.c_str(), "Missing.cfg"};
    // Read after the valid spawn and before the first refusal, so any later difference comes from
    // a call that should have made nothing.
    const size_t actors = Actors(), nodes = SceneNodes(), emitters = m_pLevel->GetEmitters().size();
    IGroup* group = nullptr;
    uint16_t groupID = 3;
    uint16_t ids[2] = {80, 81};
    uint16_t* members = ids;
    for (const char* name : badNames) {
        SCOPED_TRACE(std::string(name).substr(0, 40));
        // 90 is a valid, unused id, so the name alone decides.
        uint16_t id = 90;
        EXPECT_FALSE(m_pLevel->SpawnEnemy(0.0f, 0.0f, name, id, 0.0f, 1.0f, 1));
        EXPECT_FALSE(m_pLevel->SpawnBoss(0.0f, 0.0f, name, id, 0.0f, 1.0f, 1));
        EXPECT_FALSE(m_pLevel->SpawnGroup(0.0f, 0.0f, name, group, members, groupID, 2, 0.0f, 1.0f, 1));
        EXPECT_FALSE(m_pLevel->SpawnPet(0, name, id, 1));
    }
    uint16_t id = 91;
    // The nesting checks two things at once: the bucket's exception does not get out, and the call
    // still reports failure.
    EXPECT_NO_THROW(EXPECT_FALSE(m_pLevel->SpawnEnemy(0.0f, 0.0f, "Wolf.cfg", id, 0.0f, 1.0f, 1)));
    EXPECT_NO_THROW(EXPECT_FALSE(m_pLevel->SpawnBoss(0.0f, 0.0f, "Zombie.cfg", id, 0.0f, 1.0f, 1)));
    // Ids below 10, 0xFFFF and a live actor's (twice in one group too) are refused.
    for (uint16_t bad : {uint16_t(0), uint16_t(3), uint16_t(9), uint16_t(0xFFFF), held}) {
        SCOPED_TRACE(bad);
        uint16_t badID = bad;
        EXPECT_FALSE(m_pLevel->SpawnEnemy(0.0f, 0.0f, "Zombie.cfg", badID, 0.0f, 1.0f, 1));
        EXPECT_FALSE(m_pLevel->SpawnBoss(0.0f, 0.0f, "Infernal.cfg", badID, 0.0f, 1.0f, 1));
        EXPECT_FALSE(m_pLevel->SpawnPet(0, "Wolf.cfg", badID, 1));
        // The first id is good and the second bad, so the counts at the end would reveal a member
        // made before the whole list was checked.
        uint16_t withBad[2] = {82, bad};
        uint16_t* badMembers = withBad;
        EXPECT_FALSE(m_pLevel->SpawnGroup(0.0f, 0.0f, "Zombie.cfg", group, badMembers, groupID, 2, 0.0f, 1.0f, 1));
    }
    // Neither id is taken in the level, so the clash is found only by comparing the list with
    // itself.
    uint16_t twice[2] = {83, 83};
    uint16_t* twiceMembers = twice;
    EXPECT_FALSE(m_pLevel->SpawnGroup(0.0f, 0.0f, "Zombie.cfg", group, twiceMembers, groupID, 2, 0.0f, 1.0f, 1));
    uint16_t* missing = nullptr;
    EXPECT_FALSE(m_pLevel->SpawnGroup(0.0f, 0.0f, "Zombie.cfg", group, missing, groupID, 2, 0.0f, 1.0f, 1));
    // No refused call may hand out a group, so the pointer is still the null it began with.
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(Actors(), actors);
    EXPECT_EQ(SceneNodes(), nodes);
    EXPECT_EQ(m_pLevel->GetEmitters().size(), emitters);
    // The longest name the field holds is only looked up.
    id = 92;
    EXPECT_FALSE(m_pLevel->SpawnEnemy(0.0f, 0.0f, longest.c_str(), id, 0.0f, 1.0f, 1));
    // The name passes the check, so the refusal above is due to the missing file and not to its
    // length.
    EXPECT_TRUE(CClientLevelManager::IsSafeResourceName(longest.c_str(), CClientLevelManager::kMaxDefinitionName));
}

TEST_F(CreatureSpawn, EffectNamesFromTheNetworkWithPathPartsOrTooLongAreRefused)
{
    const std::string tooLong(CClientLevelManager::kMaxEffectName + 1, 'e');
    tMatrix4x4 identity;
    for (int i = 0; i < 16; ++i)
        identity[i] = i % 5 == 0 ? 1.0f : 0.0f;
    for (const char* name : {"../Particles/spawn.eft", "Particles/spawn.eft", "Particles\\spawn.eft", "",
                             tooLong.c_str()}) {
        // Starts at a value other than 0xFFFFFFFF, so the check proves that the refusal wrote the
        // invalid id.
        uint32_t id = 5;
        m_pLevel->SpawnEmitter(name, identity, id, 1.0f, 1.0f, nullptr, nullptr, nullptr);
        EXPECT_EQ(id, 0xFFFFFFFFu);
    }
    EXPECT_TRUE(m_pLevel->GetEmitters().empty());
    uint32_t id = 5;
    // The same call with a bare file name succeeds, which shows that the path parts and not the
    // other arguments caused the refusals.
    m_pLevel->SpawnEmitter("spawn.eft", identity, id, 1.0f, 1.0f, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_pLevel->GetEmitters().size(), 1u);
    EXPECT_NE(id, 0xFFFFFFFFu);
}

}  // namespace
