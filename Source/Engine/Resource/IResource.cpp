/*
 * Keeps the reference count and an owned copy of the path, and hands the resource to the manager
 * when the last reference goes.
 */
#include "IResource.h"

#include "CResourceManager.h"
#include "core/MemManager.h"

#include <cstring>

IResource::IResource() : m_nReferences(0), m_nType(0), m_pFilename(nullptr) {}

IResource::~IResource()
{
    FreeFilename();
}

void IResource::Create(const char* path)
{
    // Copied before the old name is freed, so path may be this resource's own file name.
    char* copy = nullptr;
    if (path != nullptr) {
        const size_t length = std::strlen(path);
        CMemManager::GetInstance()->AllocateObjectDirect(copy, static_cast<int>(length + 1));
        std::memcpy(copy, path, length + 1);
    }
    FreeFilename();
    m_pFilename = copy;
    m_nReferences = 0;
}

void IResource::Destroy()
{
    FreeFilename();
}

void IResource::Release()
{
    if (m_nReferences == 0)
        return;
    if (--m_nReferences == 0) {
        IResource* self = this;
        // The object may be deleted here, so no member can be used afterwards.
        CResourceManager::GetInstance()->DestroyResource(self);
    }
}

void IResource::FreeFilename()
{
    CMemManager::GetInstance()->DeleteObject(m_pFilename);
}
