#pragma once
// The resource of type 4: one model appearance, read by the reader that the file's
// extension selects.

#include "IModelAppearance.h"
#include "IResource.h"

class CModelAppearanceResource : public IResource {
public:
    CModelAppearanceResource();
    ~CModelAppearanceResource() override;

    // Reads the appearance. A file name without a known extension (".bin", ".xml") is
    // refused with a CModelAppearanceException; the readers' own errors pass through.
    void Create(const char* path) override;
    void Destroy() override;

    const IModelAppearance* GetModelAppearance() const { return m_pAppearance; }

private:
    void FreeAppearance();

    IModelAppearance* m_pAppearance;
};
