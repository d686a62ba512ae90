// The client level manager on hand-made layouts and generated dungeons, drawing through
// the real renderer (Xvfb): pieces, their records and kills, the exception texts, the
// marker effects, the lightmap bake, and one manager building level after level.

#include "CClientLevelManager.h"
#include "CLevelException.h"
#include "CLevelSettings.h"
#include "CMeshAppearance.h"
#include "CObjectiveFactory.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "CSceneEmitter.h"
#include "CTimer.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "Matrix.h"
#include "LevelTile.h"
#include "core/MemManager.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Builds levels piece by piece through one CClientLevelManager and checks its records, scene
// nodes, exception texts and memory total. SetUp opens the renderer first and loads a tileset into
// m_Layout, while each test chooses what to pass to Create: this layout, one without a tileset, or
// null. SceneNodes and Bytes are read before and after a change to show that replaced or killed
// pieces are really gone. TearDown releases the manager and the singletons before it closes the
// renderer.
class ClientLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(160, 120);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(m_pRenderer));
        m_Layout.LoadLevelTileset("default.tst.xml");
    }
    void TearDown() override
    {
        // Most tests have already called Destroy, so it has to be harmless a second time; here it
        // also covers a test that an ASSERT ended early.
        m_pManager->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pManager);
        m_Layout.Destroy();
        CParticleFactory::GetInstance()->DeleteInstance();
        CTimer::DeleteInstance();
        CResourceManager::KillInstance();
        // Comes last, so that the manager, the particle factory and the resource manager are
        // released while the renderer is still open.
        CloseTestRenderer(m_pRenderer);
    }
    // Turns a thrown level exception into its text for comparison. A call that throws nothing
    // gives "nothing", which matches no expected text; exceptions of other types pass through and
    // fail the test.
    static std::string Thrown(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const PYX::CLevelException& e) {
            return e.what();
        }
        return "nothing";
    }
    size_t SceneNodes() const
    {
        ISceneNode* root = m_pManager->GetSceneManager().GetSceneRoot();
        // There may be no root before Create or after Destroy, which counts as 0.
        return root ? root->GetChildren().size() : 0;
    }
    unsigned Bytes() const { return CMemManager::GetInstance()->GetTotalBytes(); }

    IPainter* m_pRenderer = nullptr;
    CLevelSettings m_Layout;
    // Made through the memory manager, so it has to be returned with DeleteObject and not with
    // delete.
    CClientLevelManager* m_pManager = CMemManager::GetInstance()->AddObject(new CClientLevelManager, 1);
};

TEST_F(ClientLevelTest, SpawnsWithoutLayoutOrTilesetThrowTheirTexts)
{
    CClientLevelManager& m = *m_pManager;
    m.Create(nullptr, 1);
    // An arbitrary start value: a spawn that throws must leave the caller's id alone, which is
    // checked after the loop.
    uint32_t id = 77;
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { m.SpawnFloorTile(0, 0, 0, 0, 0, nullptr, nullptr); }, "CClientLevelManager.SpawnFloorTile: Invalid Settings!"},
        {[&] { m.SpawnWallTile(0, 0, 0); }, "CClientLevelManager.SpawnWallTile: Invalid Settings!"},
        // A missing wall tile is made first, and that is what fails.
        {[&] { m.SpawnWall(0, 0, 1, 0, 0); }, "CClientLevelManager.SpawnWallTile: Invalid Settings!"},
        {[&] { m.SpawnWallCap(0, 0, 1, 1); }, "CClientLevelManager.SpawnWallTile: Invalid Settings!"},
        {[&] { m.SpawnStaticMesh(0, 0, 0, 0, 0, id); }, "CClientLevelManager.SpawnStaticMesh: Invalid Settings!"},
        {[&] { m.KillWallTile(0, 0); }, "CClientLevelManager.KillWallTile: No tile found!"},
        {[&] { m.KillWall(0, 0, 0); }, "CClientLevelManager.KillWall: No tile found!"},
        {[&] { m.KillWallCap(0, 0, 0); }, "CClientLevelManager.KillWallCap: No tile found!"},
        {[&] { m.KillStaticMesh(3); }, "CClientLevelManager.KillStaticMesh: No mesh found!"},
        {[&] { m.KillLight(3); }, "CClientLevelManager.KillLight: No light found!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Thrown(c.call), c.text);
    EXPECT_EQ(id, 77u);

    // With a layout present the settings check passes, so the same calls now get as far as the
    // tileset check.
    CLevelSettings bare;  // no tileset
    m.Create(&bare, 1);
    const struct {
        std::function<void()> call;
        const char* text;
    } tileless[] = {
        {[&] { m.SpawnFloorTile(0, 0, 0, 0, 0, nullptr, nullptr); }, "CClientLevelManager.SPawnFloorTile: Invalid Tileset!"},
        {[&] { m.SpawnWallTile(0, 0, 0); }, "CClientLevelManager.SpawnWallTile: Invalid Tileset!"},
        {[&] { m.SpawnStaticMesh(0, 0, 0, 0, 0, id); }, "CClientLevelManager.SpawnStaticMesh: Invalid Tileset!"},
    };
    for (const auto& c : tileless)
        EXPECT_EQ(Thrown(c.call), c.text);
    // bare ends with this test, before TearDown runs, so the manager lets go of it here.
    m.Destroy();
}

