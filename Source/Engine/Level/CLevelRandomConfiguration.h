#pragma once
// Everything of a random dungeon that is not random: the tileset, the room templates
// that may serve as entrance, middle room and exit, the floor- and wall-detail
// textures, the hall meshes and the enemy spawn types the game fills a level with.
// Read from an XML file, loaded as resource type 19. The lists keep file order: the
// generator picks from them by index, so the order is part of every dungeon.

#include <cstdint>
#include <vector>

class CLevelRandomConfiguration {
public:
    struct tSpawnType {
        char* pName = nullptr;
        char* pConfig = nullptr;  // an entity definition file name
        uint8_t GroupMin = 0;
        uint8_t GroupMax = 0;
    };

    CLevelRandomConfiguration();
    ~CLevelRandomConfiguration();
    // Deep copies: no two configurations own the same strings.
    CLevelRandomConfiguration(const CLevelRandomConfiguration& other);
    CLevelRandomConfiguration& operator=(const CLevelRandomConfiguration& other);

    // Reads the file; refuses one without a complete LevelRandomConfiguration element
    // (what was read stays).
    void Create(const char* fileName);
    void Destroy();

    const char* GetTileset() const { return m_pTileset; }
    unsigned GetNumberOfEntrances() const { return static_cast<unsigned>(m_Entrances.size()); }
    const char* GetEntrance(unsigned index) const { return m_Entrances[index]; }
    unsigned GetNumberOfExits() const { return static_cast<unsigned>(m_Exits.size()); }
    const char* GetExit(unsigned index) const { return m_Exits[index]; }
    unsigned GetNumberOfRooms() const { return static_cast<unsigned>(m_Rooms.size()); }
    const char* GetRoom(unsigned index) const { return m_Rooms[index]; }
    unsigned GetNumberOfSpawnTypes() const { return static_cast<unsigned>(m_SpawnTypes.size()); }
    const tSpawnType* GetSpawnType(unsigned index) const { return m_SpawnTypes[index]; }
    unsigned GetNumberOfWallDetailTextures() const { return static_cast<unsigned>(m_WallDetails.size()); }
    uint32_t GetWallDetailTexture(unsigned index) const { return m_WallDetails[index]; }
    unsigned GetNumberOfFloorDetailTextures() const { return static_cast<unsigned>(m_FloorDetails.size()); }
    uint32_t GetFloorDetailTexture(unsigned index) const { return m_FloorDetails[index]; }
    unsigned GetNumberOfHallMeshes() const { return static_cast<unsigned>(m_HallMeshes.size()); }
    uint32_t GetHallMesh(unsigned index) const { return m_HallMeshes[index]; }

private:
    friend class CXMLLevelRandomConfigurationHandler;

    static void FreeNames(std::vector<char*>& names);
    static void CopyNames(std::vector<char*>& to, const std::vector<char*>& from);

    char* m_pTileset;
    std::vector<char*> m_Entrances;
    std::vector<char*> m_Exits;
    std::vector<char*> m_Rooms;
    std::vector<tSpawnType*> m_SpawnTypes;
    std::vector<uint32_t> m_WallDetails;
    std::vector<uint32_t> m_FloorDetails;
    std::vector<uint32_t> m_HallMeshes;
};
