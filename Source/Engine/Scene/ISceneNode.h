#pragma once
// The base of every node of the scene graph: a name, a parent, an ordered list of
// children and the type bits of its class chain. A node owns its auto-pruned
// children (they are deleted with it, through the memory manager); children without
// auto-prune are only detached. Code tells classes apart by the type bits.

#include <cstdint>
#include <list>

// One bit per class; a node carries the bits of every class it derives from.
enum SceneNodeType : uint32_t {
    SCENE_NODE_FRAME = 0x1,
    SCENE_NODE_QUAD = 0x2,
    SCENE_NODE_RENDER = 0x4,
    SCENE_NODE_MESH = 0x8,
    SCENE_NODE_SKIN = 0x10,
    SCENE_NODE_SPATIAL = 0x20,
    SCENE_NODE_EMITTER = 0x40,
    SCENE_NODE_SPATIAL_ENTITY = 0x80,
    SCENE_NODE_LIGHT = 0x100,
    SCENE_NODE_STATIC = 0x200,
    SCENE_NODE_TEXT = 0x400,
    SCENE_NODE_SKILL_OBJECT = 0x1000,
    SCENE_NODE_TRAIL = 0x2000,
};

class ISceneNode {
public:
    typedef std::list<ISceneNode*> tNodeList;

    ISceneNode();
    // Leaves the parent's list, deletes the auto-pruned children and detaches the rest.
    virtual ~ISceneNode();

    // Stores a copy of name (null stores null).
    void SetName(const char* name);
    const char* GetName() const { return m_pName; }

    // Depth-first, this node first; names compare without regard to case. Null when
    // nothing matches.
    ISceneNode* FindNode(const char* name);

    // Whoever adds a child also sets its parent (SetParent).
    void AddChild(ISceneNode* child);
    // Takes the first entry of child out of the list. A child that named this node as
    // its parent names none afterwards, so it never reaches back into a former parent.
    void RemoveChild(ISceneNode* child);

    void SetParent(ISceneNode* parent) { m_pParent = parent; }
    ISceneNode* GetParent() const { return m_pParent; }
    tNodeList& GetChildren() { return m_Children; }
    const tNodeList& GetChildren() const { return m_Children; }

    uint32_t GetType() const { return m_nType; }
    void SetType(uint32_t type) { m_nType = type; }
    void AddType(uint32_t bits) { m_nType |= bits; }
    bool IsType(uint32_t bits) const { return (m_nType & bits) != 0; }

    bool GetAutoPrune() const { return m_bAutoPrune; }
    void SetAutoPrune(bool autoPrune) { m_bAutoPrune = autoPrune; }

    ISceneNode(const ISceneNode&) = delete;
    ISceneNode& operator=(const ISceneNode&) = delete;

protected:
    ISceneNode* m_pParent;
    tNodeList m_Children;
    char* m_pName;
    uint32_t m_nType;
    bool m_bAutoPrune;
};
