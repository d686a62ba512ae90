/*
 * Registers, during static initialisation, the function that makes random-configuration resource
 * objects.
 */
#include "CLevelRandomConfigurationResource.h"

#include "CResourceManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_LEVEL_RANDOM_CONFIGURATION, &MakeResourceObject<CLevelRandomConfigurationResource>);
}
