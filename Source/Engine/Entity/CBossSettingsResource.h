#pragma once
// Resource type 13: the definition of a boss, read from its file under
// "Resources/Scripts/Entities/". A file that cannot be opened still gives a filed
// resource whose definition holds only its file name and is not valid. Types 11 to
// 13 share the folder; the manager refuses a path already filed under another type.

#include "CBossSettings.h"
#include "ResourceTypes.h"
#include "TPayloadResource.h"

// The definition frees what it holds in its destructor.
struct tBossSettingsLoader {
    static void Load(CBossSettings& settings, const char* path) { settings.Init(path); }
    static void Unload(CBossSettings&) {}
};

class CBossSettingsResource : public TPayloadResource<CBossSettings, RESOURCE_BOSS_SETTINGS, tBossSettingsLoader> {
public:
    const CBossSettings* GetBossSettings() const { return GetPayload(); }
};
