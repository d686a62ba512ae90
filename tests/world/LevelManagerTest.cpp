// The server level manager built from generated dungeons: tiles, blocks, meshes,
// triggers and spawns, its teardown, and its errors.

#include "CEffectOverTime.h"
#include "CEnemyServer.h"
#include "CLevelException.h"
#include "CLevelSettings.h"
#include "CLightState.h"
#include "CSceneSpatialEntity.h"
#include "LevelTile.h"
#include "Random.h"
#include "Vector.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds server level managers from dungeon layouts and compares what they hold with the layout
// they came from. Generate fills the shared layout, a manager local to the test body is created
// from it, and the checks read tiles, meshes, triggers and spawn keys back through its getters.
// Two tests start from an empty layout instead, which leaves them free to place single tiles and
// provoke errors. Memory totals taken around an operation show whether it leaves anything
// allocated. The managers are locals, so they are gone before TearDown destroys the layout and
// then the resource manager.
class LevelManager : public CWorldTest {
protected:
    // The layout holds its tileset from the resource manager, which TearDown kills.
    void TearDown() override
    {
        m_Layout.Destroy();
        CWorldTest::TearDown();
    }
    // The argument order differs from GenerateRandom, which takes the seed before the room count.
    void Generate(unsigned rooms, unsigned seed) { m_Layout.GenerateRandom("random.cfg.xml", seed, rooms); }
    // A null pointer and a string of length zero both count as unnamed, which marks an enemy tile
    // as a random spawn place.
    static bool Named(const CLevelSettings::tFloorTile& tile) { return tile.pEntity != nullptr && tile.pEntity[0]; }

    CLevelSettings m_Layout;
};

TEST_F(LevelManager, BuildsTheLayoutOfGeneratedDungeons)
{
    // Six room counts with three seeds each give 18 dungeons. The layout is generated again in
    // place, while the manager is new for each one.
    for (unsigned rooms = 2; rooms <= 7; ++rooms) {
        for (unsigned seed : {1u, 77u, 31337u}) {
            SCOPED_TRACE(testing::Message() << rooms << " rooms, seed " << seed);
            Generate(rooms, seed);
            ASSERT_NE(m_Layout.GetLevelTileset(), nullptr);
            CServerLevelManager level;
            level.Create(&m_Layout, 1);
            EXPECT_EQ(CObjectiveFactory::GetInstance()->GetServerLevelManager(), &level);

            // Spawn keys are collected in the order the layout's tiles are walked. The later
            // vector comparison therefore checks the manager's order as well as its contents.
            std::vector<uint32_t> spawns;
            size_t triggers = 0;
            uint32_t entrance = PYX::NO_TILE;
            uint32_t exit = PYX::NO_TILE;
            for (const auto& entry : m_Layout.GetFloorTiles()) {
                const CLevelSettings::tFloorTile& source = *entry.second;
                const CServerLevelManager::tFloorTile* tile =
                    level.GetFloorTile(PYX::TileKeyX(entry.first), PYX::TileKeyZ(entry.first));
                ASSERT_NE(tile, nullptr);
                EXPECT_EQ(tile->SpawnType, source.SpawnType);
                EXPECT_EQ(tile->Orientation, source.Orientation);
                // An enemy tile goes one of two ways: with a name it carries a loaded definition
                // in pEntity, without one its key joins the random spawn list. Other tile types
                // must have a null pEntity.
                const bool fixed = source.SpawnType == PYX::FLOOR_SPAWN_ENEMY && Named(source);
                EXPECT_EQ(tile->pEntity != nullptr, fixed);
                if (fixed) {
                    // The cast relies on named enemy tiles being loaded as enemy settings.
                    // Validity is checked too, because a pointer alone does not prove that the
                    // creature's file was read.
                    const auto* settings = static_cast<const CEnemySettingsResource*>(tile->pEntity);
                    EXPECT_TRUE(settings->GetEnemySettings()->GetValid());
                }
                if (source.SpawnType == PYX::FLOOR_SPAWN_ENEMY && !Named(source))
                    spawns.push_back(entry.first);
                // The comparison adds 1 for a trigger tile and 0 for another.
                triggers += source.SpawnType == PYX::FLOOR_SPAWN_TRIGGER;
                if (source.SpawnType == PYX::FLOOR_SPAWN_ENTRANCE)
                    entrance = entry.first;
                // An exit is not demanded of the layout: if none is found, both sides of the later
                // comparison must be NO_TILE. The entrance, in contrast, has to exist.
                if (source.SpawnType == PYX::FLOOR_SPAWN_EXIT)
                    exit = entry.first;
            }
            EXPECT_EQ(level.GetFloorTiles().size(), m_Layout.GetFloorTiles().size());
            EXPECT_EQ(level.GetWallTiles().size(), m_Layout.GetWallTiles().size());
            EXPECT_EQ(level.GetStaticMeshes().size(), m_Layout.GetStaticMeshes().size());
            EXPECT_EQ(level.GetTriggers().size(), triggers);
            EXPECT_EQ(level.GetEnemySpawns(), spawns);
            EXPECT_NE(entrance, PYX::NO_TILE);
            EXPECT_EQ(level.GetPlayerEntrance(), entrance);
            EXPECT_EQ(level.GetPlayerExit(), exit);
            for (const auto& entry : level.GetStaticMeshes())
                EXPECT_EQ(level.GetStaticMesh(entry.first)->pNode->GetParent(), level.GetSceneManager().GetSceneRoot());
        }
    }
}

