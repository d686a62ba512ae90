#pragma once
// The path search of the dungeon generator's halls: an A* over the tile grid from a
// goal door to a start door, in which only wall tiles block. Its cost is the square
// of the number of turns, its estimate the squared distance, both modulo 65536, and
// its open list a binary heap kept exactly as the standard library's heap operations
// keep one, so that ties between equal totals break the same way on every machine.

#include "CLevelSettings.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CLevelHallSearch {
public:
    struct tNode {
        int16_t X = 0;
        int16_t Z = 0;
        tNode* pParent = nullptr;  // none for the first node
        int16_t Turns = 0;
        int16_t DX = -1;
        int16_t DZ = -1;
        uint16_t G = 0;
        uint16_t H = 0;
        uint16_t F = 0;
        bool OpenGround = false;
    };

    CLevelHallSearch(const CLevelSettings& layout, const CLevelSettings::tTileKindMap& kinds);
    ~CLevelHallSearch();

    // The node on the start door, reached through its parents from the goal door, or
    // null when there is no path. At most nodeLimit nodes are made: a start door that
    // walls enclose would otherwise let the search flood the unbounded open ground
    // for ever. The nodes live until the next Find or the end of the search object.
    tNode* Find(uint32_t goalDoor, uint32_t startDoor, uint32_t nodeLimit);
    uint32_t GetNumberOfNodes() const { return m_nNodes; }

    // The open list, public so that its order can be checked on its own.
    class CHeap {
    public:
        void Push(tNode* node);
        tNode* Pop();
        bool Empty() const { return m_Nodes.empty(); }

    private:
        void MoveUp(size_t hole, tNode* node);
        std::vector<tNode*> m_Nodes;
    };

private:
    CLevelHallSearch(const CLevelHallSearch&) = delete;
    CLevelHallSearch& operator=(const CLevelHallSearch&) = delete;

    tNode* MakeNode();
    void FreeNodes();

    const CLevelSettings& m_Layout;
    const CLevelSettings::tTileKindMap& m_Kinds;
    uint32_t m_nNodes;
    std::vector<tNode*> m_Blocks;
    std::unordered_map<uint32_t, tNode*> m_Visited;
};
