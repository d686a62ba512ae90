/*
 * Turns the SAX events of a layout file into calls on the loader's CLevelSettings. startElement
 * resolves a tag against its parent's id, pushes the id and resets the fields of a starting
 * record; characters parses text into the field of the innermost open element; endElement pops the
 * id and hands the gathered values to the layout or to the light being built. The loader and its
 * layout must be set before the first element ends. The tileset name is only kept here, for the
 * loader to fetch once parsing is over.
 */
#include "CXMLLevelSettingsHandler.h"

#include "CLevelException.h"
#include "CLevelSettings.h"
#include "ILevelSettingsLoader.h"
#include "LevelString.h"
#include "LevelText.h"
#include "LevelXml.h"
#include "TextValues.h"

#include <string>

namespace {

// One tag can have several ids, one for each parent that gives it another meaning: X is FLOOR_X,
// WALL_X, STATIC_X or LIGHT_X. The colour parts share one set of ids because all three light
// colours are gathered in m_Color. The ids also serve as parents in kElements.
enum ElementId {
    HEADER = 0,
    LEVEL_SETTINGS,
    TILESET,
    FLOOR_TILE,
    FLOOR_SPAWN_TYPE,
    FLOOR_ENTITY,
    FLOOR_ORIENT_X,
    FLOOR_ORIENT_Z,
    FLOOR_POSITION,
    FLOOR_X,
    FLOOR_Z,
    FLOOR_TEXTURE,
    FLOOR_LAYER1,
    FLOOR_LAYER2,
    WALL_TILE,
    WALL_FLAGS,
    WALL_POSITION,
    WALL_X,
    WALL_Z,
    WALL_RAIL_TEXTURE,
    WALL,
    WALL_DIRECTION,
    WALL_TEXTURE,
    WALL_LAYER1,
    WALL_LAYER2,
    CAP,
    CAP_CORNER,
    CAP_TYPE,
    STATIC_MESH,
    STATIC_ID,
    STATIC_MODEL,
    STATIC_POSITION,
    STATIC_X,
    STATIC_Y,
    STATIC_Z,
    STATIC_DIRECTION,
    LIGHT,
    LIGHT_ID,
    LIGHT_ENABLED,
    LIGHT_POSITION,
    LIGHT_X,
    LIGHT_Y,
    LIGHT_Z,
    LIGHT_AMBIENT,
    LIGHT_DIFFUSE,
    LIGHT_SPECULAR,
    LIGHT_CONSTANT,
    LIGHT_LINEAR,
    LIGHT_QUADRATIC,
    COLOR_A,
    COLOR_R,
    COLOR_G,
    COLOR_B,
};

// Rows hold parent id, tag and resulting id. Position inside FloorTile becomes FLOOR_POSITION, and
// only that parent turns an X into FLOOR_X. The tags must agree with those
// CXMLLevelSettingsLoader::Save writes, or saved values are skipped when read back.
const PYX::tLevelElement kElements[] = {
    {PYX::LEVEL_ANY_PARENT, "Header", HEADER},
    {PYX::LEVEL_ANY_PARENT, "LevelSettings", LEVEL_SETTINGS},
    {LEVEL_SETTINGS, "Tileset", TILESET},
    {LEVEL_SETTINGS, "FloorTile", FLOOR_TILE},
    {FLOOR_TILE, "SpawnType", FLOOR_SPAWN_TYPE},
    {FLOOR_TILE, "Entity", FLOOR_ENTITY},
    {FLOOR_TILE, "SpawnOrientX", FLOOR_ORIENT_X},
    {FLOOR_TILE, "SpawnOrientZ", FLOOR_ORIENT_Z},
    {FLOOR_TILE, "Position", FLOOR_POSITION},
    {FLOOR_POSITION, "X", FLOOR_X},
    {FLOOR_POSITION, "Z", FLOOR_Z},
    {FLOOR_TILE, "Texture", FLOOR_TEXTURE},
    {FLOOR_TEXTURE, "Layer1", FLOOR_LAYER1},
    {FLOOR_TEXTURE, "Layer2", FLOOR_LAYER2},
    {LEVEL_SETTINGS, "WallTile", WALL_TILE},
    {WALL_TILE, "Flags", WALL_FLAGS},
    {WALL_TILE, "Position", WALL_POSITION},
    {WALL_POSITION, "X", WALL_X},
    {WALL_POSITION, "Z", WALL_Z},
    {WALL_TILE, "RailTexture", WALL_RAIL_TEXTURE},
    {WALL_TILE, "Wall", WALL},
    {WALL, "Direction", WALL_DIRECTION},
    {WALL, "Texture", WALL_TEXTURE},
    {WALL_TEXTURE, "Layer1", WALL_LAYER1},
    {WALL_TEXTURE, "Layer2", WALL_LAYER2},
    {WALL_TILE, "Cap", CAP},
    {CAP, "Corner", CAP_CORNER},
    {CAP, "Type", CAP_TYPE},
    {LEVEL_SETTINGS, "StaticMesh", STATIC_MESH},
    {STATIC_MESH, "ID", STATIC_ID},
    {STATIC_MESH, "Model", STATIC_MODEL},
    {STATIC_MESH, "Position", STATIC_POSITION},
    {STATIC_POSITION, "X", STATIC_X},
    {STATIC_POSITION, "Y", STATIC_Y},
    {STATIC_POSITION, "Z", STATIC_Z},
    {STATIC_MESH, "Direction", STATIC_DIRECTION},
    {LEVEL_SETTINGS, "Light", LIGHT},
    {LIGHT, "ID", LIGHT_ID},
    {LIGHT, "Enabled", LIGHT_ENABLED},
    {LIGHT, "Position", LIGHT_POSITION},
    {LIGHT_POSITION, "X", LIGHT_X},
    {LIGHT_POSITION, "Y", LIGHT_Y},
    {LIGHT_POSITION, "Z", LIGHT_Z},
    {LIGHT, "Ambient", LIGHT_AMBIENT},
    {LIGHT, "Diffuse", LIGHT_DIFFUSE},
    {LIGHT, "Specular", LIGHT_SPECULAR},
    {LIGHT, "ConstantAttenuation", LIGHT_CONSTANT},
    {LIGHT, "LinearAttenuation", LIGHT_LINEAR},
    {LIGHT, "QuadraticAttenuation", LIGHT_QUADRATIC},
    {LIGHT_AMBIENT, "A", COLOR_A},
    {LIGHT_AMBIENT, "R", COLOR_R},
    {LIGHT_AMBIENT, "G", COLOR_G},
    {LIGHT_AMBIENT, "B", COLOR_B},
    {LIGHT_DIFFUSE, "A", COLOR_A},
    {LIGHT_DIFFUSE, "R", COLOR_R},
    {LIGHT_DIFFUSE, "G", COLOR_G},
    {LIGHT_DIFFUSE, "B", COLOR_B},
    {LIGHT_SPECULAR, "A", COLOR_A},
    {LIGHT_SPECULAR, "R", COLOR_R},
    {LIGHT_SPECULAR, "G", COLOR_G},
    {LIGHT_SPECULAR, "B", COLOR_B},
};

// A Position X sets the low 16 bits of a tile key, a Z the high 16 bits.
uint32_t WithX(uint32_t key, uint32_t x)
{
    // Clearing the old half first lets a repeated X replace the earlier one, and masking x keeps a
    // large value out of the Z half. Key 0x00050002 with x 7 becomes 0x00050007.
    return (key & 0xFFFF0000u) | (x & 0xFFFFu);
}

uint32_t WithZ(uint32_t key, uint32_t z)
{
    // The X half is kept, so X and Z may come in either order. Key 0x00000007 with z 5 becomes
    // 0x00050007.
    return (key & 0x0000FFFFu) | ((z & 0xFFFFu) << 16);
}

// A side or corner outside 0 to 3 would index past a tile's four entries.
int16_t CheckedSide(uint32_t value, const char* failure)
{
    // The value is unsigned, so one upper bound covers the whole range. The throw comes before the
    // side or corner is used, so the layout is not changed by the refused element.
    if (value > 3)
        throw PYX::CLevelException(failure, "CXMLLevelSettingsLoader", __LINE__);
    return static_cast<int16_t>(value);
}

}  // namespace

