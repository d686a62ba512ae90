// A generated dungeon built by the client level manager and drawn by the real renderer
// (Xvfb, llvmpipe, 800 x 600): the same level as the server's from one seed, the frame
// seen from above the entrance checked on read-back pixels, and one manager building a
// second level over the first.

#include "CClientLevelManager.h"
#include "CLevelSettings.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "CSceneLight.h"
#include "CServerLevelManager.h"
#include "CTimer.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "LevelTile.h"
#include "Matrix.h"
#include "Vector.h"
#include "core/MemManager.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds dungeons from seeded layouts, hands them to level managers and checks the result as data
// and as pixels. The fixture opens the renderer, registers resources and generates m_Layout; a
// test then gets a manager from Make and calls Create. Drawing tests place the camera, clear,
// render and read back before they present, and Project tells them which pixel a world point
// should land on. Tests end a level with Destroy, while TearDown deletes the managers. Width and
// height size the window and also scale the projection and index the pixels, so those uses must
// agree.
const int kWidth = 800;
const int kHeight = 600;
const unsigned kRooms = 5;
// SetUp and the server's own layout both use this seed, and the rebuild test uses kSeed + 1 and
// kSeed + 2. Another value gives another dungeon, which must still show enough floor, wall and
// void from the entrance and hold a pair of like tiles near and far from the lights.
const unsigned kSeed = 1234;

// Sizes of a built level, kept as plain numbers so they can be compared after that level is gone.
// Equal counts don't prove equal content, so the test that uses them compares the entrance as
// well.
struct tCounts {
    size_t floors, walls, lights, statics, emitters, lightmaps, nodes;
    bool operator==(const tCounts& o) const
    {
        return floors == o.floors && walls == o.walls && lights == o.lights && statics == o.statics &&
               emitters == o.emitters && lightmaps == o.lightmaps && nodes == o.nodes;
    }
};

// The values follow the order of the fields in tCounts; all are size_t, so a swapped pair would
// compile unnoticed. The node count covers the direct children of the scene root, not their
// descendants.
tCounts Count(CClientLevelManager& m)
{
    return tCounts{m.GetFloorTiles().size(), m.GetWallTiles().size(), m.GetLights().size(),
                   m.GetStaticMeshes().size(), m.GetEmitters().size(), m.GetLightmaps().GetBuffers().size(),
                   m.GetSceneManager().GetSceneRoot()->GetChildren().size()};
}

// The pixel (bottom-up rows) a world point lands on; false off screen or behind.
bool Project(IPainter* renderer, const tVector3& p, int& x, int& y)
{
    tMatrix4x4 m;
    // View comes before projection because points are row vectors here: the sums below multiply
    // from the left and take the translation from m[12] onwards.
    MatrixMultiply(m, renderer->GetMatrix(MATRIX_VIEW), renderer->GetMatrix(MATRIX_PROJECTION));
    const float cx = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float cy = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float cw = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    // At w = 0 the division has no result, and a negative w would mirror a point behind the camera
    // into the picture. x and y stay unset on this path, so callers must test the return value
    // before using them.
    if (cw <= 0.0f)
        return false;
    // Takes -1..1 to pixels: a quotient of 0 gives x = 400, and 0.5 gives 0.75 * 800 = 600.
    x = static_cast<int>((cx / cw * 0.5f + 0.5f) * kWidth);
    y = static_cast<int>((cy / cw * 0.5f + 0.5f) * kHeight);
    // The two-pixel margin also rejects slightly negative positions, which the cast truncates to
    // 0.
    return x >= 2 && y >= 2 && x < kWidth - 2 && y < kHeight - 2;
}

// A tile is 3 units wide and extends from its key position towards +x and -z, hence the minus.
// Tile (2, -3) has its centre at x = 7.5, z = -10.5.
tVector3 TileCentre(uint32_t key, float height = 0.0f)
{
    return tVector3{PYX::TileKeyX(key) * 3.0f + 1.5f, height, PYX::TileKeyZ(key) * 3.0f - 1.5f};
}

// Keeps the rows in the order they were read. Width and height are split low byte first: 800 is
// 0x320 and becomes 0x20, 0x03.
void SaveTGA(const std::string& file, const std::vector<uint8_t>& rgba)
{
    std::ofstream out(file, std::ios::binary);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                kWidth & 0xFF, kWidth >> 8, kHeight & 0xFF, kHeight >> 8, 24, 0};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    // Swaps red and blue, drops alpha, and stops before an incomplete last pixel.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const char bgr[3] = {static_cast<char>(rgba[i + 2]), static_cast<char>(rgba[i + 1]),
                             static_cast<char>(rgba[i])};
        out.write(bgr, 3);
    }
}

