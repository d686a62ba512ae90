#pragma once
// The gear a class starts with, the same on the server and on every client: a
// weapon for the three known classes and, on the server, the Breastplate.

class IBaseCharacter;

namespace StartingGear {

// False, with nothing given, for a class entry without starting gear. The items are
// made through the memory manager and owned by the character.
bool Equip(IBaseCharacter* character, const char* classEntry, bool withArmor);

}  // namespace StartingGear
