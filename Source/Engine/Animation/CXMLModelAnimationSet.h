#pragma once
// The XML animation file: any number of animations.

#include "IModelAnimationSet.h"

class CXMLModelAnimationSet : public IModelAnimationSet {
public:
    CXMLModelAnimationSet();
    ~CXMLModelAnimationSet() override;

    // true; a missing file gives an empty set. A file that is not well-formed or that
    // breaks a limit (a joint id not below the joint count, a name over 1023
    // characters) throws a CAnimationException naming it and leaves the set empty.
    bool Create(const char* path) override;

private:
    friend class CXMLModelAnimationSetHandler;
    void File(CModelAnimation* animation) { AddAnimation(animation); }
};
