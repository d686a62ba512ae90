#pragma once
// The spawn requests that skill scripts queue in the script object factory; the
// server level turns them into spawns once per frame. Each record is made and freed
// through the memory manager with its own type.

#include <cstddef>
#include <cstdint>

enum LuaObjectKind : uint8_t {
    LUA_OBJECT_PET = 1,
    LUA_OBJECT_ENEMY = 2,
    LUA_OBJECT_EFFECT = 3,
};

struct tLuaObject {
    uint8_t kind = 0;
};

struct tPet : tLuaObject {
    static constexpr size_t kNameSize = 128;
    uint32_t playerSlot = 0;
    int32_t level = 0;
    char entity[kNameSize] = {};
};

struct tEnemy : tLuaObject {
    static constexpr size_t kNameSize = 128;
    float x = 0.0f;
    float z = 0.0f;
    char entity[kNameSize] = {};
};

struct tEffect : tLuaObject {
    static constexpr size_t kNameSize = 130;
    // No attachment.
    static constexpr uint16_t kNoAttach = 0xFFFF;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float lifetime = 0.0f;
    uint16_t attachID = kNoAttach;
    char effect[kNameSize] = {};
};
