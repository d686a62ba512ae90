#pragma once
// Helpers of the animation tests: the pose comparisons and the animation sets read
// from hand-made files (written in a scratch folder).

#include "CModelAnimation.h"
#include "IModelAnimationSet.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline CModelAnimation::tModelAnimationKey Pose(float tx, float ty = 0.0f, float tz = 0.0f)
{
    CModelAnimation::tModelAnimationKey pose;
    pose.scale = tVector3{1.0f, 1.0f, 1.0f};
    pose.translation = tVector3{tx, ty, tz};
    return pose;
}

inline void ExpectSamePose(const CModelAnimation::tModelAnimationKey& a, const CModelAnimation::tModelAnimationKey& b)
{
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.translation, b.translation);
    EXPECT_EQ(a.rotation.w, b.rotation.w);
    EXPECT_EQ(a.rotation.x, b.rotation.x);
    EXPECT_EQ(a.rotation.y, b.rotation.y);
    EXPECT_EQ(a.rotation.z, b.rotation.z);
}

// The set's animation of that name, or null.
inline const CModelAnimation* Find(const IModelAnimationSet& set, const char* name)
{
    const auto found = set.GetAnimations().find(name);
    return found == set.GetAnimations().end() ? nullptr : found->second;
}

// Deletes a set made by GetModelAnimationSet, as its resource does.
struct tSetDeleter {
    void operator()(IModelAnimationSet* set) const
    {
        set->Destroy();
        CMemManager::GetInstance()->DeleteObject(set);
    }
};
typedef std::unique_ptr<IModelAnimationSet, tSetDeleter> tOwnedSet;

inline tOwnedSet MakeSet(const std::string& path)
{
    return tOwnedSet(IModelAnimationSet::GetModelAnimationSet(path.c_str()));
}
