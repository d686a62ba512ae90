/*
 * Plays animations on a model instance through channels that are advanced and blended on each
 * Update. LoadAnimationSet fills a table by name, Play puts an animation from it on a channel, and
 * SetupChannel sets that channel's speed, weight and fade. Update moves the playing channels on,
 * then has BlendJoint mix their poses for each joint and stores the result as the frame's local
 * matrix. Create has to come before Play and SetupChannel, which refuse channels at or beyond the
 * count. Sets and animations are held by plain pointer, so they must outlive their use here.
 */
#include "CModelAnimationController.h"

#include "CModelInstance.h"
#include "CSceneFrame.h"
#include "IModel.h"
#include "Math3D.h"

namespace {

// The track of the joint when it has keys to give; an empty track gives no pose.
const CModelAnimation::tJointAnimation* PosedTrack(const CModelAnimation* animation, unsigned joint)
{
    if (!animation)
        return nullptr;
    const CModelAnimation::tJointAnimation* track = animation->GetJointAnimation(joint);
    // Evaluate writes nothing for a track without keys, so letting one through would blend an
    // uninitialised pose.
    return track && track->GetNumKeys() > 0 ? track : nullptr;
}

tMatrix4x4 PoseMatrix(const CModelAnimation::tModelAnimationKey& pose)
{
    tMatrix4x4 scale, rotation, translation, result;
    MatrixScale(scale, pose.scale.x, pose.scale.y, pose.scale.z);
    GetMatrixFromQuaternion(rotation, pose.rotation);
    MatrixTranslate(translation, pose.translation);
    MatrixMultiply(result, scale, rotation);
    // The translation comes last, so the joint's offset is neither scaled nor turned. result is
    // both input and output here, which MatrixMultiply has to allow.
    return MatrixMultiply(result, result, translation);
}

}  // namespace

CModelAnimationController::CModelAnimationController()
    : m_pChannels(nullptr), m_pInstance(nullptr), m_nNumChannels(0)
{
}

CModelAnimationController::~CModelAnimationController()
{
    Destroy();
}

bool CModelAnimationController::Create(CModelInstance* instance, unsigned channelCount)
{
    // Refused before Destroy, so a bad call leaves the existing channels as they were.
    if (!instance || channelCount == 0)
        return false;
    Destroy();
    CMemManager::GetInstance()->AllocateObjectDirect(m_pChannels, static_cast<int>(channelCount));
    for (unsigned i = 0; i < channelCount; ++i)
        m_pChannels[i] = tModelAnimationChannel();
    m_nNumChannels = channelCount;
    m_pInstance = instance;
    return true;
}

bool CModelAnimationController::LoadAnimationSet(const IModelAnimationSet* set)
{
    if (!set)
        return false;
    m_Sets.push_back(set);
    // An animation loaded later takes over a name already in the table. A channel playing the
    // earlier one keeps its own pointer to it.
    for (const auto& entry : set->GetAnimations()) {
        // The key is the animation's own name, so the entry is made anew for the
        // animation that takes the name.
        m_Animations.erase(entry.first);
        m_Animations.emplace(entry.second->GetName(), entry.second);
    }
    return true;
}

bool CModelAnimationController::HasAnimation(const char* name) const
{
    return name && m_Animations.count(name) != 0;
}

bool CModelAnimationController::Play(const char* name, unsigned playMode, float startTime, float crossfadeTime,
                                     unsigned channel)
{
    if (!name || channel >= m_nNumChannels)
        return false;
    const auto found = m_Animations.find(name);
    if (found == m_Animations.end())
        return false;
    tModelAnimationChannel& c = m_pChannels[channel];
    if (crossfadeTime != 0.0f) {
        c.m_fCrossfadeLength = crossfadeTime;
        c.m_fCrossfadeTimer = crossfadeTime;
        // Saved before the current animation and time are overwritten below. Advance does not move
        // m_fPreviousTime, so the crossfade starts from one still pose and not from a running
        // animation.
        c.m_pPreviousAnimation = c.m_pAnimation;
        c.m_fPreviousTime = c.m_fTime;
    }
    // Speed, weight and fade stay as they were; they belong to SetupChannel.
    c.m_pAnimation = found->second;
    c.m_fTime = startTime;
    c.m_nPlayMode = playMode;
    return true;
}

bool CModelAnimationController::SetupChannel(unsigned channel, float speed, float weight, float fadeLength,
                                             unsigned flags)
{
    if (channel >= m_nNumChannels)
        return false;
    tModelAnimationChannel& c = m_pChannels[channel];
    c.m_fWeight = weight;
    c.m_nFlags = flags;
    c.m_fFadeLength = fadeLength;
    c.m_nFadeState = (flags & CHANNEL_FADE_IN) ? FADE_IN : FADE_NONE;
    c.m_fFadeTimer = fadeLength;
    c.m_fSpeed = speed;
    return true;
}

// Only the play mode changes. The channel keeps its animation and time, but Update no longer
// advances it and BlendJoint passes over it.
bool CModelAnimationController::Stop(unsigned channel)
{
    if (channel == ALL_CHANNELS) {
        for (unsigned i = 0; i < m_nNumChannels; ++i)
            m_pChannels[i].m_nPlayMode = PLAY_STOPPED;
        return true;
    }
    if (channel >= m_nNumChannels)
        return false;
    m_pChannels[channel].m_nPlayMode = PLAY_STOPPED;
    return true;
}

