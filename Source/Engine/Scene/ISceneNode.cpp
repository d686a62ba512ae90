/*
 * Keeps both ends of the parent and child links in step while nodes are named, searched, hung and
 * deleted. AddChild writes only the list, so the caller sets the child's parent, while RemoveChild
 * undoes both ends. A dying node leaves its parent first, then lets go of its children from front
 * to back.
 */
#include "ISceneNode.h"

#include "StringCompare.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cstring>

ISceneNode::ISceneNode() : m_pParent(nullptr), m_pName(nullptr), m_nType(0), m_bAutoPrune(true) {}

ISceneNode::~ISceneNode()
{
    CMemManager::GetInstance()->DeleteObject(m_pName);
    if (m_pParent != nullptr)
        m_pParent->RemoveChild(this);
    // The child leaves the list before it is deleted, so a child that lost track of
    // this node cannot keep the loop going.
    while (!m_Children.empty()) {
        ISceneNode* child = m_Children.front();
        m_Children.pop_front();
        // Cleared before the delete so that the child's destructor skips RemoveChild on this node,
        // and a surviving child keeps no pointer to a deleted parent.
        child->m_pParent = nullptr;
        if (child->m_bAutoPrune)
            CMemManager::GetInstance()->DeleteObject(child);
    }
}

void ISceneNode::SetName(const char* name)
{
    CMemManager* memory = CMemManager::GetInstance();
    memory->DeleteObject(m_pName);
    if (name == nullptr)
        return;
    const size_t length = std::strlen(name);
    memory->AllocateObjectDirect(m_pName, static_cast<int>(length + 1));
    std::memcpy(m_pName, name, length + 1);
}

ISceneNode* ISceneNode::FindNode(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (m_pName != nullptr && PYX::StrICmp(m_pName, name) == 0)
        return this;
    for (ISceneNode* child : m_Children) {
        if (ISceneNode* found = child->FindNode(name))
            return found;
    }
    return nullptr;
}

void ISceneNode::AddChild(ISceneNode* child)
{
    m_Children.push_back(child);
}

void ISceneNode::RemoveChild(ISceneNode* child)
{
    const tNodeList::iterator it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it == m_Children.end())
        return;
    m_Children.erase(it);
    // A child already given another parent keeps that newer link.
    if (child->m_pParent == this)
        child->m_pParent = nullptr;
}
