#pragma once
// Loading plug-ins at run time. A plug-in is named by its Windows file name
// ("Fresco.dll"); on Linux that is "Fresco.so" in the executable's folder, or in the
// folder of the library that asks for it. The working directory is never searched, so
// a file planted there cannot be loaded in its place.

#include <string>

namespace PYX {

struct tModule;

// The folders searched for a plug-in, in order: the executable's, then that of the
// library holding `anchor` (any function or object of the loading library).
std::string PluginPath(const char* fileName, const std::string& folder);
std::string ExecutableFolder();
std::string FolderOfAddress(const void* anchor);

// Null when no folder holds a loadable file of that name; the loader's text is kept
// for LastModuleError.
tModule* LoadModule(const char* fileName, const void* anchor);
void* GetModuleSymbol(tModule* module, const char* symbol);
void FreeModule(tModule* module);
const char* LastModuleError();

}  // namespace PYX
