#pragma once
// A moving skill object, such as a projectile: the base of the server and the client
// object. The skill-object manager owns it; clearing its active flag makes the manager
// run its end phase and delete it in the next update.

#include "CSceneQuadNode.h"
#include "MathTypes.h"

class CSceneSpatialEntity;
class CServerLevelManager;
class CSkillSetting;
class CTimer;
class IBaseEntity;

class IBaseSkillObject {
public:
    IBaseSkillObject();
    virtual ~IBaseSkillObject();
    virtual void Create(const CSkillSetting* setting, IBaseEntity* owner, float momentum,
                        CServerLevelManager* manager) = 0;
    virtual void Update(CServerLevelManager* manager) = 0;
    virtual void Destroy() = 0;
    // Phase 2 is the end phase.
    virtual void SpawnEffects(unsigned phase, CServerLevelManager* manager) = 0;
    virtual bool IsActive() const { return m_bActive; }

    IBaseSkillObject(const IBaseSkillObject&) = delete;
    IBaseSkillObject& operator=(const IBaseSkillObject&) = delete;

    void SetActive(bool active) { m_bActive = active; }
    const CSkillSetting* GetSetting() const { return m_pSetting; }
    float GetMomentum() const { return m_fMomentum; }
    unsigned GetID() const { return m_nID; }
    void SetID(unsigned id) { m_nID = id; }
    CSceneQuadNode& GetSceneNode() { return m_SceneNode; }
    IBaseEntity* GetOwner() const { return m_pOwner; }

protected:
    // What Create does on both sides once the node is placed: the node becomes a skill
    // object in the manager's scene (when there is a manager), and the object takes the
    // momentum, the owner node's facing (m2, m6, -m10), the timer and the setting's
    // duration as its lifetime.
    void StartFlight(const CSkillSetting& setting, const CSceneSpatialEntity* ownerNode, float momentum,
                     CServerLevelManager* manager);

    bool m_bActive;
    const CSkillSetting* m_pSetting;
    float m_fLifetime;
    float m_fMomentum;
    unsigned m_nID;
    CTimer* m_pTimer;
    CServerLevelManager* m_pLevelManager;
    CSceneQuadNode m_SceneNode;
    tVector3 m_Direction;
    IBaseEntity* m_pOwner;
};
