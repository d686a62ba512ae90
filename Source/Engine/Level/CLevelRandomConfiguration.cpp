/*
 * Keeps strings and spawn records as raw pointers that the object owns, so copying and freeing are
 * written out by hand. Create lets an XML handler fill the lists, Destroy frees and empties them,
 * and assignment is a Destroy followed by a copy of each list in its order.
 */
#include "CLevelRandomConfiguration.h"

#include "CLevelException.h"
#include "CXMLLevelRandomConfigurationHandler.h"
#include "LevelString.h"
#include "LevelXml.h"

#include "core/MemManager.h"

CLevelRandomConfiguration::CLevelRandomConfiguration() : m_pTileset(nullptr) {}

CLevelRandomConfiguration::~CLevelRandomConfiguration()
{
    Destroy();
}

// The tileset pointer must be null before the assignment, which begins by freeing it.
CLevelRandomConfiguration::CLevelRandomConfiguration(const CLevelRandomConfiguration& other) : m_pTileset(nullptr)
{
    *this = other;
}

CLevelRandomConfiguration& CLevelRandomConfiguration::operator=(const CLevelRandomConfiguration& other)
{
    // Without this test Destroy would free the very strings that are to be copied.
    if (this == &other)
        return *this;
    Destroy();
    m_pTileset = PYX::LevelStringCopy(other.m_pTileset);
    CopyNames(m_Entrances, other.m_Entrances);
    CopyNames(m_Exits, other.m_Exits);
    CopyNames(m_Rooms, other.m_Rooms);
    m_SpawnTypes.reserve(other.m_SpawnTypes.size());
    for (const tSpawnType* spawn : other.m_SpawnTypes) {
        tSpawnType* copy = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(copy, 1);
        // The record joins the list before its strings are copied, so Destroy can reach it if a
        // copy throws.
        m_SpawnTypes.push_back(copy);
        copy->pName = PYX::LevelStringCopy(spawn->pName);
        copy->pConfig = PYX::LevelStringCopy(spawn->pConfig);
        copy->GroupMin = spawn->GroupMin;
        copy->GroupMax = spawn->GroupMax;
    }
    m_WallDetails = other.m_WallDetails;
    m_FloorDetails = other.m_FloorDetails;
    m_HallMeshes = other.m_HallMeshes;
    return *this;
}

// Appends to the target, which must therefore be empty, as Destroy leaves it.
void CLevelRandomConfiguration::CopyNames(std::vector<char*>& to, const std::vector<char*>& from)
{
    to.reserve(from.size());
    for (const char* name : from)
        to.push_back(PYX::LevelStringCopy(name));
}

void CLevelRandomConfiguration::FreeNames(std::vector<char*>& names)
{
    for (char*& name : names)
        PYX::LevelStringFree(name);
    names.clear();
}

void CLevelRandomConfiguration::Create(const char* fileName)
{
    CXMLLevelRandomConfigurationHandler handler;
    handler.SetLevelRandomConfiguration(this);
    PYX::LevelReadXml(*CXMLReader::GetInstance(), handler, fileName);
    if (!handler.GetValid())
        throw PYX::CLevelException("CLevelRandomConfiguration.Create: Unable to load Random Configuration!",
                                   "CLevelRandomConfiguration", __LINE__);
}

void CLevelRandomConfiguration::Destroy()
{
    PYX::LevelStringFree(m_pTileset);
    FreeNames(m_Entrances);
    FreeNames(m_Exits);
    FreeNames(m_Rooms);
    for (tSpawnType*& spawn : m_SpawnTypes) {
        // The record holds plain pointers to its strings, so they are freed before it.
        PYX::LevelStringFree(spawn->pName);
        PYX::LevelStringFree(spawn->pConfig);
        CMemManager::GetInstance()->DeleteObject(spawn);
    }
    m_SpawnTypes.clear();
    m_WallDetails.clear();
    m_FloorDetails.clear();
    m_HallMeshes.clear();
}
