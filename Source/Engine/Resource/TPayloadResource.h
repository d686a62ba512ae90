#pragma once
// The shape every resource class shares: one payload, made through the memory
// manager, loaded from the full path in Create and released before it is deleted.
// The base Create runs only after the payload loaded, so a load that throws leaves
// no file name and the manager deletes the resource.
//
// TLoader says how a payload loads and releases; the default calls the payload's own
// Create(path) and Destroy(). A class whose payload differs passes its own loader.

#include "IResource.h"
#include "core/MemManager.h"

#include <cstdint>

template <typename TPayload>
struct tCreateDestroyLoader {
    static void Load(TPayload& payload, const char* path) { payload.Create(path); }
    static void Unload(TPayload& payload) { payload.Destroy(); }
};

template <typename TPayload, uint32_t kType, typename TLoader = tCreateDestroyLoader<TPayload>>
class TPayloadResource : public IResource {
public:
    TPayloadResource() { SetType(kType); }
    ~TPayloadResource() override { ReleasePayload(); }

    void Create(const char* path) override
    {
        ReleasePayload();
        TPayload* payload = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(payload, 1);
        try {
            TLoader::Load(*payload, path);
        } catch (...) {
            CMemManager::GetInstance()->DeleteObject(payload);
            throw;
        }
        m_pPayload = payload;
        IResource::Create(path);
    }

    void Destroy() override
    {
        ReleasePayload();
        IResource::Destroy();
    }

protected:
    TPayload* GetPayload() const { return m_pPayload; }

private:
    void ReleasePayload()
    {
        if (m_pPayload == nullptr)
            return;
        TLoader::Unload(*m_pPayload);
        CMemManager::GetInstance()->DeleteObject(m_pPayload);
    }

    TPayload* m_pPayload = nullptr;
};
