#pragma once
// The helmet models the item form names: "Helmet1" to "Helmet8" and the rare
// "legoHat", each a small shape of its own colour resting on the head node's origin.

#include <string>

// dir: the models folder, with its trailing '/'. False when a file could not be written.
bool WriteHelmets(const std::string& dir);
