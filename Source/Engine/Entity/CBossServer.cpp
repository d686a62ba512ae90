/*
 * Runs the boss's fight on the server. IdleUpdate looks for a visible player, makes it the target
 * and hands its position to the path planner. ActiveUpdate clears a finished skill, follows the
 * planner and, while no skill is chosen, lets ChooseAndCast pick a group, a random entry in it and
 * test the reach. m_pPrimarySkill carries the choice between frames: null means free to choose.
 * m_nSupportRoll is drawn ahead and replaced only after a cast, apart from Init and its setter.
 */
#include "CBossServer.h"

#include "BossSkillGroups.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillSetting.h"
#include "CreatureLogic.h"
#include "DamageRules.h"
#include "IBaseSkill.h"
#include "Random.h"
#include "Vector.h"

namespace {

constexpr int kThrown = 1;
constexpr float kOwnElementFactor = 1.1f;
constexpr float kOpposedElementFactor = 1.5f;
constexpr unsigned kBuffRollLimit = 50;

unsigned Roll100()
{
    // The cast to unsigned keeps the remainder within 0 to 99 even if the generator returns a
    // negative number.
    return static_cast<unsigned>(PYX::Rand()) % 100u;
}

}  // namespace

CBossServer::CBossServer()
    : m_pGroups{}, m_nCounts{}, m_nChosenIndex(0), m_nChosenGroup(kNoGroup), m_fMeleeRange(kMeleeRange),
      m_fSightHalfSize(20.0f), m_nSupportRoll(0)
{
}

CBossServer::~CBossServer()
{
    FreeGroups();
}

void CBossServer::FreeGroups()
{
    PYX::FreeBossSkillGroups(m_pGroups, m_nCounts);
}

CSceneSpatial* CBossServer::Init(const CBossSettings* settings, uint16_t id, float, float)
{
    // The old arrays point into the skills of the previous definition, so they go before the base
    // Init; if that fails, the boss is left with empty groups.
    FreeGroups();
    CSceneSpatial* node = CEntityServer::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    m_nElement = settings->GetElementTypes();
    // ActiveUpdate chooses only while this is null, so the boss starts with no skill selected.
    m_pPrimarySkill = nullptr;
    m_fMeleeRange = kMeleeRange;
    m_fSightHalfSize = kSightHalfSize;
    PYX::MatchBossSkillGroups(*settings, m_Skills, m_pGroups, m_nCounts);
    m_PathPlanner.Init(node, CPathPlanner::kDirect);
    m_nSupportRoll = Roll100();
    return node;
}

void CBossServer::Kill()
{
    FreeGroups();
    m_pPrimarySkill = nullptr;
    CEntityServer::Kill();
}

// Type 0 never gets an element factor. For example, 100 points of the boss's own element become
// 110 and of the opposed element 150, each then scaled by the armour factor. The result is the
// computed damage, not the health actually lost.
float CBossServer::ApplyDamage(float damage, int type)
{
    float factor = 1.0f;
    if (type != 0 && static_cast<uint32_t>(type) == m_nElement)
        factor = kOwnElementFactor;
    else if (type != 0 && static_cast<uint32_t>(type) == PYX::OpposedElement(m_nElement))
        factor = kOpposedElementFactor;
    const float taken = damage * factor * PYX::ArmorFactor(m_nDefense);
    IncreaseHealth(-taken);
    return taken;
}

IBaseSkill* CBossServer::GetGroupSkill(int group, unsigned index) const
{
    return PYX::BossGroupSkill(m_pGroups, m_nCounts, group, index);
}

uint8_t CBossServer::GetGroupCount(int group) const
{
    return PYX::BossGroupCount(m_nCounts, group);
}

bool CBossServer::IdleUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityServer::IdleUpdate(dt, manager) || m_nState == ENTITY_STATE_DEAD)
        return false;
    if (manager == nullptr)
        return true;
    IBaseEntity* player = PYX::FindVisiblePlayer(PYX::PositionOf(*this), m_fSightHalfSize, *manager);
    if (player != nullptr) {
        SetTarget(player);
        m_bActive = true;
        // The planner gets the player's position as it is now, with a time slightly longer than
        // this frame.
        m_PathPlanner.SetTarget(PYX::PositionOf(*player), dt + PYX::CHASE_EXTRA_TIME);
    }
    return true;
}

