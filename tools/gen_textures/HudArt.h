#pragma once
// The players' panels, their skill and potion icons and the minimap's pictures.

#include <string>

// folder ends in "/"; false when any file cannot be written.
bool WriteHudArt(const std::string& folder);
