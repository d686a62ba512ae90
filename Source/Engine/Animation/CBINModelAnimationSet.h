#pragma once
// The binary animation file ("ANM", version 0.3): one animation with its tracks.

#include "IModelAnimationSet.h"

namespace PYX {
class CBinaryReader;
}

class CBINModelAnimationSet : public IModelAnimationSet {
public:
    CBINModelAnimationSet();
    ~CBINModelAnimationSet() override;

    // false when the file cannot be opened or is not an animation file of version
    // 0.3 (the set is then empty). A file that breaks its own counts or ids throws a
    // CAnimationException naming it and leaves the set empty.
    bool Create(const char* path) override;

private:
    void ReadAnimation(PYX::CBinaryReader& reader, const char* path);
};
