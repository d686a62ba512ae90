#include "CLevelTileset.h"

#include "CLevelException.h"
#include "CXMLLevelTilesetHandler.h"
#include "LevelXml.h"

#include "core/MemManager.h"

CLevelTileset::CLevelTileset() = default;

CLevelTileset::~CLevelTileset()
{
    Destroy();
}

void CLevelTileset::Create(const char* fileName)
{
    // A reader of its own: the models the tileset loads may be XML files that the
    // shared reader parses.
    CXMLReader reader;
    CXMLLevelTilesetHandler handler;
    handler.SetLevelTileset(this);
    PYX::LevelReadXml(reader, handler, fileName);
    if (!handler.GetValid())
        throw PYX::CLevelException("CLevelTileset.Create: Unable to load Tileset!", "CLevelTileset", __LINE__);
}

void CLevelTileset::Destroy()
{
    for (tTile*& tile : m_Tiles)
        CMemManager::GetInstance()->DeleteObject(tile);
    m_Tiles.clear();
    for (tStaticMesh*& mesh : m_StaticMeshes)
        CMemManager::GetInstance()->DeleteObject(mesh);
    m_StaticMeshes.clear();
    m_Bucket.Destroy();
}
