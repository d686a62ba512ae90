/*
 * Prints a layout in two passes over one string: DumpMap draws a character per tile, then
 * DumpRecords lists the records behind that picture. Both only read the layout through its
 * getters, and records come out in the order its containers iterate. The file also swaps in
 * resource classes that load no content; dungeon_dump registers them before it generates, so
 * tilesets load without a renderer.
 */
#include "LayoutDump.h"

#include "CLevelSettings.h"
#include "CResourceManager.h"
#include "LevelTile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <map>

namespace PYX {

namespace {

class CNameOnlyResource : public IResource {
public:
    ~CNameOnlyResource() override = default;
};

// Shared by the register and unregister functions, so a type added here is also undone.
const uint32_t kNameOnlyTypes[] = {RESOURCE_TEXTURE, RESOURCE_MODEL, RESOURCE_MODEL_APPEARANCE};

// Lets the compiler check each argument against the format string, which matters with the many
// mixed PRIu32, %d and %.9g fields below.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Append(std::string& out, const char* format, ...)
{
    // One call adds at most 511 characters; vsnprintf cuts the rest, newline included.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

// The tile under a world position: tile (x, z) covers X from 3x and Z up to 3z.
uint32_t TileUnder(const tVector3& position)
{
    // floor, not a plain cast, keeps negative positions right: with 3-unit tiles x = -0.5 gives
    // tile -1, where truncation would give 0. For z the extra 1 makes a tile's key its upper edge:
    // z = 4 gives 1 + 1 = 2, the tile from 3 up to 6.
    const int x = static_cast<int>(std::floor(position.x / TILE_SIZE));
    const int z = static_cast<int>(std::floor(position.z / TILE_SIZE)) + 1;
    return TileKey(static_cast<int16_t>(x), static_cast<int16_t>(z));
}

// '.' also serves as the signal to DumpMap that a light or mesh mark may take the place.
char FloorChar(const CLevelSettings::tFloorTile& tile)
{
    switch (tile.SpawnType) {
    case FLOOR_SPAWN_ENTRANCE: return 'E';
    case FLOOR_SPAWN_EXIT: return 'X';
    case FLOOR_SPAWN_ENEMY: return tile.pEntity != nullptr ? 'Z' : 's';
    case FLOOR_SPAWN_TRIGGER: return '!';
    default: return '.';
    }
}

char WallChar(const CLevelSettings::tWallTile& tile)
{
    // Tested before the walls, so a door tile that also has walls still shows as a door.
    if ((tile.Flags & WALL_FLAG_DOOR) != 0)
        return 'D';
    for (const CLevelSettings::tWall* wall : tile.pWalls) {
        if (wall != nullptr)
            return '#';
    }
    return '+';
}

void DumpMap(const CLevelSettings& layout, std::string& out)
{
    // Meshes are entered after lights, so a tile with both shows 'm'.
    std::map<uint32_t, char> marks;
    for (const auto& entry : layout.GetLights())
        marks[TileUnder(entry.second->Light.GetPosition())] = '*';
    for (const auto& entry : layout.GetStaticMeshes())
        marks[TileUnder(entry.second->Position)] = 'm';
    // The bounds start inside out at the 16-bit limits, so the first key replaces both ends. If
    // there is no tile they stay inside out, which is the test for an empty map below. Marks do
    // not widen the bounds.
    int lowX = 32767, highX = -32768, lowZ = 32767, highZ = -32768;
    auto widen = [&](uint32_t key) {
        lowX = std::min<int>(lowX, TileKeyX(key));
        highX = std::max<int>(highX, TileKeyX(key));
        lowZ = std::min<int>(lowZ, TileKeyZ(key));
        highZ = std::max<int>(highZ, TileKeyZ(key));
    };
    for (const auto& entry : layout.GetFloorTiles())
        widen(entry.first);
    for (const auto& entry : layout.GetWallTiles())
        widen(entry.first);
    if (lowX > highX) {
        out += "map empty\n";
        return;
    }
    Append(out, "map x %d..%d z %d..%d\n", lowX, highX, lowZ, highZ);
    for (int z = lowZ; z <= highZ; ++z) {
        std::string row;
        // The counters are int because a 16-bit one could never pass a highX of 32767 and the loop
        // would not end.
        for (int x = lowX; x <= highX; ++x) {
            const int16_t tx = static_cast<int16_t>(x);
            const int16_t tz = static_cast<int16_t>(z);
            const CLevelSettings::tFloorTile* floor = layout.GetFloorTile(tx, tz);
            const CLevelSettings::tWallTile* wall = layout.GetWallTile(tx, tz);
            char c = ' ';
            // Floor wins where both kinds of tile share a key. A mark replaces only plain floor,
            // so entrances, exits and spawn points stay visible.
            if (floor != nullptr) {
                c = FloorChar(*floor);
                const auto mark = marks.find(TileKey(tx, tz));
                if (c == '.' && mark != marks.end())
                    c = mark->second;
            } else if (wall != nullptr) {
                c = WallChar(*wall);
            }
            row += c;
        }
        // Only trailing blanks go. Leading ones keep the columns aligned, and an empty row still
        // prints its newline so rows keep matching z.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        out += row + "\n";
    }
}

void DumpRecords(const CLevelSettings& layout, std::string& out)
{
    Append(out, "entrance %08" PRIx32 " exit %08" PRIx32 "\n", layout.GetPlayerEntrance(), layout.GetPlayerExit());
    Append(out, "floor tiles %zu\n", layout.GetFloorTiles().size());
    for (const auto& entry : layout.GetFloorTiles()) {
        const CLevelSettings::tFloorTile& t = *entry.second;
        // Nine significant digits tell any two different singles apart, so a difference in the
        // last bit shows in the dump. A null entity prints as "-" because %s must not receive
        // null.
        Append(out, "F %d %d type %" PRIu32 " tex %" PRIu32 " %" PRIu32 " orient %.9g %.9g %.9g entity %s\n",
               TileKeyX(entry.first), TileKeyZ(entry.first), t.SpawnType, t.Textures[0], t.Textures[1],
               t.Orientation.x, t.Orientation.y, t.Orientation.z, t.pEntity != nullptr ? t.pEntity : "-");
    }
    Append(out, "wall tiles %zu\n", layout.GetWallTiles().size());
    for (const auto& entry : layout.GetWallTiles()) {
        const CLevelSettings::tWallTile& t = *entry.second;
        // This line is built in pieces and ends only with the caps. A missing side still prints
        // "-", so the position in the line tells which side a texture pair belongs to.
        Append(out, "W %d %d flags %" PRIu32 " rail %" PRIu32, TileKeyX(entry.first), TileKeyZ(entry.first), t.Flags,
               t.RailTexture);
        for (uint32_t side = 0; side < NUM_SIDES; ++side) {
            if (t.pWalls[side] == nullptr)
                out += " -";
            else
                Append(out, " %" PRIu32 "/%" PRIu32, t.pWalls[side]->Textures[0], t.pWalls[side]->Textures[1]);
        }
        Append(out, " caps %" PRIu32 " %" PRIu32 " %" PRIu32 " %" PRIu32 "\n", t.Caps[0], t.Caps[1], t.Caps[2],
               t.Caps[3]);
    }
    Append(out, "lights %zu\n", layout.GetLights().size());
    for (const auto& entry : layout.GetLights()) {
        const CLightState& l = entry.second->Light;
        const tVector3& p = l.GetPosition();
        const tColorf& d = l.GetDiffuse();
        const tColorf& a = l.GetAmbient();
        Append(out,
               "L %" PRIu32 " at %.9g %.9g %.9g type %" PRIu32 " on %d diffuse %.9g %.9g %.9g %.9g ambient %.9g %.9g "
               "%.9g %.9g atten %.9g %.9g %.9g\n",
               entry.second->ID, p.x, p.y, p.z, l.GetType(), l.GetEnabled() ? 1 : 0, d.r, d.g, d.b, d.a, a.r, a.g, a.b,
               a.a, l.GetConstantAttenuation(), l.GetLinearAttenuation(), l.GetQuadraticAttenuation());
    }
    Append(out, "static meshes %zu\n", layout.GetStaticMeshes().size());
    for (const auto& entry : layout.GetStaticMeshes()) {
        const CLevelSettings::tStatic& s = *entry.second;
        Append(out, "S %" PRIu32 " model %" PRIu32 " at %.9g %.9g %.9g dir %d\n", s.ID, s.Model, s.Position.x,
               s.Position.y, s.Position.z, s.Direction);
    }
}

}  // namespace

std::string DumpLayout(const CLevelSettings& layout)
{
    std::string out;
    DumpMap(layout, out);
    DumpRecords(layout, out);
    return out;
}

void RegisterNameOnlyResources()
{
    // Has to run before a layout loads its tileset, as the classes apply to the loads that follow.
    for (uint32_t type : kNameOnlyTypes)
        CResourceManager::RegisterResourceClass(type, &MakeResourceObject<CNameOnlyResource>);
}

void UnregisterNameOnlyResources()
{
    // The earlier registration is not remembered anywhere, so null is passed here rather than a
    // previous class.
    for (uint32_t type : kNameOnlyTypes)
        CResourceManager::RegisterResourceClass(type, nullptr);
}

}  // namespace PYX
