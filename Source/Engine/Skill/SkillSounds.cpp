/*
 * Plays a setting's sounds for one phase at a fixed world point; the position is handed over once
 * per sound, so nothing here makes a sound follow a moving object.
 */
#include "SkillSounds.h"

#include "CSkillSetting.h"
#include "CSound.h"
#include "CSoundManager.h"
#include "CSoundResource.h"

namespace {

constexpr float kSoundMinDistance = 10.0f;
constexpr float kSoundMaxDistance = 500.0f;

}  // namespace

namespace PYX {

void PlaySkillSounds(const CSkillSetting& setting, unsigned phase, const tVector3& at)
{
    for (const CSoundResource* sound : setting.GetSoundResources(static_cast<int>(phase))) {
        // A null entry is skipped and the rest still play.
        if (sound != nullptr)
            CSoundManager::GetInstance()->PlayFMODSound(sound->GetSound(), false, false, false, false, at.x, at.y,
                                                        at.z, kSoundMinDistance, kSoundMaxDistance);
    }
}

}  // namespace PYX
