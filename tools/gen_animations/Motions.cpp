/*
 * Computes joint poses from formulas instead of stored data. Each motion first puts all joints at
 * rest, then adds turns, shifts or scales that depend on u alone, so samples may be taken in any
 * order and into a reused vector. Each body has a namespace whose enum gives the joint indices,
 * and AnimationsOf picks the table of motions by body name. Terms on a full sine wave end where
 * they began, within rounding, and so can loop; Bump terms return to rest; deaths reach their last
 * pose at u = 0.75 and hold it.
 */
#include "Motions.h"

#include "Quaternion.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;

// The quaternion product a times b, which generally differs from b times a. Each motion below
// turns a joint at most once, so the order begins to matter when a second turn is added to the
// same joint.
tQuaternion Multiply(const tQuaternion& a, const tQuaternion& b)
{
    tQuaternion q;
    q.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    q.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    q.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    q.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    return q;
}

tQuaternion Turn(float x, float y, float z, float radians)
{
    tQuaternion q;
    QuaternionRotationAxis(q, tVector3{x, y, z}, radians);
    return q;
}

// Every joint at rest: its rest translation, no turn, unit scale.
void Rest(const tSkeleton& skeleton, std::vector<tGenPose>& poses)
{
    // Sizes the vector and also wipes the previous sample. The motions add to what they find, so
    // without this the turns would pile up from tick to tick.
    poses.assign(skeleton.count, tGenPose());
    for (uint32_t i = 0; i < skeleton.count; ++i)
        poses[i].translation = tVector3{skeleton.joints[i].x, skeleton.joints[i].y, skeleton.joints[i].z};
}

void TurnJoint(tGenPose& pose, float x, float y, float z, float radians)
{
    pose.rotation = Multiply(pose.rotation, Turn(x, y, z, radians));
}

// A bump that rises from 0 at u = 0 to 1 halfway and back to 0 at u = 1.
float Bump(float u)
{
    // At u = 1 the rounded kPi leaves about -9e-8 instead of exactly 0.
    return std::sin(kPi * u);
}

namespace wolf {

// These values index the pose vector, so they must follow the order of kWolfJoints, from 0 to
// BACK_RIGHT = 8.
enum { ROOT, SPINE, NECK, HEAD, TAIL, FRONT_LEFT, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT };

void Idle(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float w = std::sin(kTwoPi * u);
    // All joints but the root hang from the spine, so this lifts the whole body.
    p[SPINE].translation.y += 0.02f * w;
    TurnJoint(p[HEAD], 1, 0, 0, 0.05f * w);
    TurnJoint(p[TAIL], 0, 1, 0, 0.3f * std::sin(2.0f * kTwoPi * u));
}

void Walk(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float w = std::sin(kTwoPi * u);
    // Diagonal legs move together: at u = 0.25, w is 1, so front left and back right stand at 0.5
    // rad and the other two at -0.5.
    TurnJoint(p[FRONT_LEFT], 1, 0, 0, 0.5f * w);
    TurnJoint(p[FRONT_RIGHT], 1, 0, 0, -0.5f * w);
    TurnJoint(p[BACK_LEFT], 1, 0, 0, -0.5f * w);
    TurnJoint(p[BACK_RIGHT], 1, 0, 0, 0.5f * w);
    // The absolute value gives two rises per cycle, at u = 0.25 and 0.75, when the legs are
    // furthest apart.
    p[SPINE].translation.y += 0.03f * std::fabs(w);
    TurnJoint(p[TAIL], 0, 1, 0, 0.2f * w);
    TurnJoint(p[NECK], 1, 0, 0, 0.1f * std::sin(2.0f * kTwoPi * u));
}

void Attack(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float b = Bump(u);
    // Bodies face +z, so this is a lunge forward, 0.25 units at its peak halfway through.
    p[SPINE].translation.z += 0.25f * b;
    TurnJoint(p[NECK], 1, 0, 0, 0.4f * b);
    // The head inherits the neck's turn, so -0.3 against 0.4 leaves it tilted by only 0.1 rad at
    // the peak.
    TurnJoint(p[HEAD], 1, 0, 0, -0.3f * b);
    TurnJoint(p[FRONT_LEFT], 1, 0, 0, -0.4f * b);
    TurnJoint(p[FRONT_RIGHT], 1, 0, 0, -0.4f * b);
}

void Death(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    // At u = 0.375 fall is 0.5: the spine has rolled 45 degrees and sunk 0.175. From u = 0.75 on
    // it stays 1, so the body lies still for the last quarter.
    const float fall = u < 0.75f ? u / 0.75f : 1.0f;
    TurnJoint(p[SPINE], 0, 0, 1, 0.5f * kPi * fall);
    p[SPINE].translation.y -= 0.35f * fall;
    // Relies on the four legs being consecutive in the enum, front pair first.
    for (int leg = FRONT_LEFT; leg <= BACK_RIGHT; ++leg)
        TurnJoint(p[leg], 1, 0, 0, (leg < BACK_LEFT ? 0.3f : -0.3f) * fall);
    TurnJoint(p[TAIL], 1, 0, 0, 0.4f * fall);
}

void Hurt(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float b = Bump(u);
    p[SPINE].translation.z -= 0.15f * b;
    TurnJoint(p[NECK], 1, 0, 0, -0.3f * b);
    TurnJoint(p[TAIL], 1, 0, 0, 0.5f * b);
}

void Stun(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float w = std::sin(kTwoPi * u);
    TurnJoint(p[HEAD], 0, 0, 1, 0.25f * w);
    TurnJoint(p[NECK], 0, 1, 0, 0.2f * w);
    // A constant drop, so this motion begins and ends crouched rather than at rest.
    p[SPINE].translation.y -= 0.05f;
}

}  // namespace wolf

