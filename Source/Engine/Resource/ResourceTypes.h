#pragma once
// The resource type ids the whole system shares, their names in the resource log and
// the directories the game program registers for them.

#include <cstdint>

enum ResourceType : uint32_t {
    RESOURCE_TEXTURE = 0,
    RESOURCE_FONT = 1,
    RESOURCE_MODEL_CONFIGURATION = 2,
    RESOURCE_MODEL = 3,
    RESOURCE_MODEL_APPEARANCE = 4,
    RESOURCE_MODEL_ANIMATION_SET = 5,
    RESOURCE_3D_STREAM = 6,
    RESOURCE_3D_SAMPLE = 7,
    RESOURCE_2D_STREAM = 8,
    RESOURCE_2D_SAMPLE = 9,
    RESOURCE_EFFECT_SETTINGS = 10,
    RESOURCE_ENTITY_SETTINGS = 11,
    RESOURCE_ENEMY_SETTINGS = 12,
    RESOURCE_BOSS_SETTINGS = 13,
    RESOURCE_SKILL_SETTINGS = 14,
    RESOURCE_LUA_SCRIPT = 15,
    RESOURCE_SHADER = 16,
    RESOURCE_LEVEL_SETTINGS = 17,
    RESOURCE_LEVEL_TILESET = 18,
    RESOURCE_LEVEL_RANDOM_CONFIGURATION = 19,
};

// Every id of this or more is invalid.
constexpr uint32_t NUM_RESOURCE_TYPES = 20;
// Iterate's "every type".
constexpr uint32_t RESOURCE_ALL_TYPES = 0xFFFFFFFFu;

// The name the resource log writes; "Resource" for a type without a name of its own
// (the boss settings) and for an invalid id.
const char* GetResourceTypeName(uint32_t type);

// The directory the game program registers for the type; "" for an invalid id.
const char* GetDefaultResourceDirectory(uint32_t type);

// The four sound types share one resource class.
inline bool IsSoundResourceType(uint32_t type)
{
    return type >= RESOURCE_3D_STREAM && type <= RESOURCE_2D_SAMPLE;
}