// The wall flags and rail texture set here matter beyond construction: StartRecord does not reset
// them, so they apply to the first WallTile when it gives none of its own.
CXMLLevelSettingsHandler::CXMLLevelSettingsHandler()
    : m_pLoader(nullptr),
      m_pTileset(nullptr),
      m_bValid(false),
      m_nFloorKey(0),
      m_FloorTextures{PYX::NO_TEXTURE, PYX::NO_TEXTURE},
      m_nFloorSpawnType(0),
      m_FloorOrientation{0.0f, 0.0f, 1.0f},
      m_pFloorEntity(nullptr),
      m_nWallFlags(0),
      m_nWallKey(0),
      m_nWallRailTexture(PYX::NO_TEXTURE),
      m_nWallSide(0),
      m_WallTextures{PYX::NO_TEXTURE, PYX::NO_TEXTURE},
      m_nCapCorner(0),
      m_nCapType(0),
      m_StaticPosition{0.0f, 0.0f, 0.0f},
      m_nStaticModel(0xFFFFFFFFu),
      m_nStaticDirection(0),
      m_nStaticID(0xFFFFFFFFu),
      m_nLightID(0xFFFFFFFFu),
      m_Color{0.0f, 0.0f, 0.0f, 0.0f},
      m_LightPosition{0.0f, 0.0f, 0.0f}
{
}

