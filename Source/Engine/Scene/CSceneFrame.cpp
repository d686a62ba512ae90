/*
 * Moving a frame only marks it and the frames below it dirty; the world matrix is worked out when
 * GetWorld or UpdateWorld next needs it.
 */
#include "CSceneFrame.h"

CSceneFrame::CSceneFrame() : m_bDirty(true)
{
    AddType(SCENE_NODE_FRAME);
    MatrixIdentity(m_Local);
    MatrixIdentity(m_World);
}

CSceneFrame::~CSceneFrame() = default;

void CSceneFrame::SetDirty(bool dirty)
{
    m_bDirty = dirty;
    for (ISceneNode* child : m_Children) {
        // A child that is not a frame ends the walk, so frames below it are not marked.
        if (child->IsType(SCENE_NODE_FRAME))
            static_cast<CSceneFrame*>(child)->SetDirty(dirty);
    }
}

void CSceneFrame::UpdateWorld()
{
    if (!m_bDirty)
        return;
    if (m_pParent != nullptr && m_pParent->IsType(SCENE_NODE_FRAME)) {
        CSceneFrame* parent = static_cast<CSceneFrame*>(m_pParent);
        // Climbs until it meets a clean frame or one without a parent frame, whose local matrix is
        // its world matrix.
        parent->UpdateWorld();
        MatrixMultiply(m_World, m_Local, parent->GetWorld());
    } else {
        m_World = m_Local;
    }
    m_bDirty = false;
}

void CSceneFrame::SetLocal(const tMatrix4x4& local)
{
    m_Local = local;
    SetDirty(true);
}

void CSceneFrame::SetLocalPosition(const tVector3& position)
{
    m_Local[12] = position.x;
    m_Local[13] = position.y;
    m_Local[14] = position.z;
    SetDirty(true);
}

const tMatrix4x4& CSceneFrame::GetWorld()
{
    if (m_bDirty)
        UpdateWorld();
    return m_World;
}
