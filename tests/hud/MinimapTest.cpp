// The minimap through the recording painter: the floor window and its stencil mask,
// blips and rim arrows, the turn by the camera's axis, the settings file and its
// hostile forms, and the settings editors' reload of a showing minimap.

#include "HudSupport.h"

#include "CClientLevelManager.h"
#include "CMinimap.h"
#include "CMinimapSettings.h"
#include "CSceneSpatial.h"
#include "CSceneSpatialEntity.h"
#include "IVertexBuffer.h"
#include "ScratchFolder.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// A client level whose floor is just the tiles a test lays, without their pieces.
class CFloorOnlyLevel : public CClientLevelManager {
public:
    // Stores a bare tile straight in the level's map, with its memory taken from the memory
    // manager. Lay a cell only once, since a second call would replace the stored pointer.
    void Lay(int16_t column, int16_t row)
    {
        tFloorTile* tile = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(tile, 1);
        m_FloorTiles[Key(column, row)] = tile;
    }
    void SetExit(int16_t column, int16_t row) { m_nPlayerExit = Key(column, row); }
    static uint32_t Key(int16_t column, int16_t row)
    {
        // The row fills the upper 16 bits and the column the lower. The cast to an unsigned 16-bit
        // value keeps the sign of a negative column out of the row: column -1, row 5 gives
        // 0x0005FFFF.
        return static_cast<uint32_t>(static_cast<uint16_t>(row)) << 16 | static_cast<uint16_t>(column);
    }
};

// Builds the bytes of a settings file: four floats, a 32-bit tile radius and one enabled byte, 21
// in all. The shifts put the low byte first whatever the machine's own order.
std::vector<unsigned char> Settings(float x, float y, float z, float radius, uint32_t tiles, uint8_t enabled)
{
    std::vector<unsigned char> bytes;
    auto put = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(v >> shift));
    };
    auto putFloat = [&](float f) {
        uint32_t v;
        // Copies the bits unchanged, so NaN and infinity reach the file as they are.
        std::memcpy(&v, &f, 4);
        put(v);
    };
    putFloat(x);
    putFloat(y);
    putFloat(z);
    putFloat(radius);
    put(tiles);
    bytes.push_back(enabled);
    return bytes;
}

// Sets up the one minimap over a level with no tiles, so each test lays the floor it needs. Files
// written by a test stay in the scratch folder until the fixture itself goes.
class MinimapTest : public HudTestBase {
protected:
    void SetUp() override
    {
        HudTestBase::SetUp();
        m_pLevel = CMemManager::GetInstance()->AddObject(new CFloorOnlyLevel, 1);
        m_pMinimap = CMinimap::GetInstance();
        // A radius of 10 tiles makes the window 21 tiles wide, spread over a map of radius 10,
        // which is 20 units across.
        m_pMinimap->Create(m_pLevel, 10, 10.0f, 4.0f / 3.0f);
        m_pLevel->SetExit(-100, -100);  // far off: an arrow
    }
    void TearDown() override
    {
        // The minimap was given the level and so goes before it. The reload test has already
        // deleted the instance by then, so this call has to bear finding none.
        CMinimap::DeleteInstance();
        m_pLevel->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pLevel);
        HudTestBase::TearDown();
    }
    std::string Write(const std::vector<unsigned char>& bytes)
    {
        // The counter gives each call a file of its own, so a later Write never overwrites an
        // earlier one.
        const std::string path = m_Folder.Path() + "/Minimap" + std::to_string(m_nFiles++) + ".bin";
        FILE* file = std::fopen(path.c_str(), "wb");
        // No bytes still leaves a file of length zero, which the settings test uses as its empty
        // case.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }
    // Returns a copy of this draw's record, so it stays valid after the next Forget. The default
    // axis leaves the map unturned.
    std::vector<tDrawn> Draw(tVector3 centre, tVector3 axis = {0.0f, 0.0f, 1.0f})
    {
        m_pPainter->Forget();
        m_pMinimap->Draw(centre, axis);
        return m_pPainter->m_Drawn;
    }
    // The floor mask and the map picture are drawn with the stencil on, blips and arrows with it
    // off. The order is kept: players by slot, then the exit.
    std::vector<tDrawn> Marks(const std::vector<tDrawn>& drawn)
    {
        std::vector<tDrawn> marks;
        for (const tDrawn& d : drawn)
            if (!d.stencil)
                marks.push_back(d);
        return marks;
    }
    // Uses one number both as the body's id and as the minimap slot, which also decides the mark's
    // colour.
    CCharacterClient& PlayerAt(uint16_t slot, float x, float z)
    {
        CCharacterClient& character = MakeCharacter(slot);
        character.GetEntity()->SetPosition(tVector3{x, 0.0f, z});
        m_pMinimap->BindCharacter(&character, slot);
        return character;
    }
    // The recorded draws hold const buffers, while GetPosition needs a non-const one; nothing is
    // written to the buffer.
    static tVector3 Position(const IVertexBuffer* buffer, unsigned i)
    {
        tVector3 p;
        return const_cast<IVertexBuffer*>(buffer)->GetPosition(p, i);
    }

    CFloorOnlyLevel* m_pLevel = nullptr;
    CMinimap* m_pMinimap = nullptr;
    CScratchFolder m_Folder;
    int m_nFiles = 0;
};

