/*
 * Picks the loader for a layout file by its extension, so callers need only the interface.
 */
#include "ILevelSettingsLoader.h"

#include "CXMLLevelSettingsLoader.h"
#include "StringCompare.h"

#include "core/MemManager.h"

#include <cstring>

ILevelSettingsLoader::~ILevelSettingsLoader() = default;

ILevelSettingsLoader* ILevelSettingsLoader::GetLevelSettingsLoader(const char* fileName)
{
    // The last dot decides: "room.old.xml" gets a loader, "room.xml.bak" gets null.
    const char* dot = fileName != nullptr ? std::strrchr(fileName, '.') : nullptr;
    if (dot == nullptr || PYX::StrICmp(dot + 1, "xml") != 0)
        return nullptr;
    CXMLLevelSettingsLoader* loader = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(loader, 1);
}
