/*
 * Registers, during static initialisation, the function that creates enemy definition resources.
 */
#include "CEnemySettingsResource.h"

#include "CResourceManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_ENEMY_SETTINGS, &MakeResourceObject<CEnemySettingsResource>);
}