void CModelAnimationController::Advance(tModelAnimationChannel& c, float dt) const
{
    c.m_fTime += dt * c.m_fSpeed;
    c.m_fCrossfadeTimer -= dt;
    if (c.m_fCrossfadeTimer < 0.0f)
        c.m_fCrossfadeTimer = 0.0f;

    // A fade-in runs the timer down to 0 and a fade-out runs it up to the fade length. BlendJoint
    // weights the channel by 1 - timer / length, so a low timer means a strong channel.
    if (c.m_nFadeState == FADE_IN) {
        c.m_fFadeTimer -= dt;
        if (c.m_fFadeTimer <= 0.0f) {
            c.m_fFadeTimer = 0.0f;
            c.m_nFadeState = FADE_NONE;
        }
    } else if (c.m_nFadeState == FADE_OUT) {
        c.m_fFadeTimer += dt;
        if (c.m_fFadeTimer >= c.m_fFadeLength) {
            c.m_fFadeTimer = c.m_fFadeLength;
            c.m_nFadeState = FADE_NONE;
        }
    } else if ((c.m_nFlags & CHANNEL_FADE_OUT) && c.m_pAnimation->GetDuration() - c.m_fTime < c.m_fFadeLength) {
        // Entered when less than the fade length is left: a 2 s animation with a length of 0.5
        // starts fading once its time passes 1.5. The timer itself first moves on the next call.
        c.m_nFadeState = FADE_OUT;
    }

    const float duration = c.m_pAnimation->GetDuration();
    if (c.m_fTime > duration) {
        // Subtracting keeps the overshoot, so a 2 s loop at 2.1 goes on from 0.1 without a jump in
        // speed.
        if (c.m_nPlayMode == PLAY_LOOP)
            c.m_fTime -= duration;
        else
            c.m_nPlayMode = PLAY_STOPPED;
    } else if (c.m_fTime < 0.0f) {
        // A negative speed or start time leads here; in a 2 s loop, -0.25 becomes 1.75.
        if (c.m_nPlayMode == PLAY_LOOP)
            c.m_fTime += duration;
        else
            c.m_nPlayMode = PLAY_STOPPED;
    }
}

// Mixes the channels in index order, each over the result of those before it. The first to
// contribute sets the pose whole, whatever its weight. If channel 0 gives 0 and channels 1 and 2
// both give 10 at weight 0.5 without a fade, the result goes 0, 5, 7.5. When none contributes,
// pose is left unset and the answer is false.
bool CModelAnimationController::BlendJoint(unsigned joint, CModelAnimation::tModelAnimationKey& pose) const
{
    bool contributed = false;
    for (unsigned i = 0; i < m_nNumChannels; ++i) {
        const tModelAnimationChannel& c = m_pChannels[i];
        if (c.m_nPlayMode == PLAY_STOPPED)
            continue;
        const CModelAnimation::tJointAnimation* track = PosedTrack(c.m_pAnimation, joint);
        if (!track)
            continue;
        CModelAnimation::tModelAnimationKey p;
        // The answer can be ignored: outside the keys p still gets the nearer end's value, and
        // PosedTrack has ruled out empty tracks.
        track->Evaluate(p, c.m_fTime);
        const CModelAnimation::tJointAnimation* previous = PosedTrack(c.m_pPreviousAnimation, joint);
        // Play sets the previous animation and the crossfade length together, and only for a
        // non-zero time, so the division below has a divisor. With 0.3 s left of 0.4, t is 0.25
        // and the old pose still dominates.
        if (previous && c.m_fCrossfadeTimer != 0.0f) {
            CModelAnimation::tModelAnimationKey q;
            previous->Evaluate(q, c.m_fPreviousTime);
            InterpolateModelAnimationKey(p, q, p, 1.0f - c.m_fCrossfadeTimer / c.m_fCrossfadeLength);
        }
        if (!contributed) {
            pose = p;
            contributed = true;
            continue;
        }
        // A length of 0 means no fade and must not reach the division. A timer of 0.1 in a length
        // of 0.4 gives 0.75.
        const float fade = c.m_fFadeLength == 0.0f ? 1.0f : 1.0f - c.m_fFadeTimer / c.m_fFadeLength;
        InterpolateModelAnimationKey(pose, pose, p, c.m_fWeight * fade);
    }
    return contributed;
}

void CModelAnimationController::Update(float dt)
{
    // All channels advance before the first joint is blended, so every joint is posed at the same
    // times. This also happens when there is no model to pose.
    for (unsigned i = 0; i < m_nNumChannels; ++i)
        if (m_pChannels[i].m_nPlayMode != PLAY_STOPPED && m_pChannels[i].m_pAnimation)
            Advance(m_pChannels[i], dt);

    const IModel* model = m_pInstance ? m_pInstance->GetModel() : nullptr;
    ISceneNode** joints = m_pInstance ? m_pInstance->GetJoints() : nullptr;
    if (!model || !joints)
        return;
    const unsigned jointCount = model->GetNumFrames();
    for (unsigned j = 0; j < jointCount; ++j) {
        ISceneNode* node = joints[j];
        // The cast to CSceneFrame below depends on this type check.
        if (!node || !node->IsType(SCENE_NODE_FRAME))
            continue;
        CModelAnimation::tModelAnimationKey pose;
        // A joint that no channel poses keeps its local matrix, so a model whose channels have all
        // stopped holds its last pose.
        if (BlendJoint(j, pose))
            static_cast<CSceneFrame*>(node)->SetLocal(PoseMatrix(pose));
    }
}

void CModelAnimationController::Destroy()
{
    // Only the channels go. The loaded animations stay in the table and can be played after
    // another Create.
    CMemManager::GetInstance()->DeleteObject(m_pChannels);
    m_nNumChannels = 0;
}