TEST_F(ClientLevelTest, FloorTilesReplaceTheirPredecessorAndMarkEntranceExitAndTriggers)
{
    CClientLevelManager& m = *m_pManager;
    m.Create(&m_Layout, 1);
    m.SpawnFloorTile(1, 1, 0, PYX::NO_TEXTURE, 1, nullptr, nullptr);
    m.SpawnFloorTile(2, 1, 0, PYX::NO_TEXTURE, 2, nullptr, nullptr);
    m.SpawnFloorTile(3, 1, 0, PYX::NO_TEXTURE, 4, nullptr, nullptr);
    const tVector3 facing{1, 0, 0};
    // The facing is passed by pointer and is optional; the tiles above leave it null.
    m.SpawnFloorTile(4, 1, 0, PYX::NO_TEXTURE, 3, "Zombie.cfg", &facing);
    EXPECT_EQ(m.GetPlayerEntrance(), PYX::TileKey(1, 1));
    EXPECT_EQ(m.GetPlayerExit(), PYX::TileKey(2, 1));
    // Four tiles but three emitters: types 1, 2 and 4 get a marker each, while the type 3 tile
    // carries an enemy definition.
    EXPECT_EQ(m.GetEmitters().size(), 3u);
    const CServerLevelManager::tFloorTile* enemy = m.GetFloorTile(4, 1);
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->pEntity, nullptr);
    EXPECT_EQ(enemy->Orientation.x, 1.0f);
    // A tile spawned without a facing looks along z.
    EXPECT_EQ(m.GetFloorTile(1, 1)->Orientation.z, 1.0f);
    // The client keeps the definition on the tile only and does not enter it in the list of enemy
    // spawns.
    EXPECT_TRUE(m.GetEnemySpawns().empty());

    const size_t nodes = SceneNodes();
    const unsigned bytes = Bytes();
    // Spawning on an occupied place replaces the tile. Equal node and byte counts show that the
    // old one was freed, and the null pEntity that its enemy definition went with it.
    m.SpawnFloorTile(4, 1, 2, 3, 0, nullptr, nullptr);
    EXPECT_EQ(m.GetFloorTiles().size(), 4u);
    EXPECT_EQ(SceneNodes(), nodes);
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_EQ(m.GetFloorTile(4, 1)->pEntity, nullptr);
    m.Destroy();
}