class DungeonTest : public ::testing::Test {
protected:
    // The renderer comes first because the particle setup takes it as an argument, and the
    // resource directories are registered before anything is loaded by file name. A failed assert
    // here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(kWidth, kHeight);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(m_pRenderer));
        m_Layout.GenerateRandom("random.cfg.xml", kSeed, kRooms);
    }
    // Undoes SetUp backwards: the managers go while the layout, the particle factory and the
    // resources still exist, and the renderer closes last.
    void TearDown() override
    {
        for (CServerLevelManager* manager : m_Managers)
            CMemManager::GetInstance()->DeleteObject(manager);
        m_Layout.Destroy();
        CParticleFactory::GetInstance()->DeleteInstance();
        CTimer::DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }
    // T must be CServerLevelManager or derive from it, since the list holds base pointers. The
    // fixture owns the result, so a test may call Destroy on the manager but must not delete it;
    // it is deleted even when an assert ends the test early.
    template <typename T>
    T& Make()
    {
        T* manager = CMemManager::GetInstance()->AddObject(new T, 1);
        m_Managers.push_back(manager);
        return *manager;
    }
    // Plain mean of red, green and blue with the fraction cut off: 2, 3, 3 gives 2 and counts as
    // black, 3, 3, 3 gives 3 and does not. It indexes m_Pixels as a full frame, so a test must
    // read one back first; pixel (400, 300) starts at byte 961600.
    uint8_t Luminance(int x, int y) const
    {
        const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        return static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
    // The black plane is pure black; unlit floor and walls keep their ambient share.
    bool Black(int x, int y) const { return Luminance(x, y) < 3; }

    IPainter* m_pRenderer = nullptr;
    CLevelSettings m_Layout;
    std::vector<CServerLevelManager*> m_Managers;
    std::vector<uint8_t> m_Pixels;
};

// Each side gets a layout from its own GenerateRandom call, so a match also shows that equal
// arguments produce equal layouts, not just that two managers read one layout alike.
TEST_F(DungeonTest, ServerAndClientBuildTheSameLevelFromOneSeed)
{
    CLevelSettings serverLayout;
    serverLayout.GenerateRandom("random.cfg.xml", kSeed, kRooms);
    CServerLevelManager& server = Make<CServerLevelManager>();
    CClientLevelManager& client = Make<CClientLevelManager>();
    server.Create(&serverLayout, 1);
    client.Create(&m_Layout, 1);
    ASSERT_GT(client.GetFloorTiles().size(), 20u);
    ASSERT_EQ(server.GetFloorTiles().size(), client.GetFloorTiles().size());
    // Both maps are walked in step, which is why the size check above is fatal: with fewer server
    // tiles this iterator would run past the end.
    auto s = server.GetFloorTiles().begin();
    std::vector<uint32_t> clientTriggers;
    for (const auto& c : client.GetFloorTiles()) {
        EXPECT_EQ(c.first, s->first);
        EXPECT_EQ(c.second->SpawnType, s->second->SpawnType);
        if (c.second->SpawnType == PYX::FLOOR_SPAWN_TRIGGER)
            clientTriggers.push_back(c.first);
        ++s;
    }
    // The server keeps its triggers in a container of their own while the client side is collected
    // from the floor tiles. The vectors are compared in order, so both must iterate their keys
    // alike.
    std::vector<uint32_t> serverTriggers;
    for (const auto& t : server.GetTriggers())
        serverTriggers.push_back(t.first);
    EXPECT_EQ(clientTriggers, serverTriggers);
    EXPECT_EQ(client.GetPlayerEntrance(), server.GetPlayerEntrance());
    EXPECT_EQ(client.GetPlayerExit(), server.GetPlayerExit());
    // Without this, two levels that both lack an entrance would pass the comparison above.
    EXPECT_NE(client.GetPlayerEntrance(), PYX::NO_TILE);
    EXPECT_EQ(client.GetWallTiles().size(), server.GetWallTiles().size());
    server.Destroy();
    client.Destroy();
    serverLayout.Destroy();
}

