#pragma once
// A node with a transform: a local matrix relative to the parent frame and a world
// matrix that is brought up to date lazily, the first time it is read after the
// frame or one of its ancestors moved.

#include "ISceneNode.h"
#include "Math3D.h"

class CSceneFrame : public ISceneNode {
public:
    CSceneFrame();
    ~CSceneFrame() override;

    // Stores the flag here and in every descendant frame.
    virtual void SetDirty(bool dirty);
    // Only when dirty: world = local * parent's world (parent brought up to date first).
    virtual void UpdateWorld();

    void SetLocal(const tMatrix4x4& local);
    const tMatrix4x4& GetLocal() const { return m_Local; }
    void SetLocalPosition(const tVector3& position);
    tVector3 GetLocalPosition() const { return Column(m_Local, 12, 13, 14); }
    tVector3 GetLocalRight() const { return Column(m_Local, 0, 4, 8); }
    tVector3 GetLocalUp() const { return Column(m_Local, 1, 5, 9); }
    tVector3 GetLocalForward() const { return Column(m_Local, 2, 6, 10); }

    // These bring the frame up to date first.
    const tMatrix4x4& GetWorld();
    tVector3 GetWorldPosition() { return Column(GetWorld(), 12, 13, 14); }
    tVector3 GetWorldRight() { return Column(GetWorld(), 0, 4, 8); }
    tVector3 GetWorldUp() { return Column(GetWorld(), 1, 5, 9); }
    tVector3 GetWorldForward() { return Column(GetWorld(), 2, 6, 10); }

    bool GetDirty() const { return m_bDirty; }

protected:
    static tVector3 Column(const tMatrix4x4& m, int a, int b, int c) { return tVector3{m[a], m[b], m[c]}; }

    tMatrix4x4 m_Local;
    tMatrix4x4 m_World;
    bool m_bDirty;
};
