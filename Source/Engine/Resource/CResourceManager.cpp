/*
 * Loads resources by type and name, shares them by reference count and deletes them. LoadResource
 * joins the type's directory and the name into a path, returns the resource filed under it, or has
 * MakeResource build one with the maker registered for the type. m_Resources finds resources by
 * file name, while m_Held lists those the manager must delete, in the order they were taken,
 * including any without a file name. A resource leaves both before it is destroyed, so code that
 * runs during its Destroy no longer finds it.
 */
#include "CResourceManager.h"

#include "CLog.h"
#include "CResourceException.h"

#include <algorithm>
#include <cstdio>

CResourceManager* CResourceManager::m_pInstance = nullptr;
uint32_t CResourceManager::m_nGeneration = 0;

namespace {

// Zero-initialised before any static registration runs.
CResourceManager::tResourceMaker g_Makers[NUM_RESOURCE_TYPES];

void CheckType(uint32_t type)
{
    if (type >= NUM_RESOURCE_TYPES)
        throw PYX::CResourceException("Bad resource type!", "CResourceManager", __LINE__);
}

// The order the game program registers its directories in.
const uint32_t kDefaultDirectoryOrder[NUM_RESOURCE_TYPES] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                             10, 11, 13, 12, 14, 15, 16, 17, 18, 19};

}  // namespace

CResourceManager* CResourceManager::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CResourceManager;
    return m_pInstance;
}

void CResourceManager::KillInstance()
{
    // The pointer is cleared only after the delete, so resources that release others during
    // teardown still reach this manager. The generation rises last and is never set back; a bucket
    // compares it to tell that its pointers belong to a killed manager.
    delete m_pInstance;
    m_pInstance = nullptr;
    ++m_nGeneration;
}

// A resource's Destroy may release others, which then leave the manager themselves;
// each round takes whatever was taken last at that moment.
CResourceManager::~CResourceManager()
{
    // From here on IsAlive really searches m_Held.
    m_bTearingDown = true;
    while (!m_Held.empty()) {
        IResource* resource = m_Held.back();
        m_Held.pop_back();
        Unfile(resource);
        DeleteResource(resource);
    }
}

void CResourceManager::RegisterResourceClass(uint32_t type, tResourceMaker make)
{
    CheckType(type);
    // The makers stand outside the instance and so outlast KillInstance. A second registration for
    // a type replaces the first.
    g_Makers[type] = make;
}

void CResourceManager::SetResourceDirectory(uint32_t type, const char* directory)
{
    CheckType(type);
    // Names are appended to the directory with nothing between them, so it must end with its own
    // separator. Null counts as empty.
    m_Directories[type] = directory ? directory : "";
}

const char* CResourceManager::GetResourceDirectory(uint32_t type) const
{
    CheckType(type);
    // The pointer belongs to the stored string: it is good only until the directory is set again
    // or the manager is killed.
    return m_Directories[type].c_str();
}

void CResourceManager::RegisterDefaultDirectories()
{
    for (uint32_t type : kDefaultDirectoryOrder)
        SetResourceDirectory(type, GetDefaultResourceDirectory(type));
}

IResource* CResourceManager::LoadResource(const char* name, uint32_t type)
{
    CheckType(type);
    const std::string path = m_Directories[type] + (name ? name : "");

    const tResourceMap::iterator found = m_Resources.find(path);
    if (found != m_Resources.end()) {
        // The types must match exactly here, even between two sound types, which a bucket would
        // accept.
        if (found->second->GetType() != type)
            throw PYX::CResourceException("Same resource is loaded as a different type!", "CResourceManager",
                                          __LINE__);
        // Each successful call adds a reference, which the caller has to release.
        found->second->AddRef();
        return found->second;
    }

    IResource* resource = MakeResource(name, type, path);
    resource->AddRef();
    // Filed under the name the resource reports, not the path asked for. One without a name cannot
    // be found again, so a later load makes another, but m_Held still sees to its deletion.
    if (resource->GetFilename() != nullptr)
        m_Resources.emplace(resource->GetFilename(), resource);
    m_Held.push_back(resource);
    return resource;
}

