#pragma once
// Resource type 3: one model per file, its class chosen by the file's extension.

#include "IResource.h"

class IModel;

class CModelResource : public IResource {
public:
    CModelResource();
    ~CModelResource() override;

    // A file that no reader accepts, or that is refused, still gives a resource; its
    // model is then empty (or absent for an unknown extension).
    void Create(const char* path) override;
    void Destroy() override;

    const IModel* GetModel() const { return m_pModel; }

private:
    void FreeModel();

    IModel* m_pModel;
};