TEST_F(MinimapTest, MasksOneTileQuadPerFloorTileInsideTheWindow)
{
    const float ts = 20.0f / 21.0f;
    // 21 tiles share the 20 units of map width.
    EXPECT_FLOAT_EQ(m_pMinimap->GetTileSize(), ts);
    // The centre (31.5, 16.5) lies in column 10, row 5; the window spans 10 tiles each way.
    for (auto tile : {std::make_pair(10, 5), std::make_pair(0, 5), std::make_pair(20, 15), std::make_pair(10, -5),
                      std::make_pair(21, 5), std::make_pair(-1, 5), std::make_pair(10, 16), std::make_pair(10, -6)})
        m_pLevel->Lay(static_cast<int16_t>(tile.first), static_cast<int16_t>(tile.second));
    const std::vector<tDrawn> drawn = Draw({31.5f, 0.0f, 16.5f});
    std::vector<tDrawn> mask, picture;
    // The two stencil passes are told apart by their compare value: 7 for the quads that lay down
    // the mask, 5 for the picture drawn through it.
    for (const tDrawn& d : drawn) {
        if (d.stencil && d.stencilCompare == 7)
            mask.push_back(d);
        else if (d.stencil && d.stencilCompare == 5)
            picture.push_back(d);
    }
    // Of the eight tiles laid, the four at most 10 columns and rows from (10, 5) count. Columns 21
    // and -1 and rows 16 and -6 are 11 away and drop out.
    ASSERT_EQ(mask.size(), 4u);
    for (const tDrawn& d : mask) {
        // The mask quads only mark the stencil; if they wrote colour, they would show up as plain
        // squares.
        EXPECT_FALSE(d.colourWrites);
        EXPECT_EQ(d.texture, nullptr);
        EXPECT_FLOAT_EQ(Position(d.vertices, 0).y, ts);
    }
    // Column 0 and row 5 first (i = -10, k = 0), then the centre tile, both shifted by
    // the centre's place inside its tile.
    EXPECT_NEAR(mask[0].world[12], -10 * ts - 0.5f * ts, 1e-4f);
    EXPECT_NEAR(mask[0].world[13], 0.5f * ts, 1e-4f);
    // Columns are walked first and rows within them, both upwards, so mask[1] is row -5 of column
    // 10 and the centre tile comes third.
    EXPECT_NEAR(mask[2].world[12], -0.5f * ts, 1e-4f);
    EXPECT_NEAR(mask[2].world[13], 0.5f * ts, 1e-4f);
    // A single quad covers the whole map from -10 to 10, and the mask alone decides where it
    // shows.
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_TRUE(picture[0].colourWrites);
    EXPECT_EQ(picture[0].texture, Texture("minimapOverlay.tga"));
    EXPECT_FLOAT_EQ(Position(picture[0].vertices, 0).x, -10.0f);
    EXPECT_FLOAT_EQ(Position(picture[0].vertices, 0).y, 10.0f);
    // The states and matrices are the caller's again, and the quads white.
    EXPECT_FALSE(m_pPainter->GetStencilState()->GetEnabled());
    EXPECT_FALSE(m_pPainter->GetAlphaState()->GetEnabled());
    EXPECT_EQ(m_pPainter->GetMatrix(MATRIX_VIEW)[12], 0.0f);
    EXPECT_EQ(const_cast<IVertexBuffer*>(mask[0].vertices)->GetColor(0), Rgba(255, 255, 255));
}