namespace humanoid {

enum {
    ROOT, HIPS, LEFT_UP_LEG, LEFT_LEG, LEFT_FOOT, LEFT_TOE, RIGHT_UP_LEG, RIGHT_LEG, RIGHT_FOOT, RIGHT_TOE, SPINE,
    UPPERBACK, NECK, HEAD, LEFT_SHOULDER, LEFT_ARM, LEFT_FOREARM, LEFT_HAND, RIGHT_SHOULDER, RIGHT_ARM, RIGHT_FOREARM,
    HAND
};
// Pins only these two indices. Joints swapped elsewhere in the tree would still compile, so the
// rest of the enum has to be compared with the table by hand.
static_assert(HEAD == kHumanoidHead && HAND == kHumanoidHand, "the motions follow the humanoid tree");

void Idle(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float w = std::sin(kTwoPi * u);
    TurnJoint(p[UPPERBACK], 1, 0, 0, 0.03f * w);
    // The arms mirror each other, each between 0.02 and 0.08 rad from rest, and so never reach it.
    TurnJoint(p[LEFT_ARM], 0, 0, 1, 0.05f + 0.03f * w);
    TurnJoint(p[RIGHT_ARM], 0, 0, 1, -0.05f - 0.03f * w);
}

void Walk(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float w = std::sin(kTwoPi * u);
    TurnJoint(p[LEFT_UP_LEG], 1, 0, 0, 0.6f * w);
    TurnJoint(p[RIGHT_UP_LEG], 1, 0, 0, -0.6f * w);
    // A knee bends only while its own thigh is turned to the negative side. At u = 0.75, w is -1:
    // the left thigh is at -0.6 and its knee at -0.5, while the right knee is straight.
    TurnJoint(p[LEFT_LEG], 1, 0, 0, -0.5f * std::fmax(0.0f, -w));
    TurnJoint(p[RIGHT_LEG], 1, 0, 0, -0.5f * std::fmax(0.0f, w));
    // Each arm swings against the leg on its own side.
    TurnJoint(p[LEFT_ARM], 1, 0, 0, -0.5f * w);
    TurnJoint(p[RIGHT_ARM], 1, 0, 0, 0.5f * w);
    p[HIPS].translation.y += 0.04f * std::fabs(w);
}

void Attack(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    // Wind up over the first third, strike through the rest.
    const float swing = u < 0.33f ? -2.0f * (u / 0.33f) : -2.0f + 3.0f * ((u - 0.33f) / 0.67f);
    // Both branches give -2 at u = 0.33, so the arm does not jump. It then passes -0.5 at u =
    // 0.665 and ends at 1 rad, not at rest.
    TurnJoint(p[RIGHT_ARM], 1, 0, 0, swing);
    TurnJoint(p[RIGHT_FOREARM], 1, 0, 0, -0.3f * Bump(u));
    TurnJoint(p[UPPERBACK], 0, 1, 0, 0.3f * Bump(u));
}

// Both arms overhead, then down across the body: the warrior's "Cleave".
void Cleave(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    // The branches meet at -2.6 when u = 0.4. The arms pass -1.1 at u = 0.7 and end at 0.4 rad.
    const float swing = u < 0.4f ? -2.6f * (u / 0.4f) : -2.6f + 3.0f * ((u - 0.4f) / 0.6f);
    TurnJoint(p[RIGHT_ARM], 1, 0, 0, swing);
    TurnJoint(p[LEFT_ARM], 1, 0, 0, swing);
    TurnJoint(p[SPINE], 1, 0, 0, 0.4f * Bump(u));
}

void Death(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float fall = u < 0.75f ? u / 0.75f : 1.0f;
    TurnJoint(p[HIPS], 1, 0, 0, -0.5f * kPi * fall);
    // The hips carry all joints but the root, and sink from a rest height of 0.9 to 0.25 while the
    // body tips a quarter turn.
    p[HIPS].translation.y -= 0.65f * fall;
    TurnJoint(p[LEFT_ARM], 0, 0, 1, 0.8f * fall);
    TurnJoint(p[RIGHT_ARM], 0, 0, 1, -0.8f * fall);
}

void Hurt(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float b = Bump(u);
    TurnJoint(p[UPPERBACK], 1, 0, 0, -0.3f * b);
    TurnJoint(p[HEAD], 1, 0, 0, -0.2f * b);
}

void Stun(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float w = std::sin(kTwoPi * u);
    TurnJoint(p[HEAD], 0, 0, 1, 0.3f * w);
    TurnJoint(p[UPPERBACK], 0, 0, 1, 0.1f * w);
    TurnJoint(p[LEFT_ARM], 0, 0, 1, 0.3f);
    TurnJoint(p[RIGHT_ARM], 0, 0, 1, -0.3f);
}

}  // namespace humanoid

