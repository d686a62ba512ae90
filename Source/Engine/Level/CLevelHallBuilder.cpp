/*
 * Joins the rooms of a level with halls and then walls them in. Build takes the rooms in order and
 * links each to rooms linked before it: LinkRoom picks doors and has a path searched, and Carve
 * turns that path into doors, floor, lights and enemy spawn points. After the last hall, CloseTile
 * sweeps the working box and adds walls, rail caps and static meshes. The steps share that box,
 * which WidenHall grows and both the searches and the sweep use, and m_HallTiles, which tells hall
 * floor from room floor.
 */
#include "CLevelHallBuilder.h"

#include "CLevelRandomConfiguration.h"
#include "LevelTile.h"
#include "Random.h"
#include "Vector.h"

#include <algorithm>

namespace {

// Halls are textured with tileset tile 0 (floors) and 1 (walls and rails).
const uint32_t kHallFloorTexture = 0;
const uint32_t kHallWallTexture = 1;
const float kLightSpacingSq = 100.0f;
const float kSpawnSpacingSq = 125.0f;
const float kHallLightHeight = 5.0f;
// Tile centres lie 3 units apart: four tiles along one axis are 12 units, beyond
// the root of the spawn spacing, so only spawn points up to three tiles away count.
const int kSpawnReach = 3;
// Tiles added on every side of the working box when bounding a search.
const int kSearchMargin = 32;

// count must be above zero, so each room needs at least one door. Casting before the modulo keeps
// a negative draw from giving a negative index.
unsigned DrawIndex(unsigned count)
{
    return static_cast<unsigned>(PYX::Rand()) % count;
}

tVector3 TileCentre(int x, int z, float y)
{
    // Tile (2, 4) has its centre at x = 7.5 and z = 10.5.
    return tVector3{static_cast<float>(3 * x) + 1.5f, y, static_cast<float>(3 * z) - 1.5f};
}

}  // namespace

CLevelHallBuilder::CLevelHallBuilder(CLevelSettings& layout, const std::vector<CLevelSettings::tRoom*>& rooms,
                                     const CLevelSettings::tTileKindMap& kinds, uint32_t boxMin, uint32_t boxMax,
                                     const CLevelRandomConfiguration& config, uint32_t hallMesh)
    : m_Layout(layout),
      m_Rooms(rooms),
      m_Kinds(kinds),
      m_Config(config),
      m_nHallMesh(hallMesh),
      m_Linked{0},
      m_nLowX(PYX::TileKeyX(boxMin)),
      m_nHighX(PYX::TileKeyX(boxMax)),
      m_nLowZ(PYX::TileKeyZ(boxMin)),
      m_nHighZ(PYX::TileKeyZ(boxMax))
{
    // Lights already in the layout count towards the spacing that PlaceLight keeps.
    for (const auto& entry : m_Layout.GetLights())
        m_LightGrid.Add(entry.second->Light.GetPosition());
}

uint32_t CLevelHallBuilder::SearchNodeLimit(int lowX, int highX, int lowZ, int highZ)
{
    // A box of 10 by 20 tiles gives (10 + 64) * (20 + 64) = 6216 nodes.
    const uint32_t width = static_cast<uint32_t>(highX - lowX + 1 + 2 * kSearchMargin);
    const uint32_t depth = static_cast<uint32_t>(highZ - lowZ + 1 + 2 * kSearchMargin);
    return width * depth;
}

void CLevelHallBuilder::Build()
{
    CLevelHallSearch search(m_Layout, m_Kinds);
    for (unsigned i = 1; i < m_Rooms.size(); ++i) {
        LinkRoom(search, i);
        m_Linked.push_back(i);
    }
    // Closing waits for the last hall: Carve opens wall tiles on its path as doors and WidenHall
    // leaves them standing, so walls raised earlier would change the halls that follow. The box
    // also has its full size by then.
    for (int x = m_nLowX; x <= m_nHighX; ++x) {
        for (int z = m_nLowZ; z <= m_nHighZ; ++z)
            CloseTile(static_cast<int16_t>(x), static_cast<int16_t>(z));
    }
}

