/*
 * Fills a CLevelTileset from the SAX events of a tileset file. The start of a Tile or StaticMesh
 * creates a pending record owned by the handler, text inside it loads a resource into that record,
 * and the end tag moves it to the tileset's list. The stack of element ids decides which record a
 * text belongs to. The tileset must be set before parsing starts. WallTile is recognised but
 * stores nothing.
 */
#include "CXMLLevelTilesetHandler.h"

#include "LevelXml.h"
#include "ResourceTypes.h"
#include "TextValues.h"

#include "core/MemManager.h"

#include <string>

namespace {

enum ElementId {
    HEADER = 0,
    LEVEL_TILESET,
    TILE,
    WALL_TILE,
    STATIC_MESH,
    MODEL,
    APPEARANCE,
};

const PYX::tLevelElement kElements[] = {
    {PYX::LEVEL_ANY_PARENT, "Header", HEADER},
    {PYX::LEVEL_ANY_PARENT, "LevelTileset", LEVEL_TILESET},
    {LEVEL_TILESET, "Tile", TILE},
    {LEVEL_TILESET, "WallTile", WALL_TILE},
    {LEVEL_TILESET, "StaticMesh", STATIC_MESH},
    {STATIC_MESH, "Model", MODEL},
    {STATIC_MESH, "Appearance", APPEARANCE},
};

template <typename T>
T* MakeRecord()
{
    // The pointer is passed so that the allocator can deduce the record's type from it.
    T* record = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(record, 1);
}

// Appends a record whose element ended; the list takes it over.
template <typename T>
void Append(std::vector<T*>& list, T*& record)
{
    // The order matters: if push_back throws, the handler still owns the record and deletes it.
    // Clearing the pointer afterwards prevents a second delete of a record the list now holds.
    list.push_back(record);
    record = nullptr;
}

}  // namespace

CXMLLevelTilesetHandler::CXMLLevelTilesetHandler()
    : m_pTileset(nullptr), m_pTile(nullptr), m_pStaticMesh(nullptr), m_nNextStaticMeshID(0), m_bValid(false)
{
}

// These are set only if parsing stopped inside a Tile or StaticMesh; finished records belong to
// the tileset.
CXMLLevelTilesetHandler::~CXMLLevelTilesetHandler()
{
    CMemManager::GetInstance()->DeleteObject(m_pTile);
    CMemManager::GetInstance()->DeleteObject(m_pStaticMesh);
}

HRESULT CXMLLevelTilesetHandler::startElement(const char* name)
{
    const int parent = m_ElementStack.empty() ? PYX::LEVEL_UNKNOWN_ELEMENT : m_ElementStack.top();
    const int id = PYX::LevelElementId(kElements, parent, name);
    m_ElementStack.push(id);
    switch (id) {
    case LEVEL_TILESET:
        m_nNextStaticMeshID = 0;
        break;
    case TILE:
        CMemManager::GetInstance()->DeleteObject(m_pTile);
        m_pTile = MakeRecord<CLevelTileset::tTile>();
        // The id is the number of tiles already stored, so with three in the list the new one gets
        // 3.
        m_pTile->ID = m_pTileset->GetNumTiles();
        break;
    case STATIC_MESH:
        CMemManager::GetInstance()->DeleteObject(m_pStaticMesh);
        m_pStaticMesh = MakeRecord<CLevelTileset::tStaticMesh>();
        // Meshes are numbered by their own counter: 0, 1, 2 in file order, restarting with each
        // LevelTileset element.
        m_pStaticMesh->ID = m_nNextStaticMeshID++;
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CXMLLevelTilesetHandler::endElement(const char* name)
{
    (void)name;
    if (m_ElementStack.empty())
        return S_OK;
    const int id = m_ElementStack.top();
    m_ElementStack.pop();
    switch (id) {
    case TILE:
        Append(m_pTileset->m_Tiles, m_pTile);
        break;
    case STATIC_MESH:
        Append(m_pTileset->m_StaticMeshes, m_pStaticMesh);
        break;
    case LEVEL_TILESET:
        m_bValid = true;
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CXMLLevelTilesetHandler::characters(const char* text, int length)
{
    if (m_ElementStack.empty())
        return S_OK;
    const std::string name(PYX::FirstToken(std::string_view(text, static_cast<size_t>(length))));
    // Indentation between child elements has no token and must not be looked up as a resource
    // name.
    if (name.empty())
        return S_OK;
    // A tile's texture name is its own text, while a mesh has child elements. Model and Appearance
    // match only inside StaticMesh, so the mesh record exists by then.
    switch (m_ElementStack.top()) {
    case TILE:
        m_pTile->ID = m_pTileset->GetNumTiles();
        m_pTile->pTexture = m_pTileset->m_Bucket.LoadResource(name.c_str(), RESOURCE_TEXTURE);
        break;
    case MODEL:
        m_pStaticMesh->pModel = m_pTileset->m_Bucket.LoadResource(name.c_str(), RESOURCE_MODEL);
        break;
    case APPEARANCE:
        m_pStaticMesh->pAppearance = m_pTileset->m_Bucket.LoadResource(name.c_str(), RESOURCE_MODEL_APPEARANCE);
        break;
    default:
        break;
    }
    return S_OK;
}
