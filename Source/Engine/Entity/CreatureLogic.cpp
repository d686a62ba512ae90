/*
 * Searches, steers and attacks for server creatures without keeping state of its own; everything
 * lives in the entities, nodes and level passed in. A search collects the scene nodes in a flat
 * box, keeps those that carry an actor, and filters them by kind and by angle or line of sight. An
 * attack starts from the target id stored on the creature and looks the actor up afresh. FacingOf
 * reads the matrix that SteerCreature writes, so their layouts must change together.
 */
#include "CreatureLogic.h"

#include "CEntitySettings.h"
#include "IBaseCharacter.h"
#include "CSceneSpatial.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillManager.h"
#include "CSkillSetting.h"
#include "IBaseEntity.h"
#include "IBaseSkill.h"
#include "ISceneNode.h"
#include "Vector.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace PYX {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kSightHeight = 1.5f;
constexpr int kThrown = 1;

IBaseEntity* EntityOfNode(const CSceneSpatial* node)
{
    // The type test is what makes the cast below valid; walls and other plain nodes give null.
    if (node == nullptr || !node->IsType(SCENE_NODE_SPATIAL_ENTITY))
        return nullptr;
    return static_cast<const CSceneSpatialEntity*>(node)->GetEntity();
}

std::vector<CSceneManager::tCollision> NodesInBox(const tVector3& centre, float halfSize, CServerLevelManager& level)
{
    // Only x and z grow with the size, and the area is a square: with half size 5, an actor in a
    // corner is found about 7 units away.
    const tVector3 min{centre.x - halfSize, centre.y - 1.0f, centre.z - halfSize};
    const tVector3 max{centre.x + halfSize, centre.y + 1.0f, centre.z + halfSize};
    std::vector<CSceneManager::tCollision> found;
    level.GetSceneManager().GetCollidingAABB(min, max, found);
    return found;
}

bool LineIsClear(const tVector3& from, const tVector3& to, CServerLevelManager& level)
{
    std::vector<CSceneQuadNode*> met;
    // Both ends are set to the same height, so the ray runs level whatever the positions' own y.
    level.GetSceneManager().RayTest(tVector3{from.x, kSightHeight, from.z}, tVector3{to.x, kSightHeight, to.z}, met,
                                    SCENE_NODE_SPATIAL);
    // Other actors standing on the line do not block it; a single node that is not an actor does.
    return std::none_of(met.begin(), met.end(),
                        [](const CSceneQuadNode* node) { return !node->IsType(SCENE_NODE_SPATIAL_ENTITY); });
}

}  // namespace

tVector3 PositionOf(const IBaseEntity& entity)
{
    const CSceneSpatialEntity* node = entity.GetSpatialNode();
    // An actor without a node seems to stand at the origin, so a caller to whom that matters must
    // check the node first, as the pet's FollowOwner does.
    return node != nullptr ? node->GetLocalPosition() : tVector3{};
}

tVector3 FacingOf(const IBaseEntity& entity)
{
    const CSceneSpatialEntity* node = entity.GetSpatialNode();
    if (node == nullptr)
        return tVector3{};
    const tMatrix4x4& m = node->GetLocal();
    return tVector3{m[2], m[6], -m[10]};
}

IBaseEntity* FindActor(uint16_t id, CServerLevelManager& level)
{
    // Ids 0 to 3 index the character array directly, so this test also guards the array access.
    if (id < NUM_PLAYER_SLOTS) {
        IBaseCharacter* character = level.GetCharacters()[id];
        return character != nullptr ? character->GetEntity() : nullptr;
    }
    return level.GetEntityManager().GetEntity(id);
}

float SkillReach(const CSkillSetting& setting)
{
    // A thrown skill with velocity 10 and duration 1.5 reaches 15, whatever its range says.
    if (setting.GetTargetMethod() == kThrown)
        return setting.GetVelocity() * setting.GetDuration();
    return setting.GetRange();
}

bool IsAllowedTarget(const IBaseEntity& actor, int allowedTargets)
{
    const CEntitySettings* settings = actor.GetEntitySettings();
    return settings != nullptr && (settings->GetType() & allowedTargets) != 0;
}

void PlaceCreatureNode(CSceneSpatial& node, float x, float z, float fx, float fz)
{
    tVector3 forward;
    Vect3Normalize(forward, tVector3{fx, 0.0f, fz});
    // A zero forward would make the cross product zero too and flatten the matrix, so +z takes its
    // place.
    if (forward.x == 0.0f && forward.z == 0.0f)
        forward = tVector3{0.0f, 0.0f, 1.0f};
    const tVector3 up{0.0f, 1.0f, 0.0f};
    tVector3 right;
    Vect3Cross(right, up, forward);
    const float rows[16] = {right.x,   right.y,   right.z,   0.0f, up.x, up.y, up.z, 0.0f,
                            forward.x, forward.y, forward.z, 0.0f, x,    0.0f, z,    1.0f};
    tMatrix4x4 m;
    std::copy(std::begin(rows), std::end(rows), m.m);
    node.SetLocal(m);
    node.SetDirty(true);
}

