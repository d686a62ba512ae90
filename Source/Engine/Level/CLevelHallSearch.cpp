/*
 * Searches backwards, from the goal door to the start door, so the returned node leads through
 * pParent towards the goal. Find takes nodes from block storage, enters a tile in m_Visited as
 * soon as its node is made, and pops the node with the lowest F from a CHeap until the start door
 * comes out. The search object owns the nodes and each Find frees those of the one before, so a
 * caller must finish with a path before searching again.
 */
#include "CLevelHallSearch.h"

#include "LevelTile.h"

#include "core/MemManager.h"

namespace {

// Nodes are made in blocks: a search may reach thousands of tiles.
const uint32_t kBlockSize = 1024;

// The neighbours in the order the search tries them.
const int16_t kStepX[4] = {0, 1, 0, -1};
const int16_t kStepZ[4] = {-1, 0, 1, 0};

// Keeps the low 16 bits only: offsets 3 and 4 give 25, but offsets 256 and 0 give 65536, which
// becomes 0.
uint16_t Estimate(int16_t x, int16_t z, int16_t startX, int16_t startZ)
{
    const int16_t dx = static_cast<int16_t>(x - startX);
    const int16_t dz = static_cast<int16_t>(z - startZ);
    return static_cast<uint16_t>(static_cast<uint32_t>(dz * dz) + static_cast<uint32_t>(dx * dx));
}

}  // namespace

// Push moves the node up while its parent's total is greater.
void CLevelHallSearch::CHeap::Push(tNode* node)
{
    m_Nodes.push_back(node);
    MoveUp(m_Nodes.size() - 1, node);
}

void CLevelHallSearch::CHeap::MoveUp(size_t hole, tNode* node)
{
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        // The test is strict, so a node stops below a parent with an equal total; changing it
        // would reorder ties and so the paths.
        if (!(m_Nodes[parent]->F > node->F))
            break;
        m_Nodes[hole] = m_Nodes[parent];
        hole = parent;
    }
    m_Nodes[hole] = node;
}

// Pop takes the last node out, moves the hole from the root down to a leaf through
// the right child (the left one when the right one's total is greater), then moves
// the taken node up from there.
CLevelHallSearch::tNode* CLevelHallSearch::CHeap::Pop()
{
    // The heap must not be empty here; Find asks Empty first.
    tNode* top = m_Nodes.front();
    tNode* last = m_Nodes.back();
    m_Nodes.pop_back();
    const size_t length = m_Nodes.size();
    if (length == 0)
        return top;
    size_t hole = 0;
    size_t child = 0;
    while (child < (length - 1) / 2) {
        child = 2 * (child + 1);
        if (m_Nodes[child]->F > m_Nodes[child - 1]->F)
            --child;
        m_Nodes[hole] = m_Nodes[child];
        hole = child;
    }
    // With an even length the last parent has a left child only, which the loop leaves out. With
    // length 4 and the hole at 1, node 3 moves up here.
    if ((length & 1) == 0 && child == (length - 2) / 2) {
        child = 2 * (child + 1);
        m_Nodes[hole] = m_Nodes[child - 1];
        hole = child - 1;
    }
    MoveUp(hole, last);
    return top;
}

CLevelHallSearch::CLevelHallSearch(const CLevelSettings& layout, const CLevelSettings::tTileKindMap& kinds)
    : m_Layout(layout), m_Kinds(kinds), m_nNodes(0)
{
}

CLevelHallSearch::~CLevelHallSearch()
{
    FreeNodes();
}

void CLevelHallSearch::FreeNodes()
{
    for (tNode*& block : m_Blocks)
        CMemManager::GetInstance()->DeleteObject(block);
    m_Blocks.clear();
    m_Visited.clear();
    // MakeNode opens a block when the count is a multiple of 1024, so the count must return to 0
    // together with the emptied block list.
    m_nNodes = 0;
}

CLevelHallSearch::tNode* CLevelHallSearch::MakeNode()
{
    const uint32_t index = m_nNodes % kBlockSize;
    if (index == 0) {
        // Space for the pointer is made first, so push_back cannot throw and lose the new block.
        m_Blocks.reserve(m_Blocks.size() + 1);
        tNode* block = nullptr;
        m_Blocks.push_back(CMemManager::GetInstance()->AllocateObjectDirect(block, static_cast<int>(kBlockSize)));
    }
    ++m_nNodes;
    return &m_Blocks.back()[index];
}

CLevelHallSearch::tNode* CLevelHallSearch::Find(uint32_t goalDoor, uint32_t startDoor, uint32_t nodeLimit)
{
    FreeNodes();
    const int16_t startX = PYX::TileKeyX(startDoor);
    const int16_t startZ = PYX::TileKeyZ(startDoor);

    tNode* first = MakeNode();
    first->X = PYX::TileKeyX(goalDoor);
    first->Z = PYX::TileKeyZ(goalDoor);
    first->H = Estimate(first->X, first->Z, startX, startZ);
    first->F = first->H;
    m_Visited.emplace(goalDoor, first);
    CHeap open;
    open.Push(first);

    while (!open.Empty()) {
        tNode* current = open.Pop();
        if (current->X == startX && current->Z == startZ)
            return current;
        bool mark = true;
        // A room tile clears OpenGround on itself, on its parent and, through mark, on the nodes
        // made from it below.
        if (m_Kinds.count(PYX::TileKey(current->X, current->Z)) != 0) {
            current->OpenGround = false;
            if (current->pParent != nullptr)
                current->pParent->OpenGround = false;
            mark = false;
        }
        for (int step = 0; step < 4; ++step) {
            const int16_t x = static_cast<int16_t>(current->X + kStepX[step]);
            const int16_t z = static_cast<int16_t>(current->Z + kStepZ[step]);
            const uint32_t key = PYX::TileKey(x, z);
            if (key != startDoor && m_Layout.GetWallTile(x, z) != nullptr)
                continue;
            if (m_Visited.count(key) != 0)
                continue;
            if (m_nNodes >= nodeLimit)
                return nullptr;
            tNode* node = MakeNode();
            node->X = x;
            node->Z = z;
            node->pParent = current;
            node->DX = kStepX[step];
            node->DZ = kStepZ[step];
            // A right-angle turn changes both parts of the step. The first node's step of -1, -1
            // makes a first move to -z or -x free, while one to +x or +z counts as a turn.
            const bool turned = node->DX != current->DX && node->DZ != current->DZ;
            node->Turns = static_cast<int16_t>(current->Turns + (turned ? 1 : 0));
            node->OpenGround = mark;
            node->G = static_cast<uint16_t>(node->Turns * node->Turns);
            node->H = Estimate(x, z, startX, startZ);
            node->F = static_cast<uint16_t>(node->G + node->H);
            m_Visited.emplace(key, node);
            open.Push(node);
        }
    }
    return nullptr;
}
