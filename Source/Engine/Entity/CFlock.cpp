/*
 * Steers a set of creatures as one body and picks what it chases. SetEntity fills the member list,
 * and CalcFlockInfo turns it into the centre and heading that the steering forces and the target
 * search share. IdleUpdate looks for an actor close to the heading and gives its position to the
 * path planner; ActiveUpdate follows the planner until its Update returns false, adding three
 * forces to each member's velocity before running its frame. The radius and weights must be set
 * after Create, which zeroes them.
 */
#include "CFlock.h"

#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillSetting.h"
#include "CreatureLogic.h"
#include "IBaseEntity.h"
#include "IBaseSkill.h"
#include "ISceneNode.h"
#include "Matrix.h"
#include "Vector.h"
#include "core/MemManager.h"

#include <cmath>

namespace {

// 180 divided by pi, so that the result of acos can be compared with kSightAngle.
constexpr float kDegreesPerRadian = 57.29578f;

// A member without a node counts as standing at the origin, which also pulls the flock's average
// towards it.
tVector3 WorldPosition(IBaseEntity& entity)
{
    CSceneSpatialEntity* node = entity.GetSpatialNode();
    return node != nullptr ? node->GetWorldPosition() : tVector3{};
}

float NodeRadius(const IBaseEntity& entity)
{
    const CSceneSpatialEntity* node = entity.GetSpatialNode();
    return node != nullptr ? node->GetRadius() : 0.0f;
}

void AddToVelocity(IBaseEntity& member, const tVector3& force)
{
    tVector3 velocity;
    Vect3Add(velocity, member.GetVelocity(), force);
    member.SetVelocity(velocity);
}

}  // namespace

CFlock::CFlock()
    : m_bHit(false), m_bActive(false), m_fRadius(0.0f), m_fTimeStep(0.0f), m_fAlignment(0.0f), m_fCohesion(0.0f),
      m_fSeparation(0.0f), m_pTarget(nullptr), m_pNode(nullptr)
{
}

CFlock::~CFlock()
{
    CMemManager::GetInstance()->DeleteObject(m_pNode);
}

void CFlock::Reset()
{
    m_Members.clear();
    m_fRadius = m_fAlignment = m_fCohesion = m_fSeparation = 0.0f;
    m_Center = tVector3{};
    m_Forward = tVector3{};
}

CSceneSpatial* CFlock::Create()
{
    // Members are only forgotten here, since the flock does not own them.
    Reset();
    CMemManager* memory = CMemManager::GetInstance();
    // A second call deletes the node of the first, so a pointer returned earlier must no longer be
    // used.
    memory->DeleteObject(m_pNode);
    memory->AllocateObjectDirect(m_pNode, 1);
    tMatrix4x4 identity;
    m_pNode->SetLocal(MatrixIdentity(identity));
    return m_pNode;
}

void CFlock::Kill()
{
    Reset();
    CMemManager::GetInstance()->DeleteObject(m_pNode);
}

void CFlock::SetEntity(IBaseEntity* entity)
{
    m_Members.push_back(entity);
    // The centre must be current before the sphere is fitted. The radius is the one given to
    // SetRadius; it is not measured from the members.
    CalcFlockInfo();
    if (m_pNode != nullptr)
        m_pNode->SetupSphere(m_Center, m_fRadius);
}

void CFlock::CalcFlockInfo()
{
    // Keeps the old centre and heading, and avoids dividing by zero below.
    if (m_Members.empty())
        return;
    tVector3 centre;
    tVector3 velocity;
    for (IBaseEntity* member : m_Members) {
        Vect3Add(centre, centre, WorldPosition(*member));
        Vect3Add(velocity, velocity, member->GetVelocity());
    }
    const float share = 1.0f / static_cast<float>(m_Members.size());
    // Members at (0,0,0) and (4,0,2) have a share of 0.5 and give the centre (2,0,1).
    Vect3Scale(m_Center, centre, share);
    Vect3Normalize(m_Forward, Vect3Scale(velocity, velocity, share));
}

bool CFlock::ActiveUpdate(float dt, CServerLevelManager*)
{
    if (m_Members.empty())
        return true;
    tVector3 desired;
    // The first member's speed sets the pace for the whole flock. A false answer ends the chase,
    // and no member gets a frame in this call.
    if (!m_PathPlanner.Update(dt, desired, m_Members.front()->GetMoveSpeed())) {
        m_bActive = false;
        m_Forward = tVector3{};
        return true;
    }
    // This replaces the stored heading with the members' average, so the turn towards the
    // planner's direction has to come after it, and alignment then pushes along the turned
    // heading.
    CalcFlockInfo();
    Vect3TurnTo(m_Forward, m_Forward, desired, dt, kTurnRate);
    for (IBaseEntity* member : m_Members) {
        ApplyAlignment(member, m_fTimeStep);
        ApplySeparation(member, m_fTimeStep);
        ApplyCohesion(member, m_fTimeStep);
        // Members run on m_fTimeStep, not dt. It starts at 0, so SetTimeStep has to be called for
        // the forces to have an effect.
        member->ActiveUpdate(m_fTimeStep, nullptr);
    }
    return true;
}

