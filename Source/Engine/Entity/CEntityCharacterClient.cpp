/*
 * Shows a player's body on a client by turning state changes into animations on channel 0. Init
 * lets the base build the actor and its skills, then picks out the starter skills. Each frame
 * first drops a finished active skill and then runs the base frame. SetState lets the base accept
 * or refuse the change before any animation starts, and an attack takes its animation from the
 * active skill, so that skill must be set before the attacking state is applied.
 */
#include "CEntityCharacterClient.h"

#include "CEntitySettings.h"
#include "CSceneSpatialEntity.h"
#include "CSkillClient.h"
#include "CSkillSetting.h"
#include "StringCompare.h"

namespace {

constexpr float kWeaponSpeedShare = 0.4f;
constexpr float kCrossfade = 0.25f;
constexpr float kAttackCrossfade = 0.125f;

}  // namespace

CEntityCharacterClient::CEntityCharacterClient() : m_fWeaponSpeed(0.0f) {}

CEntityCharacterClient::~CEntityCharacterClient()
{
    // The list only borrows its skills from the base's list, so it is emptied, not deleted, before
    // the base is torn down.
    m_StarterSkills.clear();
    CEntityClient::Kill();
}

CSceneSpatial* CEntityCharacterClient::Init(const CEntitySettings* settings, uint16_t id, float sightRange,
                                            float fieldOfView)
{
    CSceneSpatial* node = CEntityClient::Init(settings, id, sightRange, fieldOfView);
    if (node == nullptr)
        return nullptr;
    FindStarterSkills();
    return node;
}

void CEntityCharacterClient::FindStarterSkills()
{
    m_StarterSkills.clear();
    for (const CSkillSetting* starter : m_pSettings->GetStarterSkills()) {
        if (starter == nullptr)
            continue;
        // There is no break after a match, so two skills with the same name both enter the list.
        for (IBaseSkill* skill : m_Skills) {
            if (skill->GetSetting() != nullptr && PYX::StrICmp(skill->GetSetting()->GetName(), starter->GetName()) == 0)
                m_StarterSkills.push_back(static_cast<CSkillClient*>(skill));
        }
    }
}

void CEntityCharacterClient::ForgetFinishedSkill()
{
    // A skill still casting is not yet active but must be kept, hence both tests.
    if (m_pActiveSkill != nullptr && !m_pActiveSkill->IsActive() && !m_pActiveSkill->IsCasting())
        m_pActiveSkill = nullptr;
}

bool CEntityCharacterClient::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    // Done before the base frame, so that frame no longer sees a finished skill.
    ForgetFinishedSkill();
    return CEntityClient::ActiveUpdate(dt, manager);
}

bool CEntityCharacterClient::IdleUpdate(float dt, CServerLevelManager* manager)
{
    ForgetFinishedSkill();
    return CEntityClient::IdleUpdate(dt, manager);
}

bool CEntityCharacterClient::SetState(uint8_t state)
{
    // A refused change leaves the running animation and the velocity untouched.
    if (!CEntityClient::SetState(state))
        return false;
    switch (state) {
    case ENTITY_STATE_IDLE:
        // Only the horizontal motion stops; y keeps its value.
        m_Velocity.x = 0.0f;
        m_Velocity.z = 0.0f;
        PlayAnimationWithBlending("Idle", CModelAnimationController::PLAY_LOOP, 0.0f, kCrossfade, 0);
        ResetChannel();
        break;
    case ENTITY_STATE_WALKING:
        PlayAnimationWithBlending("Walk", CModelAnimationController::PLAY_LOOP, 0.0f, kCrossfade, 0);
        m_fWalkTimer = 0.0f;
        ResetChannel();
        break;
    case ENTITY_STATE_ATTACKING:
        PlayAttack();
        break;
    case ENTITY_STATE_DEAD:
        // A dead body must not block others; Respawn turns collision back on.
        if (m_pSpatialNode != nullptr)
            m_pSpatialNode->SetCollidable(false);
        PlayAnimationWithBlending("Death", CModelAnimationController::PLAY_ONCE, 0.0f, kCrossfade, 0);
        ResetChannel();
        break;
    case ENTITY_STATE_STUNNED:
        if (m_AnimationController.HasAnimation("Stun"))
            PlayAnimationWithBlending("Stun", CModelAnimationController::PLAY_LOOP, 0.0f, kCrossfade, 0);
        else
            PlayAnimationFromRandomPoint("Idle", CModelAnimationController::PLAY_LOOP, kCrossfade);
        ResetChannel();
        break;
    default:
        break;
    }
    return true;
}

void CEntityCharacterClient::PlayAttack()
{
    // Without an active skill the state still changes, but the previous animation goes on.
    if (m_pActiveSkill == nullptr)
        return;
    const CSkillSetting* setting = m_pActiveSkill->GetSetting();
    const char* animation = setting != nullptr && m_AnimationController.HasAnimation(setting->GetAnimation())
                                ? setting->GetAnimation()
                                : "Attack";
    // The fade is half as long as for the other states, and the channel's speed and weight are not
    // reset afterwards.
    PlayAnimationWithBlending(animation, CModelAnimationController::PLAY_ONCE, 0.0f, kAttackCrossfade, 0);
}

void CEntityCharacterClient::ResetChannel()
{
    // A model without animation channels has no channel 0 to set up.
    if (m_AnimationController.GetNumChannels() > 0)
        m_AnimationController.SetupChannel(0, 1.0f, 1.0f, 0.0f, 0);
}

bool CEntityCharacterClient::Respawn()
{
    // Written directly, past SetState, so that the change to idle starts from reset whatever the
    // state was.
    m_nState = ENTITY_STATE_RESET;
    SetState(ENTITY_STATE_IDLE);
    m_fCurHealth = m_fMaxHealth;
    m_nCurMomentum = 0;
    // Dying made the node pass through everything; the living body collides again.
    if (m_pSpatialNode != nullptr)
        m_pSpatialNode->SetCollidable(true);
    return true;
}

void CEntityCharacterClient::SetWeaponSpeed(float speed)
{
    // The old weapon's share comes off before the new one goes on, so swaps do not add up: from
    // 1.0, a speed of 0.5 gives 1.2, and then 1.0 gives 1.4.
    m_fAttackSpeed -= m_fWeaponSpeed * kWeaponSpeedShare;
    m_fWeaponSpeed = speed;
    m_fAttackSpeed += speed * kWeaponSpeedShare;
}
