#pragma once
// The sounds a client skill or skill object plays for a phase of its setting.

#include "MathTypes.h"

class CSkillSetting;

namespace PYX {

// Every sound of the phase at the given point, heard from 10 to 500 units.
void PlaySkillSounds(const CSkillSetting& setting, unsigned phase, const tVector3& at);

}  // namespace PYX
