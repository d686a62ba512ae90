#pragma once
// The sample animations: for each body the poses of every joint at any point of
// each animation, as functions of the position u (0 at the start, 1 at the end).

#include "MathTypes.h"
#include "Skeletons.h"

#include <vector>

struct tGenPose {
    tVector3 scale{1.0f, 1.0f, 1.0f};
    tVector3 translation;
    tQuaternion rotation;
};

// Writes the pose of every joint of the skeleton at u into poses (one per joint).
typedef void (*tMotion)(const tSkeleton& skeleton, float u, std::vector<tGenPose>& poses);

struct tGenAnimation {
    const char* name;
    float duration;  // seconds; keys fall on every tick of 1/30 s
    tMotion motion;
};

// The animations of a body: the creature's own for "Wolf" and "Ooze", the humanoid
// ones (with the skill animation "Cleave") for every other body.
const std::vector<tGenAnimation>& AnimationsOf(const tSkeleton& skeleton);
