#pragma once
// Resource type 14: one skill setting per file under "Resources/Scripts/Skills/",
// shared by every definition that lists the skill. A file that cannot be read still
// gives a filed resource whose setting holds only its file name.

#include "CSkillSetting.h"
#include "ResourceTypes.h"
#include "TPayloadResource.h"

struct tSkillSettingLoader {
    static void Load(CSkillSetting& setting, const char* path) { setting.Init(path); }
    static void Unload(CSkillSetting& setting) { setting.Destroy(); }
};

class CSkillSettingsResource
    : public TPayloadResource<CSkillSetting, RESOURCE_SKILL_SETTINGS, tSkillSettingLoader> {
public:
    const CSkillSetting* GetSkillSettings() const { return GetPayload(); }
};
