/*
 * Shows on a client the casts that the server's boss has chosen. UseSkill looks up the reported
 * skill and enters the attacking state, which makes it the active skill and starts its animation.
 * The next ActiveUpdate starts the skill itself, and a later one returns the boss to idle once the
 * skill is neither active nor casting. The group arrays point into m_Skills, so Init and Kill drop
 * them before the base class does its part.
 */
#include "CBossClient.h"

#include "BossSkillGroups.h"
#include "IBaseSkill.h"

namespace {

constexpr float kCrossfade = 0.25f;
// The boss's idle blends in ten times faster than the other creatures'.
constexpr float kIdleCrossfade = 0.025f;

}  // namespace

CBossClient::CBossClient() : m_pCurrentSkill(nullptr), m_pGroups{}, m_nCounts{} {}

CBossClient::~CBossClient()
{
    FreeGroups();
}

void CBossClient::FreeGroups()
{
    PYX::FreeBossSkillGroups(m_pGroups, m_nCounts);
    m_pCurrentSkill = nullptr;
}

// The last two arguments are ignored in favour of the class constants. Matching follows the base
// Init because it searches m_Skills.
CSceneSpatial* CBossClient::Init(const CBossSettings* settings, uint16_t id, float, float)
{
    FreeGroups();
    CSceneSpatial* node = CEntityClient::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    PYX::MatchBossSkillGroups(*settings, m_Skills, m_pGroups, m_nCounts);
    return node;
}

void CBossClient::Kill()
{
    FreeGroups();
    CEntityClient::Kill();
}

IBaseSkill* CBossClient::GetGroupSkill(int group, unsigned index) const
{
    return PYX::BossGroupSkill(m_pGroups, m_nCounts, group, index);
}

uint8_t CBossClient::GetGroupCount(int group) const
{
    return PYX::BossGroupCount(m_nCounts, group);
}

void CBossClient::UseSkill(uint8_t group, uint8_t index)
{
    IBaseSkill* skill = GetGroupSkill(group, index);
    if (skill == nullptr)
        return;
    // Idle ends whatever was showing. The skill is then stored before the attacking state is
    // entered, since SetState reads m_pCurrentSkill.
    SetState(ENTITY_STATE_IDLE);
    m_pCurrentSkill = skill;
    // Clearing both flags makes the skill count as finished, which is the condition under which
    // ReplayActiveSkill starts it.
    skill->SetActive(false);
    skill->SetCasting(false);
    SetState(ENTITY_STATE_ATTACKING);
}

bool CBossClient::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityClient::ActiveUpdate(dt, nullptr))
        return false;
    // The replay must precede the check below: a freshly reported skill still looks finished, and
    // checking first would drop it before it began.
    ReplayActiveSkill(manager);
    if (IsFinished(m_pCurrentSkill) && m_nState == ENTITY_STATE_ATTACKING) {
        m_pCurrentSkill = nullptr;
        m_pActiveSkill = nullptr;
        SetState(ENTITY_STATE_IDLE);
    }
    SteerTowardDesired(dt);
    return true;
}

bool CBossClient::SetState(uint8_t state)
{
    // Idle and attacking bypass the enemy's handling, which knows nothing of m_pCurrentSkill.
    if (state != ENTITY_STATE_IDLE && state != ENTITY_STATE_ATTACKING)
        return CEnemyClient::SetState(state);
    if (!CEntityClient::SetState(state))
        return false;
    if (state == ENTITY_STATE_IDLE) {
        Stop();
        PlayAnimationWithBlending("Idle", CModelAnimationController::PLAY_LOOP, 0.0f, kIdleCrossfade, 0);
        SetChannelSpeed(1.0f);
        return true;
    }
    if (m_pCurrentSkill != nullptr) {
        m_pActiveSkill = m_pCurrentSkill;
        PlayAttack(m_pCurrentSkill);
        Stop();
    }
    return true;
}
