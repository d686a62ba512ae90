#pragma once
// The Wolf's skeleton. Animations of the Wolf drive these joints by ID and name:
//   0 "Wolf_Root"  (parent -1) at the origin, on the ground
//   1 "Wolf_Hips"  (parent 0)  local translation (-0.5, 0.6, 0)
//   2 "Wolf_Spine" (parent 1)  local translation ( 0.5, 0,   0)
//   3 "Wolf_Chest" (parent 2)  local translation ( 0.5, 0,   0)
//   4 "Wolf_Head"  (parent 3)  local translation ( 0.4, 0.15, 0)
//   5 "Wolf_Tail"  (parent 1)  local translation (-0.2, 0.05, 0)
// The wolf faces +x. Its one skinned mesh "WolfShape" (mesh ID 0) lists its bones
// in the order Head, Tail, Hips, Spine, Chest, so a joint's skin slot differs from
// its ID. Rotating Spine or Chest about z bends the body.

#include <cstdint>

enum WolfJoint : uint32_t {
    WOLF_ROOT = 0,
    WOLF_HIPS = 1,
    WOLF_SPINE = 2,
    WOLF_CHEST = 3,
    WOLF_HEAD = 4,
    WOLF_TAIL = 5,
    WOLF_NUM_JOINTS = 6,
};
