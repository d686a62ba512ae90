#pragma once
// The binary appearance file (".apr.bin"): "APR", version 0.1, then per mesh its ID
// and sub-mesh records, each with at most one texture and a material.

#include "IModelAppearance.h"

namespace PYX {
class CBinaryReader;
}

class CBINModelAppearance : public IModelAppearance {
public:
    CBINModelAppearance();
    ~CBINModelAppearance() override;

    // False for a file that cannot be read, a wrong magic or a wrong version (nothing
    // read). Throws CModelAppearanceException for a file that ends early or holds a
    // mesh ID, sub-mesh index, texture unit, name length or count out of range.
    bool Create(const char* path) override;

private:
    void ReadMesh(PYX::CBinaryReader& reader, const char* path);
    void ReadSubMesh(PYX::CBinaryReader& reader, CMeshAppearance& mesh, const char* path);
};