TEST_F(LevelManager, AVolumeInAWallBlockIsPushedOut)
{
    Generate(3, 5);
    CServerLevelManager level;
    level.Create(&m_Layout, 1);
    // A wall tile with a floor on its +z side.
    uint32_t wallKey = PYX::NO_TILE;
    // The search depends on what seed 5 produced, so a dungeon without such a wall ends the test
    // at the assertion below instead of testing a wrong place.
    for (const auto& entry : level.GetWallTiles()) {
        if (level.GetFloorTile(PYX::TileKeyX(entry.first), PYX::TileKeyZ(entry.first) + 1) != nullptr) {
            wallKey = entry.first;
            break;
        }
    }
    ASSERT_NE(wallKey, PYX::NO_TILE);
    // Made through the memory manager because the entity manager takes the actor over and deletes
    // it.
    CEnemyServer* zombie = Make<CEnemyServer>();
    ASSERT_NE(zombie->Init(Zombie(level.GetResourceBucket()), 10, 5, 180), nullptr);
    // Tiles are 3 units wide, so this is the middle of the tile in x: for tile 2 it gives 2 * 3 +
    // 1.5 = 7.5. Staying clear of the side edges leaves z as the direction to be pushed in.
    const float x = PYX::TileKeyX(wallKey) * 3.0f + 1.5f;
    // Its sphere reaches 0.3 into the block, less deep than it reaches into the ground.
    const float z = PYX::TileKeyZ(wallKey) * 3.0f + 0.2f;
    zombie->SetPosition(x, 0.0f, z);
    level.GetSceneManager().AttachNode(zombie->GetSpatialNode());
    level.GetEntityManager().AddEntity(zombie);
    level.GetSceneManager().Update();
    std::vector<CSceneManager::tCollision> before;
    // The overlap has to be proved first. Without it the loop over the later collisions could pass
    // on an empty list although nothing had been resolved.
    ASSERT_TRUE(level.GetSceneManager().GetColliding(zombie->GetSpatialNode(), before));
    level.GetSceneManager().ResolveCollision();
    level.GetSceneManager().Update();
    // At most touching: nothing left to push.
    std::vector<CSceneManager::tCollision> after;
    level.GetSceneManager().GetColliding(zombie->GetSpatialNode(), after);
    for (const CSceneManager::tCollision& record : after)
        EXPECT_NEAR(Vect3Length(record.push), 0.0f, 1e-5f);
    // The actor started 0.2 in front of the block's face and reached 0.3 into it, so it must end
    // 0.5 in front. This also shows that the push went towards the floor and not upwards.
    EXPECT_NEAR(zombie->GetSpatialNode()->GetLocalPosition().z, z + 0.3f, 1e-5f);
}