TEST_F(ClientLevelTest, KillWallTileRemovesWallsCapsBlockAndRail)
{
    CClientLevelManager& m = *m_pManager;
    m.Create(&m_Layout, 1);
    // No wall tile is spawned first: SpawnWall makes a missing one itself.
    auto build = [&m](int16_t x) {
        m.SpawnWall(x, 0, 0, 1, PYX::NO_TEXTURE);
        m.SpawnWall(x, 0, 1, 1, PYX::NO_TEXTURE);
        m.SpawnWallCap(x, 0, 3, 2);
    };
    build(0);
    // Quad-tree cells stay until Destroy: the first build at x = 5 makes them.
    build(5);
    m.KillWallTile(5, 0);
    // Read after one build and kill at the same place, so the cells that stay behind are already
    // counted and only a real leak could change the total.
    const unsigned bytes = Bytes();
    const size_t nodes = SceneNodes();
    build(5);
    // Two walls and a cap add a single child to the root, as the pieces of a tile share one
    // top-level node.
    EXPECT_EQ(SceneNodes(), nodes + 1);
    const CServerLevelManager::tWallTile* tile = m.GetWallTiles().at(PYX::TileKey(5, 0));
    EXPECT_NE(tile->pWalls[0], nullptr);
    EXPECT_NE(tile->pWalls[1], nullptr);
    EXPECT_EQ(tile->pWalls[2], nullptr);
    EXPECT_NE(tile->pCaps[3], nullptr);
    EXPECT_NE(tile->pAppearance, nullptr);
    m.KillWallTile(5, 0);
    EXPECT_EQ(m.GetWallTiles().count(PYX::TileKey(5, 0)), 0u);
    EXPECT_EQ(SceneNodes(), nodes);
    EXPECT_EQ(Bytes(), bytes);

    // A cap of type 0 only removes; slots outside 0 to 3 do nothing.
    m.SpawnWallCap(0, 0, 3, 0);
    EXPECT_EQ(m.GetWallTiles().at(PYX::TileKey(0, 0))->pCaps[3], nullptr);
    // The tile still exists, so the text names the missing cap and not a missing tile.
    EXPECT_EQ(Thrown([&] { m.KillWallCap(0, 0, 3); }), "CClientLevelManager.KillWallCap: No cap found!");
    EXPECT_EQ(Thrown([&] { m.KillWall(0, 0, 2); }), "CClientLevelManager.KillWall: No wall found!");
    const unsigned before = Bytes();
    // A slot out of range is ignored without an exception, unlike an empty slot within range; even
    // the two kill calls below return quietly.
    m.SpawnWall(0, 0, 4, 1, 1);
    m.SpawnWallCap(0, 0, -1, 1);
    m.KillWall(0, 0, 7);
    m.KillWallCap(0, 0, 9);
    EXPECT_EQ(Bytes(), before);
    m.Destroy();
}

TEST_F(ClientLevelTest, StaticMeshesTakeIdsOnlyWhenTheTilesetHoldsTheirModel)
{
    uint32_t crate = 0, missing = 0;
    m_Layout.SpawnStaticMesh(crate, 2, tVector3{3, 0, -3}, 5);
    // The tileset has no model 99, so Create makes only the crate out of these two entries.
    m_Layout.SpawnStaticMesh(missing, 99, tVector3{6, 0, -3}, 0);
    CClientLevelManager& m = *m_pManager;
    m.Create(&m_Layout, 1);
    ASSERT_EQ(m.GetStaticMeshes().size(), 1u);
    const CServerLevelManager::tStatic* mesh = m.GetStaticMeshes().begin()->second;
    EXPECT_EQ(mesh->LayoutID, crate);
    // The manager numbers its meshes from 0 on its own; the id from the layout is kept apart in
    // LayoutID.
    EXPECT_EQ(mesh->ID, 0u);
    // Directions wrap in steps of four: 5 - 4 = 1, and further down -1 + 4 = 3.
    EXPECT_EQ(mesh->pNode->GetLocal()[2], -1.0f);  // direction 5 turns as 1
    uint32_t id = 55;
    m.SpawnStaticMesh(0, 0, 0, 0, missing, id);
    EXPECT_EQ(id, 55u);
    m.SpawnStaticMesh(0, 0, 0, -1, crate, id);
    // The refused mesh used up no number, so the next one is 1 and not 2.
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(m.GetStaticMeshes().at(1)->pNode->GetLocal()[2], 1.0f);  // direction -1 turns as 3
    // Takes the manager's own id, not the one from the layout.
    m.KillStaticMesh(0);
    EXPECT_EQ(m.GetStaticMeshes().size(), 1u);
    m.Destroy();
}

