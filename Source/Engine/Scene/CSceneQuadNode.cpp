/*
 * Keeps three boxes per node in step: the local box as given, the oriented box after the world
 * rotation, and the world box, which is the oriented one shifted by the translation. SetupAABB
 * writes the first two, ReorientAABB rebuilds the second from the first, and UpdateWorld derives
 * the third. After SetupAABB alone a filed node still needs SetDirty to be queued for re-sorting.
 */
#include "CSceneQuadNode.h"

#include <algorithm>
#include <deque>

CSceneQuadNode::CSceneQuadNode() : m_pManager(nullptr), m_pQuadCell(nullptr), m_nDrawSet(0)
{
    AddType(SCENE_NODE_QUAD);
}

CSceneQuadNode::~CSceneQuadNode()
{
    DetachFromManager();
}

void CSceneQuadNode::SetDirty(bool dirty)
{
    if (m_pManager != nullptr && m_pQuadCell != nullptr)
        m_pManager->DirtyNode(this);
    CSceneFrame::SetDirty(dirty);
}

void CSceneQuadNode::UpdateWorld()
{
    CSceneFrame::UpdateWorld();
    const tVector3 offset{m_World[12], m_World[13], m_World[14]};
    Vect3Add(m_vWorldMin, m_vOrientedMin, offset);
    Vect3Add(m_vWorldMax, m_vOrientedMax, offset);
}

void CSceneQuadNode::SetupAABB(const tVector3& min, const tVector3& max)
{
    m_vLocalMin = min;
    m_vLocalMax = max;
    m_vOrientedMin = min;
    m_vOrientedMax = max;
}

// Two opposite corners alone collapse a box turned by 45 degrees; all eight bound it.
void CSceneQuadNode::ReorientAABB()
{
    UpdateWorld();
    // Each bit of corner picks max or min on one axis: corner 5 (binary 101) is max x, min y, max
    // z. Turning the local box, not the last oriented one, keeps repeated calls from growing it.
    for (int corner = 0; corner < 8; ++corner) {
        const tVector3 local{(corner & 1) ? m_vLocalMax.x : m_vLocalMin.x, (corner & 2) ? m_vLocalMax.y : m_vLocalMin.y,
                             (corner & 4) ? m_vLocalMax.z : m_vLocalMin.z};
        tVector3 turned;
        MatrixVectorRotate(turned, local, m_World);
        if (corner == 0) {
            m_vOrientedMin = turned;
            m_vOrientedMax = turned;
            continue;
        }
        m_vOrientedMin = tVector3{std::min(m_vOrientedMin.x, turned.x), std::min(m_vOrientedMin.y, turned.y),
                                  std::min(m_vOrientedMin.z, turned.z)};
        m_vOrientedMax = tVector3{std::max(m_vOrientedMax.x, turned.x), std::max(m_vOrientedMax.y, turned.y),
                                  std::max(m_vOrientedMax.z, turned.z)};
    }
    SetDirty(true);
}

void CSceneQuadNode::SetDrawSet(uint8_t set, bool recursive)
{
    if (set >= kNumDrawSets)
        return;
    if (!recursive) {
        m_nDrawSet = set;
        return;
    }
    // Kept because this node is first in the queue and changes at once. With old set 3 and new set
    // 5, nodes in 3 or 0 move to 5, while one in 7 stays.
    const uint8_t old = m_nDrawSet;
    std::deque<ISceneNode*> queue{this};
    while (!queue.empty()) {
        ISceneNode* node = queue.front();
        queue.pop_front();
        // Children are queued before the type test, so quad nodes below a plain frame are reached
        // too.
        queue.insert(queue.end(), node->GetChildren().begin(), node->GetChildren().end());
        if (!node->IsType(SCENE_NODE_QUAD))
            continue;
        CSceneQuadNode* quad = static_cast<CSceneQuadNode*>(node);
        if (quad->m_nDrawSet == old || quad->m_nDrawSet == 0)
            quad->m_nDrawSet = set;
    }
}

void CSceneQuadNode::GetWorldAABB(tVector3& min, tVector3& max)
{
    UpdateWorld();
    min = m_vWorldMin;
    max = m_vWorldMax;
}

const tVector3& CSceneQuadNode::GetWorldMin()
{
    UpdateWorld();
    return m_vWorldMin;
}

const tVector3& CSceneQuadNode::GetWorldMax()
{
    UpdateWorld();
    return m_vWorldMax;
}

void CSceneQuadNode::DetachFromManager()
{
    if (m_pManager == nullptr)
        return;
    m_pManager->PruneNode(this);
    m_pManager = nullptr;
}