bool CFlock::IdleUpdate(float, CServerLevelManager* manager)
{
    if (manager == nullptr || m_Members.empty())
        return true;
    for (IBaseEntity* member : m_Members)
        member->IdleUpdate(m_fTimeStep, nullptr);
    // The first member's active skill decides for the whole flock which actors count as targets.
    const IBaseSkill* skill = m_Members.front()->GetActiveSkill();
    if (skill == nullptr || skill->GetSetting() == nullptr)
        return true;
    const int allowed = skill->GetSetting()->GetAllowedTargets();
    // A flat box around the centre: radius 10 at (5,0,5) covers x and z from -5 to 15, but y only
    // from -1 to 1.
    const tVector3 min{m_Center.x - m_fRadius, m_Center.y - 1.0f, m_Center.z - m_fRadius};
    const tVector3 max{m_Center.x + m_fRadius, m_Center.y + 1.0f, m_Center.z + m_fRadius};
    std::vector<CSceneManager::tCollision> found;
    manager->GetSceneManager().GetCollidingAABB(min, max, found);
    const tVector3 heading{m_Forward.x, m_Forward.y, -m_Forward.z};
    for (const CSceneManager::tCollision& hit : found) {
        if (hit.other == nullptr || !hit.other->IsType(SCENE_NODE_SPATIAL_ENTITY))
            continue;
        IBaseEntity* actor = static_cast<CSceneSpatialEntity*>(hit.other)->GetEntity();
        if (actor == nullptr || !PYX::IsAllowedTarget(*actor, allowed))
            continue;
        tVector3 d;
        Vect3Subt(d, WorldPosition(*actor), m_Center);
        const float lengths = Vect3Length(d) * Vect3Length(heading);
        // With a zero heading, or an actor exactly on the centre, there is no angle to measure and
        // the division below would be by zero.
        if (!(lengths > 0.0f))
            continue;
        // An actor 10 units along the heading and 1 aside is about 5.7 degrees off and is passed
        // over; at 0.5 aside it is about 2.9 degrees and is chased. The loop does not stop at a
        // match, so the last one found is kept.
        if (std::acos(Vect3Dot(d, heading) / lengths) * kDegreesPerRadian < kSightAngle) {
            m_pTarget = actor;
            m_bActive = true;
            m_PathPlanner.SetTarget(WorldPosition(*actor), m_fTimeStep + PYX::CHASE_EXTRA_TIME);
        }
    }
    return true;
}

void CFlock::ApplyAlignment(IBaseEntity* member, float scale)
{
    tVector3 force;
    AddToVelocity(*member, Vect3Scale(force, m_Forward, m_fAlignment * scale));
}

void CFlock::ApplyCohesion(IBaseEntity* member, float scale)
{
    tVector3 force;
    // Normalising drops the distance, so a member far from the centre is pulled no harder than a
    // near one.
    Vect3Normalize(force, Vect3Subt(force, m_Center, WorldPosition(*member)));
    AddToVelocity(*member, Vect3Scale(force, force, m_fCohesion * scale));
}

void CFlock::ApplySeparation(IBaseEntity* member, float scale)
{
    tVector3 velocity = member->GetVelocity();
    const tVector3 own = WorldPosition(*member);
    for (IBaseEntity* other : m_Members) {
        // The member itself is skipped first, because at distance zero it would overlap itself.
        if (other == member || !IsColliding(member, other, NodeRadius(*member), NodeRadius(*other)))
            continue;
        tVector3 away;
        Vect3Normalize(away, Vect3Subt(away, own, WorldPosition(*other)));
        // Each overlapping neighbour adds its own push, and the sum is stored once after the loop.
        Vect3Add(velocity, velocity, Vect3Scale(away, away, m_fSeparation * scale));
    }
    member->SetVelocity(velocity);
}

bool CFlock::IsColliding(IBaseEntity* a, IBaseEntity* b, float radiusA, float radiusB)
{
    tVector3 d;
    Vect3Subt(d, WorldPosition(*a), WorldPosition(*b));
    const float reach = radiusA + radiusB;
    // Comparing squares saves a square root: radii 0.5 and 0.7 overlap below a squared distance of
    // 1.44. Actors that just touch do not collide.
    return Vect3LengthSq(d) < reach * reach;
}
