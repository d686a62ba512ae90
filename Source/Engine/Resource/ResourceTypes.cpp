/*
 * One table indexed by type id gives every resource type its log name and default directory, and
 * both lookups check the id before they read it.
 */
#include "ResourceTypes.h"

namespace {

struct tResourceTypeInfo {
    const char* name;
    const char* directory;
};

// Only the position ties a row to its id, so the rows must follow the ResourceType values: id 16
// reads the seventeenth row, "Shader". A directory ends in a slash because the file name is put
// straight behind it.
const tResourceTypeInfo kTypes[NUM_RESOURCE_TYPES] = {
    {"Texture", "Resources/Graphics/Textures/"},
    {"Font", "Resources/Fonts/"},
    {"Model Configuration", "Resources/Scripts/ModelConfigs/"},
    {"Model", "Resources/Graphics/Models/"},
    {"Model Appearance", "Resources/Graphics/Appearances/"},
    {"Model Animation Set", "Resources/Graphics/Animations/"},
    {"3D Stream", "Resources/Audio/"},
    {"3D Sample", "Resources/Audio/"},
    {"2D Stream", "Resources/Audio/"},
    {"2D Sample", "Resources/Audio/"},
    {"Effect Settings", "Resources/Scripts/Particles/"},
    {"Entity Settings", "Resources/Scripts/Entities/"},
    {"Enemy Settings", "Resources/Scripts/Entities/"},
    {"Resource", "Resources/Scripts/Entities/"},
    {"Skill Settings", "Resources/Scripts/Skills/"},
    {"LUA Script", "Resources/Scripts/LUA/"},
    {"Shader", "Resources/Graphics/Shaders/"},
    {"Level Settings", "Resources/Scripts/Levels/"},
    {"Level Tileset", "Resources/Scripts/Levels/Tileset/"},
    {"Level Random Configuration", "Resources/Scripts/Levels/"},
};

}  // namespace

const char* GetResourceTypeName(uint32_t type)
{
    // RESOURCE_ALL_TYPES is above the range too, so it gets the fallback.
    return type < NUM_RESOURCE_TYPES ? kTypes[type].name : "Resource";
}

const char* GetDefaultResourceDirectory(uint32_t type)
{
    return type < NUM_RESOURCE_TYPES ? kTypes[type].directory : "";
}
