/*
 * Registers the level-settings resource class under its type during static initialization.
 */
#include "CLevelSettingsResource.h"

#include "CResourceManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_LEVEL_SETTINGS, &MakeResourceObject<CLevelSettingsResource>);
}