TEST_F(MinimapTest, MarksWithinReachAreBlipsAndBeyondItRimArrows)
{
    const float ts = 20.0f / 21.0f;
    CCharacterClient& near = PlayerAt(2, 20.0f, 0.0f);
    PlayerAt(3, 40.0f, 0.0f);
    m_pLevel->SetExit(1, 1);  // its middle (4.5, 1.5)
    // The expected place comes from the body's world centre, because that is the point the minimap
    // marks, and it need not equal the position set.
    const tVector3 at = near.GetEntity()->GetSpatialNode()->GetWorldCenter();
    std::vector<tDrawn> marks = Marks(Draw({0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].texture, Texture("minimapBlip.tga"));
    // A tile is 3 world units wide, so ts / 3 turns world units into map units. z is negated
    // because up on the map is -z, and ts / 2 centres the quad on the point.
    EXPECT_NEAR(marks[0].world[12], at.x * ts / 3 - ts / 2, 1e-4f);
    EXPECT_NEAR(marks[0].world[13], -at.z * ts / 3 - ts / 2, 1e-4f);
    EXPECT_EQ(marks[0].colour, Rgba(0, 255, 0));
    // 40 units east, beyond R = 24: the arrow's up points east.
    EXPECT_EQ(marks[1].texture, Texture("minimapArrow.tga"));
    // Elements 4 and 5 show where the arrow's up goes, 0 and 1 where its right goes: a quarter
    // turn clockwise sends up to (1, 0) and right to (0, -1).
    EXPECT_NEAR(marks[1].world[4], 1.0f, 1e-3f);
    EXPECT_NEAR(marks[1].world[5], 0.0f, 1e-2f);
    EXPECT_NEAR(marks[1].world[0], 0.0f, 1e-2f);
    EXPECT_NEAR(marks[1].world[1], -1.0f, 1e-3f);
    EXPECT_EQ(marks[1].colour, Rgba(255, 255, 0));
    EXPECT_EQ(marks[2].texture, Texture("minimapBlip.tga"));
    EXPECT_EQ(marks[2].colour, Rgba(255, 0, 255));
    // The exit comes to x = 1.429 - 0.476 = 0.952 and y = -0.476 - 0.476 = -0.952.
    EXPECT_NEAR(marks[2].world[12], 4.5f * ts / 3 - ts / 2, 1e-4f);
    EXPECT_NEAR(marks[2].world[13], -1.5f * ts / 3 - ts / 2, 1e-4f);
    // Slots above 3 are ignored; a removed slot has no mark.
    m_pMinimap->BindCharacter(&near, 4);
    EXPECT_EQ(m_pMinimap->GetCharacter(4), nullptr);
    m_pMinimap->RemoveCharacter(3);
    // Removing a slot out of range has to do nothing.
    m_pMinimap->RemoveCharacter(7);
    // Slot 2 and the exit remain.
    EXPECT_EQ(Marks(Draw({0.0f, 0.0f, 0.0f})).size(), 2u);
}

TEST_F(MinimapTest, TheMapTurnsSoTheViewingDirectionPointsUp)
{
    // The axis points against the viewing direction. m0 and m1 show where the map's right goes, m4
    // and m5 where its up goes: looking along +x sends right to (0, 1), so east points up. The
    // tilted axis loses its 0.6, and the remaining (0, 0.8) has to be scaled to length 1, or the
    // map would shrink.
    const struct {
        tVector3 axis;
        float m0, m1, m4, m5;
    } cases[] = {
        {{0.0f, 0.0f, 1.0f}, 1, 0, 0, 1},    // looking along -z: unturned
        {{-1.0f, 0.0f, 0.0f}, 0, 1, -1, 0},  // looking along +x: a quarter turn
        {{0.0f, 0.6f, 0.8f}, 1, 0, 0, 1},    // tilted: only the horizontal part counts
        {{0.0f, 1.0f, 0.0f}, 1, 0, 0, 1},    // straight down: no direction, unturned
        {{0.0f, 0.0f, 0.0f}, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const std::vector<tDrawn> drawn = Draw({0.0f, 0.0f, 0.0f}, c.axis);
        // With no floor laid, the exit's arrow still guarantees a draw, so back() is valid.
        ASSERT_FALSE(drawn.empty());
        const tMatrix4x4& view = drawn.back().view;
        SCOPED_TRACE(testing::Message() << c.axis.x << " " << c.axis.y << " " << c.axis.z);
        EXPECT_NEAR(view[0], c.m0, 1e-6f);
        EXPECT_NEAR(view[1], c.m1, 1e-6f);
        EXPECT_NEAR(view[4], c.m4, 1e-6f);
        EXPECT_NEAR(view[5], c.m5, 1e-6f);
        // The map's location stays put whatever the turn.
        EXPECT_FLOAT_EQ(view[12], 75.0f);
        EXPECT_FLOAT_EQ(view[13], 60.0f);
    }
}

TEST_F(MinimapTest, TileRadiiBelowTwoBuildNothingAndDrawNothing)
{
    // A refused radius keeps the old one, unlike Create with 1 further down, which leaves a map
    // that draws nothing.
    m_pMinimap->SetTileRadius(1);
    EXPECT_EQ(m_pMinimap->GetTileRadius(), 10u);
    m_pMinimap->SetTileRadius(2);
    // Radius 2 makes 5 tiles across 20 units, so 4 each.
    EXPECT_FLOAT_EQ(m_pMinimap->GetTileSize(), 4.0f);
    m_pLevel->Lay(0, 0);
    const std::vector<tDrawn> drawn = Draw({1.5f, 0.0f, -1.5f});
    ASSERT_FALSE(drawn.empty());
    // The tile quad has to be rebuilt too, not just the reported size.
    EXPECT_FLOAT_EQ(Position(drawn[0].vertices, 3).x, 4.0f);
    m_pMinimap->Create(m_pLevel, 1, 10.0f, 4.0f / 3.0f);
    m_pPainter->Forget();
    m_pMinimap->Draw({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(m_pPainter->GetCalls().empty());
}

TEST_F(MinimapTest, TheSettingsFileIsTakenWholeOrNotAtAll)
{
    // The committed defaults are what the minimap starts from.
    ASSERT_TRUE(m_pMinimap->LoadConfig(CMinimapSettings::kFileName));
    EXPECT_FLOAT_EQ(m_pMinimap->GetLocation().x, 75.0f);
    EXPECT_FLOAT_EQ(m_pMinimap->GetLocation().y, 60.0f);
    EXPECT_FLOAT_EQ(m_pMinimap->GetRadius(), 10.0f);
    EXPECT_EQ(m_pMinimap->GetTileRadius(), 10u);
    EXPECT_TRUE(m_pMinimap->IsEnabled());

    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    // Location, radius and tile radius all differ from the defaults, so a file taken only in part
    // would show.
    std::vector<unsigned char> good = Settings(50.0f, 40.0f, 0.0f, 12.5f, 4, 1);
    // The first three miss the exact 21 bytes with 0, 20 and 22. NaN needs a case of its own
    // because every ordered comparison with it is false, so a check such as radius <= 0 would let
    // it through.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } hostile[] = {
        {"empty", {}},
        {"short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"long", [&] { auto b = good; b.push_back(0); return b; }()},
        {"tile radius 1", Settings(50, 40, 0, 12.5f, 1, 1)},
        {"tile radius 21", Settings(50, 40, 0, 12.5f, 21, 1)},
        {"tile radius in the millions", Settings(50, 40, 0, 12.5f, 0xFFFFFFF0u, 1)},
        {"radius 0", Settings(50, 40, 0, 0.0f, 4, 1)},
        {"negative radius", Settings(50, 40, 0, -5.0f, 4, 1)},
        {"radius NaN", Settings(50, 40, 0, nan, 4, 1)},
        {"radius infinite", Settings(50, 40, 0, inf, 4, 1)},
        {"x NaN", Settings(nan, 40, 0, 12.5f, 4, 1)},
        {"y infinite", Settings(50, -inf, 0, 12.5f, 4, 1)},
        {"z NaN", Settings(50, 40, nan, 12.5f, 4, 1)},
    };
    // Each refusal has to leave the defaults in place, which also gives the next case the same
    // start.
    for (const auto& c : hostile) {
        EXPECT_FALSE(m_pMinimap->LoadConfig(Write(c.bytes).c_str())) << c.what;
        EXPECT_FLOAT_EQ(m_pMinimap->GetLocation().x, 75.0f) << c.what;
        EXPECT_FLOAT_EQ(m_pMinimap->GetRadius(), 10.0f) << c.what;
        EXPECT_EQ(m_pMinimap->GetTileRadius(), 10u) << c.what;
        EXPECT_TRUE(m_pMinimap->IsEnabled()) << c.what;
    }
    EXPECT_FALSE(m_pMinimap->LoadConfig((m_Folder.Path() + "/missing.bin").c_str()));
    // The tile size is derived from both radii, so this shows that no refused file led to a
    // rebuild.
    EXPECT_FLOAT_EQ(m_pMinimap->GetTileSize(), 20.0f / 21.0f);

    // Enabled 0 hides the map until a file with enabled 1 comes.
    ASSERT_TRUE(m_pMinimap->LoadConfig(Write(Settings(50, 40, 0, 12.5f, 4, 0)).c_str()));
    // A file that hides the map still sets its sizes: 2 * 12.5 / (2 * 4 + 1).
    EXPECT_FLOAT_EQ(m_pMinimap->GetTileSize(), 25.0f / 9.0f);
    EXPECT_TRUE(Draw({0, 0, 0}).empty());
    EXPECT_TRUE(m_pPainter->GetCalls().empty());
    ASSERT_TRUE(m_pMinimap->LoadConfig(Write(good).c_str()));
    const std::vector<tDrawn> drawn = Draw({0, 0, 0});
    ASSERT_FALSE(drawn.empty());
    // The shift of the view shows that the new location is in use.
    EXPECT_FLOAT_EQ(drawn.back().view[12], 50.0f);
}

TEST_F(MinimapTest, TheSettingsEditorsReloadOnlyAShowingMinimap)
{
    const std::string path = Write(Settings(20.0f, 30.0f, 0.0f, 5.0f, 6, 1));
    // With an instance alive the new values arrive at once, without a call on the minimap itself.
    CMinimapSettings::ReloadLiveMinimap(path.c_str());
    EXPECT_EQ(m_pMinimap->GetTileRadius(), 6u);
    EXPECT_FLOAT_EQ(m_pMinimap->GetLocation().x, 20.0f);
    CMinimap::DeleteInstance();
    CMinimapSettings::ReloadLiveMinimap(path.c_str());
    // HasInstance is asked because GetInstance would make a minimap; the reload must not bring one
    // into being.
    EXPECT_FALSE(CMinimap::HasInstance());
}

}  // namespace
