#pragma once
// A flock: a set of creatures that follow one path planner together, held together by
// alignment, separation and cohesion. The flock looks for a target in a narrow cone
// along its heading and chases it. The flock owns its scene node (made by Create), not
// its members. Flocks are never copied: a copy would own the same node.

#include "CPathPlanner.h"
#include "MathTypes.h"

#include <vector>

class CSceneSpatial;
class CServerLevelManager;
class IBaseEntity;

class CFlock {
public:
    // A target this close to the heading, in degrees, is chased.
    static constexpr float kSightAngle = 5.0f;
    static constexpr float kTurnRate = 1.0f;

    CFlock();
    ~CFlock();
    CFlock(const CFlock&) = delete;
    CFlock& operator=(const CFlock&) = delete;

    // Empties the members, zeroes the radius, the weights, the centre and the heading,
    // and makes the flock's node at the identity.
    CSceneSpatial* Create();
    // The same resets, then deletes the node.
    void Kill();
    // Adds a member and fits the node's sphere around the members' centre.
    void SetEntity(IBaseEntity* entity);
    // The members' average position and their normalised average velocity.
    void CalcFlockInfo();
    // Steers the members along the planner; nothing without a member. Returns true.
    bool ActiveUpdate(float dt, CServerLevelManager* manager);
    // Idles the members and looks for a target; nothing without a level manager, a
    // member, or an active skill of the first member. Returns true.
    bool IdleUpdate(float dt, CServerLevelManager* manager);

    void ApplyAlignment(IBaseEntity* member, float scale);
    void ApplySeparation(IBaseEntity* member, float scale);
    void ApplyCohesion(IBaseEntity* member, float scale);
    // Whether the two actors stand less than radiusA + radiusB apart.
    static bool IsColliding(IBaseEntity* a, IBaseEntity* b, float radiusA, float radiusB);

    bool IsHit() const { return m_bHit; }
    void Hit(bool hit) { m_bHit = hit; }
    bool IsActive() const { return m_bActive; }
    void Active(bool active) { m_bActive = active; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float radius) { m_fRadius = radius; }
    float GetTimeStep() const { return m_fTimeStep; }
    void SetTimeStep(float step) { m_fTimeStep = step; }
    void SetAlignment(float weight) { m_fAlignment = weight; }
    void SetCohesion(float weight) { m_fCohesion = weight; }
    void SetSeparation(float weight) { m_fSeparation = weight; }
    IBaseEntity* GetTarget() const { return m_pTarget; }
    CSceneSpatial* GetNode() const { return m_pNode; }
    const tVector3& GetCenter() const { return m_Center; }
    void SetCenter(const tVector3& centre) { m_Center = centre; }
    const tVector3& GetForward() const { return m_Forward; }
    void SetForward(const tVector3& forward) { m_Forward = forward; }
    CPathPlanner& GetPathPlanner() { return m_PathPlanner; }
    const std::vector<IBaseEntity*>& GetMembers() const { return m_Members; }

private:
    void Reset();

    bool m_bHit;
    bool m_bActive;
    float m_fRadius;
    float m_fTimeStep;
    float m_fAlignment;
    float m_fCohesion;
    float m_fSeparation;
    IBaseEntity* m_pTarget;
    CSceneSpatial* m_pNode;
    tVector3 m_Center;
    tVector3 m_Forward;
    CPathPlanner m_PathPlanner;
    std::vector<IBaseEntity*> m_Members;
};
