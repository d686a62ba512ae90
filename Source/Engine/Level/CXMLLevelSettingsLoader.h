#pragma once
// Layouts in XML: the format of whole levels and of the room templates.

#include "ILevelSettingsLoader.h"

class CXMLLevelSettingsLoader : public ILevelSettingsLoader {
public:
    CXMLLevelSettingsLoader() = default;
    ~CXMLLevelSettingsLoader() override;

    // Adds the file's records to the layout as their elements end, then loads the
    // tileset the file names. Refuses a file without a complete LevelSettings element;
    // the records read before the damage stay.
    void Load(const char* fileName) override;
    // Writes the layout through a temporary file renamed over the old one. Ids are not
    // kept: a reader hands out new ones in file order.
    void Save(const char* fileName) override;
};
