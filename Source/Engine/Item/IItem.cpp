/*
 * Keeps an item's name, level and type together with the resources its model needs.
 * CreateModelInstance records in m_Loaded what it loads through m_Bucket, so that copying can load
 * the same entries into the copy's own bucket. ReleaseResources empties both together, since a
 * list left behind would make a later copy load resources that its source no longer holds.
 */
#include "IItem.h"

#include "CModelAppearanceResource.h"
#include "CModelInstance.h"
#include "CModelResource.h"
#include "CResourceException.h"
#include "CSceneFrame.h"
#include "IModel.h"
#include "core/MemManager.h"

#include <cstring>

IItem::IItem() : m_fItemLevel(0.0f), m_szName{}, m_nType(0) {}

// Declared pure virtual, yet it needs a body because the destructors of derived classes call it.
IItem::~IItem() = default;

IItem::IItem(const IItem& other) : m_fItemLevel(other.m_fItemLevel), m_nType(other.m_nType)
{
    std::memcpy(m_szName, other.m_szName, sizeof m_szName);
    TakeResourcesOf(other);
}

IItem& IItem::operator=(const IItem& other)
{
    // ReleaseResources clears m_Loaded, so self-assignment would lose the resources before they
    // could be taken.
    if (this == &other)
        return *this;
    ReleaseResources();
    TakeResourcesOf(other);
    m_fItemLevel = other.m_fItemLevel;
    std::memcpy(m_szName, other.m_szName, sizeof m_szName);
    m_nType = other.m_nType;
    return *this;
}

void IItem::TakeResourcesOf(const IItem& other)
{
    for (const auto& loaded : other.m_Loaded) {
        m_Bucket.LoadResource(loaded.first.c_str(), loaded.second);
        m_Loaded.push_back(loaded);
    }
}

bool IItem::SetModelInfo(const char*, const char*)
{
    return false;
}

void IItem::SetName(const char* name)
{
    // strncpy writes no terminator after 127 characters; the zero left in the last byte ends the
    // name. name must not point into m_szName, which is cleared before the copy.
    std::memset(m_szName, 0, sizeof m_szName);
    if (name != nullptr)
        std::strncpy(m_szName, name, kMaxNameLength);
}

void IItem::PrependToName(const char* text)
{
    SetName((std::string(text) + m_szName).c_str());
}

void IItem::AppendToName(const char* text)
{
    SetName((std::string(m_szName) + text).c_str());
}

CModelInstance* IItem::CreateModelInstance(CSceneFrame& frame, const char* model, const char* appearance)
{
    const IModel* shape = nullptr;
    const IModelAppearance* look = nullptr;
    try {
        shape = static_cast<const CModelResource*>(m_Bucket.LoadResource(model, RESOURCE_MODEL))->GetModel();
        // Noted after the load returns, so a resource whose load throws is not listed.
        m_Loaded.emplace_back(model != nullptr ? model : "", RESOURCE_MODEL);
        look = static_cast<const CModelAppearanceResource*>(m_Bucket.LoadResource(appearance, RESOURCE_MODEL_APPEARANCE))
                   ->GetModelAppearance();
        m_Loaded.emplace_back(appearance != nullptr ? appearance : "", RESOURCE_MODEL_APPEARANCE);
    } catch (PYX::CResourceException& error) {
        error.Process();
        ReleaseResources();
        return nullptr;
    }
    CModelInstance* instance = shape != nullptr && look != nullptr ? shape->CreateInstance(&frame, look, 0, false) : nullptr;
    if (instance == nullptr)
        ReleaseResources();
    return instance;
}

void IItem::DetachModel(CSceneFrame& frame, CModelInstance*& instance)
{
    // The frame leaves its parent even when there is no instance to free.
    if (frame.GetParent() != nullptr)
        frame.GetParent()->RemoveChild(&frame);
    if (instance == nullptr)
        return;
    instance->Destroy();
    CMemManager::GetInstance()->DeleteObject(instance);
}

void IItem::ReleaseResources()
{
    m_Bucket.Destroy();
    m_Loaded.clear();
}