TEST_F(DungeonTest, TheFrameAboveTheEntranceShowsFloorWallsAndLightAndBlackElsewhere)
{
    CClientLevelManager& client = Make<CClientLevelManager>();
    client.Create(&m_Layout, 1);
    const tVector3 target = TileCentre(client.GetPlayerEntrance());
    // The camera stands 24 units above the entrance and 14 towards +z, so it sees the +z side of
    // walls, and whatever stands on the +z side of a tile may hide it. The filters below depend on
    // this direction.
    LookAtTarget(m_pRenderer, tVector3{target.x, target.y + 24.0f, target.z + 14.0f}, target, kWidth, kHeight);
    client.SetCameraCenter(target);
    // Leaves pixels that nothing draws on black, so they pass the void check too.
    m_pRenderer->SetClearColor(0);
    m_pRenderer->ClearAllBuffers();
    client.Render();
    // Read before Present, as a buffer swap may leave the back buffer's content undefined.
    ASSERT_TRUE(PYX::ReadFramePixels(0, 0, kWidth, kHeight, m_Pixels));
    m_pRenderer->Present();
    SaveTGA(std::string(MURKHAVEN_BIN_DIR) + "/clientlevel_frame.tga", m_Pixels);

    const auto& floors = client.GetFloorTiles();
    const auto& walls = client.GetWallTiles();
    auto open = [&](int16_t x, int16_t z) { return floors.count(PYX::TileKey(x, z)) != 0; };
    auto empty = [&](int16_t x, int16_t z) { return !open(x, z) && walls.count(PYX::TileKey(x, z)) == 0; };
    int floorSeen = 0, floorLit = 0, wallSeen = 0, wallLit = 0, voidSeen = 0, voidBlack = 0;
    for (const auto& entry : floors) {
        const int16_t x = PYX::TileKeyX(entry.first), z = PYX::TileKeyZ(entry.first);
        int px, py;
        // Only floor with nothing between it and the camera (which looks from +z).
        if (!open(x, z + 1) || !open(x, z + 2) || !Project(m_pRenderer, TileCentre(entry.first), px, py))
            continue;
        ++floorSeen;
        floorLit += Black(px, py) ? 0 : 1;
    }
    for (const auto& entry : walls) {
        const int16_t x = PYX::TileKeyX(entry.first), z = PYX::TileKeyZ(entry.first);
        int px, py;
        // The +z face of a wall in front of open floor faces the camera.
        const tVector3 face{x * 3.0f + 1.5f, 1.5f, z * 3.0f + 0.05f};
        // Index 2 is the wall on the +z side, null where the block has none. The sampled point
        // lies 0.05 in front of that face: for z = -4 the face is at -12 and the point at -11.95.
        if (entry.second->pWalls[2] == nullptr || !open(x, z + 1) || !open(x, z + 2) ||
            !Project(m_pRenderer, face, px, py))
            continue;
        ++wallSeen;
        wallLit += Black(px, py) ? 0 : 1;
    }
    const int16_t cx = PYX::TileKeyX(client.GetPlayerEntrance()), cz = PYX::TileKeyZ(client.GetPlayerEntrance());
    // Void has no entries to iterate, so a grid of 25 by 25 tiles around the entrance is searched.
    // The two tiles towards the camera must be empty as well, or a wall there could cover the
    // sampled ground.
    for (int16_t x = cx - 12; x <= cx + 12; ++x) {
        for (int16_t z = cz - 12; z <= cz + 12; ++z) {
            int px, py;
            if (!empty(x, z) || !empty(x, z + 1) || !empty(x, z + 2) ||
                !Project(m_pRenderer, TileCentre(PYX::TileKey(x, z)), px, py))
                continue;
            ++voidSeen;
            voidBlack += Black(px, py) ? 1 : 0;
        }
    }
    // The minimum counts keep the ratios from passing on nothing, since 0 >= 0 holds. The ratios
    // use whole numbers: with 20 floor tiles seen, 18 must be lit, as 180 >= 180.
    EXPECT_GT(floorSeen, 5);
    EXPECT_GE(floorLit * 10, floorSeen * 9) << floorLit << " of " << floorSeen;
    EXPECT_GT(wallSeen, 0);
    EXPECT_GE(wallLit * 10, wallSeen * 8) << wallLit << " of " << wallSeen;
    EXPECT_GT(voidSeen, 5);
    EXPECT_GE(voidBlack * 10, voidSeen * 9) << voidBlack << " of " << voidSeen;
    client.Destroy();
}

