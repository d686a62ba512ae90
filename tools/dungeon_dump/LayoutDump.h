#pragma once
// Prints a layout as text: a map with one character per tile, then every floor tile,
// wall tile, light and static mesh with all their fields, so that two layouts are
// equal exactly when their dumps are.

#include <string>

class CLevelSettings;

namespace PYX {

// Map characters: E entrance, X exit, s enemy spawn point (Z with a fixed entity),
// ! trigger, m floor under a static mesh, * floor under a light, . floor, D door,
// # wall tile with walls, + wall tile with caps only, blank for no tile.
std::string DumpLayout(const CLevelSettings& layout);

// Resource classes for textures, models and appearances that keep only their path,
// so that a tileset loads without a renderer. The tools and tests that print or
// check layouts need no pictures.
void RegisterNameOnlyResources();
void UnregisterNameOnlyResources();

}  // namespace PYX
