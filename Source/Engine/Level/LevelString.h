#pragma once
// Owned C strings of the level records: made and freed through the memory manager.

#include "core/MemManager.h"

#include <cstring>

namespace PYX {

// A copy of text, or null for null.
inline char* LevelStringCopy(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, static_cast<int>(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

inline void LevelStringFree(char*& text)
{
    CMemManager::GetInstance()->DeleteObject(text);
}

}  // namespace PYX
