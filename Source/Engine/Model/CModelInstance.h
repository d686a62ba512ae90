#pragma once
// One placed copy of a model in a scene: the subtree of scene nodes built from the
// model's joints, owned by the instance, and a table from every joint ID to the
// frame built for it (null for joints outside the tree), which the animation
// controller drives. The model is not owned: destroy every instance before it.

#include <cstdint>

class IModel;
class ISceneNode;
class CSceneRenderNode;
typedef void (*tRenderFunc)(CSceneRenderNode* node);

class CModelInstance {
public:
    CModelInstance();
    virtual ~CModelInstance();

    // Stores the three; the instance owns the root's subtree and the table.
    bool Create(const IModel* model, ISceneNode* root, ISceneNode** joints);
    // Depth-first, without regard to case; null without a root.
    ISceneNode* FindNode(const char* name) const;
    // Every render node of the subtree, breadth-first, draws through its function;
    // no culling and no state changes here.
    void Render() const;
    // Every node whose type shares a bit with mask (render-node types only) gets func.
    void SetRenderFunc(tRenderFunc func, uint32_t mask);
    // Takes the root out of its parent and deletes the subtree and the table.
    bool Destroy();

    const IModel* GetModel() const { return m_pModel; }
    void SetModel(const IModel* model) { m_pModel = model; }
    ISceneNode* GetModelRoot() const { return m_pModelRoot; }
    void SetModelRoot(ISceneNode* root) { m_pModelRoot = root; }
    ISceneNode** GetJoints() const { return m_pJoints; }

    CModelInstance(const CModelInstance&) = delete;
    CModelInstance& operator=(const CModelInstance&) = delete;

private:
    const IModel* m_pModel;
    ISceneNode* m_pModelRoot;
    ISceneNode** m_pJoints;
};
