#pragma once
// A collision volume: a box or a sphere filed in the scene manager's quad tree. The
// scene's collision queries (CSpatialQueries) find what it overlaps and push moving
// volumes apart. With the static draw flag set, every volume draws itself as a wire
// frame of "AABB.mdl.bin" or "Sphere.mdl.bin".

#include "CSceneRenderNode.h"

#include <cstdint>

class CMesh;
class CModelResource;

class CSceneSpatial : public CSceneRenderNode {
public:
    static constexpr uint32_t kDefaultPriority = 50;

    CSceneSpatial();
    // Releases the debug model.
    ~CSceneSpatial() override;

    // A box from its corners (in the node's frame); loads the box debug model.
    void SetupAABB(const tVector3& min, const tVector3& max) override;
    // A sphere; its oriented box is the centre plus and minus the radius. The local
    // box keeps what it was.
    void SetupSphere(const tVector3& centre, float radius);
    // The quad node's update, then world centre = local centre + world translation
    // (no rotation).
    void UpdateWorld() override;
    // Boxes only: the box turned by the node's rotation, then extents, radius and
    // centre again; marks the node dirty.
    void ReorientAABB() override;

    // push (may be null) receives what moves other out of this volume. False when
    // this volume is not collidable; other's flag is not consulted. Two spheres test
    // as spheres, anything else as two boxes.
    bool CollideSceneNode(CSceneSpatial* other, tVector3* push);
    // push receives what moves the given box out of this volume.
    bool CollideAABB(const tVector3& min, const tVector3& max, tVector3* push);
    bool CollideLine(const tVector3& start, const tVector3& end);
    void GetWorldSphere(tVector3& centre, float& radius);
    const tVector3& GetWorldCenter();

    float GetRadius() const { return m_fRadius; }
    const CModelResource* GetModel() const { return m_pDebugModel; }
    const CMesh* GetMesh() const { return m_pDebugMesh; }
    bool GetAABBOnly() const { return m_bAABBOnly; }
    const tVector3& GetDrawScale() const { return m_vDrawScale; }
    const tVector3& GetLocalCenter() const { return m_vLocalCenter; }
    uint32_t GetPriority() const { return m_nPriority; }
    // Sets the temporary priority too.
    void SetPriority(uint32_t priority) { m_nPriority = m_nTempPriority = priority; }
    uint32_t GetTempPriority() const { return m_nTempPriority; }
    void SetTempPriority(uint32_t priority) { m_nTempPriority = priority; }
    void ResetTempPriority() { m_nTempPriority = m_nPriority; }
    bool GetDynamic() const { return m_bDynamic; }
    void SetDynamic(bool dynamic) { m_bDynamic = dynamic; }
    bool GetCollidable() const { return m_bCollidable; }
    void SetCollidable(bool collidable) { m_bCollidable = collidable; }
    static bool GetDraw() { return m_bDraw; }
    static void SetDraw(bool draw) { m_bDraw = draw; }

protected:
    void ComputeExtents(const tVector3& min, const tVector3& max);
    void LoadDebugModel(const char* file);
    void ReleaseDebugModel();

    tVector3 m_vLocalCenter;
    tVector3 m_vWorldCenter;
    tVector3 m_vDrawScale;
    float m_fRadius;
    bool m_bAABBOnly;
    bool m_bDynamic;
    bool m_bCollidable;
    uint32_t m_nPriority;
    uint32_t m_nTempPriority;
    const CModelResource* m_pDebugModel;
    const CMesh* m_pDebugMesh;

    static bool m_bDraw;
};

// The wire-frame debug drawing of a volume, scaled to its extents at its world
// centre; only while the draw flag is set.
void RenderSpatial(CSceneRenderNode* node);
