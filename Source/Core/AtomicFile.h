#pragma once
// Files the system writes are written beside their target and renamed over it, so
// a failed write never loses the previous file.

#include <string>

namespace PYX {

// Returns false (and leaves the old file) when the data could not be written whole.
bool WriteFileAtomically(const std::string& path, const std::string& data);

}  // namespace PYX
