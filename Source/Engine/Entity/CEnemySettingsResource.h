#pragma once
// Resource type 12: the definition of an enemy or a member of an enemy group, read from its file under
// "Resources/Scripts/Entities/". A file that cannot be opened still gives a filed
// resource whose definition holds only its file name and is not valid. Types 11 to
// 13 share the folder; the manager refuses a path already filed under another type.

#include "CEnemySettings.h"
#include "ResourceTypes.h"
#include "TPayloadResource.h"

// The definition frees what it holds in its destructor.
struct tEnemySettingsLoader {
    static void Load(CEnemySettings& settings, const char* path) { settings.Init(path); }
    static void Unload(CEnemySettings&) {}
};

class CEnemySettingsResource : public TPayloadResource<CEnemySettings, RESOURCE_ENEMY_SETTINGS, tEnemySettingsLoader> {
public:
    const CEnemySettings* GetEnemySettings() const { return GetPayload(); }
};