TEST_F(LevelManager, DestroyLeavesNothingAndCreateWithoutALayoutBuildsAnEmptyScene)
{
    Generate(4, 9);
    // Taken after Generate and before the manager exists, so the layout's own memory is not
    // counted and whatever the manager allocates must be returned by Destroy.
    const unsigned baseline = CMemManager::GetInstance()->GetTotalBytes();
    CServerLevelManager level;
    level.Create(&m_Layout, 1);
    CEnemyServer* zombie = Make<CEnemyServer>();
    zombie->Init(Zombie(level.GetResourceBucket()), 10, 5, 180);
    level.GetSceneManager().AttachNode(zombie->GetSpatialNode());
    level.GetEntityManager().AddEntity(zombie);
    // No update runs before Destroy, so the effect is still pending and must be released together
    // with its actor.
    zombie->AddEffectOverTime(0, EFFECT_HEALTH, -1.0f, 1.0f, 5);
    level.Destroy();
    EXPECT_EQ(level.GetSceneManager().GetSceneRoot(), nullptr);
    EXPECT_EQ(level.GetResourceBucket().GetNumberOfResources(), 0u);
    EXPECT_TRUE(level.GetFloorTiles().empty());
    EXPECT_TRUE(level.GetWallTiles().empty());
    EXPECT_TRUE(level.GetStaticMeshes().empty());
    EXPECT_TRUE(level.GetTriggers().empty());
    EXPECT_TRUE(level.GetEnemySpawns().empty());
    EXPECT_EQ(level.GetPlayerEntrance(), PYX::NO_TILE);
    // Nothing here calls SetActive on the zombie, so the inactive list is the one to look at.
    EXPECT_EQ(level.GetEntityManager().GetInactiveEntList().size(), 0u);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), baseline);

    // Clearing the registration makes the last check meaningful: the pointer can only be back if
    // the second Create set it. The same object is used again, so Create has to work after
    // Destroy.
    CObjectiveFactory::GetInstance()->SetServerLevelManager(nullptr);
    level.Create(nullptr, 1);
    ASSERT_NE(level.GetSceneManager().GetSceneRoot(), nullptr);
    EXPECT_TRUE(level.GetSceneManager().GetSceneRoot()->GetChildren().empty());
    EXPECT_EQ(CObjectiveFactory::GetInstance()->GetServerLevelManager(), &level);
}

TEST_F(LevelManager, ErrorsNameTheirOperationFileAndLine)
{
    // The two managers reach different checks: one never had Create called and so has no settings,
    // the other has settings but no tileset.
    CServerLevelManager unbuilt;
    CServerLevelManager bare;
    CLevelSettings noTileset;
    bare.Create(&noTileset, 1);
    uint32_t id = 0;
    const CLightState light;
    // Calls are wrapped in functions so that they run inside the try block below. Text and number
    // are compared exactly, so a change to either in the manager must be made here as well.
    const struct {
        const char* what;
        long line;
        std::function<void()> call;
    } cases[] = {
        {"CServerLevelManager.SpawnFloorTile: Invalid Settings!", 598,
         [&] { unbuilt.SpawnFloorTile(0, 0, 0, 0, 0, nullptr, nullptr); }},
        {"CServerLevelManager.KillFloorTile: No tile found!", 557, [&] { bare.KillFloorTile(3, 4); }},
        {"CServerLevelManager.KillWallTile: No tile found!", 694, [&] { bare.KillWallTile(3, 4); }},
        {"CServerLevelManager.SpawnStaticMesh: Invalid Settings!", 863,
         [&] { unbuilt.SpawnStaticMesh(0, 0, 0, 0, 0, id); }},
        {"CServerLevelManager.SpawnStaticMesh: Invalid Tileset!", 866, [&] { bare.SpawnStaticMesh(0, 0, 0, 0, 0, id); }},
        {"CServerLevelManager.GetStaticMesh: Static Mesh not found!", 969, [&] { bare.GetStaticMesh(0); }},
        {"CServerLevelManager.SetLight: Light not found!", 1048, [&] { bare.SetLight(0, light); }},
        {"CServerLevelManager.GetLight: Light not found!", 1067, [&] { bare.GetLight(0); }},
    };
    // The kill cases need tile (3, 4) to be absent, so this loop has to run before the two spawns
    // at the same place further down.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const PYX::CLevelException& e) {
            EXPECT_STREQ(e.what(), c.what);
            EXPECT_STREQ(e.GetFile(), "CServerLevelManager");
            EXPECT_EQ(e.GetLine(), c.line);
        }
    }
    // Spawning where nothing stands does not throw.
    bare.SpawnFloorTile(3, 4, 0, 0, 0, nullptr, nullptr);
    bare.SpawnWallTile(3, 4, 0);
}

