/*
 * Registers the boss definition's resource class and its factory during static initialisation.
 */
#include "CBossSettingsResource.h"

#include "CResourceManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_BOSS_SETTINGS, &MakeResourceObject<CBossSettingsResource>);
}
