#pragma once
// The element of a creature, a weapon prefix or a resist. Fire and ice are opposed,
// and dark and light.

#include <cstdint>

enum ElementType : uint32_t {
    ELEMENT_NONE = 0,
    ELEMENT_FIRE = 1,
    ELEMENT_ICE = 2,
    ELEMENT_DARK = 3,
    ELEMENT_LIGHT = 4,
};
