#pragma once
// Helpers of the animation tests: a scratch folder for hand-made files, and the
// pose comparisons.

#include "CModelAnimation.h"
#include "IModelAnimationSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <ftw.h>
#include <unistd.h>

class CScratchFolder {
public:
    CScratchFolder()
    {
        char pattern[] = "/tmp/murkhaven-animation-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_Path = made ? made : "/tmp";
    }
    ~CScratchFolder()
    {
        nftw(m_Path.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 8,
             FTW_DEPTH | FTW_PHYS);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    std::string Write(const std::string& name, const std::string& data) const
    {
        const std::string path = m_Path + "/" + name;
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& data) const
    {
        return Write(name, std::string(data.begin(), data.end()));
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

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
