#pragma once
// The bodies of the player classes and the creatures that stand on the joint trees of
// tools/gen_animations/Skeletons.h: "Warrior", "Wizard", "Druid" and "Zombie" (binary,
// humanoid), "Ooze" (binary, its own small tree) and the boss "Infernal" (XML, humanoid,
// with a flame emitter on its head).

#include <string>

// Writes the body models into the models folder (with its trailing "/").
bool WriteBodies(const std::string& dir);
