#pragma once
// The joint trees of the sample creatures and the player bodies, shared by the tools
// that write their models and their animations. Joint IDs are the depth-first order
// of the tree (a parent before its children, children in the order listed), which is
// also the order of the Frame lines in the DirectX text files. Every joint's rest
// pose is a pure translation relative to its parent; the animations move each joint
// from there and repeat the rest translation where they do not move it, so the
// model's joint matrices must be these translations.
//
// Bodies face +z with +y up; lengths are world units (a floor tile is 3 across).

#include <cstdint>

struct tSkeletonJoint {
    const char* name;
    int32_t parent;  // -1 for the root
    float x, y, z;   // rest translation relative to the parent
};

struct tSkeleton {
    const char* body;  // the model is "<body>.mdl.bin", its appearance "<body>.apr.bin"
    const tSkeletonJoint* joints;
    uint32_t count;
};

// A four-legged creature: the legs hang from the spine and swing about x.
constexpr tSkeletonJoint kWolfJoints[] = {
    {"Root", -1, 0.0f, 0.0f, 0.0f},
    {"Spine", 0, 0.0f, 0.55f, 0.0f},
    {"Neck", 1, 0.0f, 0.1f, 0.35f},
    {"Head", 2, 0.0f, 0.1f, 0.15f},
    {"Tail", 1, 0.0f, 0.05f, -0.4f},
    {"FrontLeftLeg", 1, 0.15f, -0.05f, 0.28f},
    {"FrontRightLeg", 1, -0.15f, -0.05f, 0.28f},
    {"BackLeftLeg", 1, 0.15f, -0.05f, -0.28f},
    {"BackRightLeg", 1, -0.15f, -0.05f, -0.28f},
};

// The player bodies, the zombie and the boss share one humanoid tree of 22 joints;
// the names of the head and the hand are the nodes the game hangs helmets and
// weapons on, which differ for the wizard. The hand is joint 21, where the game
// switches weapons.
#define MURKHAVEN_HUMANOID(head, hand)                                                                           \
    {                                                                                                            \
        {"Root", -1, 0.0f, 0.0f, 0.0f}, {"Hips", 0, 0.0f, 0.9f, 0.0f}, {"LeftUpLeg", 1, 0.12f, -0.05f, 0.0f},  \
            {"LeftLeg", 2, 0.0f, -0.4f, 0.0f}, {"LeftFoot", 3, 0.0f, -0.4f, 0.0f},                              \
            {"LeftToe", 4, 0.0f, -0.05f, 0.12f}, {"RightUpLeg", 1, -0.12f, -0.05f, 0.0f},                       \
            {"RightLeg", 6, 0.0f, -0.4f, 0.0f}, {"RightFoot", 7, 0.0f, -0.4f, 0.0f},                            \
            {"RightToe", 8, 0.0f, -0.05f, 0.12f}, {"Spine", 1, 0.0f, 0.15f, 0.0f},                              \
            {"Upperback", 10, 0.0f, 0.25f, 0.0f}, {"Neck", 11, 0.0f, 0.25f, 0.0f}, {head, 12, 0.0f, 0.12f, 0.0f}, \
            {"LeftShoulder", 11, 0.12f, 0.2f, 0.0f}, {"LeftArm", 14, 0.13f, 0.0f, 0.0f},                        \
            {"LeftForearm", 15, 0.0f, -0.28f, 0.0f}, {"LeftHand", 16, 0.0f, -0.27f, 0.0f},                      \
            {"RightShoulder", 11, -0.12f, 0.2f, 0.0f}, {"RightArm", 18, -0.13f, 0.0f, 0.0f},                    \
            {"RightForearm", 19, 0.0f, -0.28f, 0.0f}, {hand, 20, 0.0f, -0.27f, 0.0f},                           \
    }

constexpr tSkeletonJoint kWarriorJoints[] = MURKHAVEN_HUMANOID("Upperback|Neck|Head", "RTHold");
constexpr tSkeletonJoint kDruidJoints[] = MURKHAVEN_HUMANOID("Upperback|Neck|Head", "RTHold");
constexpr tSkeletonJoint kWizardJoints[] = MURKHAVEN_HUMANOID("W_head", "RTHold_Wizard");
constexpr tSkeletonJoint kZombieJoints[] = MURKHAVEN_HUMANOID("Upperback|Neck|Head", "RTHold");
constexpr tSkeletonJoint kInfernalJoints[] = MURKHAVEN_HUMANOID("Upperback|Neck|Head", "RTHold");

#undef MURKHAVEN_HUMANOID

constexpr uint32_t kHumanoidHead = 13;
constexpr uint32_t kHumanoidHand = 21;

// A blob that squashes and stretches: a base, a body and a crown.
constexpr tSkeletonJoint kOozeJoints[] = {
    {"Root", -1, 0.0f, 0.0f, 0.0f},
    {"Body", 0, 0.0f, 0.3f, 0.0f},
    {"Crown", 1, 0.0f, 0.3f, 0.0f},
};

constexpr tSkeleton kSkeletons[] = {
    {"Wolf", kWolfJoints, sizeof kWolfJoints / sizeof kWolfJoints[0]},
    {"Warrior", kWarriorJoints, sizeof kWarriorJoints / sizeof kWarriorJoints[0]},
    {"Wizard", kWizardJoints, sizeof kWizardJoints / sizeof kWizardJoints[0]},
    {"Druid", kDruidJoints, sizeof kDruidJoints / sizeof kDruidJoints[0]},
    {"Zombie", kZombieJoints, sizeof kZombieJoints / sizeof kZombieJoints[0]},
    {"Ooze", kOozeJoints, sizeof kOozeJoints / sizeof kOozeJoints[0]},
    {"Infernal", kInfernalJoints, sizeof kInfernalJoints / sizeof kInfernalJoints[0]},
};
