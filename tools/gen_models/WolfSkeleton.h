#pragma once
// The Wolf's joint tree, the same one its animations drive (IDs in depth-first
// order, rest pose a pure translation relative to the parent; the wolf faces +z
// with +y up):
//   0 "Root"          parent -1  ( 0,     0,     0)
//   1 "Spine"         parent 0   ( 0,     0.55,  0)
//   2 "Neck"          parent 1   ( 0,     0.1,   0.35)
//   3 "Head"          parent 2   ( 0,     0.1,   0.15)
//   4 "Tail"          parent 1   ( 0,     0.05, -0.4)
//   5 "FrontLeftLeg"  parent 1   ( 0.15, -0.05,  0.28)
//   6 "FrontRightLeg" parent 1   (-0.15, -0.05,  0.28)
//   7 "BackLeftLeg"   parent 1   ( 0.15, -0.05, -0.28)
//   8 "BackRightLeg"  parent 1   (-0.15, -0.05, -0.28)
// Its one skinned mesh "WolfShape" (mesh ID 0) lists its bones in the order Neck,
// Head, Tail, the four legs, Spine, so every bound joint's skin slot differs from its
// ID (Spine's is 7, Tail's 2).

#include <cstdint>

struct tWolfJoint {
    const char* name;
    int32_t parent;
    float x, y, z;
};

constexpr tWolfJoint kWolfJoints[] = {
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

enum WolfJoint : uint32_t {
    WOLF_ROOT = 0,
    WOLF_SPINE = 1,
    WOLF_NECK = 2,
    WOLF_HEAD = 3,
    WOLF_TAIL = 4,
    WOLF_FRONT_LEFT_LEG = 5,
    WOLF_FRONT_RIGHT_LEG = 6,
    WOLF_BACK_LEFT_LEG = 7,
    WOLF_BACK_RIGHT_LEG = 8,
    WOLF_NUM_JOINTS = 9,
};
