/*
 * Ties one shader program of the renderer to a resource's life. Create makes the shader,
 * initialises it and loads the program, and calls the base Create last, so the path is stored only
 * after a load that did not throw. Destroy, the destructor and a repeated Create share one release
 * step, which does nothing when there is no shader.
 */
#include "CShaderResource.h"

#include "CRendererFactory.h"
#include "CResourceException.h"
#include "CResourceManager.h"
#include "IBaseShader.h"
#include "IPainter.h"
#include "core/MemManager.h"

namespace {

const CResourceClassRegistration g_Registration(RESOURCE_SHADER, &MakeResourceObject<CShaderResource>);

}  // namespace

CShaderResource::CShaderResource() : m_pShader(nullptr)
{
    m_nType = RESOURCE_SHADER;
}

CShaderResource::~CShaderResource()
{
    ReleasePayload();
}

void CShaderResource::ReleasePayload()
{
    if (m_pShader == nullptr)
        return;
    m_pShader->Kill();
    CMemManager::GetInstance()->DeleteObject(m_pShader);
}

void CShaderResource::Create(const char* path)
{
    CRendererFactory* factory = CRendererFactory::GetInstance();
    IPainter* renderer = factory ? factory->GetRenderer() : nullptr;
    if (renderer == nullptr)
        return;
    // The old shader goes only once a renderer is at hand, so a call without one leaves the
    // current payload and file name as they were.
    ReleasePayload();
    m_pShader = renderer->CreateShader();
    if (m_pShader != nullptr) {
        try {
            m_pShader->Init(renderer->GetCGContext(), renderer->GetCGVertexProfile());
            m_pShader->LoadProgram(path);
        } catch (const PYX::CException& error) {
            // The shader made so far goes with the failed load.
            ReleasePayload();
            throw PYX::CResourceException(error.what(), "CShaderResource", __LINE__);
        }
    }
    IResource::Create(path);
}

void CShaderResource::Destroy()
{
    ReleasePayload();
    IResource::Destroy();
}
