/*
 * Registers, during static initialisation, the factory for player-class and pet definition
 * resources.
 */
#include "CEntitySettingsResource.h"

#include "CResourceManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_ENTITY_SETTINGS, &MakeResourceObject<CEntitySettingsResource>);
}
