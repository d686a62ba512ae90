#pragma once
// The second half of the dungeon generator: once the rooms stand, links every room
// to rooms placed before it by three-tile-wide halls, puts lights and enemy spawn
// points along them, then scans the whole level to add hall meshes, walls, wall
// detail and rail caps. Draws from the process's random sequence in a fixed order.

#include "CLevelHallSearch.h"
#include "CLevelLightGrid.h"
#include "CLevelSettings.h"

#include <cstdint>
#include <map>
#include <vector>

class CLevelRandomConfiguration;

class CLevelHallBuilder {
public:
    CLevelHallBuilder(CLevelSettings& layout, const std::vector<CLevelSettings::tRoom*>& rooms,
                      const CLevelSettings::tTileKindMap& kinds, uint32_t boxMin, uint32_t boxMax,
                      const CLevelRandomConfiguration& config, uint32_t hallMesh);

    void Build();

private:
    // Nodes one search may make: as many as the working box widened by a margin has
    // tiles. It depends on the box alone, so every peer gives up on an unreachable
    // door at the same node; a search that can reach its door uses a few per cent.
    static uint32_t SearchNodeLimit(int lowX, int highX, int lowZ, int highZ);

    CLevelHallBuilder(const CLevelHallBuilder&) = delete;
    CLevelHallBuilder& operator=(const CLevelHallBuilder&) = delete;

    void LinkRoom(CLevelHallSearch& search, unsigned roomIndex);
    void Carve(CLevelHallSearch::tNode* start);
    void OpenDoor(int16_t x, int16_t z);
    void WidenHall(const CLevelHallSearch::tNode& node);
    void SpawnHallFloor(int16_t x, int16_t z);
    void PaveHallFloor(int16_t x, int16_t z);
    void PlaceLight(int16_t x, int16_t z);
    void PlaceSpawnPoint(const CLevelHallSearch::tNode& node);
    bool HasSpawnPointNear(int x, int z) const;
    void CloseTile(int16_t x, int16_t z);
    void AddCap(int16_t x, int16_t z, int16_t corner, uint32_t capType);
    bool HasFloor(int x, int z) const;

    CLevelSettings& m_Layout;
    const std::vector<CLevelSettings::tRoom*>& m_Rooms;
    const CLevelSettings::tTileKindMap& m_Kinds;
    const CLevelRandomConfiguration& m_Config;
    uint32_t m_nHallMesh;
    std::vector<unsigned> m_Linked;
    int16_t m_nLowX;
    int16_t m_nHighX;
    int16_t m_nLowZ;
    int16_t m_nHighZ;
    std::map<uint32_t, int> m_HallTiles;  // carved hall tiles, entered with -1
    CLevelLightGrid m_LightGrid;          // the layout's lights, as they are added
};
