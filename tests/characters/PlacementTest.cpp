// The level manager's player slots: bodies stand at the centre of the entrance tile,
// facing its orientation, in draw set 5; characters that cannot be placed are refused
// without harm, and leaving a slot takes the body's skills out of the skill manager.

#include "CLevelSettings.h"
#include "CServerLevelManager.h"
#include "CharacterTestSupport.h"
#include "LevelTile.h"
#include "Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Opens the protected slot operations to the tests.
class CTestLevel : public CServerLevelManager {
public:
    using CServerLevelManager::KillCharacter;
    using CServerLevelManager::SpawnCharacter;
};

// Adds a generated level layout to the shared fixture. Each test makes its level as a local and
// destroys it in the test body, so the layout outlives every level created from it.
class Placement : public CCharacterTest {
protected:
    void TearDown() override
    {
        // The layout is released first, while the resource manager and renderer that the base
        // class then shuts down still exist.
        m_Layout.Destroy();
        CCharacterTest::TearDown();
    }

    CLevelSettings m_Layout;
};

TEST_F(Placement, FourBodiesStandAtTheEntranceCentreFacingItsOrientation)
{
    // Two seeds repeat the checks on two layouts, so the expected position has to follow the
    // entrance tile and not one fixed place.
    for (unsigned seed : {1u, 77u}) {
        SCOPED_TRACE(seed);
        m_Layout.GenerateRandom("random.cfg.xml", seed, 3);
        CTestLevel level;
        level.Create(&m_Layout, 1);
        const uint32_t entrance = level.GetPlayerEntrance();
        // The assertion stops the test before a missing entrance could be decoded into tile
        // coordinates.
        ASSERT_NE(entrance, PYX::NO_TILE);
        const int16_t x = PYX::TileKeyX(entrance);
        const int16_t z = PYX::TileKeyZ(entrance);
        tVector3 forward;
        // Normalised because it is compared below with a row of the node's matrix, which is
        // expected to have unit length.
        Vect3Normalize(forward, level.GetFloorTile(x, z)->Orientation);

        CCharacterServer characters[4];
        // All four slots share the one entrance: the expected position below does not depend on
        // the slot.
        for (int slot = 0; slot < 4; ++slot) {
            InitCharacter(characters[slot]);
            level.AddCharacter(&characters[slot], slot);
        }
        for (CCharacterServer& character : characters) {
            CSceneSpatialEntity& node = *character.GetEntity()->GetSpatialNode();
            EXPECT_EQ(node.GetParent(), level.GetSceneManager().GetSceneRoot());
            EXPECT_EQ(node.GetDrawSet(), 5);
            const tVector3 position = node.GetLocalPosition();
            // Tiles are 3 units wide, and the centre lies at plus 1.5 in x but minus 1.5 in z.
            // Tile (2, 4) therefore gives x = 7.5 and z = 10.5.
            EXPECT_FLOAT_EQ(position.x, x * 3.0f + 1.5f);
            EXPECT_FLOAT_EQ(position.y, 0.0f);
            EXPECT_FLOAT_EQ(position.z, z * 3.0f - 1.5f);
            const tMatrix4x4& m = node.GetLocal();
            EXPECT_FLOAT_EQ(m[8], forward.x);
            EXPECT_FLOAT_EQ(m[9], forward.y);
            EXPECT_FLOAT_EQ(m[10], forward.z);
            EXPECT_FLOAT_EQ(m[5], 1.0f);
            EXPECT_FLOAT_EQ(m[0], forward.z);  // right = up x forward
            EXPECT_FLOAT_EQ(m[2], -forward.x);
        }
        // Added again: the scene holds the body once.
        level.AddCharacter(&characters[0], 0);
        ISceneNode* node = characters[0].GetEntity()->GetSpatialNode();
        const auto& children = level.GetSceneManager().GetSceneRoot()->GetChildren();
        EXPECT_EQ(std::count(children.begin(), children.end(), node), 1);

        // Destroyed by hand while the characters still live, so that the detaching of their nodes
        // can be checked.
        level.Destroy();
        for (CCharacterServer& character : characters)
            EXPECT_EQ(character.GetEntity()->GetSpatialNode()->GetParent(), nullptr);
        EXPECT_EQ(level.GetCharacters()[0], nullptr);
    }
}

