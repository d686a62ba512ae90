/*
 * Reads and writes layouts as XML. Load runs a CXMLLevelSettingsHandler over the file, which fills
 * the layout as it goes, and then loads the tileset the file named. Save builds the whole document
 * in memory with CLayoutWriter and the Write functions, and only then replaces the file. Tags and
 * their nesting must match the handler's element table, and a wall tile's Position must precede
 * its walls and caps. The layout must be set before either call.
 */
#include "CXMLLevelSettingsLoader.h"

#include "AtomicFile.h"
#include "CLevelException.h"
#include "CLevelSettings.h"
#include "CXMLLevelSettingsHandler.h"
#include "FileSystem.h"
#include "LevelText.h"
#include "LevelXml.h"

#include <cerrno>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Formats elements into a stream it only refers to, so the stream must outlive the writer. The tab
// counts affect indentation alone; nesting comes from the order of the calls.
class CLayoutWriter {
public:
    explicit CLayoutWriter(std::ostringstream& out) : m_Out(out) {}

    // The value is inserted as it stands, so text must first pass through LevelEscapeXml. Value(3,
    // "Flags", 5) writes three tabs, then the number 5 between the opening and closing Flags tags.
    template <typename T>
    void Value(int tabs, const char* tag, const T& value)
    {
        Indent(tabs);
        m_Out << '<' << tag << '>' << value << "</" << tag << ">\n";
    }

    void Line(int tabs, const char* text)
    {
        Indent(tabs);
        m_Out << text << '\n';
    }

    void Color(int tabs, const char* tag, const tColorf& color)
    {
        Indent(tabs);
        m_Out << '<' << tag << ">\n";
        Value(tabs + 1, "A", color.a);
        Value(tabs + 1, "R", color.r);
        Value(tabs + 1, "G", color.g);
        Value(tabs + 1, "B", color.b);
        Indent(tabs);
        m_Out << "</" << tag << ">\n";
    }

    void Point(int tabs, const tVector3& position)
    {
        Line(tabs, "<Position>");
        Value(tabs + 1, "X", position.x);
        Value(tabs + 1, "Y", position.y);
        Value(tabs + 1, "Z", position.z);
        Line(tabs, "</Position>");
    }

    // Splits the key into the two numbers the handler joins again: 0x00050007 is written as X 7
    // and Z 5.
    void Tile(int tabs, uint32_t key)
    {
        Line(tabs, "<Position>");
        Value(tabs + 1, "X", PYX::TileKeyX(key));
        Value(tabs + 1, "Z", PYX::TileKeyZ(key));
        Line(tabs, "</Position>");
    }

    // Taking the array by reference fixes its length at NUM_LAYERS, so an array of another size
    // does not compile.
    void Textures(int tabs, const uint32_t (&textures)[PYX::NUM_LAYERS])
    {
        Line(tabs, "<Texture>");
        Value(tabs + 1, "Layer1", textures[0]);
        Value(tabs + 1, "Layer2", textures[1]);
        Line(tabs, "</Texture>");
    }

private:
    void Indent(int tabs)
    {
        for (int i = 0; i < tabs; ++i)
            m_Out << '\t';
    }

    std::ostringstream& m_Out;
};

void WriteFloorTile(CLayoutWriter& w, uint32_t key, const CLevelSettings::tFloorTile& tile)
{
    w.Line(2, "<FloorTile>");
    w.Value(4, "SpawnType", tile.SpawnType);
    // A tile without an entity gets no Entity element, and the handler then starts it with none.
    if (tile.pEntity != nullptr)
        w.Value(4, "Entity", PYX::LevelEscapeXml(tile.pEntity));
    // The y part is not written; the handler sets it to 0 for each floor tile.
    w.Value(4, "SpawnOrientX", tile.Orientation.x);
    w.Value(4, "SpawnOrientZ", tile.Orientation.z);
    w.Tile(3, key);
    w.Textures(3, tile.Textures);
    w.Line(2, "</FloorTile>");
}

void WriteWallTile(CLayoutWriter& w, uint32_t key, const CLevelSettings::tWallTile& tile)
{
    w.Line(2, "<WallTile>");
    // Flags and RailTexture are written for every tile, even when 0, because the handler carries a
    // missing one over from the previous tile.
    w.Value(3, "Flags", tile.Flags);
    // This must stay ahead of the walls and caps, which the handler places by the position read so
    // far.
    w.Tile(3, key);
    w.Value(3, "RailTexture", tile.RailTexture);
    // Absent sides are skipped, and Direction keeps the index of the others: a tile with only side
    // 2 writes one Wall with Direction 2.
    for (uint32_t side = 0; side < PYX::NUM_SIDES; ++side) {
        if (tile.pWalls[side] == nullptr)
            continue;
        w.Line(3, "<Wall>");
        w.Value(4, "Direction", side);
        w.Textures(4, tile.pWalls[side]->Textures);
        w.Line(3, "</Wall>");
    }
    for (uint32_t corner = 0; corner < PYX::NUM_CORNERS; ++corner) {
        w.Line(3, "<Cap>");
        w.Value(4, "Corner", corner);
        w.Value(4, "Type", tile.Caps[corner]);
        w.Line(3, "</Cap>");
    }
    w.Line(2, "</WallTile>");
}

