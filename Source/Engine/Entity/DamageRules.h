#pragma once
// The rules by which a hit becomes a change of health on the server, in one place:
// the armour reduction, the element factor of creatures and the resist factor that
// every actor but a player body answers for a hit of an element.

#include <cstdint>

namespace PYX {

// The element opposed to element (fire and ice, dark and light); none for any other.
uint32_t OpposedElement(uint32_t element);
// 1 - r / (10 + r) with r = defense * 0.04, the defense read as unsigned 16-bit.
float ArmorFactor(int16_t defense);
// For a creature of element own hit with type: 1 without an element, 0.9 for its own
// element, 1.5 for the opposed one, else 1.
float ElementFactor(uint32_t own, int type);
// For an actor of element own: 1 for element 0, 0.9 for its own element,
// 1 + strength * 0.01 for the opposed one, else 1.
float ResistFactor(uint32_t own, int element, unsigned strength);

}  // namespace PYX

class IBaseEntity;

namespace PYX {

// The hit of an enemy or a pet: damage x element factor x armour factor comes off its
// health; returns that damage taken.
float ApplyCreatureDamage(IBaseEntity& creature, float damage, int type);

}  // namespace PYX
