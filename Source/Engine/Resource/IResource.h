#pragma once
// The reference-counted base of every resource class. A resource class owns one
// payload, loads it in Create (then calls the base Create), releases it in Destroy
// (then calls the base Destroy) and hands it out through a typed accessor. The
// manager makes the objects through the memory manager and deletes them through an
// IResource pointer, so IResource must be a class's first (or only) base.

#include <cstdint>

class IResource {
public:
    IResource();
    virtual ~IResource() = 0;

    // path: the full path. Resets the count to 0 and keeps a copy of the path, which
    // is also the key under which the manager and the buckets file the resource.
    virtual void Create(const char* path);
    // Frees the file name.
    virtual void Destroy();

    const char* GetFilename() const { return m_pFilename; }
    uint32_t GetType() const { return m_nType; }
    void SetType(uint32_t type) { m_nType = type; }
    uint32_t GetReferences() const { return m_nReferences; }

    void AddRef() { ++m_nReferences; }
    // The last release hands the resource to the manager, which destroys and deletes
    // it. A release at count 0 does nothing: the count never wraps.
    void Release();

    IResource(const IResource&) = delete;
    IResource& operator=(const IResource&) = delete;

protected:
    uint32_t m_nReferences;
    uint32_t m_nType;
    char* m_pFilename;

private:
    void FreeFilename();
};