IResource* CResourceManager::MakeResource(const char* name, uint32_t type, const std::string& path)
{
    if (g_Makers[type] == nullptr) {
        char message[256];
        std::snprintf(message, sizeof message, "CResourceManager::LoadResource(): No resource class for type %u (%s)!",
                      type, GetResourceTypeName(type));
        throw PYX::CResourceException(message, "CResourceManager", __LINE__);
    }
    IResource* resource = g_Makers[type]();
    // The type is set before Create, so a sound resource already knows which sound type it is
    // while it loads.
    if (IsSoundResourceType(type))
        resource->SetType(type);
    try {
        resource->Create(path.c_str());
    } catch (const PYX::CException& cause) {
        // Create may have stopped halfway, so a resource's Destroy must cope with a partly built
        // object. It is not yet in either container here, so nothing has to be taken out.
        DeleteResource(resource);
        char message[256];
        std::snprintf(message, sizeof message, "Failure to load resource:%s [%s]", name ? name : "", cause.what());
        // Rethrown as a resource error with the file and line of the first failure; snprintf cuts
        // a message that is longer than 255 characters.
        throw PYX::CResourceException(message, cause.GetFile(), cause.GetLine());
    }
    return resource;
}

void CResourceManager::AddResource(IResource* resource)
{
    if (resource == nullptr || resource->GetFilename() == nullptr)
        throw PYX::CResourceException("CResourceManager::AddResource(): Resource has no file name!",
                                      "CResourceManager", __LINE__);
    const tResourceMap::iterator found = m_Resources.find(resource->GetFilename());
    if (found != m_Resources.end()) {
        // Adding the same object twice changes nothing. A different object under the same name is
        // destroyed, whatever its reference count, and the new one takes its place. No reference
        // is added for the caller.
        if (found->second == resource)
            return;
        IResource* previous = found->second;
        DestroyResource(previous);
    }
    m_Resources[resource->GetFilename()] = resource;
    if (std::find(m_Held.begin(), m_Held.end(), resource) == m_Held.end())
        m_Held.push_back(resource);
}

void CResourceManager::DestroyResource(IResource*& resource)
{
    // A copy: the reference may be a registry entry that TakeOut erases.
    IResource* target = resource;
    // Deletes only what the manager still holds, so a second call for the same object does
    // nothing. The caller's pointer is not cleared.
    if (target != nullptr && TakeOut(target))
        DeleteResource(target);
}

// Lets go of this very object; false when the manager does not hold it.
bool CResourceManager::TakeOut(IResource* resource)
{
    const std::vector<IResource*>::iterator held = std::find(m_Held.begin(), m_Held.end(), resource);
    if (held == m_Held.end())
        return false;
    m_Held.erase(held);
    Unfile(resource);
    return true;
}

// Removes the entry that holds this very object, under its name or under any name
// should its file name have changed since it was filed.
void CResourceManager::Unfile(IResource* resource)
{
    if (resource->GetFilename() != nullptr) {
        const tResourceMap::iterator named = m_Resources.find(resource->GetFilename());
        if (named != m_Resources.end() && named->second == resource) {
            m_Resources.erase(named);
            return;
        }
    }
    for (tResourceMap::iterator it = m_Resources.begin(); it != m_Resources.end(); ++it) {
        if (it->second == resource) {
            m_Resources.erase(it);
            return;
        }
    }
}

bool CResourceManager::IsAlive(const IResource* resource) const
{
    // Outside teardown the answer is true without a search, so then the caller's own reference
    // must be what keeps the resource.
    return !m_bTearingDown || std::find(m_Held.begin(), m_Held.end(), resource) != m_Held.end();
}

void CResourceManager::DeleteResource(IResource* resource)
{
    resource->Destroy();
    CMemManager::GetInstance()->DeleteObject(resource);
}

void CResourceManager::Iterate(uint32_t type, tResourceCallback callback)
{
    // Stepping on before the call lets the callback release the current resource.
    for (tResourceMap::iterator it = m_Resources.begin(); it != m_Resources.end();) {
        // The callback must not release the resource after the current one, because the iterator
        // already points to it. Resources without a file name are not visited, as they are not in
        // this map.
        IResource* resource = (it++)->second;
        if (type == RESOURCE_ALL_TYPES || resource->GetType() == type)
            callback(resource);
    }
}

void CResourceManager::LogResources() const
{
    CLog* log = CLog::GetInstance();
    tXMLNode* root = log->CreateNode("LoadedResources", nullptr);
    for (const auto& entry : m_Resources) {
        const IResource* resource = entry.second;
        tXMLNode* node = log->CreateNode("Resource", root);
        log->CreateNode("Type", GetResourceTypeName(resource->GetType()), node);
        log->CreateNode("Name", resource->GetFilename(), node);
        log->CreateNode("References", static_cast<int>(resource->GetReferences()), node);
    }
    log->Write(4);
}