// Both strings are copies made in ReadValue and owned by the handler, so a caller of
// GetLevelTileset must be done with the name before the handler goes.
CXMLLevelSettingsHandler::~CXMLLevelSettingsHandler()
{
    PYX::LevelStringFree(m_pTileset);
    PYX::LevelStringFree(m_pFloorEntity);
}

HRESULT CXMLLevelSettingsHandler::startElement(const char* name)
{
    // With nothing open the parent counts as unknown, so the outermost element can match only the
    // rows that accept any parent.
    const int parent = m_ElementStack.empty() ? PYX::LEVEL_UNKNOWN_ELEMENT : m_ElementStack.top();
    const int id = PYX::LevelElementId(kElements, parent, name);
    // Unrecognised elements are pushed as well, since endElement pops once for each end tag. Under
    // the unlisted root DataFile, LevelSettings is still found because its row accepts any parent.
    m_ElementStack.push(id);
    StartRecord(id);
    return S_OK;
}

// Gives a starting record its defaults, so that a child element the file leaves out yields a
// default and not the value of the record before. Ids without a case here keep their fields as
// they are.
void CXMLLevelSettingsHandler::StartRecord(int id)
{
    switch (id) {
    case FLOOR_TILE:
        m_nFloorKey = 0;
        m_FloorTextures[0] = m_FloorTextures[1] = PYX::NO_TEXTURE;
        m_nFloorSpawnType = 0;
        // The entity name belongs to a single floor tile and is released before the next one is
        // read.
        PYX::LevelStringFree(m_pFloorEntity);
        m_FloorOrientation = tVector3{0.0f, 0.0f, 1.0f};
        break;
    case WALL_TILE:
        // Flags and rail texture carry over from the tile before, as files rely on.
        m_nWallKey = 0;
        // Side and textures are reset for each WallTile, not for each Wall. Within one tile, a
        // Wall that omits Direction or a layer keeps the value of the Wall before it.
        m_nWallSide = 0;
        m_WallTextures[0] = m_WallTextures[1] = PYX::NO_TEXTURE;
        break;
    case CAP:
        m_nCapCorner = 0;
        m_nCapType = 0;
        break;
    case STATIC_MESH:
        m_StaticPosition = tVector3{0.0f, 0.0f, 0.0f};
        m_nStaticDirection = 0;
        m_nStaticModel = 0xFFFFFFFFu;
        m_nStaticID = 0xFFFFFFFFu;
        break;
    case LIGHT:
        // A fresh state drops the enabled flag, attenuations and colours of the previous light
        // before the defaults below are applied.
        m_Light = CLightState();
        m_Light.SetType(0);
        // This diffuse colour stays only if the light has no Diffuse element. A Diffuse element
        // replaces all four parts, including those it does not name.
        m_Light.SetDiffuse(0.8f, 0.8f, 0.8f, 1.0f);
        m_nLightID = 0xFFFFFFFFu;
        m_LightPosition = tVector3{0.0f, 0.0f, 0.0f};
        break;
    case LIGHT_AMBIENT:
    case LIGHT_DIFFUSE:
    case LIGHT_SPECULAR:
        // The three colours share m_Color, so it is cleared as each one starts. An Ambient holding
        // only R 1 ends as A 0, R 1, G 0, B 0, with nothing left from another colour.
        m_Color = tColorf{0.0f, 0.0f, 0.0f, 0.0f};
        break;
    default:
        break;
    }
}

// The name is not needed: elements end in the reverse order of their starts, so the top of the
// stack is the one that is ending.
HRESULT CXMLLevelSettingsHandler::endElement(const char* name)
{
    (void)name;
    if (m_ElementStack.empty())
        return S_OK;
    const int id = m_ElementStack.top();
    m_ElementStack.pop();
    EndRecord(id);
    return S_OK;
}

