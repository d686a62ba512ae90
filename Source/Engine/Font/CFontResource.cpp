#include "CFontResource.h"

#include "CResourceManager.h"
#include "core/MemManager.h"

namespace {
CResourceClassRegistration s_Registration(RESOURCE_FONT, &MakeResourceObject<CFontResource>);
}

CFontResource::CFontResource() : m_pFont(nullptr)
{
    m_nType = RESOURCE_FONT;
}

CFontResource::~CFontResource()
{
    FreeFont();
}

void CFontResource::Create(const char* path)
{
    FreeFont();
    CMemManager::GetInstance()->AllocateObjectDirect(m_pFont, 1);
    m_pFont->Create(path);
    IResource::Create(path);
}

void CFontResource::Destroy()
{
    FreeFont();
    IResource::Destroy();
}

void CFontResource::FreeFont()
{
    if (m_pFont == nullptr)
        return;
    m_pFont->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pFont);
}
