/*
 * Registers the tileset resource class under its type during static initialization.
 */
#include "CLevelTilesetResource.h"

#include "CResourceManager.h"

namespace {
const CResourceClassRegistration kRegistration(RESOURCE_LEVEL_TILESET, &MakeResourceObject<CLevelTilesetResource>);
}
