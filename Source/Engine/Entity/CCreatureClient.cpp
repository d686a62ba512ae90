/*
 * Shows a creature on a client: states select the animation, and the attacking state also replays
 * a skill. SetState makes the primary skill active and plays its attack; ActiveUpdate then starts
 * that skill, watches for its end and steers toward m_DesiredVelocity. Subclasses can reuse the
 * steps singly, since replay, steering, stopping and attack animation are separate methods.
 * Channel 0 of the animation controller carries the playback speed of every state.
 */
#include "CCreatureClient.h"

#include "CCharacterClient.h"
#include "CModelAnimation.h"
#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "CreatureLogic.h"
#include "IBaseSkill.h"

namespace {

constexpr float kCrossfade = 0.25f;
constexpr float kSkillCrossfade = 0.125f;
constexpr int kTargetMethodThrown = 1;

}  // namespace

CCreatureClient::CCreatureClient() : m_pPrimarySkill(nullptr) {}

CCreatureClient::~CCreatureClient() = default;

CSceneSpatial* CCreatureClient::Init(const CEntitySettings* settings, uint16_t id, float, float)
{
    CSceneSpatial* node = CEntityClient::Init(settings, id, kSightRange, kFieldOfView);
    if (node == nullptr)
        return nullptr;
    // With no skills this stays null, and attacks fall back on the plain "Attack" animation.
    m_pPrimarySkill = m_Skills.empty() ? nullptr : m_Skills.front();
    return node;
}

// A null skill counts as finished, so a creature without skills leaves the attacking state at its
// next active update.
bool CCreatureClient::IsFinished(const IBaseSkill* skill)
{
    return skill == nullptr || (!skill->IsActive() && !skill->IsCasting());
}

void CCreatureClient::ReplayActiveSkill(CServerLevelManager* manager)
{
    // UseSkill is called only while the skill is at rest, so a running cast is not started again
    // each frame.
    if (m_pActiveSkill != nullptr && IsFinished(m_pActiveSkill))
        m_pActiveSkill->UseSkill(manager);
}

void CCreatureClient::SteerTowardDesired(float dt)
{
    // SetVelocity takes its vector by non-const reference; the copy keeps the stored wish
    // unchanged for later frames.
    tVector3 desired = m_DesiredVelocity;
    SetVelocity(dt, desired, m_fMoveSpeed * PYX::TURN_RATE_FACTOR);
}

void CCreatureClient::ReplayAttackAndSteer(float dt, CServerLevelManager* manager)
{
    // Starting the skill comes first. In the first update after SetState it has not run yet, so
    // the test below would otherwise end the attack at once.
    ReplayActiveSkill(manager);
    if (IsFinished(m_pPrimarySkill) && m_nState == ENTITY_STATE_ATTACKING) {
        m_pActiveSkill = nullptr;
        SetState(ENTITY_STATE_RESET);
    }
    SteerTowardDesired(dt);
}

bool CCreatureClient::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    // The base update gets no manager; the real one is passed only to the skill replay.
    if (!CEntityClient::ActiveUpdate(dt, nullptr))
        return false;
    ReplayAttackAndSteer(dt, manager);
    return true;
}

bool CCreatureClient::IdleUpdate(float dt, CServerLevelManager*)
{
    return CEntityClient::IdleUpdate(dt, nullptr);
}

void CCreatureClient::SetVelocity(float dt, tVector3& desired, float turnRate)
{
    PYX::SteerCreature(*this, dt, desired, turnRate);
}

// Only the horizontal speed is cleared; y keeps its value, so vertical motion goes on.
void CCreatureClient::Stop()
{
    m_Velocity.x = 0.0f;
    m_Velocity.z = 0.0f;
}

void CCreatureClient::SetChannelSpeed(float speed)
{
    // Without this guard an actor that has no animation channels would have channel 0 set up.
    if (m_AnimationController.GetNumChannels() > 0)
        m_AnimationController.SetupChannel(0, speed, 1.0f, 0.0f, 0);
}

// Starts the clip first, because the speed is worked out from the length of whatever channel 0
// then plays. That may be the skill's own clip or "Attack".
void CCreatureClient::PlayAttack(const IBaseSkill* skill)
{
    const CSkillSetting* setting = skill != nullptr ? skill->GetSetting() : nullptr;
    if (setting != nullptr && m_AnimationController.HasAnimation(setting->GetAnimation()))
        PlayAnimationWithBlending(setting->GetAnimation(), CModelAnimationController::PLAY_ONCE, 0.0f,
                                  kSkillCrossfade, 0);
    else
        PlayAnimationWithBlending("Attack", CModelAnimationController::PLAY_ONCE, 0.0f, kCrossfade, 0);
    if (m_AnimationController.GetNumChannels() == 0)
        return;
    const CModelAnimation* playing = m_AnimationController.GetChannel(0).m_pAnimation;
    const float length = playing != nullptr ? playing->GetDuration() : 0.0f;
    float divisor = 0.0f;
    if (setting != nullptr) {
        // The duration the replay will give the skill: the setting's, at this actor's
        // attack speed (the skill's own is set only once it runs).
        divisor = setting->GetTargetMethod() == kTargetMethodThrown
                      ? setting->GetCastTime()
                      : setting->GetCastTime() + setting->GetDuration() * m_fAttackSpeed;
    }
    SetChannelSpeed(CCharacterClient::AnimationSpeed(length, divisor));
}

void CCreatureClient::PlayStun()
{
    if (m_AnimationController.HasAnimation("Stun"))
        PlayAnimationWithBlending("Stun", CModelAnimationController::PLAY_LOOP, 0.0f, kCrossfade, 0);
    else
        PlayAnimationFromRandomPoint("Idle", CModelAnimationController::PLAY_LOOP, kCrossfade);
}

bool CCreatureClient::SetState(uint8_t state)
{
    // If the base class refuses the change, neither animation nor movement is touched.
    if (!CEntityClient::SetState(state))
        return false;
    switch (state) {
    case ENTITY_STATE_IDLE:
        Stop();
        // A random starting point keeps creatures that go idle together from moving in step.
        PlayAnimationFromRandomPoint("Idle", CModelAnimationController::PLAY_LOOP, kCrossfade);
        SetChannelSpeed(1.0f);
        break;
    case ENTITY_STATE_WALKING:
        PlayAnimationFromRandomPoint("Walk", CModelAnimationController::PLAY_LOOP, kCrossfade);
        m_fWalkTimer = 0.0f;
        // Channel 0 may still have the speed that PlayAttack fitted to a skill.
        SetChannelSpeed(1.0f);
        break;
    case ENTITY_STATE_ATTACKING:
        // Setting the active skill is what lets ReplayActiveSkill start it at the next update;
        // nothing is cast here.
        m_pActiveSkill = m_pPrimarySkill;
        PlayAttack(m_pPrimarySkill);
        Stop();
        break;
    case ENTITY_STATE_DEAD:
        // The body stops colliding as soon as death begins, while the animation still plays.
        if (m_pSpatialNode != nullptr)
            m_pSpatialNode->SetCollidable(false);
        PlayAnimationWithBlending("Death", CModelAnimationController::PLAY_ONCE, 0.0f, kCrossfade, 0);
        SetChannelSpeed(1.0f);
        break;
    case ENTITY_STATE_STUNNED:
        Stop();
        PlayStun();
        SetChannelSpeed(1.0f);
        break;
    default:
        break;
    }
    return true;
}