// Stores what an ending element gathered. Children end before their parent, so a light has its
// position and colours by the time LIGHT is handled, while walls and caps are stored before their
// WallTile ends.
void CXMLLevelSettingsHandler::EndRecord(int id)
{
    // The reference is formed for every ending element, even one that stores nothing, so the
    // loader must already be set when Header ends.
    CLevelSettings& layout = *m_pLoader->GetLevelSettings();
    switch (id) {
    case FLOOR_TILE: {
        const int16_t x = PYX::TileKeyX(m_nFloorKey);
        const int16_t z = PYX::TileKeyZ(m_nFloorKey);
        // Both layers are written even if the file named neither; a missing one is stored as
        // NO_TEXTURE.
        layout.SetFloorTileTexture(x, z, 0, m_FloorTextures[0]);
        layout.SetFloorTileTexture(x, z, 1, m_FloorTextures[1]);
        // The entity name stays owned by the handler, which releases it when the next FloorTile
        // starts or on destruction.
        layout.SetFloorTileSpawnInfo(x, z, m_nFloorSpawnType, m_pFloorEntity, &m_FloorOrientation);
        break;
    }
    case WALL: {
        // A Wall is placed by the key read so far, so the tile's Position must come before its
        // Wall elements. If it came later, the wall would go to tile 0, 0.
        const int16_t side = CheckedSide(m_nWallSide, "CXMLLevelSettingsLoader.Load: Wall direction out of range!");
        const int16_t x = PYX::TileKeyX(m_nWallKey);
        const int16_t z = PYX::TileKeyZ(m_nWallKey);
        layout.SetWallTexture(x, z, side, 0, m_WallTextures[0]);
        layout.SetWallTexture(x, z, side, 1, m_WallTextures[1]);
        break;
    }
    case CAP: {
        // Caps depend on an earlier Position in the same way as walls do.
        const int16_t corner = CheckedSide(m_nCapCorner, "CXMLLevelSettingsLoader.Load: Cap corner out of range!");
        layout.SetWallTileRailCap(PYX::TileKeyX(m_nWallKey), PYX::TileKeyZ(m_nWallKey), corner, m_nCapType);
        break;
    }
    case WALL_TILE: {
        const int16_t x = PYX::TileKeyX(m_nWallKey);
        const int16_t z = PYX::TileKeyZ(m_nWallKey);
        // A WallTile without walls or caps still gets a tile, while a position the layout already
        // holds has its tile updated instead of spawned again.
        if (layout.GetWallTile(x, z) == nullptr)
            layout.SpawnWallTile(x, z);
        // Rail texture and flags wait for the end of the tile, so unlike walls and caps they work
        // wherever they stand inside it.
        layout.SetWallTileRailTexture(x, z, m_nWallRailTexture);
        layout.SetWallTileFlags(x, z, m_nWallFlags);
        break;
    }
    case STATIC_MESH:
        layout.SpawnStaticMesh(m_nStaticID, m_nStaticModel, m_StaticPosition, m_nStaticDirection);
        break;
    case LIGHT:
        layout.SpawnLight(m_nLightID, m_Light);
        break;
    case LIGHT_POSITION:
        // Position and colours are gathered part by part and passed to the light as a whole when
        // their own element ends.
        m_Light.SetPosition(m_LightPosition);
        break;
    case LIGHT_AMBIENT:
        m_Light.SetAmbient(m_Color);
        break;
    case LIGHT_DIFFUSE:
        m_Light.SetDiffuse(m_Color);
        break;
    case LIGHT_SPECULAR:
        m_Light.SetSpecular(m_Color);
        break;
    case LEVEL_SETTINGS:
        // A file cut short before the closing tag never gets here, and this is how Load recognises
        // an incomplete one.
        m_bValid = true;
        break;
    default:
        break;
    }
}

HRESULT CXMLLevelSettingsHandler::characters(const char* text, int length)
{
    // Text belongs to the innermost open element; text outside all elements is dropped.
    if (!m_ElementStack.empty())
        ReadValue(m_ElementStack.top(), text, length);
    return S_OK;
}

