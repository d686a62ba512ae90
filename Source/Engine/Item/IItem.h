#pragma once
// The base of every item a player carries: weapons, armour, accessories and helmets.
// An item has a type code (ItemTypes.h), a display name that its prefix and suffix
// extend, an item level that the loot handler's scaling sets, and a resource bucket
// for the model its class may show. Whoever holds an item owns it; items are made and
// deleted through the memory manager by their virtual destructor.

#include "CResourceBucket.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CModelInstance;
class CSceneFrame;

class IItem {
public:
    // Names hold this many characters at most, prefix and suffix texts included.
    static constexpr size_t kMaxNameLength = 127;

    IItem();
    virtual ~IItem() = 0;

    // Weapons and helmets hang a model under their scene frame; other items have none.
    virtual bool SetModelInfo(const char* model, const char* appearance);

    const char* GetName() const { return m_szName; }
    const char& GetType() const { return m_nType; }
    const float& GetItemLevel() const { return m_fItemLevel; }
    void SetItemLevel(float level) { m_fItemLevel = level; }
    // Items carry no icon of their own.
    void SetIcon(const char*) {}

protected:
    // A copy holds the same resources as its source, each with its own reference.
    IItem(const IItem& other);
    IItem& operator=(const IItem& other);

    void SetType(char type) { m_nType = type; }
    // Copies up to kMaxNameLength characters of name (null: empty).
    void SetName(const char* name);
    // Renaming cuts the result to kMaxNameLength characters.
    void PrependToName(const char* text);
    void AppendToName(const char* text);

    // Loads the model and the appearance through the bucket and builds an instance of
    // the model under frame. Null, with everything the bucket held released, when
    // either fails to load or the model has nothing to place.
    CModelInstance* CreateModelInstance(CSceneFrame& frame, const char* model, const char* appearance);
    // Takes the frame from its hand or head node and frees the instance.
    static void DetachModel(CSceneFrame& frame, CModelInstance*& instance);
    void ReleaseResources();

    CResourceBucket m_Bucket;

private:
    void TakeResourcesOf(const IItem& other);

    // What went through the bucket, in load order, so a copy can take its own
    // references to the same resources.
    std::vector<std::pair<std::string, uint32_t>> m_Loaded;
    float m_fItemLevel;
    char m_szName[kMaxNameLength + 1];
    char m_nType;
};
