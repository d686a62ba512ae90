/*
 * Registers the maker of skill-settings resources with their type during static initialisation.
 */
#include "CSkillSettingsResource.h"

#include "CResourceManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_SKILL_SETTINGS, &MakeResourceObject<CSkillSettingsResource>);
}