// Chooses how the text is parsed from the element's id: as a name, a float or an unsigned integer.
// Each value overwrites the one before, so a repeated element leaves its last value.
void CXMLLevelSettingsHandler::ReadValue(int id, const char* text, int length)
{
    const std::string_view token = PYX::LevelFirstToken(std::string_view(text, static_cast<size_t>(length)));
    switch (id) {
    case TILESET:
        PYX::LevelStringFree(m_pTileset);
        // The token is a view without a terminating null, so a temporary string supplies one for
        // the copy. An empty token leaves null, which Load takes as no tileset.
        m_pTileset = token.empty() ? nullptr : PYX::LevelStringCopy(std::string(token).c_str());
        break;
    case FLOOR_ENTITY:
        PYX::LevelStringFree(m_pFloorEntity);
        m_pFloorEntity = token.empty() ? nullptr : PYX::LevelStringCopy(std::string(token).c_str());
        break;
    case FLOOR_ORIENT_X:
        // Only x and z can be read; y keeps the 0 that StartRecord gave it.
        m_FloorOrientation.x = PYX::ParseFloat(token);
        break;
    case FLOOR_ORIENT_Z:
        m_FloorOrientation.z = PYX::ParseFloat(token);
        break;
    // Ids with fractional values must be listed here, or the default case would parse them as
    // integers. Static mesh positions go through ReadLightValue too.
    case STATIC_X:
    case STATIC_Y:
    case STATIC_Z:
    case LIGHT_X:
    case LIGHT_Y:
    case LIGHT_Z:
    case LIGHT_CONSTANT:
    case LIGHT_LINEAR:
    case LIGHT_QUADRATIC:
    case COLOR_A:
    case COLOR_R:
    case COLOR_G:
    case COLOR_B:
        ReadLightValue(id, PYX::ParseFloat(token));
        break;
    default:
        // Indentation inside a container such as FloorTile also ends here; ReadTileValue has no
        // case for the container's id, so the number is dropped.
        ReadTileValue(id, PYX::LevelParseUInt32(token));
        break;
    }
}

// Stores the integer values of all record kinds, static meshes and lights included. Ranges of wall
// sides and cap corners are checked later, in EndRecord.
void CXMLLevelSettingsHandler::ReadTileValue(int id, uint32_t value)
{
    switch (id) {
    case FLOOR_SPAWN_TYPE: m_nFloorSpawnType = value; break;
    case FLOOR_X: m_nFloorKey = WithX(m_nFloorKey, value); break;
    case FLOOR_Z: m_nFloorKey = WithZ(m_nFloorKey, value); break;
    case FLOOR_LAYER1: m_FloorTextures[0] = value; break;
    case FLOOR_LAYER2: m_FloorTextures[1] = value; break;
    case WALL_FLAGS: m_nWallFlags = value; break;
    case WALL_X: m_nWallKey = WithX(m_nWallKey, value); break;
    case WALL_Z: m_nWallKey = WithZ(m_nWallKey, value); break;
    case WALL_RAIL_TEXTURE: m_nWallRailTexture = value; break;
    case WALL_DIRECTION: m_nWallSide = value; break;
    case WALL_LAYER1: m_WallTextures[0] = value; break;
    case WALL_LAYER2: m_WallTextures[1] = value; break;
    case CAP_CORNER: m_nCapCorner = value; break;
    case CAP_TYPE: m_nCapType = value; break;
    case STATIC_ID: m_nStaticID = value; break;
    case STATIC_MODEL: m_nStaticModel = value; break;
    // A mesh direction wraps into 0 to 3 instead of being refused as a wall direction is: 5
    // becomes 1.
    case STATIC_DIRECTION: m_nStaticDirection = static_cast<int16_t>(value & 3u); break;
    case LIGHT_ID: m_nLightID = value; break;
    case LIGHT_ENABLED: m_Light.SetEnabled(value != 0); break;
    default: break;
    }
}

void CXMLLevelSettingsHandler::ReadLightValue(int id, float value)
{
    switch (id) {
    case STATIC_X: m_StaticPosition.x = value; break;
    case STATIC_Y: m_StaticPosition.y = value; break;
    case STATIC_Z: m_StaticPosition.z = value; break;
    case LIGHT_X: m_LightPosition.x = value; break;
    case LIGHT_Y: m_LightPosition.y = value; break;
    case LIGHT_Z: m_LightPosition.z = value; break;
    // Attenuations are single numbers and go straight into the light, with no gathering step.
    case LIGHT_CONSTANT: m_Light.SetConstantAttenuation(value); break;
    case LIGHT_LINEAR: m_Light.SetLinearAttenuation(value); break;
    case LIGHT_QUADRATIC: m_Light.SetQuadraticAttenuation(value); break;
    // The part does not know which colour it belongs to; that is settled when Ambient, Diffuse or
    // Specular ends.
    case COLOR_A: m_Color.a = value; break;
    case COLOR_R: m_Color.r = value; break;
    case COLOR_G: m_Color.g = value; break;
    case COLOR_B: m_Color.b = value; break;
    default: break;
    }
}