void WriteLight(CLayoutWriter& w, const CLevelSettings::tLight& record)
{
    const CLightState& light = record.Light;
    w.Line(2, "<Light>");
    w.Value(3, "ID", record.ID);
    // The handler parses Enabled as an unsigned integer and takes anything but 0 as on.
    w.Value(3, "Enabled", light.GetEnabled() ? 1 : 0);
    w.Point(3, light.GetPosition());
    w.Color(3, "Ambient", light.GetAmbient());
    w.Color(3, "Diffuse", light.GetDiffuse());
    w.Color(3, "Specular", light.GetSpecular());
    w.Value(3, "ConstantAttenuation", light.GetConstantAttenuation());
    w.Value(3, "LinearAttenuation", light.GetLinearAttenuation());
    w.Value(3, "QuadraticAttenuation", light.GetQuadraticAttenuation());
    w.Line(2, "</Light>");
}

void WriteStaticMesh(CLayoutWriter& w, const CLevelSettings::tStatic& mesh)
{
    w.Line(2, "<StaticMesh>");
    w.Value(3, "ID", mesh.ID);
    w.Value(3, "Model", mesh.Model);
    w.Point(3, mesh.Position);
    w.Value(3, "Direction", mesh.Direction);
    w.Line(2, "</StaticMesh>");
}

}  // namespace

CXMLLevelSettingsLoader::~CXMLLevelSettingsLoader() = default;

// Uses a new handler each time, so neither carried wall values nor the valid flag pass from one
// file to the next.
void CXMLLevelSettingsLoader::Load(const char* fileName)
{
    CXMLLevelSettingsHandler handler;
    handler.SetLevelSettingsLoader(this);
    PYX::LevelReadXml(*CXMLReader::GetInstance(), handler, fileName);
    // Tested before the tileset is touched, so an incomplete file does not change which tileset
    // the layout uses.
    if (!handler.GetValid())
        throw PYX::CLevelException("CXMLLevelSettingsLoader.Load: Unable to load Level Settings XML!",
                                   "CXMLLevelSettingsLoader", __LINE__);
    // A file that names no tileset leaves the layout without one.
    if (handler.GetLevelTileset() != nullptr)
        m_pLevelSettings->LoadLevelTileset(handler.GetLevelTileset());
}

void CXMLLevelSettingsLoader::Save(const char* fileName)
{
    const CLevelSettings& layout = *m_pLevelSettings;
    std::ostringstream out;
    // A new stream takes the global locale, which could write 0.5 as "0,5" or group the digits of
    // large ids. The classic locale keeps numbers the same on every system.
    out.imbue(std::locale::classic());
    CLayoutWriter w(out);
    w.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    w.Line(0, "<DataFile>");
    w.Line(1, "<Header>");
    w.Line(2, "<Type>LevelSettings</Type>");
    w.Line(2, "<Version>0.1</Version>");
    w.Line(1, "</Header>");
    w.Line(1, "<LevelSettings>");
    if (layout.GetLevelTilesetName() != nullptr)
        w.Value(2, "Tileset", PYX::LevelEscapeXml(layout.GetLevelTilesetName()));
    for (const auto& entry : layout.GetFloorTiles())
        WriteFloorTile(w, entry.first, *entry.second);
    for (const auto& entry : layout.GetWallTiles())
        WriteWallTile(w, entry.first, *entry.second);
    for (const auto& entry : layout.GetLights())
        WriteLight(w, *entry.second);
    for (const auto& entry : layout.GetStaticMeshes())
        WriteStaticMesh(w, *entry.second);
    w.Line(1, "</LevelSettings>");
    w.Line(0, "</DataFile>");

    // Cleared so that an error left by some earlier call is not reported as the cause; if it is
    // still 0 after a failure, the message says "write failed".
    errno = 0;
    // The document is complete before the file system is involved, so an exception while composing
    // it leaves the old file as it was.
    if (!PYX::WriteFileAtomically(PYX::ResolvePath(fileName), out.str())) {
        const std::string message = std::string("CXMLLevelSettingsLoader.Save: Unable to write ") + fileName + ": " +
                                    (errno != 0 ? std::strerror(errno) : "write failed");
        throw PYX::CLevelException(message.c_str(), "CXMLLevelSettingsLoader", __LINE__);
    }
}
