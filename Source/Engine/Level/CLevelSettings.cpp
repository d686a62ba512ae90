/*
 * Holds a level as maps from tile keys and ids to records it owns, and can fill itself with a
 * random dungeon. The editing methods check their arguments, then find, make or free a record.
 * GenerateRandom clears the layout, loads a configuration and tileset, seeds the random sequence,
 * places an entrance, middle rooms and an exit through SpawnRoom, hands the rooms to the hall
 * builder and finally checks that they can be reached. The same seed gives the same level only
 * while the number and order of the draws stay the same.
 */
#include "CLevelSettings.h"

#include "CLevelException.h"
#include "CLevelHallBuilder.h"
#include "CLevelRandomConfiguration.h"
#include "CLevelRandomConfigurationResource.h"
#include "CLevelSettingsResource.h"
#include "CLevelTilesetResource.h"
#include "CResourceManager.h"
#include "ILevelSettingsLoader.h"
#include "LevelString.h"
#include "Random.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/MemManager.h"

// A macro rather than a function, so that __LINE__ is the line of the failing statement.
#define LEVEL_FAIL(text) throw PYX::CLevelException(text, "CLevelSettings", __LINE__)

namespace {

// The loaded resource is cast to its class without a check, so each number must go with the class
// it is cast to below.
const uint32_t kRoomTemplateType = 17;
const uint32_t kTilesetType = 18;
const uint32_t kRandomConfigurationType = 19;
// The level-seed message carries the room count in one byte.
const unsigned kMaxRooms = 255;

template <typename T>
void FreeRecord(T*& record)
{
    CMemManager::GetInstance()->DeleteObject(record);
}

template <typename T>
T* MakeRecord()
{
    T* record = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(record, 1);
}

// The tile owns its entity string, whose only pointer would be lost with the record.
void FreeFloorTile(CLevelSettings::tFloorTile*& tile)
{
    PYX::LevelStringFree(tile->pEntity);
    FreeRecord(tile);
}

// The walls are separate records owned by the tile; the loop passes over every side slot, also the
// null ones of sides without a wall.
void FreeWallTile(CLevelSettings::tWallTile*& tile)
{
    for (CLevelSettings::tWall*& wall : tile->pWalls)
        FreeRecord(wall);
    FreeRecord(tile);
}

// Corner numbers go through this check as well. The side is signed, so negative values are refused
// explicitly before it serves as an array index.
void CheckSide(int16_t side, const char* failure)
{
    if (side < 0 || side >= static_cast<int16_t>(PYX::NUM_SIDES))
        throw PYX::CLevelException(failure, "CLevelSettings", __LINE__);
}

// The layer is unsigned, so one comparison is enough: a negative number passed in arrives as a
// huge one and is refused.
void CheckLayer(uint32_t layer, const char* failure)
{
    if (layer >= PYX::NUM_LAYERS)
        throw PYX::CLevelException(failure, "CLevelSettings", __LINE__);
}

// Runs a loader of the file's kind on the layout and frees it, also when it throws.
class CLoaderHold {
public:
    CLoaderHold(const char* fileName, CLevelSettings* layout)
        : m_pLoader(ILevelSettingsLoader::GetLevelSettingsLoader(fileName))
    {
        // The destructor does not run when a constructor throws, but here there is no loader to
        // free.
        if (m_pLoader == nullptr)
            throw PYX::CLevelException("CLevelSettings.Create: No loader for this file type!", "CLevelSettings",
                                       __LINE__);
        m_pLoader->SetLevelSettings(layout);
    }
    ~CLoaderHold() { CMemManager::GetInstance()->DeleteObject(m_pLoader); }
    ILevelSettingsLoader* operator->() { return m_pLoader; }

private:
    ILevelSettingsLoader* m_pLoader;
};

// Holds the reference of a loaded resource until the scope ends.
class CResourceHold {
public:
    // Takes over the caller's reference without adding one. The resource must not be null, since
    // the destructor calls Release through it.
    explicit CResourceHold(IResource* resource) : m_pResource(resource) {}
    ~CResourceHold() { m_pResource->Release(); }
    IResource* Get() const { return m_pResource; }

private:
    // A copy would release the same reference a second time.
    CResourceHold(const CResourceHold&) = delete;
    CResourceHold& operator=(const CResourceHold&) = delete;
    IResource* m_pResource;
};

// The placed rooms of one generation and the names of their templates; freed when
// it ends, also on an exception.
class CRoomList {
public:
    CRoomList() = default;
    ~CRoomList()
    {
        for (CLevelSettings::tRoom*& room : m_Rooms)
            FreeRecord(room);
    }
    // Owns the room from the call on: if a list cannot grow, the room is freed before the
    // exception goes on, so the caller must not free it again.
    void Add(CLevelSettings::tRoom* room, const char* templateName)
    {
        try {
            m_Names.reserve(m_Names.size() + 1);
            m_Rooms.push_back(room);
        } catch (...) {
            FreeRecord(room);
            throw;
        }
        // Cannot throw, because the space was reserved above; the two lists therefore stay equally
        // long and share their indexes.
        m_Names.push_back(templateName);
    }
    const std::vector<CLevelSettings::tRoom*>& Get() const { return m_Rooms; }
    const char* GetName(size_t index) const { return m_Names[index]; }

private:
    CRoomList(const CRoomList&) = delete;
    CRoomList& operator=(const CRoomList&) = delete;
    std::vector<CLevelSettings::tRoom*> m_Rooms;
    // Borrowed from the configuration, which must outlive this list; GenerateRandom declares its
    // resource hold first for that reason.
    std::vector<const char*> m_Names;
};

// A draw reduced by a list length, in unsigned arithmetic.
unsigned DrawIndex(unsigned count)
{
    // The count must not be 0, which CheckConfiguration sees to. A draw of 17 from a list of 5
    // picks index 2.
    return static_cast<unsigned>(PYX::Rand()) % count;
}

// Which floor tiles can be walked to from the entrance room, between tiles that
// share a side, by their place among the layout's floor keys; the 16-bit grid does
// not wrap round.
class CReachedFloors {
public:
    // The constructor does the whole flood fill on a copy of the floor keys, so floors added to
    // the layout later are not seen. It starts from the entrance's floors and from its door keys,
    // of which only those with a floor tile under them count.
    CReachedFloors(const CLevelSettings& layout, const CLevelSettings::tRoom& entrance)
    {
        m_Keys.reserve(layout.GetFloorTiles().size());
        for (const auto& entry : layout.GetFloorTiles())
            m_Keys.push_back(entry.first);
        m_Reached.assign(m_Keys.size(), 0);
        for (const std::vector<uint32_t>* keys : {&entrance.Floors, &entrance.Doors}) {
            for (uint32_t key : *keys)
                Visit(PYX::TileKeyX(key), PYX::TileKeyZ(key));
        }
        // Visit marks a floor before it puts it on the stack, so each floor enters once at most
        // and the loop ends.
        while (!m_Open.empty()) {
            const uint32_t key = m_Keys[m_Open.back()];
            m_Open.pop_back();
            for (uint32_t side = 0; side < PYX::NUM_SIDES; ++side)
                Visit(PYX::TileKeyX(key) + PYX::SIDE_DX[side], PYX::TileKeyZ(key) + PYX::SIDE_DZ[side]);
        }
    }

