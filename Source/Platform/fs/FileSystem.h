#pragma once
// Opening data files. The data tree was authored on a case-insensitive file system
// with "\" separators, and it names the same file in different cases ("Arial.dds",
// "arial.dds"), so every data file of the system is opened through these functions.

#include <cstdio>
#include <string>
#include <vector>

namespace PYX {

// Turns "\" into "/" and, for each component whose exact name is missing, takes the
// entry of that folder whose name matches without regard to case (the first in byte
// order when several do). From the first component that matches nothing, the rest
// is kept as given, so opening the result fails as for any missing file, and a file
// about to be created keeps its name.
std::string ResolvePath(const char* path);

// fopen of the resolved path; null (with errno) on failure.
FILE* OpenFile(const char* path, const char* mode);

// Reads the whole file into data (cleared first); false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& data);

}  // namespace PYX