void SteerCreature(IBaseEntity& entity, float dt, tVector3& desired, float turnRate)
{
    const tVector3& velocity = entity.GetVelocity();
    if (desired.x == velocity.x && desired.z == velocity.z)
        return;
    // A zero direction gives nothing to face; the old velocity and facing stay.
    if (desired.x == 0.0f && desired.z == 0.0f)
        return;
    Vect3TurnTo(desired, velocity, desired, dt, turnRate);
    entity.SetVelocity(desired);
    // The third matrix row holds the reverse of the heading, and FacingOf undoes this. Heading (1,
    // 0, 0) gives a third row of (-1, 0, 0) and a side row of (0, 0, 1); FacingOf then reads m2 =
    // 1 and -m10 = 0, the heading again.
    desired.x = -desired.x;
    desired.z = -desired.z;
    CSceneSpatialEntity* node = entity.GetSpatialNode();
    if (node == nullptr)
        return;
    const tVector3 position = node->GetLocalPosition();
    tVector3 side;
    Vect3Cross(side, tVector3{0.0f, 1.0f, 0.0f}, desired);
    tMatrix4x4 m;
    const float rows[16] = {side.x,    side.y,    side.z,    0.0f, 0.0f,       1.0f,       0.0f,       0.0f,
                            desired.x, desired.y, desired.z, 0.0f, position.x, position.y, position.z, 1.0f};
    std::copy(std::begin(rows), std::end(rows), m.m);
    node->SetLocal(m);
    node->SetDirty(true);
}

IBaseEntity* FindTargetInView(IBaseEntity& searcher, const IBaseSkill* skill, CServerLevelManager& level)
{
    if (skill == nullptr || skill->GetSetting() == nullptr)
        return nullptr;
    const int allowed = skill->GetSetting()->GetAllowedTargets();
    const tVector3 own = PositionOf(searcher);
    const tVector3 facing = FacingOf(searcher);
    for (const CSceneManager::tCollision& hit : NodesInBox(own, searcher.GetSightRange(), level)) {
        IBaseEntity* actor = EntityOfNode(hit.other);
        if (actor == nullptr || actor == &searcher || !IsAllowedTarget(*actor, allowed))
            continue;
        tVector3 d;
        Vect3Subt(d, PositionOf(*actor), own);
        // The angle is taken without its sign, so the field of view counts to each side: 90 covers
        // the whole front half, 180 practically all round.
        const float angle = std::fabs(std::atan2(Vect3PerpDotXZ(d, facing), Vect3Dot(d, facing))) * kDegreesPerRadian;
        if (angle < searcher.GetFieldOfView())
            return actor;
    }
    return nullptr;
}

IBaseEntity* FindVisiblePlayer(const tVector3& centre, float halfSize, CServerLevelManager& level)
{
    for (const CSceneManager::tCollision& hit : NodesInBox(centre, halfSize, level)) {
        IBaseEntity* actor = EntityOfNode(hit.other);
        if (actor == nullptr || !LineIsClear(centre, PositionOf(*actor), level))
            continue;
        if (IsAllowedTarget(*actor, KIND_PLAYER_SIDE))
            return actor;
    }
    return nullptr;
}

void AttackInReach(IBaseEntity& creature, IBaseSkill* skill, CServerLevelManager* manager)
{
    // Looked up by id on each call, because the target may have gone since it was chosen.
    IBaseEntity* target = manager != nullptr ? FindActor(creature.GetTargetID(), *manager) : nullptr;
    if (target == nullptr || creature.GetState() == ENTITY_STATE_ATTACKING || skill == nullptr ||
        skill->GetSetting() == nullptr)
        return;
    tVector3 d;
    Vect3Subt(d, PositionOf(*target), PositionOf(creature));
    const float reach = SkillReach(*skill->GetSetting());
    if (Vect3LengthSq(d) > reach * reach)
        return;
    skill->UseSkill(manager);
    // This state blocks another use of the skill until EndFinishedAttack clears it.
    creature.SetState(ENTITY_STATE_ATTACKING);
}

void EndFinishedAttack(IBaseEntity& creature, const IBaseSkill* skill)
{
    // The state is tested so that a creature hurt or stunned during its attack is not put back to
    // walking.
    if (skill != nullptr && !skill->IsActive() && !skill->IsCasting() &&
        creature.GetState() == ENTITY_STATE_ATTACKING)
        creature.SetState(ENTITY_STATE_WALKING);
}

void UnlistSkills(CSkillManager& skills, const IBaseEntity& entity)
{
    // This must be the manager's live list: the loop below runs until the search misses, so a
    // skill entered twice is taken out twice.
    const std::list<IBaseSkill*>& listed = skills.GetSkills();
    for (IBaseSkill* skill : entity.GetSkills()) {
        while (skill != nullptr && std::find(listed.begin(), listed.end(), skill) != listed.end())
            skills.RemoveSkill(skill);
    }
    skills.RemoveSkill(entity.GetActiveSkill());
}

}  // namespace PYX
