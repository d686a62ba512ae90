#pragma once
// Resource type 16: a shader program of the renderer, made with its shader context and
// vertex profile. Loaded through the manager only, never through a bucket.

#include "IResource.h"

class IBaseShader;

class CShaderResource : public IResource {
public:
    CShaderResource();
    ~CShaderResource() override;

    // Does nothing while there is no renderer. A shader error comes out as a
    // PYX::CResourceException whose message is the shader error's text.
    void Create(const char* path) override;
    void Destroy() override;

    IBaseShader* GetShader() const { return m_pShader; }

private:
    void ReleasePayload();

    IBaseShader* m_pShader;
};
