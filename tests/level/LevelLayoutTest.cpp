/*
 * Tests the in-memory level layout without files: how tile coordinates become map keys, which
 * calls create tiles and which refuse, and what is left after a failure or a Destroy. Floor and
 * wall tiles sit in maps ordered by key, while the player's entrance and exit are remembered as
 * keys separate from the tiles. Texture and rail cap setters make what is missing, readers leave
 * the maps alone, and spawn info, flags and rail textures need an existing tile.
 */
#include "CLevelException.h"
#include "CLevelSettings.h"
#include "LevelTile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns the keys in the map's own order, which is the order in which a walk over the floor tiles
// meets them.
std::vector<uint32_t> FloorKeys(const CLevelSettings& layout)
{
    std::vector<uint32_t> keys;
    for (const auto& entry : layout.GetFloorTiles())
        keys.push_back(entry.first);
    return keys;
}

TEST(TileKey, PacksNegativeCoordinatesAndOrdersByUnsignedHalves)
{
    // X fills the low 16 bits and Z the high 16. X = -1 is 0xFFFF and must not spill its sign into
    // Z's half.
    EXPECT_EQ(PYX::TileKey(-1, 0), 0x0000FFFFu);
    EXPECT_EQ(PYX::TileKey(0, -1), 0xFFFF0000u);
    // -32768 is 0x8000 in the low half and 32767 is 0x7FFF in the high half.
    EXPECT_EQ(PYX::TileKey(-32768, 32767), 0x7FFF8000u);
    for (int16_t x : {-32768, -3, 0, 5, 32767}) {
        for (int16_t z : {-32768, -1, 0, 2, 32767}) {
            // Reading back has to restore the sign, even at the ends of the 16-bit range.
            EXPECT_EQ(PYX::TileKeyX(PYX::TileKey(x, z)), x);
            EXPECT_EQ(PYX::TileKeyZ(PYX::TileKey(x, z)), z);
        }
    }

    // The tiles are made out of order on purpose. Their keys sort as 0x00000005, 0x0000FFFF,
    // 0x00070003, 0xFFFF0000: Z decides first, and negative coordinates come after positive ones
    // because the halves compare as unsigned.
    CLevelSettings layout;
    layout.SpawnFloorTile(0, -1);
    layout.SpawnFloorTile(-1, 0);
    layout.SpawnFloorTile(5, 0);
    layout.SpawnFloorTile(3, 7);
    EXPECT_EQ(FloorKeys(layout), (std::vector<uint32_t>{PYX::TileKey(5, 0), PYX::TileKey(-1, 0), PYX::TileKey(3, 7),
                                                        PYX::TileKey(0, -1)}));
}

// Asking about an absent tile must not insert one into the map, which the two empty checks prove
// after the reads. The defaults are the same values a fresh tile would report.
TEST(LevelLayout, ReadersOfMissingTilesGiveDefaultsWithoutMakingTiles)
{
    CLevelSettings layout;
    EXPECT_EQ(layout.GetFloorTileSpawnType(4, 4), 0u);
    EXPECT_EQ(layout.GetFloorTileTexture(4, 4, 1), PYX::NO_TEXTURE);
    EXPECT_EQ(layout.GetFloorTileEntity(4, 4), nullptr);
    EXPECT_EQ(layout.GetWall(4, 4, 2), nullptr);
    EXPECT_TRUE(layout.GetFloorTiles().empty());
    EXPECT_TRUE(layout.GetWallTiles().empty());
    EXPECT_EQ(layout.GetPlayerEntrance(), PYX::NO_TILE);
    EXPECT_EQ(layout.GetPlayerExit(), PYX::NO_TILE);
}

TEST(LevelLayout, TextureSettersMakeMissingTilesWithDefaults)
{
    CLevelSettings layout;
    layout.SetFloorTileTexture(2, -3, 1, 7);
    const CLevelSettings::tFloorTile* floor = layout.GetFloorTile(2, -3);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->Textures[0], PYX::NO_TEXTURE);
    EXPECT_EQ(floor->Textures[1], 7u);
    EXPECT_EQ(floor->SpawnType, 0u);
    // A new floor tile faces along positive Z until spawn info says otherwise.
    EXPECT_EQ(floor->Orientation.z, 1.0f);

    // One call makes both the wall tile and the wall on side 3; the other layer and the other
    // sides stay unset.
    layout.SetWallTexture(1, 1, 3, 0, 9);
    ASSERT_NE(layout.GetWall(1, 1, 3), nullptr);
    EXPECT_EQ(layout.GetWallTexture(1, 1, 3, 0), 9u);
    EXPECT_EQ(layout.GetWallTexture(1, 1, 3, 1), PYX::NO_TEXTURE);
    EXPECT_EQ(layout.GetWallTileRailTexture(1, 1), PYX::NO_TEXTURE);
    EXPECT_EQ(layout.GetWall(1, 1, 0), nullptr);
    // The setter has already made this wall, and an explicit spawn refuses a second one.
    EXPECT_THROW(layout.SpawnWall(1, 1, 3), PYX::CLevelException);
    layout.SetWallTileRailCap(6, 6, 2, 1);
    EXPECT_EQ(layout.GetWallTileRailCap(6, 6, 2), 1u);
    EXPECT_EQ(layout.GetWallTileFlags(6, 6), 0u);
}

