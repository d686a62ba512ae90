/*
 * Fills a random level configuration from XML parser callbacks. An opening tag becomes an id,
 * looked up by name and parent, and is pushed on a stack; text goes to the field the top id
 * selects, and the closing tag pops it. A spawn type is gathered in a record the handler owns
 * until its closing tag hands it to the configuration, which must be set before parsing.
 */
#include "CXMLLevelRandomConfigurationHandler.h"

#include "LevelString.h"
#include "LevelText.h"
#include "LevelXml.h"

#include "core/MemManager.h"

#include <string>

namespace {

enum ElementId {
    HEADER = 0,
    CONFIGURATION,
    TILESET,
    ENTRANCE,
    EXIT,
    ROOM,
    SPAWN_TYPE,
    SPAWN_NAME,
    SPAWN_CONFIG,
    SPAWN_GROUP_MIN,
    SPAWN_GROUP_MAX,
    WALL_DETAIL,
    FLOOR_DETAIL,
    HALL_MESH,
};

// Name, Config, GroupMin and GroupMax are listed only under SpawnType, so their cases in
// characters() can rely on an open record.
const PYX::tLevelElement kElements[] = {
    {PYX::LEVEL_ANY_PARENT, "Header", HEADER},
    {PYX::LEVEL_ANY_PARENT, "LevelRandomConfiguration", CONFIGURATION},
    {CONFIGURATION, "Tileset", TILESET},
    {CONFIGURATION, "Entrance", ENTRANCE},
    {CONFIGURATION, "Exit", EXIT},
    {CONFIGURATION, "Room", ROOM},
    {CONFIGURATION, "SpawnType", SPAWN_TYPE},
    {SPAWN_TYPE, "Name", SPAWN_NAME},
    {SPAWN_TYPE, "Config", SPAWN_CONFIG},
    {SPAWN_TYPE, "GroupMin", SPAWN_GROUP_MIN},
    {SPAWN_TYPE, "GroupMax", SPAWN_GROUP_MAX},
    {CONFIGURATION, "WallDetail", WALL_DETAIL},
    {CONFIGURATION, "FloorDetail", FLOOR_DETAIL},
    {CONFIGURATION, "HallMesh", HALL_MESH},
};

void AppendName(std::vector<char*>& names, const std::string& name)
{
    char* copy = PYX::LevelStringCopy(name.c_str());
    // Growing the list can throw while the copy has no owner yet, so it is freed before the
    // exception passes on.
    try {
        names.push_back(copy);
    } catch (...) {
        PYX::LevelStringFree(copy);
        throw;
    }
}

void ReplaceName(char*& field, const std::string& name)
{
    // Copying first leaves the old string in place if the copy throws.
    char* copy = PYX::LevelStringCopy(name.c_str());
    PYX::LevelStringFree(field);
    field = copy;
}

}  // namespace

CXMLLevelRandomConfigurationHandler::CXMLLevelRandomConfigurationHandler()
    : m_pConfig(nullptr), m_pSpawnType(nullptr), m_bValid(false)
{
}

CXMLLevelRandomConfigurationHandler::~CXMLLevelRandomConfigurationHandler()
{
    // A parse that stops inside a SpawnType leaves a record that the configuration never received.
    FreeSpawnType();
}

void CXMLLevelRandomConfigurationHandler::FreeSpawnType()
{
    if (m_pSpawnType == nullptr)
        return;
    PYX::LevelStringFree(m_pSpawnType->pName);
    PYX::LevelStringFree(m_pSpawnType->pConfig);
    CMemManager::GetInstance()->DeleteObject(m_pSpawnType);
}

HRESULT CXMLLevelRandomConfigurationHandler::startElement(const char* name)
{
    const int parent = m_ElementStack.empty() ? PYX::LEVEL_UNKNOWN_ELEMENT : m_ElementStack.top();
    const int id = PYX::LevelElementId(kElements, parent, name);
    // Unknown elements are pushed too, so that each closing tag pops its own entry.
    m_ElementStack.push(id);
    if (id == SPAWN_TYPE) {
        FreeSpawnType();
        CMemManager::GetInstance()->AllocateObjectDirect(m_pSpawnType, 1);
    }
    return S_OK;
}

HRESULT CXMLLevelRandomConfigurationHandler::endElement(const char* name)
{
    (void)name;
    if (m_ElementStack.empty())
        return S_OK;
    const int id = m_ElementStack.top();
    m_ElementStack.pop();
    if (id == SPAWN_TYPE) {
        // The pointer is cleared only after push_back succeeds; if that throws, the handler still
        // owns the record and its destructor frees it.
        m_pConfig->m_SpawnTypes.push_back(m_pSpawnType);
        m_pSpawnType = nullptr;
    } else if (id == CONFIGURATION) {
        // Set only at the closing tag, so a file cut off earlier does not count as valid.
        m_bValid = true;
    }
    return S_OK;
}

HRESULT CXMLLevelRandomConfigurationHandler::characters(const char* text, int length)
{
    if (m_ElementStack.empty())
        return S_OK;
    const std::string token(PYX::LevelFirstToken(std::string_view(text, static_cast<size_t>(length))));
    // Whitespace between tags must not add an empty name or number.
    if (token.empty())
        return S_OK;
    CLevelRandomConfiguration& config = *m_pConfig;
    switch (m_ElementStack.top()) {
    case TILESET: ReplaceName(config.m_pTileset, token); break;
    case ENTRANCE: AppendName(config.m_Entrances, token); break;
    case EXIT: AppendName(config.m_Exits, token); break;
    case ROOM: AppendName(config.m_Rooms, token); break;
    case SPAWN_NAME: ReplaceName(m_pSpawnType->pName, token); break;
    case SPAWN_CONFIG: ReplaceName(m_pSpawnType->pConfig, token); break;
    // The cast keeps the low eight bits: 300 is stored as 44.
    case SPAWN_GROUP_MIN: m_pSpawnType->GroupMin = static_cast<uint8_t>(PYX::LevelParseUInt32(token)); break;
    case SPAWN_GROUP_MAX: m_pSpawnType->GroupMax = static_cast<uint8_t>(PYX::LevelParseUInt32(token)); break;
    case WALL_DETAIL: config.m_WallDetails.push_back(PYX::LevelParseUInt32(token)); break;
    case FLOOR_DETAIL: config.m_FloorDetails.push_back(PYX::LevelParseUInt32(token)); break;
    case HALL_MESH: config.m_HallMeshes.push_back(PYX::LevelParseUInt32(token)); break;
    default: break;
    }
    return S_OK;
}
