#pragma once
// What the level file handlers share: parsing through a reader by the loader
// pattern, and finding an element's id from its name and its parent's id.

#include "CXMLReader.h"
#include "StringCompare.h"

#include <cstddef>

namespace PYX {

// Parent id of elements that are recognised at any depth.
constexpr int LEVEL_ANY_PARENT = -2;
// The id of an element a format does not know; everything inside it is ignored.
constexpr int LEVEL_UNKNOWN_ELEMENT = -1;

struct tLevelElement {
    int Parent;
    const char* Name;
    int ID;
};

template <size_t N>
int LevelElementId(const tLevelElement (&table)[N], int parent, const char* name)
{
    for (const tLevelElement& element : table) {
        if ((element.Parent == parent || element.Parent == LEVEL_ANY_PARENT) && StrICmp(element.Name, name) == 0)
            return element.ID;
    }
    return LEVEL_UNKNOWN_ELEMENT;
}

// LoadHandler, ReadFile, then LoadHandler(null) and Reset, also when the handler
// throws, so the reader never keeps a handler that is gone.
inline void LevelReadXml(CXMLReader& reader, IPYXSaxHandler& handler, const char* path)
{
    struct tDetach {
        CXMLReader& Reader;
        ~tDetach()
        {
            Reader.LoadHandler(nullptr);
            Reader.Reset();
        }
    } detach{reader};
    reader.LoadHandler(&handler);
    reader.ReadFile(path);
}

}  // namespace PYX
