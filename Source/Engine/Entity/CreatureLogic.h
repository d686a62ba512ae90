#pragma once
// What the server creatures (enemies, pets, group members, bosses) share: where an
// actor stands and looks, the reach of a skill, the steering turn that heads a
// creature along its desired direction, and the two ways a creature looks for a
// target in the scene.

#include "MathTypes.h"

#include <cstdint>

class CSceneSpatial;
class CServerLevelManager;
class CSkillManager;
class CSkillSetting;
class IBaseEntity;
class IBaseSkill;

namespace PYX {

// Creatures decide again this long after one frame of steering.
constexpr float CHASE_EXTRA_TIME = 0.1f;
// The steering turn's rate is the move speed times this.
constexpr float TURN_RATE_FACTOR = 5.0f;
// Kind bit of the players' side.
constexpr int KIND_PLAYER_SIDE = 0x1;

// The actor with that id: a player body for ids below the four slots, else an actor of
// the entity manager; null when there is none (any more).
IBaseEntity* FindActor(uint16_t id, CServerLevelManager& level);
// The translation of the actor's node; zero without a node.
tVector3 PositionOf(const IBaseEntity& entity);
// (m2, m6, -m10) of the node's local matrix; zero without a node.
tVector3 FacingOf(const IBaseEntity& entity);
// velocity x duration for a thrown skill (target method 1), else the range.
float SkillReach(const CSkillSetting& setting);
// Whether the actor's kind shares a bit with the allowed targets.
bool IsAllowedTarget(const IBaseEntity& actor, int allowedTargets);

// Sets the node's local matrix to stand at (x, 0, z) looking along (fx, 0, fz), up
// along +y; a zero facing looks along +z. Marks the node dirty.
void PlaceCreatureNode(CSceneSpatial& node, float x, float z, float fx, float fz);

// Turns the actor's velocity toward desired by at most dt x turnRate and faces the
// node along it, its position kept. Nothing when desired equals the velocity in x and
// z, or is zero in x and z. desired is left holding the turned velocity with x and z
// negated.
void SteerCreature(IBaseEntity& entity, float dt, tVector3& desired, float turnRate);

// The first creature node of another actor, in the scene's order, within the box of
// the searcher's sight range (height 1) that the skill may target and that lies less
// than the field of view off the searcher's facing; null without a skill setting.
IBaseEntity* FindTargetInView(IBaseEntity& searcher, const IBaseSkill* skill, CServerLevelManager& level);
// The first actor of the players' side within the box centre +- (halfSize, 1,
// halfSize) whose line from the centre at height 1.5 no non-actor volume blocks.
IBaseEntity* FindVisiblePlayer(const tVector3& centre, float halfSize, CServerLevelManager& level);

// Uses the skill, and goes into the attacking state, when the actor has a target,
// is not attacking and the target stands within the skill's reach (the test is: not
// above). Nothing without a skill or setting.
void AttackInReach(IBaseEntity& creature, IBaseSkill* skill, CServerLevelManager* manager);
// Back to walking from an attack once the skill is neither active nor casting.
void EndFinishedAttack(IBaseEntity& creature, const IBaseSkill* skill);

// Takes every entry of the actor's skills, and its active skill, out of the manager.
void UnlistSkills(CSkillManager& skills, const IBaseEntity& entity);

}  // namespace PYX
