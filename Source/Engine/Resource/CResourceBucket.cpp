#include "CResourceBucket.h"

#include "CResourceException.h"

namespace {

bool SameClassOfType(uint32_t a, uint32_t b)
{
    return a == b || (IsSoundResourceType(a) && IsSoundResourceType(b));
}

}  // namespace

CResourceBucket::CResourceBucket() : m_nGeneration(CResourceManager::GetGeneration()) {}

CResourceBucket::~CResourceBucket()
{
    Destroy();
}

const IResource* CResourceBucket::LoadResource(const char* name, uint32_t type)
{
    if (type >= NUM_RESOURCE_TYPES)
        throw PYX::CResourceException("Bad resource type!", "CResourceBucket", __LINE__);
    if (HeldFromAKilledManager()) {
        m_Resources.clear();
        m_nGeneration = CResourceManager::GetGeneration();
    }
    CResourceManager* manager = CResourceManager::GetInstance();
    const std::string path = std::string(manager->GetResourceDirectory(type)) + (name ? name : "");
    if (type == RESOURCE_SHADER)
        throw PYX::CResourceException("Shaders cannot be used through a resource bucket!", "CResourceBucket",
                                      __LINE__);

    const auto held = m_Resources.find(path);
    if (held != m_Resources.end()) {
        // Handing out a resource of another class would let the caller cast it wrongly
        // (types 11 to 13, and 17 and 19, share directories).
        if (!SameClassOfType(held->second->GetType(), type))
            throw PYX::CResourceException("Same resource is loaded as a different type!", "CResourceBucket",
                                          __LINE__);
        return held->second;
    }

    // Held under the path asked for, which is the resource's file name unless its
    // Create left it without one.
    IResource* resource = manager->LoadResource(name, type);
    m_Resources.emplace(path, resource);
    return resource;
}

void CResourceBucket::Destroy()
{
    // Taken out first: a release may reach code that loads through this bucket again.
    std::map<std::string, IResource*, tResourceNameComp> held;
    held.swap(m_Resources);
    if (held.empty() || HeldFromAKilledManager())
        return;
    CResourceManager* manager = CResourceManager::GetInstance();
    for (auto& entry : held)
        if (manager->IsAlive(entry.second))
            entry.second->Release();
}
