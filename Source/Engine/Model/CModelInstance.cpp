/*
 * Holds the node subtree of one placed model and runs its drawing calls over it. Render and
 * SetRenderFunc share one breadth-first walk that starts at the root, and Create just stores
 * pointers, so Destroy has to come before a second Create.
 */
#include "CModelInstance.h"

#include "CSceneRenderNode.h"
#include "ISceneNode.h"
#include "core/MemManager.h"

#include <deque>

namespace {

// A null root visits nothing. Children are queued after the visit, level by level, and the walk
// keeps no record of visited nodes, so it needs a real tree.
template <typename Visit>
void BreadthFirst(ISceneNode* root, Visit visit)
{
    std::deque<ISceneNode*> queue;
    if (root != nullptr)
        queue.push_back(root);
    while (!queue.empty()) {
        ISceneNode* node = queue.front();
        queue.pop_front();
        visit(node);
        for (ISceneNode* child : node->GetChildren())
            queue.push_back(child);
    }
}

}  // namespace

CModelInstance::CModelInstance() : m_pModel(nullptr), m_pModelRoot(nullptr), m_pJoints(nullptr) {}

CModelInstance::~CModelInstance()
{
    Destroy();
}

bool CModelInstance::Create(const IModel* model, ISceneNode* root, ISceneNode** joints)
{
    m_pModel = model;
    m_pModelRoot = root;
    m_pJoints = joints;
    return true;
}

ISceneNode* CModelInstance::FindNode(const char* name) const
{
    return m_pModelRoot != nullptr ? m_pModelRoot->FindNode(name) : nullptr;
}

void CModelInstance::Render() const
{
    BreadthFirst(m_pModelRoot, [](ISceneNode* node) {
        if (node->IsType(SCENE_NODE_RENDER))
            static_cast<CSceneRenderNode*>(node)->Render();
    });
}

void CModelInstance::SetRenderFunc(tRenderFunc func, uint32_t mask)
{
    BreadthFirst(m_pModelRoot, [func, mask](ISceneNode* node) {
        // The second test protects the cast: mask may also match nodes that are not render nodes.
        if (node->IsType(mask) && node->IsType(SCENE_NODE_RENDER))
            static_cast<CSceneRenderNode*>(node)->SetRenderFunc(func);
    });
}

bool CModelInstance::Destroy()
{
    m_pModel = nullptr;
    CMemManager::GetInstance()->DeleteObject(m_pJoints);
    if (m_pModelRoot != nullptr) {
        // Detached before it is deleted, so the parent keeps no pointer to a dead node.
        if (ISceneNode* parent = m_pModelRoot->GetParent())
            parent->RemoveChild(m_pModelRoot);
        CMemManager::GetInstance()->DeleteObject(m_pModelRoot);
    }
    return true;
}