// Rolls 91 to 99 ask for a support group, about 9 casts in 100; a boss with neither melee nor
// projectile skills always takes this path. Otherwise distance decides: with the default range of
// 8, a squared distance up to 64 prefers melee. An empty group gives way to its counterpart.
uint8_t CBossServer::ChooseGroup(float distanceSq) const
{
    const bool hasBuff = m_nCounts[BOSS_GROUP_BUFF] > 0;
    const bool hasDebuff = m_nCounts[BOSS_GROUP_DEBUFF] > 0;
    const bool hasMelee = m_nCounts[BOSS_GROUP_MELEE] > 0;
    const bool hasProjectile = m_nCounts[BOSS_GROUP_PROJECTILE] > 0;
    if ((m_nSupportRoll > kSupportThreshold && (hasBuff || hasDebuff)) || (!hasMelee && !hasProjectile)) {
        if (!hasBuff && !hasDebuff)
            return kNoGroup;
        // Rolls 0 to 50 favour the buff group, 51 chances in 100.
        const bool buff = Roll100() <= kBuffRollLimit;
        if (buff)
            return hasBuff ? BOSS_GROUP_BUFF : BOSS_GROUP_DEBUFF;
        return hasDebuff ? BOSS_GROUP_DEBUFF : BOSS_GROUP_BUFF;
    }
    if (distanceSq <= m_fMeleeRange * m_fMeleeRange && hasMelee)
        return BOSS_GROUP_MELEE;
    return hasProjectile ? BOSS_GROUP_PROJECTILE : BOSS_GROUP_MELEE;
}

// Returns a squared distance, to be compared without a square root. A thrown skill reaches as far
// as it flies: 2 seconds at speed 10 give 20, so 400. If that is 0, a debuff falls back on its
// full range.
float CBossServer::ReachSq(const IBaseSkill& skill, uint8_t group) const
{
    const CSkillSetting* setting = skill.GetSetting();
    float reachSq = 0.0f;
    if (setting != nullptr && setting->GetTargetMethod() == kThrown) {
        const float reach = setting->GetDuration() * setting->GetVelocity();
        reachSq = reach * reach;
        if (reachSq == 0.0f && group == BOSS_GROUP_DEBUFF)
            reachSq = setting->GetRange() * setting->GetRange();
    } else if (setting != nullptr) {
        // The factor applies to the square: a range of 10 gives 66, a real reach of about 8.1.
        reachSq = setting->GetRange() * setting->GetRange() * kMeleeReachFactor;
    }
    if (reachSq == 0.0f && group == BOSS_GROUP_BUFF)
        reachSq = kUnlimitedReachSq;
    return reachSq;
}

// Expects m_pPrimarySkill to be null on entry, so that after the choice a null can only mean no
// group or an unfilled entry. In both cases the boss walks on and chooses again at a later update.
void CBossServer::ChooseAndCast(const IBaseEntity& target, CServerLevelManager* manager)
{
    tVector3 d;
    const float distanceSq = Vect3LengthSq(Vect3Subt(d, PYX::PositionOf(target), PYX::PositionOf(*this)));
    const uint8_t group = ChooseGroup(distanceSq);
    if (group != kNoGroup && m_nCounts[group] > 0) {
        m_nChosenGroup = group;
        m_nChosenIndex = static_cast<uint8_t>(static_cast<unsigned>(PYX::Rand()) % m_nCounts[group]);
        m_pPrimarySkill = m_pGroups[group][m_nChosenIndex];
    }
    if (m_pPrimarySkill == nullptr) {
        SetState(ENTITY_STATE_WALKING);
        return;
    }
    if (distanceSq <= ReachSq(*m_pPrimarySkill, group)) {
        // The clients receive group and index, not the skill, so the pair recorded must be the one
        // just chosen.
        if (manager != nullptr)
            manager->GetSkillManager().AddBossSkill(group, m_nChosenIndex, static_cast<int16_t>(m_nID));
        m_pPrimarySkill->UseSkill(manager);
        SetState(ENTITY_STATE_ATTACKING);
        m_nSupportRoll = Roll100();
    } else {
        // Out of reach, the choice is dropped but the support roll stays. A roll of 95 therefore
        // keeps asking for support skills until one is cast.
        m_pPrimarySkill = nullptr;
        SetState(ENTITY_STATE_WALKING);
    }
}

bool CBossServer::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityServer::ActiveUpdate(dt, manager))
        return false;
    // This runs before the choice below, so a boss whose skill has just ended can pick the next
    // one in the same update.
    if (m_pPrimarySkill != nullptr && !m_pPrimarySkill->IsActive() && !m_pPrimarySkill->IsCasting()) {
        m_pPrimarySkill = nullptr;
        SetState(ENTITY_STATE_RESET);
    }
    if (m_nState == ENTITY_STATE_STUNNED)
        return true;
    tVector3 desired;
    // When the planner gives up, the boss goes inactive without steering or casting, and
    // IdleUpdate has to find a player again.
    if (!m_PathPlanner.Update(dt, desired, m_fMoveSpeed)) {
        m_bActive = false;
        return true;
    }
    const IBaseEntity* target = manager != nullptr ? PYX::FindActor(m_nTargetID, *manager) : nullptr;
    if (target != nullptr && m_nState != ENTITY_STATE_ATTACKING && m_pPrimarySkill == nullptr)
        ChooseAndCast(*target, manager);
    SetVelocity(dt, desired, m_fMoveSpeed * PYX::TURN_RATE_FACTOR);
    return true;
}