void CLevelHallBuilder::LinkRoom(CLevelHallSearch& search, unsigned roomIndex)
{
    const std::vector<uint32_t>& doors = m_Rooms[roomIndex]->Doors;
    const unsigned doorCount = static_cast<unsigned>(doors.size());
    // A first draw of two or more settles on two halls; a draw of one is replaced by a new draw
    // from 1 to doorCount. With four doors and even draws, two halls come up 13 times in 16, and
    // one, three or four once in 16 each.
    unsigned links = DrawIndex(doorCount) + 1;
    if (links >= 2)
        links = 2;
    else
        links = DrawIndex(doorCount) + 1;
    const unsigned linkedCount = static_cast<unsigned>(m_Linked.size());
    for (unsigned link = 0; link < links; ++link) {
        const uint32_t startDoor = doors[DrawIndex(doorCount)];
        const CLevelSettings::tRoom& target = *m_Rooms[m_Linked[DrawIndex(linkedCount)]];
        const uint32_t goalDoor = target.Doors[DrawIndex(static_cast<unsigned>(target.Doors.size()))];
        // The node limit is worked out for each search because the hall carved before it may have
        // grown the box.
        CLevelHallSearch::tNode* found =
            search.Find(goalDoor, startDoor, SearchNodeLimit(m_nLowX, m_nHighX, m_nLowZ, m_nHighZ));
        if (found != nullptr)
            Carve(found);
    }
}

void CLevelHallBuilder::Carve(CLevelHallSearch::tNode* start)
{
    // Clearing OpenGround on the first two nodes makes WidenHall treat their tiles as room edge,
    // which keeps lights and spawn points off them.
    start->OpenGround = false;
    if (start->pParent != nullptr)
        start->pParent->OpenGround = false;
    for (const CLevelHallSearch::tNode* node = start; node != nullptr; node = node->pParent) {
        if (m_Layout.GetWallTile(node->X, node->Z) != nullptr)
            OpenDoor(node->X, node->Z);
        else
            WidenHall(*node);
        if (m_HallTiles.count(PYX::TileKey(node->X, node->Z)) != 0) {
            PlaceLight(node->X, node->Z);
            PlaceSpawnPoint(*node);
        }
    }
}

void CLevelHallBuilder::OpenDoor(int16_t x, int16_t z)
{
    m_Layout.KillWallTile(x, z);
    if (m_Layout.GetFloorTile(x, z) == nullptr)
        m_Layout.SpawnFloorTile(x, z);
    PaveHallFloor(x, z);
}

void CLevelHallBuilder::SpawnHallFloor(int16_t x, int16_t z)
{
    m_Layout.SpawnFloorTile(x, z);
    PaveHallFloor(x, z);
}

// The hall floor texture, and one time in ten a floor detail over it.
void CLevelHallBuilder::PaveHallFloor(int16_t x, int16_t z)
{
    m_Layout.SetFloorTileTexture(x, z, 0, kHallFloorTexture);
    if (PYX::Rand() % 10 == 0)
        m_Layout.SetFloorTileTexture(
            x, z, 1, m_Config.GetFloorDetailTexture(DrawIndex(m_Config.GetNumberOfFloorDetailTextures())));
}

