/*
 * Wraps one appearance as a resource: the path selects a reader object, which is held here and
 * then told to read. Create, Destroy and the destructor all release it through FreeAppearance.
 */
#include "CModelAppearanceResource.h"

#include "CModelAppearanceException.h"
#include "CResourceManager.h"
#include "core/MemManager.h"

#include <string>

namespace {

// Built during static initialisation, so the type is registered without an explicit call.
const CResourceClassRegistration g_Registration(RESOURCE_MODEL_APPEARANCE,
                                                &MakeResourceObject<CModelAppearanceResource>);

}  // namespace

CModelAppearanceResource::CModelAppearanceResource() : m_pAppearance(nullptr)
{
    m_nType = RESOURCE_MODEL_APPEARANCE;
}

CModelAppearanceResource::~CModelAppearanceResource()
{
    FreeAppearance();
}

void CModelAppearanceResource::Create(const char* path)
{
    // Makes a repeated Create drop the earlier appearance.
    FreeAppearance();
    m_pAppearance = IModelAppearance::GetModelAppearance(path);
    if (m_pAppearance == nullptr) {
        const std::string message = std::string("CModelAppearanceResource::Create(): No reader for ") + path;
        throw PYX::CModelAppearanceException(message.c_str(), "CModelAppearanceResource", __LINE__);
    }
    // Held before it reads, so a reader that throws halfway is still freed.
    m_pAppearance->Create(path);
    // Reached only if the reader did not throw, so the base class is not told of a refused file.
    IResource::Create(path);
}

void CModelAppearanceResource::Destroy()
{
    FreeAppearance();
    IResource::Destroy();
}

void CModelAppearanceResource::FreeAppearance()
{
    // Lets the destructor follow Destroy without freeing twice.
    if (m_pAppearance == nullptr)
        return;
    m_pAppearance->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pAppearance);
}
