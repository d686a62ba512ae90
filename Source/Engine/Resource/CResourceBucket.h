#pragma once
// An owner's private set of resources in front of the manager (a level manager, a game
// state, a menu, a widget, a tileset): the owner loads through its bucket and lets the
// bucket release everything at once. The bucket holds exactly one reference to each
// resource it holds, however often it was asked for it.

#include "CResourceManager.h"

#include <map>
#include <string>

class CResourceBucket {
public:
    CResourceBucket();
    ~CResourceBucket();

    // The caller takes no reference. Throws a PYX::CResourceException for a bad type,
    // for shaders (load those through the manager and Release them), and for a path
    // held or filed under another type (the four sound types share a class and accept
    // one another once held); the manager's load errors pass through unchanged.
    const IResource* LoadResource(const char* name, uint32_t type);

    // Releases everything held; the bucket can be used again afterwards. What it held
    // from a manager killed since is merely forgotten, having gone with that manager.
    void Destroy();
    unsigned GetNumberOfResources() const { return static_cast<unsigned>(m_Resources.size()); }

    CResourceBucket(const CResourceBucket&) = delete;
    CResourceBucket& operator=(const CResourceBucket&) = delete;

private:
    bool HeldFromAKilledManager() const { return m_nGeneration != CResourceManager::GetGeneration(); }

    std::map<std::string, IResource*, tResourceNameComp> m_Resources;
    // The manager's generation when the bucket last loaded through it.
    uint32_t m_nGeneration;
};