TEST_F(LevelManager, FloorSpawnsEnemySpawnPositionsAndTriggers)
{
    CLevelSettings layout;
    CServerLevelManager level;
    level.Create(&layout, 1);
    // The sevens are markers: after a refused request x must still be 7, which shows that a
    // failure leaves the output alone.
    float x = 7, z = 7, fx = 7, fz = 7;
    EXPECT_FALSE(level.GetRandomEnemySpawnPosition(x, z, fx, fz));
    EXPECT_EQ(x, 7.0f);
    const tVector3 facing{0.6f, 0.0f, -0.8f};
    level.SpawnFloorTile(0, 0, 0, 0, PYX::FLOOR_SPAWN_ENEMY, nullptr, &facing);
    level.SpawnFloorTile(0, 0, 0, 0, PYX::FLOOR_SPAWN_ENEMY, "", &facing);
    // Tile (0, 0) has the key 0. Spawning on it twice records the key twice, so the list does not
    // merge duplicates.
    EXPECT_EQ(level.GetEnemySpawns(), (std::vector<uint32_t>{0, 0}));
    ASSERT_TRUE(level.GetRandomEnemySpawnPosition(x, z, fx, fz));
    // The position is the tile's middle, and in z the tile extends to the negative side: tile (0,
    // 0) gives 1.5 and -1.5. Both entries share tile and facing, so the random choice cannot
    // change the result.
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(z, -1.5f);
    EXPECT_FLOAT_EQ(fx, 0.6f);
    EXPECT_FLOAT_EQ(fz, -0.8f);
    // One kill must remove both entries for the key, or the next request would still find a spawn
    // place.
    level.KillFloorTile(0, 0);
    EXPECT_FALSE(level.GetRandomEnemySpawnPosition(x, z, fx, fz));

    // A replaced trigger leaves one record, and the old one is freed.
    level.SpawnFloorTile(-2, 5, 0, 0, PYX::FLOOR_SPAWN_TRIGGER, nullptr, nullptr);
    // Measured with the first trigger in place, so the total stays equal only if the replacement
    // frees as much as it allocates.
    const unsigned bytes = CMemManager::GetInstance()->GetTotalBytes();
    level.SpawnFloorTile(-2, 5, 0, 0, PYX::FLOOR_SPAWN_TRIGGER, nullptr, nullptr);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), bytes);
    ASSERT_EQ(level.GetTriggers().size(), 1u);
    EXPECT_EQ(level.GetTriggers().begin()->second->Key, PYX::TileKey(-2, 5));
    // A null orientation is stored as facing +z.
    EXPECT_EQ(level.GetFloorTile(-2, 5)->Orientation, (tVector3{0.0f, 0.0f, 1.0f}));

    // A fixed creature loads as enemy settings, the type the random groups use.
    level.SpawnFloorTile(1, 1, 0, 0, PYX::FLOOR_SPAWN_ENEMY, "Zombie.cfg", nullptr);
    EXPECT_NE(level.GetFloorTile(1, 1)->pEntity, nullptr);
    // Loading the same name and type again returns the pointer the tile holds, so tile and bucket
    // share one resource.
    EXPECT_EQ(level.GetResourceBucket().LoadResource("Zombie.cfg", RESOURCE_ENEMY_SETTINGS),
              level.GetFloorTile(1, 1)->pEntity);
    // A missing file is filed as a definition that is not valid.
    level.SpawnFloorTile(1, 2, 0, 0, PYX::FLOOR_SPAWN_ENEMY, "NoSuchCreature.cfg", nullptr);
    const auto* missing = static_cast<const CEnemySettingsResource*>(level.GetFloorTile(1, 2)->pEntity);
    // Either outcome is accepted, a null definition or one marked as not valid, so code that reads
    // pEntity has to allow for both.
    EXPECT_TRUE(missing == nullptr || !missing->GetEnemySettings()->GetValid());
    // A name held under another type is refused by the bucket: the tile keeps no definition.
    level.GetResourceBucket().LoadResource("Wolf.cfg", RESOURCE_ENTITY_SETTINGS);
    level.SpawnFloorTile(1, 3, 0, 0, PYX::FLOOR_SPAWN_ENEMY, "Wolf.cfg", nullptr);
    EXPECT_EQ(level.GetFloorTile(1, 3)->pEntity, nullptr);
}

TEST_F(LevelManager, StaticMeshesWithoutATilesetEntryOrLayoutRecordLeaveNothing)
{
    Generate(2, 3);
    CServerLevelManager level;
    level.Create(&m_Layout, 1);
    const size_t meshes = level.GetStaticMeshes().size();
    uint32_t layoutID = 0;
    m_Layout.SpawnStaticMesh(layoutID, 9999, tVector3{3.0f, 0.0f, -3.0f}, 1);
    // Measured after the layout received its extra record, so that allocation does not disturb the
    // comparison at the end.
    const unsigned bytes = CMemManager::GetInstance()->GetTotalBytes();
    uint32_t id = 12345;
    level.SpawnStaticMesh(3.0f, 0.0f, -3.0f, 1, layoutID, id);
    // The layout record exists but names tileset entry 9999, which cannot be resolved. The spawn
    // then returns quietly and leaves the id as it was.
    EXPECT_EQ(id, 12345u);
    // An id without a layout record is treated more strictly than a missing tileset entry: it
    // throws. The counts below cover both cases.
    EXPECT_THROW(level.SpawnStaticMesh(0, 0, 0, 0, 0xFFFFFFF0u, id), PYX::CLevelException);
    EXPECT_EQ(level.GetStaticMeshes().size(), meshes);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), bytes);
}

}  // namespace