// Every case runs on the same layout, so a call that changed something before throwing would show
// in the later cases or in the final counts.
TEST(LevelLayout, FailuresThrowAndChangeNothing)
{
    CLevelSettings layout;
    // These two tiles let the cases get past the "No tile!" checks and reach the duplicate,
    // missing wall and index errors.
    layout.SpawnFloorTile(0, 0);
    layout.SpawnWallTile(1, 0);
    struct tCase {
        const char* message;
        // A plain function pointer is enough because the lambdas capture nothing; the layout comes
        // in as the argument.
        void (*act)(CLevelSettings&);
    };
    const tCase cases[] = {
        {"CLevelSettings.SpawnFloorTile: It already exists!", [](CLevelSettings& l) { l.SpawnFloorTile(0, 0); }},
        {"CLevelSettings.KillFloorTile: No tile!", [](CLevelSettings& l) { l.KillFloorTile(9, 9); }},
        {"CLevelSettings.SpawnWallTile: It already exists!", [](CLevelSettings& l) { l.SpawnWallTile(1, 0); }},
        {"CLevelSettings.KillWallTile: No tile!", [](CLevelSettings& l) { l.KillWallTile(9, 9); }},
        {"CLevelSettings.KillWall: No tile!", [](CLevelSettings& l) { l.KillWall(9, 9, 0); }},
        {"CLevelSettings.KillWall: No wall!", [](CLevelSettings& l) { l.KillWall(1, 0, 0); }},
        {"CLevelSettings.SetWallTileRailTexture: No tile!", [](CLevelSettings& l) { l.SetWallTileRailTexture(9, 9, 1); }},
        {"CLevelSettings.SetWallTileFlags: No tile!", [](CLevelSettings& l) { l.SetWallTileFlags(9, 9, 1); }},
        {"CLevelSettings.GetWallTileTexture: No wall!", [](CLevelSettings& l) { l.GetWallTexture(1, 0, 2, 0); }},
        {"CLevelSettings.GetWallTileRailCap: No tile!", [](CLevelSettings& l) { l.GetWallTileRailCap(9, 9, 0); }},
        {"CLevelSettings.GetWallTileFlags: No tile!", [](CLevelSettings& l) { l.GetWallTileFlags(9, 9); }},
        {"CLevelSettings.KillLight: No light found!", [](CLevelSettings& l) { l.KillLight(0); }},
        {"CLevelSettings.GetLight: No light found!", [](CLevelSettings& l) { l.GetLight(0); }},
        {"CLevelSettings.SetStaticMesh: No static mesh found!",
         [](CLevelSettings& l) { l.SetStaticMesh(0, 1, tVector3{}, 0); }},
        // Sides, corners and layers index a tile's fixed arrays.
        {"CLevelSettings.SpawnWall: Invalid side!", [](CLevelSettings& l) { l.SpawnWall(1, 0, 4); }},
        {"CLevelSettings.SetWallTexture: Invalid side!", [](CLevelSettings& l) { l.SetWallTexture(1, 0, -1, 0, 0); }},
        {"CLevelSettings.SetWallTexture: Invalid layer!", [](CLevelSettings& l) { l.SetWallTexture(1, 0, 0, 2, 0); }},
        {"CLevelSettings.SetWallTileRailCap: Invalid corner!", [](CLevelSettings& l) { l.SetWallTileRailCap(1, 0, 4, 1); }},
        {"CLevelSettings.SetFloorTileTexture: Invalid layer!", [](CLevelSettings& l) { l.SetFloorTileTexture(0, 0, 2, 1); }},
        {"CLevelSettings.GetFloorTileTexture: Invalid layer!", [](CLevelSettings& l) { l.GetFloorTileTexture(0, 0, 5); }},
    };
    for (const tCase& c : cases) {
        try {
            c.act(layout);
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const PYX::CLevelException& error) {
            EXPECT_STREQ(error.what(), c.message);
            EXPECT_STREQ(error.GetFile(), "CLevelSettings");
        }
    }
    EXPECT_EQ(layout.GetFloorTiles().size(), 1u);
    EXPECT_EQ(layout.GetWallTiles().size(), 1u);
    // One case sets a texture on side 0 of this tile with a bad layer. No wall may be left from
    // it, so the layer must be checked before the wall is made.
    EXPECT_EQ(layout.GetWall(1, 0, 0), nullptr);
}

