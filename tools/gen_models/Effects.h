#pragma once
// The sample particle effects (".eft") and the point-sprite textures they name.

#include <string>

// root: the repository root. False when a file could not be written.
bool WriteEffects(const std::string& root);
