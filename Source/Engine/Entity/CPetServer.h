#pragma once
// A pet on the server: a creature of an entity definition that fights for a player.
// It starts active, with its own collision priority, and takes damage by the same
// rule as an enemy. It hunts like an enemy; when it sees nothing it follows its
// owner's body: it walks toward a point a little beyond the owner when it is more than
// about 3.5 units away and is moved onto the owner when more than about 12 away. Its
// victims are credited to its owner's body. A pet without an owner (or whose owner
// has no body) stays where it is when it sees nothing.

#include "CEntityServer.h"
#include "CPathPlanner.h"

class IBaseCharacter;

class CPetServer : public CEntityServer {
public:
    static constexpr float kSightRange = 5.0f;
    static constexpr float kFieldOfView = 180.0f;
    static constexpr uint32_t kPriority = 26;
    static constexpr float kHurtTime = 0.5f;
    // Squared distances from the owner: beyond the first the pet is moved onto it,
    // beyond the second it walks toward it.
    static constexpr float kJumpDistanceSq = 150.0f;
    static constexpr float kFollowDistanceSq = 12.0f;
    // How far beyond the owner, as a part of the distance, the pet heads for.
    static constexpr float kBeyondOwner = 0.3f;
    static constexpr float kFollowExtraTime = 0.3f;

    CPetServer();
    // Detaches from the owner as Kill does.
    ~CPetServer() override;

    using IBaseEntity::SetVelocity;

    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    // The search, then following the owner.
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // CEntityServer::Kill, then the owner forgets the pet.
    void Kill() override;
    float ApplyDamage(float damage, int type) override;
    // The owner's body id, or PYX::NO_ENTITY without an owner or body.
    uint16_t GetKillID() const override;
    virtual void LevelUp();

    // Stores the owner (a server character) and makes this its pet; null detaches.
    void SetOwner(IBaseCharacter* owner);
    IBaseCharacter* GetOwner() const { return m_pOwner; }
    // Dies and forgets the owner without telling it: the owner is replacing or
    // dropping the pet.
    void KillYourself();
    void SetVelocity(float dt, tVector3& desired, float turnRate);

    IBaseSkill* GetPrimarySkill() const { return m_pPrimarySkill; }
    CPathPlanner& GetPathPlanner() { return m_PathPlanner; }

private:
    void DetachFromOwner();
    void FollowOwner(float dt);

    IBaseSkill* m_pPrimarySkill;
    IBaseCharacter* m_pOwner;
    CPathPlanner m_PathPlanner;
};
