#pragma once
// A frame that the scene manager files in its quad tree and culls: it carries an
// axis-aligned box in its own frame, that box turned by the node's rotation
// (ReorientAABB) and moved to the world translation, and the draw set (0 to 31) in
// which the visible set reports it.

#include "CSceneFrame.h"
#include "CSceneManager.h"

class CSceneQuadNode : public CSceneFrame {
public:
    static constexpr uint8_t kNumDrawSets = 32;

    CSceneQuadNode();
    // Leaves the manager's quad tree first.
    ~CSceneQuadNode() override;

    // A filed node also joins the manager's dirty list, whatever the flag (once until
    // Update re-sorts it).
    void SetDirty(bool dirty) override;
    // The frame's update, then (always) world box = oriented box + world translation.
    void UpdateWorld() override;
    // Local and oriented box; does not mark the node dirty.
    virtual void SetupAABB(const tVector3& min, const tVector3& max);
    // Oriented box = the axis-aligned bounds of the local box's eight corners after the
    // world rotation; then marks the node dirty.
    virtual void ReorientAABB();

    // recursive: every quad node of the subtree (breadth-first) whose set is this
    // node's old set or 0 takes the new one. A set of 32 or more is refused: the
    // visible set has no list for it, so nothing changes.
    void SetDrawSet(uint8_t set, bool recursive);
    uint8_t GetDrawSet() const { return m_nDrawSet; }

    // These bring the node up to date first.
    void GetWorldAABB(tVector3& min, tVector3& max);
    const tVector3& GetWorldMin();
    const tVector3& GetWorldMax();

    const tVector3& GetLocalMin() const { return m_vLocalMin; }
    const tVector3& GetLocalMax() const { return m_vLocalMax; }
    const tVector3& GetOrientedMin() const { return m_vOrientedMin; }
    const tVector3& GetOrientedMax() const { return m_vOrientedMax; }

    CSceneManager* GetManager() const { return m_pManager; }
    CSceneManager::tQuadCell* GetQuadCell() const { return m_pQuadCell; }
    // Plain setters for the scene manager.
    void AttachManager(CSceneManager* manager) { m_pManager = manager; }
    void SetQuadCell(CSceneManager::tQuadCell* cell) { m_pQuadCell = cell; }
    // Takes the node out of its manager's tree and forgets the manager.
    void DetachFromManager();

protected:
    friend class CSceneManager;

    CSceneManager* m_pManager;
    CSceneManager::tQuadCell* m_pQuadCell;
    uint8_t m_nDrawSet;
    tVector3 m_vLocalMin;
    tVector3 m_vLocalMax;
    tVector3 m_vOrientedMin;
    tVector3 m_vOrientedMax;
    tVector3 m_vWorldMin;
    tVector3 m_vWorldMax;
    CSceneManager::tFiling m_Filing;
};
