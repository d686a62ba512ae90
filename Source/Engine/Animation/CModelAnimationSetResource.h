#pragma once
// Resource type 5: an animation set from "Resources/Graphics/Animations/", read by
// the class its extension selects.

#include "IModelAnimationSet.h"
#include "IResource.h"

class CModelAnimationSetResource : public IResource {
public:
    CModelAnimationSetResource();
    ~CModelAnimationSetResource() override;

    // Replaces the set with the one read from the path. An extension that no reader
    // takes leaves the resource without a set; a reader's exception passes on, and
    // the resource then keeps no file name.
    void Create(const char* path) override;
    void Destroy() override;

    const IModelAnimationSet* GetModelAnimationSet() const { return m_pAnimationSet; }

private:
    void FreeSet();

    IModelAnimationSet* m_pAnimationSet;
};
