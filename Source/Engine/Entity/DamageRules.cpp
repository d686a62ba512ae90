/*
 * Turns a hit into lost health by multiplying independent factors for element and armour. The
 * factor functions are pure; only ApplyCreatureDamage changes an actor.
 */
#include "DamageRules.h"

#include "ElementType.h"

namespace PYX {

uint32_t OpposedElement(uint32_t element)
{
    switch (element) {
    case ELEMENT_FIRE:
        return ELEMENT_ICE;
    case ELEMENT_ICE:
        return ELEMENT_FIRE;
    case ELEMENT_DARK:
        return ELEMENT_LIGHT;
    case ELEMENT_LIGHT:
        return ELEMENT_DARK;
    default:
        return ELEMENT_NONE;
    }
}

float ArmorFactor(int16_t defense)
{
    // Defense 250 gives r = 10 and a factor of 0.5; -1 reads as 65535 and leaves about 0.004.
    const float r = static_cast<float>(static_cast<uint16_t>(defense)) * 0.04f;
    return 1.0f - r / (10.0f + r);
}

float ElementFactor(uint32_t own, int type)
{
    if (own == ELEMENT_NONE)
        return 1.0f;
    if (static_cast<uint32_t>(type) == own)
        return 0.9f;
    if (static_cast<uint32_t>(type) == OpposedElement(own))
        return 1.5f;
    return 1.0f;
}

float ResistFactor(uint32_t own, int element, unsigned strength)
{
    // Tested first, since element 0 on an actor without an element would otherwise count as its
    // own and give 0.9.
    if (element == ELEMENT_NONE)
        return 1.0f;
    if (static_cast<uint32_t>(element) == own)
        return 0.9f;
    if (static_cast<uint32_t>(element) == OpposedElement(own))
        return 1.0f + static_cast<float>(strength) * 0.01f;
    return 1.0f;
}

}  // namespace PYX

#include "IBaseEntity.h"

namespace PYX {

float ApplyCreatureDamage(IBaseEntity& creature, float damage, int type)
{
    // Damage 100 of the opposed element against defense 250 takes 100 x 1.5 x 0.5 = 75.
    const float taken =
        damage * ElementFactor(creature.GetElementType(), type) * ArmorFactor(creature.GetDefense());
    creature.IncreaseHealth(-taken);
    return taken;
}

}  // namespace PYX
