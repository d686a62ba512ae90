#include "CBossClient.h"

#include "CSkillSetting.h"
#include "IBaseSkill.h"
#include "core/MemManager.h"

#include <cstring>

namespace {

constexpr float kCrossfade = 0.25f;
// The boss's idle blends in ten times faster than the other creatures'.
constexpr float kIdleCrossfade = 0.025f;
// The definition's groups are matched in this order, as on the server.
constexpr int kMatchOrder[BOSS_GROUP_COUNT] = {BOSS_GROUP_MELEE, BOSS_GROUP_PROJECTILE, BOSS_GROUP_BUFF,
                                               BOSS_GROUP_DEBUFF};

}  // namespace

CBossClient::CBossClient() : m_pCurrentSkill(nullptr), m_pGroups{}, m_nCounts{} {}

CBossClient::~CBossClient()
{
    FreeGroups();
}

void CBossClient::FreeGroups()
{
    for (int group = 0; group < BOSS_GROUP_COUNT; ++group) {
        CMemManager::GetInstance()->DeleteObject(m_pGroups[group]);
        m_nCounts[group] = 0;
    }
    m_pCurrentSkill = nullptr;
}

// The last of the boss's skills whose setting has the entry's file name fills the
// entry; a name that no skill has leaves it null.
void CBossClient::MatchSkills(const CBossSettings& settings)
{
    for (int group : kMatchOrder) {
        m_nCounts[group] = settings.GetSkillGroupCount(group);
        if (m_nCounts[group] == 0)
            continue;
        IBaseSkill** entries = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(entries, m_nCounts[group]);
        const CSkillSetting* const* names = settings.GetSkillGroup(group);
        for (unsigned i = 0; i < m_nCounts[group]; ++i) {
            entries[i] = nullptr;
            if (names == nullptr || names[i] == nullptr)
                continue;
            for (IBaseSkill* skill : m_Skills) {
                if (skill != nullptr && skill->GetSetting() != nullptr &&
                    std::strcmp(skill->GetSetting()->GetFilename(), names[i]->GetFilename()) == 0)
                    entries[i] = skill;
            }
        }
        m_pGroups[group] = entries;
    }
}

CSceneSpatial* CBossClient::Init(const CBossSettings* settings, uint16_t id, float, float)
{
    FreeGroups();
    CSceneSpatial* node = CEntityClient::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    MatchSkills(*settings);
    return node;
}

void CBossClient::Kill()
{
    FreeGroups();
    CEntityClient::Kill();
}

IBaseSkill* CBossClient::GetGroupSkill(int group, unsigned index) const
{
    if (group < 0 || group >= BOSS_GROUP_COUNT || index >= m_nCounts[group])
        return nullptr;
    return m_pGroups[group][index];
}

uint8_t CBossClient::GetGroupCount(int group) const
{
    return group >= 0 && group < BOSS_GROUP_COUNT ? m_nCounts[group] : 0;
}

void CBossClient::UseSkill(uint8_t group, uint8_t index)
{
    IBaseSkill* skill = GetGroupSkill(group, index);
    if (skill == nullptr)
        return;
    SetState(ENTITY_STATE_IDLE);
    m_pCurrentSkill = skill;
    skill->SetActive(false);
    skill->SetCasting(false);
    SetState(ENTITY_STATE_ATTACKING);
}

bool CBossClient::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityClient::ActiveUpdate(dt, nullptr))
        return false;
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