TEST_F(DungeonTest, FloorNearALightIsBrighterThanFloorFarFromEveryLight)
{
    CClientLevelManager& client = Make<CClientLevelManager>();
    client.Create(&m_Layout, 1);
    std::vector<tVector3> lights;
    for (const auto& entry : client.GetLights())
        lights.push_back(entry.second->pNode->GetLight().GetPosition());
    ASSERT_FALSE(lights.empty());
    // Distance on the ground plane only; the height of a light is ignored.
    auto nearest = [&](const tVector3& p) {
        float best = 1e9f;
        for (const tVector3& l : lights)
            best = std::min(best, std::hypot(l.x - p.x, l.z - p.z));
        return best;
    };
    // Two floor tiles of the same textures, one under a light, one out of every light's reach.
    const CServerLevelManager::tFloorTile* nearTile = nullptr;
    uint32_t nearKey = 0, farKey = 0;
    const auto& layoutFloors = m_Layout.GetFloorTiles();
    for (const auto& a : client.GetFloorTiles()) {
        if (nearest(TileCentre(a.first)) > 1.5f)
            continue;
        // Textures are read from the layout, so each key the client built must exist there; at()
        // throws otherwise.
        const CLevelSettings::tFloorTile* la = layoutFloors.at(a.first);
        for (const auto& b : client.GetFloorTiles()) {
            const CLevelSettings::tFloorTile* lb = layoutFloors.at(b.first);
            // Equal textures and spawn type leave the lighting as the difference to measure,
            // because a spawn type can tint the floor.
            if (nearest(TileCentre(b.first)) > 17.0f && la->Textures[0] == lb->Textures[0] &&
                la->Textures[1] == lb->Textures[1] && la->SpawnType == lb->SpawnType) {
                nearTile = a.second;
                nearKey = a.first;
                farKey = b.first;
                break;
            }
        }
        if (nearTile != nullptr)
            break;
    }
    ASSERT_NE(nearTile, nullptr) << "no pair of like floor tiles near and far from the lights";
    auto brightness = [&](uint32_t key) {
        const tVector3 target = TileCentre(key);
        // Almost straight down; the offset of 0.5 keeps the view direction from being exactly
        // vertical. The target falls on the middle of the picture.
        LookAtTarget(m_pRenderer, tVector3{target.x, target.y + 20.0f, target.z + 0.5f}, target, kWidth, kHeight);
        client.SetCameraCenter(target);
        m_pRenderer->ClearAllBuffers();
        client.Render();
        std::vector<uint8_t> rgba;
        // Samples 4 by 4 pixels, x 398 to 401 and y 298 to 301. A fatal assert can't be used here
        // because the lambda returns a value.
        EXPECT_TRUE(PYX::ReadFramePixels(kWidth / 2 - 2, kHeight / 2 - 2, 4, 4, rgba));
        m_pRenderer->Present();
        unsigned sum = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return sum;
    };
    EXPECT_GT(brightness(nearKey), brightness(farKey));
    client.Destroy();
}

// A fresh manager that only ever builds the second layout supplies the expected numbers; another
// must reach them after holding the first layout. m_Layout plays no part here.
TEST_F(DungeonTest, DestroyThenCreateWithAnotherSeedLeavesNothingOfTheFirstLevel)
{
    CLevelSettings first, second;
    first.GenerateRandom("random.cfg.xml", kSeed + 1, 2);
    second.GenerateRandom("random.cfg.xml", kSeed + 2, 3);
    CClientLevelManager& fresh = Make<CClientLevelManager>();
    fresh.Create(&second, 1);
    const tCounts expected = Count(fresh);
    const uint32_t entrance = fresh.GetPlayerEntrance();
    fresh.Destroy();

    CClientLevelManager& reused = Make<CClientLevelManager>();
    reused.Create(&first, 1);
    const tCounts firstCounts = Count(reused);
    reused.Destroy();
    EXPECT_TRUE(reused.GetLightmaps().GetBuffers().empty());
    EXPECT_TRUE(reused.GetEmitters().empty());
    reused.Create(&second, 1);
    EXPECT_TRUE(Count(reused) == expected);
    // Makes the comparison meaningful: if both layouts gave equal counts, a manager still holding
    // the first level would pass too.
    EXPECT_FALSE(firstCounts == expected);
    EXPECT_EQ(reused.GetPlayerEntrance(), entrance);
    // Create over a level still held takes that level down first.
    reused.Create(&second, 1);
    // Had the old level stayed, its nodes and tiles would add to the counts.
    EXPECT_TRUE(Count(reused) == expected);
    reused.Destroy();
    first.Destroy();
    second.Destroy();
}

}  // namespace