TEST_F(Placement, NoEntranceLeavesTheBodyOutsideTheScene)
{
    CTestLevel level;
    // A level created without a layout has no entrance to place anyone at.
    level.Create(nullptr, 1);
    CCharacterServer character;
    InitCharacter(character);
    level.AddCharacter(&character, 2);
    // Holding a slot and standing in the scene are separate: the slot keeps the character even
    // though its placement failed.
    EXPECT_EQ(level.GetCharacters()[2], &character);
    EXPECT_FALSE(level.SpawnCharacter(2));
    EXPECT_EQ(character.GetEntity()->GetSpatialNode()->GetParent(), nullptr);
    level.Destroy();
}

TEST_F(Placement, SlotsOutsideTheFourAndMissingBodiesAreHarmless)
{
    m_Layout.GenerateRandom("random.cfg.xml", 5, 2);
    CTestLevel level;
    level.Create(&m_Layout, 1);
    CCharacterServer placed;
    InitCharacter(placed);
    // One past the last slot and one before the first; neither may end up in a neighbouring slot.
    level.AddCharacter(&placed, 4);
    level.AddCharacter(&placed, -1);
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(level.GetCharacters()[slot], nullptr);
    EXPECT_FALSE(level.SpawnCharacter(4));
    EXPECT_FALSE(level.KillCharacter(4));

    CCharacterServer bodiless;
    level.AddCharacter(&bodiless, 0);
    EXPECT_FALSE(level.SpawnCharacter(0));
    // True because the slot was occupied: a character without a body can be listed and killed, but
    // not spawned.
    EXPECT_TRUE(level.KillCharacter(0));
    EXPECT_EQ(level.GetCharacters()[0], nullptr);

    // A body that was never initialised has no node.
    CCharacterServer nodeless;
    ASSERT_TRUE(nodeless.Init(Make<CEntityCharacterServer>(), 1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    level.AddCharacter(&nodeless, 1);
    EXPECT_FALSE(level.SpawnCharacter(1));
    EXPECT_TRUE(level.KillCharacter(1));
    // Adding null leaves the slot empty, so here, unlike for the two characters above, even
    // KillCharacter reports false.
    level.AddCharacter(nullptr, 3);
    EXPECT_FALSE(level.SpawnCharacter(3));
    EXPECT_FALSE(level.KillCharacter(3));
    level.Destroy();
}

TEST_F(Placement, LeavingASlotUnlistsTheBodysSkills)
{
    // Both ways out of a slot must drop the skills, but they differ in what they do to the scene
    // node.
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "KillCharacter" : "RemoveCharacter");
        m_Layout.GenerateRandom("random.cfg.xml", 9, 2);
        CTestLevel level;
        level.Create(&m_Layout, 1);
        auto character = std::make_unique<CCharacterServer>();
        InitCharacter(*character);
        CEntityCharacterServer& body = static_cast<CEntityCharacterServer&>(*character->GetEntity());
        GiveSkills(body, {"Slash.skl", "Bash.skl"});
        // A skill that does not belong to the body; it must still be listed when the body's skills
        // are gone.
        CTestSkill other;
        level.AddSkill(&other);
        // Added twice on purpose: the final comparison then also proves that no second entry of
        // the same skill stays behind.
        level.AddSkill(body.GetSkills()[0]);
        level.AddSkill(body.GetSkills()[0]);
        level.AddSkill(body.GetSkills()[1]);
        level.AddCharacter(character.get(), 1);
        ASSERT_NE(body.GetSpatialNode()->GetParent(), nullptr);

        if (kill) {
            EXPECT_TRUE(level.KillCharacter(1));
            EXPECT_EQ(body.GetSpatialNode()->GetParent(), nullptr);
        } else {
            // RemoveCharacter leaves the body in the scene, so the test takes the node out itself
            // before the character is deleted.
            level.RemoveCharacter(1);
            EXPECT_NE(body.GetSpatialNode()->GetParent(), nullptr);
            level.GetSceneManager().RemoveNode(body.GetSpatialNode());
        }
        EXPECT_EQ(level.GetCharacters()[1], nullptr);
        character.reset();
        // The lists are compared by pointer, so nothing is dereferenced even if an entry of the
        // deleted character had stayed.
        EXPECT_EQ(level.GetSkillManager().GetSkills(), (std::list<IBaseSkill*>{&other}));
        level.RemoveSkill(&other);
        // Runs one frame after the character is gone, with no skill left in the list.
        level.Update();
        level.Destroy();
    }
}

}  // namespace
