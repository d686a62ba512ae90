/*
 * Runs the frame of a client's group member: the base frame first, then hurt recovery, then attack
 * replay and steering. SetState handles the hurt state itself and leaves the others to the
 * creature view.
 */
#include "CGroupEntityClient.h"

#include "CModelAnimation.h"

namespace {

constexpr float kHurtCrossfade = 0.35f;

}  // namespace

CGroupEntityClient::CGroupEntityClient() = default;

CGroupEntityClient::~CGroupEntityClient() = default;

bool CGroupEntityClient::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    if (!CEntityClient::ActiveUpdate(dt, nullptr))
        return false;
    // A hurt or stunned member neither attacks nor steers, but returns true because it is still
    // alive.
    if (CountHurt(dt, kHurtTime))
        return true;
    if (m_nState == ENTITY_STATE_STUNNED)
        return true;
    ReplayAttackAndSteer(dt, manager);
    return true;
}

bool CGroupEntityClient::SetState(uint8_t state)
{
    if (state != ENTITY_STATE_HURT)
        return CCreatureClient::SetState(state);
    if (!CEntityClient::SetState(state))
        return false;
    PlayAnimationWithBlending("Hurt", CModelAnimationController::PLAY_ONCE, 0.0f, kHurtCrossfade, 0);
    // Twice the animation's own speed-per-length: it plays in half a second.
    const CModelAnimation* playing =
        m_AnimationController.GetNumChannels() > 0 ? m_AnimationController.GetChannel(0).m_pAnimation : nullptr;
    const float length = playing != nullptr ? playing->GetDuration() : 0.0f;
    // An animation of length 1.5 gets speed 3 and ends after 0.5 s, matching kHurtTime. Without a
    // usable length the speed is 1.
    SetChannelSpeed(length > 0.0f ? 2.0f * length : 1.0f);
    return true;
}