void CLevelHallBuilder::WidenHall(const CLevelHallSearch::tNode& node)
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
            const int x = node.X + dx;
            const int z = node.Z + dz;
            const int16_t tx = static_cast<int16_t>(x);
            const int16_t tz = static_cast<int16_t>(z);
            const bool ownRoomEdge = dx == 0 && dz == 0 && !node.OpenGround;
            if (m_Layout.GetFloorTile(tx, tz) == nullptr && m_Layout.GetWallTile(tx, tz) == nullptr) {
                SpawnHallFloor(tx, tz);
                if (!ownRoomEdge)
                    m_HallTiles[PYX::TileKey(tx, tz)] = -1;
            }
            // The ring of the node before may already have recorded this tile as hall, so it is
            // taken out again. Its floor now exists, so the rings of later nodes do not put it
            // back.
            if (ownRoomEdge)
                m_HallTiles.erase(PYX::TileKey(tx, tz));
            // The box reaches one tile past the new floor, so CloseTile also visits the tiles
            // where the walls go. For a node at x = 10 the floor ends at 11 and the box at 12 or
            // beyond.
            m_nLowX = static_cast<int16_t>(std::min(static_cast<int>(m_nLowX), x - 1));
            m_nHighX = static_cast<int16_t>(std::max(static_cast<int>(m_nHighX), x + 1));
            m_nLowZ = static_cast<int16_t>(std::min(static_cast<int>(m_nLowZ), z - 1));
            m_nHighZ = static_cast<int16_t>(std::max(static_cast<int>(m_nHighZ), z + 1));
        }
    }
}

void CLevelHallBuilder::PlaceLight(int16_t x, int16_t z)
{
    const tVector3 position = TileCentre(x, z, kHallLightHeight);
    // Along a straight hall lights come four tiles apart: three tiles are 9 units, squared 81 and
    // within 100, while four are 12 units, squared 144.
    if (m_LightGrid.HasWithin(position, kLightSpacingSq))
        return;
    CLightState light;
    light.SetDiffuse(0.8f, 0.8f, 0.8f, 1.0f);
    light.SetLinearAttenuation(0.001f);
    light.SetQuadraticAttenuation(0.001f);
    light.SetEnabled(true);
    light.SetPosition(position);
    uint32_t id = 0;
    m_Layout.SpawnLight(id, light);
    m_LightGrid.Add(position);
}

// Looks only at the rows within reach, each a range of keys (two where it crosses
// x = 0, since keys order x as unsigned 16 bits); the grid does not wrap round.
bool CLevelHallBuilder::HasSpawnPointNear(int x, int z) const
{
    const CLevelSettings::tFloorTileMap& floors = m_Layout.GetFloorTiles();
    const tVector3 centre = TileCentre(x, z, 0.0f);
    auto anyIn = [&](int row, int fromX, int toX) {
        const uint32_t last = PYX::TileKey(static_cast<int16_t>(toX), static_cast<int16_t>(row));
        for (auto it = floors.lower_bound(PYX::TileKey(static_cast<int16_t>(fromX), static_cast<int16_t>(row)));
             it != floors.end() && it->first <= last; ++it) {
            if (it->second->SpawnType == PYX::FLOOR_SPAWN_ENEMY &&
                Vect3DistanceSq(TileCentre(PYX::TileKeyX(it->first), row, 0.0f), centre) < kSpawnSpacingSq)
                return true;
        }
        return false;
    };
    const int fromX = std::max(x - kSpawnReach, -32768);
    const int toX = std::min(x + kSpawnReach, 32767);
    for (int row = std::max(z - kSpawnReach, -32768); row <= std::min(z + kSpawnReach, 32767); ++row) {
        // For x = 1 the reach is -2 to 4, searched as -2 to -1 and then 0 to 4.
        const bool found = fromX < 0 && toX >= 0 ? anyIn(row, fromX, -1) || anyIn(row, 0, toX)
                                                 : anyIn(row, fromX, toX);
        if (found)
            return true;
    }
    return false;
}

void CLevelHallBuilder::PlaceSpawnPoint(const CLevelHallSearch::tNode& node)
{
    if (HasSpawnPointNear(node.X, node.Z))
        return;
    const tVector3 centre = TileCentre(node.X, node.Z, 0.0f);
    tVector3 facing = {0.0f, 0.0f, 1.0f};
    if (node.pParent != nullptr) {
        // The enemy faces away from the parent tile: from parent (3, 4) to node (4, 4) the
        // difference is (3, 0, 0), normalized to (1, 0, 0). The last node of the chain has no
        // parent and keeps +z.
        Vect3Subt(facing, centre, TileCentre(node.pParent->X, node.pParent->Z, 0.0f));
        Vect3Normalize(facing, facing);
    }
    m_Layout.SetFloorTileSpawnInfo(node.X, node.Z, PYX::FLOOR_SPAWN_ENEMY, nullptr, &facing);
}

