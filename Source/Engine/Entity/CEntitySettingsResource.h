#pragma once
// Resource type 11: the definition of a player class or a pet, read from its file under
// "Resources/Scripts/Entities/". A file that cannot be opened still gives a filed
// resource whose definition holds only its file name and is not valid. Types 11 to
// 13 share the folder; the manager refuses a path already filed under another type.

#include "CEntitySettings.h"
#include "ResourceTypes.h"
#include "TPayloadResource.h"

// The definition frees what it holds in its destructor.
struct tEntitySettingsLoader {
    static void Load(CEntitySettings& settings, const char* path) { settings.Init(path); }
    static void Unload(CEntitySettings&) {}
};

class CEntitySettingsResource : public TPayloadResource<CEntitySettings, RESOURCE_ENTITY_SETTINGS, tEntitySettingsLoader> {
public:
    const CEntitySettings* GetEntitySettings() const { return GetPayload(); }
};