namespace ooze {

enum { ROOT, BODY, CROWN };

void Squash(tGenPose& pose, float amount)
{
    // Width grows by half of what height loses, which nearly keeps the volume for small amounts:
    // 0.05 gives 1.025, 0.95, 1.025. The 0.8 of Death gives 1.4, 0.2, 1.4. A negative amount
    // stretches upward; at 1 the height would be zero.
    pose.scale = tVector3{1.0f + 0.5f * amount, 1.0f - amount, 1.0f + 0.5f * amount};
}

void Idle(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    Squash(p[BODY], 0.05f * std::sin(kTwoPi * u));
}

void Walk(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float w = std::sin(kTwoPi * u);
    Squash(p[BODY], 0.12f * w);
    p[CROWN].translation.z += 0.05f * w;
}

void Attack(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    const float b = Bump(u);
    TurnJoint(p[BODY], 1, 0, 0, 0.3f * b);
    p[CROWN].translation.z += 0.3f * b;
}

void Death(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    Squash(p[BODY], 0.8f * (u < 0.75f ? u / 0.75f : 1.0f));
}

void Hurt(const tSkeleton& s, float u, std::vector<tGenPose>& p)
{
    Rest(s, p);
    Squash(p[BODY], 0.2f * Bump(u));
}

}  // namespace ooze

// The durations are whole numbers of 1/30 s ticks, such as 24 for 0.8 s. The names become parts of
// file names and the set names inside the files.
const std::vector<tGenAnimation> kWolfAnimations = {
    {"Idle", 2.0f, &wolf::Idle},     {"Walk", 1.0f, &wolf::Walk}, {"Attack", 0.8f, &wolf::Attack},
    {"Death", 1.2f, &wolf::Death}, {"Hurt", 0.5f, &wolf::Hurt}, {"Stun", 1.5f, &wolf::Stun},
};

const std::vector<tGenAnimation> kHumanoidAnimations = {
    {"Idle", 2.0f, &humanoid::Idle},     {"Walk", 1.0f, &humanoid::Walk}, {"Attack", 0.8f, &humanoid::Attack},
    {"Death", 1.2f, &humanoid::Death}, {"Hurt", 0.5f, &humanoid::Hurt}, {"Stun", 1.5f, &humanoid::Stun},
    {"Cleave", 1.0f, &humanoid::Cleave},
};

// The ooze cannot be stunned into a pose of its own: the game falls back for it.
const std::vector<tGenAnimation> kOozeAnimations = {
    {"Idle", 2.0f, &ooze::Idle},   {"Walk", 1.0f, &ooze::Walk}, {"Attack", 0.8f, &ooze::Attack},
    {"Death", 1.2f, &ooze::Death}, {"Hurt", 0.5f, &ooze::Hurt},
};

}  // namespace

const std::vector<tGenAnimation>& AnimationsOf(const tSkeleton& skeleton)
{
    if (std::strcmp(skeleton.body, "Wolf") == 0)
        return kWolfAnimations;
    if (std::strcmp(skeleton.body, "Ooze") == 0)
        return kOozeAnimations;
    // Any other body gets motions that index joints up to 21, so a new body with a smaller tree
    // needs its own test above.
    return kHumanoidAnimations;
}
