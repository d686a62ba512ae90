/*
 * Ties the font resource type to its maker during static initialisation.
 */
#include "CFontResource.h"

#include "CResourceManager.h"

namespace {
CResourceClassRegistration s_Registration(RESOURCE_FONT, &MakeResourceObject<CFontResource>);
}

CFontResource::~CFontResource() = default;