TEST_F(ClientLevelTest, ANullLayoutBuildsAnEmptySceneWithTheBlackPlaneAndNoLightmaps)
{
    CClientLevelManager& m = *m_pManager;
    m.Create(nullptr, 1);
    EXPECT_NE(m.GetSceneManager().GetSceneRoot(), nullptr);
    EXPECT_EQ(SceneNodes(), 0u);
    // Create registers the manager with the objective factory, even when there is no layout.
    EXPECT_EQ(CObjectiveFactory::GetInstance()->GetClientLevelManager(), &m);
    ASSERT_NE(m.GetBlackPlane(), nullptr);
    EXPECT_EQ(m.GetBlackPlane()->GetNumVertices(), 4u);
    // The top byte is the alpha, so this is opaque black whichever way round the other three
    // channels are stored.
    EXPECT_EQ(m.GetBlackPlane()->GetColor(2), 0xFF000000u);
    EXPECT_TRUE(m.GetLightmaps().GetBuffers().empty());
    m.Destroy();
    EXPECT_EQ(m.GetBlackPlane(), nullptr);
    // TearDown does not delete this singleton, so the test that asked for it does.
    CObjectiveFactory::DeleteInstance();
}

TEST_F(ClientLevelTest, UpdateDeletesATimedEmitterOnlyAfterItsLastParticle)
{
    CClientLevelManager& m = *m_pManager;
    m.Create(nullptr, 1);
    tMatrix4x4 identity;
    MatrixIdentity(identity);
    uint32_t untimed = 0, timed = 0;
    // A negative time means no limit; this emitter is the control that has to outlive the timed
    // one.
    m.SpawnEmitter("entrance.eft", identity, untimed, -1.0f, 1.0f, nullptr, nullptr, nullptr);
    m.SpawnEmitter("entrance.eft", identity, timed, 0.1f, 1.0f, nullptr, nullptr, nullptr);
    EXPECT_EQ(timed, untimed + 1);
    // Makes Step decide the frame time instead of the real clock, so the number of frames is
    // repeatable.
    CTimer::GetInstance()->SetFixedStep(true);
    int frames = 0;
    // The limit of 600 frames, 20 seconds, ends the loop even if the emitter is never deleted.
    for (; frames < 600 && m.GetEmitters().count(timed) != 0; ++frames) {
        CTimer::GetInstance()->Step(1.0f / 30.0f);
        for (const auto& entry : m.GetEmitters())
            entry.second->GetEmitter()->Update(1.0f / 30.0f);  // what drawing the node does
        // Called after the loop over the map, because it may erase an emitter from that map.
        m.Update();
    }
    EXPECT_EQ(m.GetEmitters().count(timed), 0u);
    // 0.1 seconds are over after about three frames of 1/30; a higher count shows that the emitter
    // waited for its particles.
    EXPECT_GT(frames, 3);
    EXPECT_EQ(m.GetEmitters().count(untimed), 1u);
    m.KillEmitter(untimed);
    // The second call names an id that is already gone and must do nothing.
    m.KillEmitter(untimed);
    EXPECT_TRUE(m.GetEmitters().empty());
    m.Destroy();
}

}  // namespace

namespace {

TEST_F(ClientLevelTest, BothKillEntityFormsStayCallableAndRefuseAnUnknownId)
{
    CClientLevelManager& m = *m_pManager;
    // A base reference to the same object, to call the form with the wider id through the base
    // class as well.
    CServerLevelManager& base = m;
    EXPECT_FALSE(m.KillEntity(static_cast<uint16_t>(40)));
    // The argument's type picks the overload: the cast above selects the 16-bit form, 40u the
    // unsigned one.
    EXPECT_FALSE(m.KillEntity(40u));
    // Cut to 16 bits this id would be 0, so it tests a value that the narrow form cannot hold.
    EXPECT_FALSE(base.KillEntity(0x10000u));
}

}  // namespace
