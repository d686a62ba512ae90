#pragma once
// The process-wide registry of shared data files. It turns a resource type and a file
// name into a full path (the type's directory followed by the name), keeps one loaded
// object per path (compared without regard to case) and counts references to it.
// Owners that load many resources go through a CResourceBucket instead.
//
// The resource classes come with the code of their payloads; each registers a maker
// for its type id (RegisterResourceClass, usually through a static
// CResourceClassRegistration in its .cpp).

#include "IResource.h"
#include "ResourceTypes.h"
#include "StringCompare.h"
#include "core/MemManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Orders file names as tStringComp does.
struct tResourceNameComp {
    bool operator()(const std::string& a, const std::string& b) const { return PYX::StrICmp(a.c_str(), b.c_str()) < 0; }
};

class CResourceManager {
public:
    typedef IResource* (*tResourceMaker)();
    typedef void (*tResourceCallback)(IResource*);

    // --- Singleton: made on first use; KillInstance destroys every resource it still
    // holds, whatever its count, the latest taken first: a resource that loads others
    // while it is made is taken after them, so it releases them before they go.
    static CResourceManager* GetInstance();
    static void KillInstance();
    // Changes with every KillInstance, so an owner can tell that what it holds from an
    // earlier manager went with it.
    static uint32_t GetGeneration() { return m_nGeneration; }

    // --- Resource classes. make returns a new object made through the memory manager;
    // a null maker takes the type's class away. Registrations outlive the singleton.
    static void RegisterResourceClass(uint32_t type, tResourceMaker make);

    // --- Directories: one prefix per type, "" until set. A change affects only later
    // loads.
    void SetResourceDirectory(uint32_t type, const char* directory);
    const char* GetResourceDirectory(uint32_t type) const;
    // The game program's directories, registered at start-up before anything loads.
    void RegisterDefaultDirectories();

    // --- Loading. The result carries one new reference for the caller. Throws a
    // PYX::CResourceException for a bad type, a path filed under another type, a type
    // without a class, or a failed Create (nothing is filed then).
    // A resource whose Create leaves no file name (or one already filed) cannot be
    // shared: it is returned unfiled, and its last Release (or KillInstance) still
    // destroys and deletes it.
    IResource* LoadResource(const char* name, uint32_t type);

    // Files a resource made elsewhere under its file name; one filed under that name
    // before is destroyed first. Throws when the resource has no file name.
    void AddResource(IResource* resource);
    // Destroys and deletes the resource, found by pointer, whatever its count; nothing
    // when the manager does not hold it. The caller's pointer is left unchanged.
    void DestroyResource(IResource*& resource);

    // Calls back for every filed resource of the type (RESOURCE_ALL_TYPES: of every
    // type), in case-insensitive order of file name.
    void Iterate(uint32_t type, tResourceCallback callback);
    // Writes the registry to the log as "LoadedResources".
    void LogResources() const;
    unsigned GetNumberOfResources() const { return static_cast<unsigned>(m_Resources.size()); }
    // False only while KillInstance runs and the object has already been deleted, so an
    // owner torn down after what it holds releases nothing twice. Compares pointers only.
    bool IsAlive(const IResource* resource) const;

    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

private:
    typedef std::map<std::string, IResource*, tResourceNameComp> tResourceMap;

    CResourceManager() = default;
    ~CResourceManager();

    IResource* MakeResource(const char* name, uint32_t type, const std::string& path);
    bool TakeOut(IResource* resource);
    void Unfile(IResource* resource);
    static void DeleteResource(IResource* resource);

    tResourceMap m_Resources;
    std::string m_Directories[NUM_RESOURCE_TYPES];
    // Every resource owned, filed or not (Create may leave one without a file name),
    // in the order the manager took them.
    std::vector<IResource*> m_Held;
    bool m_bTearingDown = false;

    static CResourceManager* m_pInstance;
    static uint32_t m_nGeneration;
};

// Makes a T through the memory manager; the usual maker of a resource class.
template <typename T>
IResource* MakeResourceObject()
{
    T* object = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
    return object;
}

// A resource class's .cpp registers its maker with one static object of this type.
struct CResourceClassRegistration {
    CResourceClassRegistration(uint32_t type, CResourceManager::tResourceMaker make)
    {
        CResourceManager::RegisterResourceClass(type, make);
    }
};