bool CLevelHallBuilder::HasFloor(int x, int z) const
{
    return m_Layout.GetFloorTile(static_cast<int16_t>(x), static_cast<int16_t>(z)) != nullptr;
}

void CLevelHallBuilder::AddCap(int16_t x, int16_t z, int16_t corner, uint32_t capType)
{
    m_Layout.SetWallTileRailCap(x, z, corner, capType);
    m_Layout.SetWallTileRailTexture(x, z, kHallWallTexture);
}

void CLevelHallBuilder::CloseTile(int16_t x, int16_t z)
{
    const CLevelSettings::tFloorTile* floor = m_Layout.GetFloorTile(x, z);
    if (floor != nullptr) {
        // Meshes stand on every third tile in x and z, counted from the box corner, so the final
        // box decides where they fall.
        if (floor->SpawnType == PYX::FLOOR_SPAWN_NONE && (x - m_nLowX) % 3 == 0 && (z - m_nLowZ) % 3 == 0 &&
            m_HallTiles.count(PYX::TileKey(x, z)) != 0) {
            const int16_t direction = static_cast<int16_t>(PYX::Rand() % 4);
            uint32_t id = 0;
            m_Layout.SpawnStaticMesh(id, m_nHallMesh, TileCentre(x, z, 0.0f), direction);
        }
        return;
    }
    for (int16_t side = 0; side < static_cast<int16_t>(PYX::NUM_SIDES); ++side) {
        // The wall belongs to the empty tile and stands on the side next to the floor; walls that
        // are already there keep their textures.
        if (!HasFloor(x + PYX::SIDE_DX[side], z + PYX::SIDE_DZ[side]) || m_Layout.GetWall(x, z, side) != nullptr)
            continue;
        m_Layout.SpawnWall(x, z, side);
        m_Layout.SetWallTexture(x, z, side, 0, kHallWallTexture);
        m_Layout.SetWallTileRailTexture(x, z, kHallWallTexture);
        if (PYX::Rand() % 10 == 0)
            m_Layout.SetWallTexture(
                x, z, side, 1, m_Config.GetWallDetailTexture(DrawIndex(m_Config.GetNumberOfWallDetailTextures())));
    }
    const CLevelSettings::tWallTile* tile = m_Layout.GetWallTile(x, z);
    if (tile != nullptr) {
        auto walled = [tile](int side) { return tile->pWalls[side] != nullptr; };
        // Cap type 1 goes on the corners where two walls of this tile meet.
        if (walled(0) && walled(1))
            AddCap(x, z, 3, 1);
        if (walled(2) && walled(1))
            AddCap(x, z, 2, 1);
        if (walled(2) && walled(3))
            AddCap(x, z, 1, 1);
        if (walled(0) && walled(3))
            AddCap(x, z, 0, 1);
    }
    // Cap type 2 fills a corner where floor touches the tile at the diagonal alone: with floor at
    // (5, 3) and none at (5, 4) or (4, 3), tile (4, 4) gets it at corner 3. Such a tile may have
    // no wall of its own, so these tests stand outside the block above.
    if (HasFloor(x + 1, z - 1) && !HasFloor(x + 1, z) && !HasFloor(x, z - 1))
        AddCap(x, z, 3, 2);
    if (HasFloor(x + 1, z + 1) && !HasFloor(x + 1, z) && !HasFloor(x, z + 1))
        AddCap(x, z, 2, 2);
    if (HasFloor(x - 1, z + 1) && !HasFloor(x - 1, z) && !HasFloor(x, z + 1))
        AddCap(x, z, 1, 2);
    if (HasFloor(x - 1, z - 1) && !HasFloor(x - 1, z) && !HasFloor(x, z - 1))
        AddCap(x, z, 0, 2);
}
