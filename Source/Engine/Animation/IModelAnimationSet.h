#pragma once
// A named collection of model animations read from one file, shared as a resource.
// The set owns its animations; each is keyed by its own name string, so a name is
// filed once without regard to letter case. Controllers point into the set, which
// must outlive them.

#include "CModelAnimation.h"
#include "StringCompare.h"

#include <map>

class IModelAnimationSet {
public:
    typedef std::map<const char*, CModelAnimation*, tStringComp> tAnimationMap;

    // A new empty set of the class that reads the path's extension ("bin", "x",
    // "xml", any letter case), made through the memory manager; null for another
    // extension or none. The caller calls Create with the same path next.
    static IModelAnimationSet* GetModelAnimationSet(const char* path);

    IModelAnimationSet();
    // Frees the map only: the owner calls Destroy first.
    virtual ~IModelAnimationSet();
    IModelAnimationSet(const IModelAnimationSet&) = delete;
    IModelAnimationSet& operator=(const IModelAnimationSet&) = delete;

    // Reads the file; what a result of false means is each reader's business.
    virtual bool Create(const char* path) = 0;
    // Deletes every animation and empties the map.
    virtual void Destroy();

    const tAnimationMap& GetAnimations() const { return m_Animations; }

protected:
    // Files the animation (the set takes it over) under its name. Another animation
    // of that name is deleted first, its key with it; filing the animation already
    // filed there changes nothing.
    void AddAnimation(CModelAnimation* animation);

private:
    tAnimationMap m_Animations;
};