    bool Has(uint32_t key) const
    {
        const size_t index = IndexOf(key);
        return index != kNone && m_Reached[index] != 0;
    }

    bool HasAny(const std::vector<uint32_t>& keys) const
    {
        // An empty list gives false, so a room without floors or doors counts as not reached.
        return std::any_of(keys.begin(), keys.end(), [this](uint32_t key) { return Has(key); });
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t IndexOf(uint32_t key) const
    {
        // The binary search needs the keys in ascending order, which the map's own order supplies.
        const auto found = std::lower_bound(m_Keys.begin(), m_Keys.end(), key);
        return found != m_Keys.end() && *found == key ? static_cast<size_t>(found - m_Keys.begin()) : kNone;
    }

    void Visit(int x, int z)
    {
        // The coordinates come as int so that a step past the edge shows: 32767 + 1 arrives as
        // 32768 and is dropped, where a 16-bit value would have become -32768 on the far side.
        if (x < -32768 || x > 32767 || z < -32768 || z > 32767)
            return;
        const size_t index = IndexOf(PYX::TileKey(static_cast<int16_t>(x), static_cast<int16_t>(z)));
        if (index == kNone || m_Reached[index] != 0)
            return;
        m_Reached[index] = 1;
        m_Open.push_back(index);
    }

    std::vector<uint32_t> m_Keys;  // ascending, as the map holds them
    std::vector<char> m_Reached;
    std::vector<size_t> m_Open;
};

// A link whose search finds no path makes no hall, so a room whose doors are walled
// in would stand cut off: refused, naming its template, instead of a dungeon that
// cannot be finished. Every room must share a floor with the entrance's, and every
// exit tile of the exit room must be among them.
[[noreturn]] void RefuseCutOff(const char* what, const char* templateName)
{
    const std::string message = std::string("CLevelSettings.GenerateRandom: No hall reaches ") + what + templateName + "!";
    throw PYX::CLevelException(message.c_str(), "CLevelSettings", __LINE__);
}

// Must run after the halls are built, since the rooms are placed apart from each other. The list
// must hold the entrance first and the exit last.
void CheckReachable(const CLevelSettings& layout, const CRoomList& rooms)
{
    const std::vector<CLevelSettings::tRoom*>& placed = rooms.Get();
    const CReachedFloors reached(layout, *placed.front());
    // Index 0 is the entrance, where the fill began. For the others one reached floor or door is
    // enough.
    for (size_t i = 1; i < placed.size(); ++i) {
        if (!reached.HasAny(placed[i]->Floors) && !reached.HasAny(placed[i]->Doors))
            RefuseCutOff("the room ", rooms.GetName(i));
    }
    // The exit room may be reached in one part and not in another, so each of its exit tiles is
    // tested by itself.
    for (uint32_t key : placed.back()->Floors) {
        if (layout.GetFloorTiles().at(key)->SpawnType == PYX::FLOOR_SPAWN_EXIT && !reached.Has(key))
            RefuseCutOff("the exit of ", rooms.GetName(placed.size() - 1));
    }
}

// A generation that would have to draw from an empty list is refused before the
// first draw, instead of dividing by zero.
void CheckConfiguration(const CLevelRandomConfiguration& config, unsigned roomCount)
{
    // Only the first failure is reported. Entrance and exit are the first two rooms, so an empty
    // list of middle rooms matters from a count of 3 on.
    const char* failure = nullptr;
    if (config.GetNumberOfEntrances() == 0)
        failure = "CLevelSettings.GenerateRandom: The random configuration has no entrance!";
    else if (config.GetNumberOfExits() == 0)
        failure = "CLevelSettings.GenerateRandom: The random configuration has no exit!";
    else if (roomCount > 2 && config.GetNumberOfRooms() == 0)
        failure = "CLevelSettings.GenerateRandom: The random configuration has no room!";
    else if (config.GetNumberOfHallMeshes() == 0)
        failure = "CLevelSettings.GenerateRandom: The random configuration has no hall mesh!";
    else if (config.GetNumberOfFloorDetailTextures() == 0)
        failure = "CLevelSettings.GenerateRandom: The random configuration has no floor detail!";
    else if (config.GetNumberOfWallDetailTextures() == 0)
        failure = "CLevelSettings.GenerateRandom: The random configuration has no wall detail!";
    if (failure != nullptr)
        throw PYX::CLevelException(failure, "CLevelSettings", __LINE__);
}

// Doors are the wall tiles with the door flag that no floor tile of the same key
// hides (a floor wins over a wall when a room is copied).
unsigned CountDoors(const CLevelSettings& layout)
{
    // Uses the same rule as CopyRoomTiles, so the count equals the number of doors the placed room
    // will list.
    unsigned doors = 0;
    for (const auto& entry : layout.GetWallTiles()) {
        if ((entry.second->Flags & PYX::WALL_FLAG_DOOR) != 0 && layout.GetFloorTiles().count(entry.first) == 0)
            ++doors;
    }
    return doors;
}

// Quarter turns about the origin: 1 gives (-z, x), 2 (-x, -z), 3 (z, -x).
void TurnTile(int turn, int x, int z, int& outX, int& outZ)
{
    // Tile (2, 5) becomes (-5, 2), (-2, -5) or (5, -2) for turns 1, 2 and 3. The input is passed
    // by value, so the results may be written over variables the caller also reads from.
    switch (turn) {
    case 1: outX = -z; outZ = x; break;
    case 2: outX = -x; outZ = -z; break;
    case 3: outX = z; outZ = -x; break;
    default: outX = x; outZ = z; break;
    }
}

// Whether a walk from low to high, each value taken as 16 bits, passes value.
bool Covers(int low, int high, int16_t value)
{
    // Such a range holds all 65536 values. The mask below could not tell it from a shorter one.
    if (static_cast<int64_t>(high) - low >= 0xFFFF)
        return true;
    // The distance from low is taken modulo 65536. From 32766 to 32769 the walk passes -32768: the
    // masked distance is 2, which is not above 3.
    return static_cast<uint32_t>((value - low) & 0xFFFF) <= static_cast<uint32_t>(high - low);
}

// Turns x and z as TurnTile does but adds no offset, since this is a direction and not a place.
// Turn 1 takes (0, 0, 1) to (-1, 0, 0).
tVector3 TurnOrientation(int turn, const tVector3& v)
{
    switch (turn) {
    case 1: return tVector3{-v.z, v.y, v.x};
    case 2: return tVector3{-v.x, v.y, -v.z};
    case 3: return tVector3{v.z, v.y, -v.x};
    default: return v;
    }
}

// Moves a template position so that it keeps its place within its tile.
tVector3 PlacePosition(int turn, const tVector3& p, int offX, int offZ)
{
    // Tiles are 3 units wide; tile x spans 3x to 3x + 3 and tile z spans 3z - 3 to 3z, hence the
    // uneven corrections of one tile. With no offset, turn 1 takes (7.5, 13.5), the middle of tile
    // (2, 5), to (-13.5, 4.5), the middle of tile (-5, 2).
    switch (turn) {
    case 1: return tVector3{-p.z + static_cast<float>(3 * offX), p.y, p.x + static_cast<float>(3 * (offZ - 1))};
    case 2:
        return tVector3{-p.x + static_cast<float>(3 * (offX + 1)), p.y, -p.z + static_cast<float>(3 * (offZ - 1))};
    case 3: return tVector3{p.z + static_cast<float>(3 * (offX + 1)), p.y, -p.x + static_cast<float>(3 * offZ)};
    default: return tVector3{p.x + static_cast<float>(3 * offX), p.y, p.z + static_cast<float>(3 * offZ)};
    }
}

// Turn 1 lowers the direction by one, written as + 3 so that 0 becomes 3 and not -1. This runs
// against the wall sides, whose number rises with the turn in CopyWallTile, so the two formulas
// cannot be exchanged.
int16_t TurnDirection(int turn, int16_t direction)
{
    switch (turn) {
    case 1: return static_cast<int16_t>((direction + 3) % 4);
    case 2: return static_cast<int16_t>((direction + 2) % 4);
    case 3: return static_cast<int16_t>((direction + 1) % 4);
    default: return direction;
    }
}

}  // namespace

CLevelSettings::CLevelSettings()
    : m_pTilesetName(nullptr),
      m_pTilesetResource(nullptr),
      m_pTileset(nullptr),
      m_nNextStaticID(0),
      m_nNextLightID(0),
      m_nPlayerEntrance(PYX::NO_TILE),
      m_nPlayerExit(PYX::NO_TILE)
{
}

CLevelSettings::~CLevelSettings()
{
    Destroy();
}

// The maps hold raw pointers, so every record is freed before its map is cleared. The id counters
// run on, so lights and meshes made afterwards continue the numbering.
void CLevelSettings::Destroy()
{
    for (auto& entry : m_FloorTiles)
        FreeFloorTile(entry.second);
    m_FloorTiles.clear();
    for (auto& entry : m_WallTiles)
        FreeWallTile(entry.second);
    m_WallTiles.clear();
    for (auto& entry : m_Lights)
        FreeRecord(entry.second);
    m_Lights.clear();
    for (auto& entry : m_StaticMeshes)
        FreeRecord(entry.second);
    m_StaticMeshes.clear();
    ReleaseTileset();
}

// Also works when no tileset is loaded. The tileset pointer leads into the resource, so both are
// set to null together once the reference is gone.
void CLevelSettings::ReleaseTileset()
{
    if (m_pTilesetResource != nullptr)
        m_pTilesetResource->Release();
    m_pTilesetResource = nullptr;
    m_pTileset = nullptr;
    PYX::LevelStringFree(m_pTilesetName);
}

void CLevelSettings::Create(const char* fileName)
{
    CLoaderHold loader(fileName, this);
    loader->Load(fileName);
}

void CLevelSettings::Save(const char* fileName)
{
    CLoaderHold loader(fileName, this);
    loader->Save(fileName);
}

void CLevelSettings::LoadLevelTileset(const char* tilesetName)
{
    // The old tileset goes first, also when the new name is then refused, which leaves the layout
    // without one. The argument must not be this layout's own name string, because that is freed
    // here.
    ReleaseTileset();
    if (tilesetName == nullptr)
        LEVEL_FAIL("CLevelSettings.LoadLevelTileset: No tileset name!");
    m_pTilesetName = PYX::LevelStringCopy(tilesetName);
    IResource* resource = CResourceManager::GetInstance()->LoadResource(tilesetName, kTilesetType);
    // Set only after the load succeeded; if it throws, ReleaseTileset finds a null resource and
    // just frees the name.
    m_pTilesetResource = resource;
    m_pTileset = static_cast<const CLevelTilesetResource*>(resource)->GetLevelTileset();
}

// Floor tiles ---------------------------------------------------------------------

CLevelSettings::tFloorTile* CLevelSettings::FindFloorTile(int16_t x, int16_t z, const char* failure) const
{
    // For callers that need the tile to exist. The message comes from the caller, so the exception
    // names the public method that was called.
    const auto found = m_FloorTiles.find(PYX::TileKey(x, z));
    if (found == m_FloorTiles.end())
        throw PYX::CLevelException(failure, "CLevelSettings", __LINE__);
    return found->second;
}

void CLevelSettings::SpawnFloorTile(int16_t x, int16_t z)
{
    // A tile is never replaced silently: a second one under the same key is refused.
    const uint32_t key = PYX::TileKey(x, z);
    if (m_FloorTiles.count(key) != 0)
        LEVEL_FAIL("CLevelSettings.SpawnFloorTile: It already exists!");
    tFloorTile* tile = MakeRecord<tFloorTile>();
    try {
        m_FloorTiles.emplace(key, tile);
    } catch (...) {
        // The map did not take the record, so nothing else would free it.
        FreeRecord(tile);
        throw;
    }
}

void CLevelSettings::KillFloorTile(int16_t x, int16_t z)
{
    const auto found = m_FloorTiles.find(PYX::TileKey(x, z));
    if (found == m_FloorTiles.end())
        LEVEL_FAIL("CLevelSettings.KillFloorTile: No tile!");
    // Erasing the entry would drop only the pointer, so the record and its string are freed first.
    FreeFloorTile(found->second);
    m_FloorTiles.erase(found);
}

void CLevelSettings::SetFloorTileTexture(int16_t x, int16_t z, uint32_t layer, uint32_t texture)
{
    // Checked before a tile can be made, so a bad layer leaves the layout as it was.
    CheckLayer(layer, "CLevelSettings.SetFloorTileTexture: Invalid layer!");
    if (GetFloorTile(x, z) == nullptr)
        SpawnFloorTile(x, z);
    // The tile exists by now, so the index operator cannot insert a null entry.
    m_FloorTiles[PYX::TileKey(x, z)]->Textures[layer] = texture;
}

void CLevelSettings::SetFloorTileSpawnInfo(int16_t x, int16_t z, uint32_t spawnType, const char* entity,
                                           const tVector3* orientation)
{
    tFloorTile* tile = FindFloorTile(x, z, "CLevelSettings.SetFloorTileSpawnInfo: No tile!");
    // Copied before the old name is freed: the argument may be the tile's own string, and a copy
    // that throws leaves the tile unchanged.
    char* name = PYX::LevelStringCopy(entity);
    tile->SpawnType = spawnType;
    // Without an orientation the tile faces along +z.
    tile->Orientation = orientation != nullptr ? *orientation : tVector3{0.0f, 0.0f, 1.0f};
    PYX::LevelStringFree(tile->pEntity);
    tile->pEntity = name;
    // The last tile marked as entrance or exit is the one remembered.
    if (spawnType == PYX::FLOOR_SPAWN_ENTRANCE)
        m_nPlayerEntrance = PYX::TileKey(x, z);
    else if (spawnType == PYX::FLOOR_SPAWN_EXIT)
        m_nPlayerExit = PYX::TileKey(x, z);
}

void CLevelSettings::SetFloorTileSpawnOrientation(int16_t x, int16_t z, const tVector3& orientation)
{
    FindFloorTile(x, z, "CLevelSettings.SetFloorTileSpawnOrientation: No tile!")->Orientation = orientation;
}

// Gives null for a missing tile instead of throwing, so it also serves as the test for whether a
// tile exists.
const CLevelSettings::tFloorTile* CLevelSettings::GetFloorTile(int16_t x, int16_t z) const
{
    const auto found = m_FloorTiles.find(PYX::TileKey(x, z));
    return found == m_FloorTiles.end() ? nullptr : found->second;
}

uint32_t CLevelSettings::GetFloorTileTexture(int16_t x, int16_t z, uint32_t layer) const
{
    // A bad layer throws even where there is no tile, while a missing tile just gives NO_TEXTURE.
    CheckLayer(layer, "CLevelSettings.GetFloorTileTexture: Invalid layer!");
    const tFloorTile* tile = GetFloorTile(x, z);
    return tile == nullptr ? PYX::NO_TEXTURE : tile->Textures[layer];
}

uint32_t CLevelSettings::GetFloorTileSpawnType(int16_t x, int16_t z) const
{
    const tFloorTile* tile = GetFloorTile(x, z);
    return tile == nullptr ? PYX::FLOOR_SPAWN_NONE : tile->SpawnType;
}

// The string belongs to the tile and is valid only until its spawn info is set again or the tile
// is freed.
const char* CLevelSettings::GetFloorTileEntity(int16_t x, int16_t z) const
{
    const tFloorTile* tile = GetFloorTile(x, z);
    return tile == nullptr ? nullptr : tile->pEntity;
}

// Wall tiles ----------------------------------------------------------------------

CLevelSettings::tWallTile* CLevelSettings::FindWallTile(int16_t x, int16_t z, const char* failure) const
{
    const auto found = m_WallTiles.find(PYX::TileKey(x, z));
    if (found == m_WallTiles.end())
        throw PYX::CLevelException(failure, "CLevelSettings", __LINE__);
    return found->second;
}

CLevelSettings::tWallTile* CLevelSettings::FindOrSpawnWallTile(int16_t x, int16_t z)
{
    // For setters that may build a wall tile bit by bit; those that need an existing tile use
    // FindWallTile.
    const uint32_t key = PYX::TileKey(x, z);
    const auto found = m_WallTiles.find(key);
    if (found != m_WallTiles.end())
        return found->second;
    SpawnWallTile(x, z);
    return m_WallTiles[key];
}

void CLevelSettings::SpawnWallTile(int16_t x, int16_t z)
{
    // Looks at the wall map alone, so a wall tile can share its key with a floor tile.
    const uint32_t key = PYX::TileKey(x, z);
    if (m_WallTiles.count(key) != 0)
        LEVEL_FAIL("CLevelSettings.SpawnWallTile: It already exists!");
    tWallTile* tile = MakeRecord<tWallTile>();
    try {
        m_WallTiles.emplace(key, tile);
    } catch (...) {
        FreeRecord(tile);
        throw;
    }
}

void CLevelSettings::KillWallTile(int16_t x, int16_t z)
{
    const auto found = m_WallTiles.find(PYX::TileKey(x, z));
    if (found == m_WallTiles.end())
        LEVEL_FAIL("CLevelSettings.KillWallTile: No tile!");
    FreeWallTile(found->second);
    m_WallTiles.erase(found);
}

// Makes the tile when it is missing but refuses a side that already has a wall; SetWallTexture
// accepts both cases.
void CLevelSettings::SpawnWall(int16_t x, int16_t z, int16_t side)
{
    CheckSide(side, "CLevelSettings.SpawnWall: Invalid side!");
    tWallTile* tile = FindOrSpawnWallTile(x, z);
    if (tile->pWalls[side] != nullptr)
        LEVEL_FAIL("CLevelSettings.SpawnWall: It already exists!");
    tile->pWalls[side] = MakeRecord<tWall>();
}

// The tile stays, even without its last wall, and keeps its flags, caps and rail texture. It then
// still blocks the hall search, which asks for wall tiles and not for walls.
void CLevelSettings::KillWall(int16_t x, int16_t z, int16_t side)
{
    CheckSide(side, "CLevelSettings.KillWall: Invalid side!");
    tWallTile* tile = FindWallTile(x, z, "CLevelSettings.KillWall: No tile!");
    if (tile->pWalls[side] == nullptr)
        LEVEL_FAIL("CLevelSettings.KillWall: No wall!");
    FreeRecord(tile->pWalls[side]);
}

void CLevelSettings::SetWallTexture(int16_t x, int16_t z, int16_t side, uint32_t layer, uint32_t texture)
{
    // Both checks come before the tile and the wall are made, so a refused call adds nothing to
    // the layout.
    CheckSide(side, "CLevelSettings.SetWallTexture: Invalid side!");
    CheckLayer(layer, "CLevelSettings.SetWallTexture: Invalid layer!");
    tWallTile* tile = FindOrSpawnWallTile(x, z);
    if (tile->pWalls[side] == nullptr)
        tile->pWalls[side] = MakeRecord<tWall>();
    tile->pWalls[side]->Textures[layer] = texture;
}

// Makes a missing tile, unlike the setters of rail texture and flags below, which throw.
void CLevelSettings::SetWallTileRailCap(int16_t x, int16_t z, int16_t corner, uint32_t capType)
{
    CheckSide(corner, "CLevelSettings.SetWallTileRailCap: Invalid corner!");
    FindOrSpawnWallTile(x, z)->Caps[corner] = capType;
}

void CLevelSettings::SetWallTileRailTexture(int16_t x, int16_t z, uint32_t texture)
{
    FindWallTile(x, z, "CLevelSettings.SetWallTileRailTexture: No tile!")->RailTexture = texture;
}

// Replaces the whole set of flags; to add one, combine it with GetWallTileFlags first.
void CLevelSettings::SetWallTileFlags(int16_t x, int16_t z, uint32_t flags)
{
    FindWallTile(x, z, "CLevelSettings.SetWallTileFlags: No tile!")->Flags = flags;
}

const CLevelSettings::tWallTile* CLevelSettings::GetWallTile(int16_t x, int16_t z) const
{
    const auto found = m_WallTiles.find(PYX::TileKey(x, z));
    return found == m_WallTiles.end() ? nullptr : found->second;
}

// Null means either no tile or no wall on that side; only a bad side number throws.
const CLevelSettings::tWall* CLevelSettings::GetWall(int16_t x, int16_t z, int16_t side) const
{
    CheckSide(side, "CLevelSettings.GetWall: Invalid side!");
    const tWallTile* tile = GetWallTile(x, z);
    return tile == nullptr ? nullptr : tile->pWalls[side];
}

uint32_t CLevelSettings::GetWallTexture(int16_t x, int16_t z, int16_t side, uint32_t layer) const
{
    CheckSide(side, "CLevelSettings.GetWallTileTexture: Invalid side!");
    CheckLayer(layer, "CLevelSettings.GetWallTileTexture: Invalid layer!");
    // Stricter than GetFloorTileTexture: a missing tile or wall throws. GetWall can be asked first
    // where that may happen.
    const tWallTile* tile = FindWallTile(x, z, "CLevelSettings.GetWallTileTexture: No tile!");
    if (tile->pWalls[side] == nullptr)
        LEVEL_FAIL("CLevelSettings.GetWallTileTexture: No wall!");
    return tile->pWalls[side]->Textures[layer];
}

uint32_t CLevelSettings::GetWallTileRailCap(int16_t x, int16_t z, int16_t corner) const
{
    CheckSide(corner, "CLevelSettings.GetWallTileRailCap: Invalid corner!");
    return FindWallTile(x, z, "CLevelSettings.GetWallTileRailCap: No tile!")->Caps[corner];
}

uint32_t CLevelSettings::GetWallTileRailTexture(int16_t x, int16_t z) const
{
    return FindWallTile(x, z, "CLevelSettings.GetWallTileRailTexture: No tile!")->RailTexture;
}

uint32_t CLevelSettings::GetWallTileFlags(int16_t x, int16_t z) const
{
    return FindWallTile(x, z, "CLevelSettings.GetWallTileFlags: No tile!")->Flags;
}

// Lights and static meshes --------------------------------------------------------

void CLevelSettings::SpawnLight(uint32_t& id, const CLightState& light)
{
    tLight* record = MakeRecord<tLight>();
    record->ID = m_nNextLightID;
    record->Light = light;
    // The id and the counter change only after the map has taken the record, so a failure leaves
    // both as they were. With the counter at 4, the light gets id 4 and the next one 5.
    try {
        m_Lights.emplace(record->ID, record);
    } catch (...) {
        FreeRecord(record);
        throw;
    }
    id = m_nNextLightID++;
}

// The counter does not go back, so other lights keep their ids and the freed one is not given to
// the next light.
void CLevelSettings::KillLight(uint32_t id)
{
    const auto found = m_Lights.find(id);
    if (found == m_Lights.end())
        LEVEL_FAIL("CLevelSettings.KillLight: No light found!");
    FreeRecord(found->second);
    m_Lights.erase(found);
}

void CLevelSettings::SetLight(uint32_t id, const CLightState& light)
{
    const auto found = m_Lights.find(id);
    if (found == m_Lights.end())
        LEVEL_FAIL("CLevelSettings.SetLight: No light found!");
    found->second->Light = light;
}

// Throws for an unknown id, so the result needs no null test. The pointer is valid until that
// light is killed or the layout destroyed.
const CLevelSettings::tLight* CLevelSettings::GetLight(uint32_t id) const
{
    const auto found = m_Lights.find(id);
    if (found == m_Lights.end())
        LEVEL_FAIL("CLevelSettings.GetLight: No light found!");
    return found->second;
}

// Numbers meshes with a counter of their own, so a mesh and a light may have the same id.
void CLevelSettings::SpawnStaticMesh(uint32_t& id, uint32_t model, const tVector3& position, int16_t direction)
{
    tStatic* record = MakeRecord<tStatic>();
    record->Position = position;
    record->Direction = direction;
    record->Model = model;
    record->ID = m_nNextStaticID;
    try {
        m_StaticMeshes.emplace(record->ID, record);
    } catch (...) {
        FreeRecord(record);
        throw;
    }
    id = m_nNextStaticID++;
}

void CLevelSettings::KillStaticMesh(uint32_t id)
{
    const auto found = m_StaticMeshes.find(id);
    if (found == m_StaticMeshes.end())
        LEVEL_FAIL("CLevelSettings.KillStaticMesh: No static mesh found!");
    FreeRecord(found->second);
    m_StaticMeshes.erase(found);
}

// Overwrites the record in place, so the id and pointers to the record stay valid.
void CLevelSettings::SetStaticMesh(uint32_t id, uint32_t model, const tVector3& position, int16_t direction)
{
    const auto found = m_StaticMeshes.find(id);
    if (found == m_StaticMeshes.end())
        LEVEL_FAIL("CLevelSettings.SetStaticMesh: No static mesh found!");
    found->second->Model = model;
    found->second->Position = position;
    found->second->Direction = direction;
}

void CLevelSettings::SetStaticMeshPosition(uint32_t id, const tVector3& position)
{
    const auto found = m_StaticMeshes.find(id);
    if (found == m_StaticMeshes.end())
        LEVEL_FAIL("CLevelSettings.SetStaticMeshPosition: No static mesh found!");
    found->second->Position = position;
}

void CLevelSettings::SetStaticMeshDirection(uint32_t id, int16_t direction)
{
    const auto found = m_StaticMeshes.find(id);
    if (found == m_StaticMeshes.end())
        LEVEL_FAIL("CLevelSettings.SetStaticMeshDirection: No static mesh found!");
    found->second->Direction = direction;
}

// The record still belongs to the layout and goes away with KillStaticMesh or Destroy.
const CLevelSettings::tStatic* CLevelSettings::GetStaticMesh(uint32_t id) const
{
    const auto found = m_StaticMeshes.find(id);
    if (found == m_StaticMeshes.end())
        LEVEL_FAIL("CLevelSettings.GetStaticMesh: No static mesh found!");
    return found->second;
}

// Random dungeon ------------------------------------------------------------------

void CLevelSettings::GenerateRandom(const char* configurationFile, unsigned seed, unsigned roomCount)
{
    // Tested before Destroy, so a refused count leaves the old level standing; failures further
    // down come after it has been cleared.
    if (roomCount > kMaxRooms)
        LEVEL_FAIL("CLevelSettings.GenerateRandom: The room count is above 255, the most a level can have!");
    Destroy();
    // Held to the end of the function, because the room names and the hall builder's configuration
    // are borrowed from it.
    CResourceHold configuration(
        CResourceManager::GetInstance()->LoadResource(configurationFile, kRandomConfigurationType));
    const CLevelRandomConfiguration& config =
        *static_cast<const CLevelRandomConfigurationResource*>(configuration.Get())->GetLevelRandomConfiguration();
    CheckConfiguration(config, roomCount);
    LoadLevelTileset(config.GetTileset());

    // From here on each draw counts: one added, removed or moved changes everything drawn after
    // it.
    PYX::Srand(seed);
    // The working box starts as the single tile (0, 0), and each SpawnRoom widens it around the
    // room it has placed.
    uint32_t boxMin = PYX::TileKey(0, 0);
    uint32_t boxMax = PYX::TileKey(0, 0);
    tTileKindMap kinds;
    CRoomList rooms;
    const char* name = config.GetEntrance(DrawIndex(config.GetNumberOfEntrances()));
    rooms.Add(SpawnRoom(name, boxMin, boxMax, kinds), name);
    // Starts at 2 to leave out entrance and exit: a count of 5 gives three middle rooms, and
    // counts of 0, 1 and 2 all give just the two.
    for (unsigned i = 2; i < roomCount; ++i) {
        name = config.GetRoom(DrawIndex(config.GetNumberOfRooms()));
        rooms.Add(SpawnRoom(name, boxMin, boxMax, kinds), name);
    }
    // The exit room has to be added last, since CheckReachable looks for the exit tiles in the
    // last room.
    name = config.GetExit(DrawIndex(config.GetNumberOfExits()));
    rooms.Add(SpawnRoom(name, boxMin, boxMax, kinds), name);
    const uint32_t hallMesh = config.GetHallMesh(DrawIndex(config.GetNumberOfHallMeshes()));
    // One value more, drawn and dropped: peers stay in step only if all draw it.
    PYX::Rand();

    CLevelHallBuilder halls(*this, rooms.Get(), kinds, boxMin, boxMax, config, hallMesh);
    halls.Build();
    CheckReachable(*this, rooms);
}

CLevelSettings::tRoom* CLevelSettings::SpawnRoom(const char* templateName, uint32_t& boxMin, uint32_t& boxMax,
                                                 tTileKindMap& kinds)
{
    // The template is released when this method returns, so whatever the layout keeps of it must
    // be copied.
    CResourceHold resource(CResourceManager::GetInstance()->LoadResource(templateName, kRoomTemplateType));
    const CLevelSettings& source =
        *static_cast<const CLevelSettingsResource*>(resource.Get())->GetLevelSettings();
    // Refused before any draw for this room. A template that passes has at least one tile, so the
    // extent measured below is a real one.
    if (CountDoors(source) == 0)
        LEVEL_FAIL("CLevelSettings.SpawnRoom: The room template has no door!");

    tRoom* room = MakeRecord<tRoom>();
    try {
        const int turn = PYX::Rand() % 4;
        int16_t minX = 32767, minZ = 32767, maxX = -32767, maxZ = -32767;
        // Measures the template after the turn, over floor and wall tiles alike, since a quarter
        // turn exchanges width and depth and can make coordinates negative.
        auto widen = [&](uint32_t key) {
            int x = 0, z = 0;
            TurnTile(turn, PYX::TileKeyX(key), PYX::TileKeyZ(key), x, z);
            minX = std::min(minX, static_cast<int16_t>(x));
            maxX = std::max(maxX, static_cast<int16_t>(x));
            minZ = std::min(minZ, static_cast<int16_t>(z));
            maxZ = std::max(maxZ, static_cast<int16_t>(z));
        };
        for (const auto& entry : source.GetFloorTiles())
            widen(entry.first);
        for (const auto& entry : source.GetWallTiles())
            widen(entry.first);
        // One less than the number of tiles: turned tiles from 0 to 4 give a width of 4, and ox +
        // width is the last column.
        const int width = maxX - minX;
        const int depth = maxZ - minZ;

        int16_t lowX = PYX::TileKeyX(boxMin);
        // The upper ends are exclusive. For the first room the range is 0 to 1, so both draws give
        // 0 and its corner lands on tile (0, 0).
        int16_t highX = static_cast<int16_t>(PYX::TileKeyX(boxMax) + 1);
        int16_t lowZ = PYX::TileKeyZ(boxMin);
        int16_t highZ = static_cast<int16_t>(PYX::TileKeyZ(boxMax) + 1);
        int16_t ox = 0, oz = 0;
        for (;;) {
            ox = static_cast<int16_t>(lowX + PYX::Rand() % (highX - lowX));
            oz = static_cast<int16_t>(lowZ + PYX::Rand() % (highZ - lowZ));
            // Asks for two empty tiles on every side of the room, which keeps rooms apart.
            if (IsSpotFree(ox - 2, ox + width + 2, oz - 2, oz + depth + 2))
                break;
            // Each failed try widens the range by one tile on a drawn side, so places outside the
            // crowded area come into reach. The number of tries decides how many values are drawn,
            // so the test above must give the same answer on every peer.
            switch (PYX::Rand() % 4) {
            case 0: --lowX; break;
            case 1: ++highX; break;
            case 2: --lowZ; break;
            default: ++highZ; break;
            }
        }

        // Widened from the old box and not from the range of the tries, so failed tries leave no
        // trace in it. The box takes one tile around the room: a first room 0 to 4 wide makes it
        // -1 to 5.
        const int16_t newMinX = std::min<int16_t>(PYX::TileKeyX(boxMin), static_cast<int16_t>(ox - 1));
        const int16_t newMinZ = std::min<int16_t>(PYX::TileKeyZ(boxMin), static_cast<int16_t>(oz - 1));
        const int16_t newMaxX = std::max<int16_t>(PYX::TileKeyX(boxMax), static_cast<int16_t>(ox + width + 1));
        const int16_t newMaxZ = std::max<int16_t>(PYX::TileKeyZ(boxMax), static_cast<int16_t>(oz + depth + 1));
        boxMin = PYX::TileKey(newMinX, newMinZ);
        boxMax = PYX::TileKey(newMaxX, newMaxZ);

        // The shift that takes the smallest turned tile to the drawn place: with minX -4 and ox 3
        // it is 7, and tile -4 lands on 3.
        const int offX = ox - minX;
        const int offZ = oz - minZ;
        CopyRoomTiles(source, turn, offX, offZ, *room, kinds);
        CopyRoomLightsAndMeshes(source, turn, offX, offZ);
    } catch (...) {
        // Frees the room record only; tiles already copied belong to the layout and remain until
        // Destroy.
        FreeRecord(room);
        throw;
    }
    return room;
}

// The spot's rectangle in tiles, walked as 16-bit coordinates; a large rectangle is
// tested the other way round, tile by tile of the layout, when that is less work.
bool CLevelSettings::IsSpotFree(int lowX, int highX, int lowZ, int highZ) const
{
    // Counted in 64 bits, since the product of two sides may not fit into 32.
    const int64_t area = (static_cast<int64_t>(highX) - lowX + 1) * (static_cast<int64_t>(highZ) - lowZ + 1);
    // Both ways give the same answer, so the choice affects time alone and not the draws. A room
    // 10 by 10 tiles with its margins needs 14 * 14 = 196 lookups; in a layout of 150 tiles,
    // walking those is shorter.
    if (area > static_cast<int64_t>(m_FloorTiles.size() + m_WallTiles.size())) {
        auto inside = [&](uint32_t key) {
            return Covers(lowX, highX, PYX::TileKeyX(key)) && Covers(lowZ, highZ, PYX::TileKeyZ(key));
        };
        for (const auto& entry : m_FloorTiles) {
            if (inside(entry.first))
                return false;
        }
        for (const auto& entry : m_WallTiles) {
            if (inside(entry.first))
                return false;
        }
        return true;
    }
    for (int x = lowX; x <= highX; ++x) {
        for (int z = lowZ; z <= highZ; ++z) {
            // The cast wraps past the edge of the grid, and Covers imitates this in the walk
            // above.
            const uint32_t key = PYX::TileKey(static_cast<int16_t>(x), static_cast<int16_t>(z));
            if (m_FloorTiles.count(key) != 0 || m_WallTiles.count(key) != 0)
                return false;
        }
    }
    return true;
}

// Walks the template's tiles, floors first: a floor wins over a wall tile under the
// same key. The doors are then put in the order of the turned tiles, by ascending x,
// then ascending z.
void CLevelSettings::CopyRoomTiles(const CLevelSettings& source, int turn, int offX, int offZ, tRoom& room,
                                   tTileKindMap& kinds)
{
    // As the extent was measured: turned, then taken as 16 bits.
    auto target = [&](uint32_t key, int& x, int& z) {
        TurnTile(turn, PYX::TileKeyX(key), PYX::TileKeyZ(key), x, z);
        x = static_cast<int16_t>(x) + offX;
        z = static_cast<int16_t>(z) + offZ;
    };
    for (const auto& entry : source.GetFloorTiles()) {
        int x = 0, z = 0;
        target(entry.first, x, z);
        CopyFloorTile(*entry.second, turn, static_cast<int16_t>(x), static_cast<int16_t>(z), room, kinds);
    }
    std::vector<std::pair<std::pair<int, int>, uint32_t>> doors;
    for (const auto& entry : source.GetWallTiles()) {
        // Must stay in line with CountDoors, or a template could pass that test and still give a
        // room without doors.
        if (source.GetFloorTiles().count(entry.first) != 0)
            continue;
        int x = 0, z = 0;
        target(entry.first, x, z);
        const uint32_t key = CopyWallTile(*entry.second, turn, static_cast<int16_t>(x), static_cast<int16_t>(z), kinds);
        if ((entry.second->Flags & PYX::WALL_FLAG_DOOR) != 0)
            doors.emplace_back(std::make_pair(x, z), key);
    }
    // The template's order does not survive a turn: doors at x 1 and 4 land at -1 and -4 under
    // turn 2, before the offset, so the second one comes first.
    std::sort(doors.begin(), doors.end());
    for (const auto& door : doors)
        room.Doors.push_back(door.second);
}

void CLevelSettings::CopyFloorTile(const tFloorTile& floor, int turn, int16_t x, int16_t z, tRoom& room,
                                   tTileKindMap& kinds)
{
    const uint32_t key = PYX::TileKey(x, z);
    // Throws if the key is taken, which the IsSpotFree test in SpawnRoom has ruled out for tiles
    // already in the layout.
    SpawnFloorTile(x, z);
    tFloorTile* copy = m_FloorTiles[key];
    copy->SpawnType = floor.SpawnType;
    copy->Textures[0] = floor.Textures[0];
    copy->Textures[1] = floor.Textures[1];
    // The copy needs a string of its own, as FreeFloorTile frees it and the template may be gone
    // by then.
    copy->pEntity = PYX::LevelStringCopy(floor.pEntity);
    copy->Orientation = TurnOrientation(turn, floor.Orientation);
    // Kind 1 stands for a room's floor and 2, in CopyWallTile, for its wall. The hall search asks
    // only whether a key is present, to tell room tiles from open ground.
    kinds[key] = 1;
    room.Floors.push_back(key);
}

uint32_t CLevelSettings::CopyWallTile(const tWallTile& wall, int turn, int16_t x, int16_t z, tTileKindMap& kinds)
{
    // Returns the new key, so that CopyRoomTiles can list the tile if it is a door.
    const uint32_t key = PYX::TileKey(x, z);
    SpawnWallTile(x, z);
    tWallTile* copy = m_WallTiles[key];
    copy->Flags = wall.Flags;
    copy->RailTexture = wall.RailTexture;
    for (uint32_t side = 0; side < PYX::NUM_SIDES; ++side) {
        if (wall.pWalls[side] == nullptr)
            continue;
        // Side numbers rise with the turn: the wall on side 1 goes to side 2 under turn 1. The
        // slot is taken by reference so that the tile owns the wall before it is filled.
        tWall*& made = copy->pWalls[(side + turn) % PYX::NUM_SIDES];
        made = MakeRecord<tWall>();
        *made = *wall.pWalls[side];
    }
    // Reads from the shifted corner instead of writing to it, so caps move the opposite way to the
    // walls: under turn 1 the cap of corner 2 lands on corner 1.
    for (uint32_t corner = 0; corner < PYX::NUM_CORNERS; ++corner)
        copy->Caps[corner] = wall.Caps[(corner + turn) % PYX::NUM_CORNERS];
    kinds[key] = 2;
    return key;
}

void CLevelSettings::CopyRoomLightsAndMeshes(const CLevelSettings& source, int turn, int offX, int offZ)
{
    for (const auto& entry : source.GetLights()) {
        // Works on a copy, because the template is shared and must not change. Only the position
        // is moved; the rest of the light's state is taken over as it is.
        CLightState light = entry.second->Light;
        light.SetPosition(PlacePosition(turn, light.GetPosition(), offX, offZ));
        // The new id is not needed here. Lights and meshes are numbered afresh by this layout, so
        // ids from the template do not carry over.
        uint32_t id = 0;
        SpawnLight(id, light);
    }
    for (const auto& entry : source.GetStaticMeshes()) {
        const tStatic& mesh = *entry.second;
        uint32_t id = 0;
        // Position and direction must be given the same turn, or the mesh would stand in the right
        // place but face the wrong way.
        SpawnStaticMesh(id, mesh.Model, PlacePosition(turn, mesh.Position, offX, offZ),
                        TurnDirection(turn, mesh.Direction));
    }
}
