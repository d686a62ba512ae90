#pragma once
// The XML appearance file: ModelAppearance with NumberOfMeshes, Mesh (ID,
// NumberOfSubMeshes, SubMesh with ID, Texture and Material) and the particle colours.

#include "IModelAppearance.h"

class CXMLModelAppearance : public IModelAppearance {
public:
    CXMLModelAppearance();
    ~CXMLModelAppearance() override;

    // True also for a missing file (the appearance stays empty). Throws
    // CModelAppearanceException for a mesh ID, sub-mesh index, texture unit, name or
    // count out of range, or a second NumberOfMeshes.
    bool Create(const char* path) override;
};