TEST(LevelLayout, SpawnInfoTracksEntranceAndExitAndOwnsTheEntityName)
{
    CLevelSettings layout;
    layout.SpawnFloorTile(1, 1);
    layout.SpawnFloorTile(2, -2);
    layout.SetFloorTileSpawnInfo(1, 1, PYX::FLOOR_SPAWN_ENTRANCE, nullptr, nullptr);
    layout.SetFloorTileSpawnInfo(2, -2, PYX::FLOOR_SPAWN_ENTRANCE, nullptr, nullptr);
    // The latest entrance wins, although tile (1, 1) was marked as one too.
    EXPECT_EQ(layout.GetPlayerEntrance(), PYX::TileKey(2, -2));
    layout.KillFloorTile(2, -2);
    // Killing the tile does not clear the remembered key, so the entrance can name a tile that no
    // longer exists.
    EXPECT_EQ(layout.GetPlayerEntrance(), PYX::TileKey(2, -2));

    // A writable array lets the test change the caller's text afterwards and show that the layout
    // took its own copy.
    char name[] = "Zombie.cfg";
    const tVector3 facing{1.0f, 0.0f, 0.0f};
    layout.SetFloorTileSpawnInfo(1, 1, PYX::FLOOR_SPAWN_EXIT, name, &facing);
    name[0] = 'X';
    EXPECT_STREQ(layout.GetFloorTileEntity(1, 1), "Zombie.cfg");
    EXPECT_EQ(layout.GetFloorTile(1, 1)->Orientation.x, 1.0f);
    EXPECT_EQ(layout.GetPlayerExit(), PYX::TileKey(1, 1));
    // Here the new name is the tile's own current string. The setter has to copy it before it
    // frees the old one, or it would read freed memory.
    layout.SetFloorTileSpawnInfo(1, 1, PYX::FLOOR_SPAWN_ENEMY, layout.GetFloorTileEntity(1, 1), nullptr);
    EXPECT_STREQ(layout.GetFloorTileEntity(1, 1), "Zombie.cfg");
    // Null clears the entity, and a null facing puts the orientation back to its default.
    layout.SetFloorTileSpawnInfo(1, 1, PYX::FLOOR_SPAWN_ENEMY, nullptr, nullptr);
    EXPECT_EQ(layout.GetFloorTileEntity(1, 1), nullptr);
    EXPECT_EQ(layout.GetFloorTile(1, 1)->Orientation.z, 1.0f);
    EXPECT_THROW(layout.SetFloorTileSpawnInfo(8, 8, 3, nullptr, nullptr), PYX::CLevelException);
}

TEST(LevelLayout, IdsAreNeverReusedAcrossDestroy)
{
    CLevelSettings layout;
    // The start value 99 is no id that can come out here, so it shows that the spawn calls write
    // the result.
    uint32_t light = 99, mesh = 99;
    layout.SpawnLight(light, CLightState());
    EXPECT_EQ(light, 0u);
    layout.SpawnLight(light, CLightState());
    layout.SpawnStaticMesh(mesh, 3, tVector3{1.0f, 2.0f, 3.0f}, 2);
    EXPECT_EQ(light, 1u);
    EXPECT_EQ(mesh, 0u);
    layout.SpawnFloorTile(0, 0);
    layout.SetFloorTileSpawnInfo(0, 0, PYX::FLOOR_SPAWN_EXIT, "a", nullptr);
    // Destroy empties the containers but keeps the id counters and the exit key. The next light is
    // therefore 2 and the next mesh 1, and an id held from before cannot name a new object.
    layout.Destroy();
    EXPECT_TRUE(layout.GetLights().empty());
    EXPECT_TRUE(layout.GetFloorTiles().empty());
    EXPECT_EQ(layout.GetPlayerExit(), PYX::TileKey(0, 0));
    layout.SpawnLight(light, CLightState());
    layout.SpawnStaticMesh(mesh, 3, tVector3{}, 0);
    EXPECT_EQ(light, 2u);
    EXPECT_EQ(mesh, 1u);
    EXPECT_EQ(layout.GetLight(2)->ID, 2u);
}

}  // namespace
