#pragma once
// The minimap settings that the main menu's minimap page and the pause menu edit, and
// their file "Resources/Scripts/Minimap.bin": location x, y, z, size (floats), zoom
// (int32) and the enabled byte, 21 bytes little-endian.

#include <cstddef>
#include <cstdint>
#include <vector>

class CMinimapSettings {
public:
    static constexpr const char* kFileName = "Resources/Scripts/Minimap.bin";
    static constexpr size_t kFileSize = 21;

    // How a showing minimap rereads the file: by default the level's minimap, while one
    // exists; nothing is created here.
    typedef void (*tLiveReload)(const char* path);
    static void SetLiveReload(tLiveReload reload) { m_pLiveReload = reload; }
    // The one place the editors reach a live minimap after saving; nothing without one.
    static void ReloadLiveMinimap(const char* path);

    CMinimapSettings() { SetDefaults(); }
    // Location (75, 60, 0), size 10, zoom 10, enabled.
    void SetDefaults();

    // Only a file of exactly 21 bytes with finite floats is taken; false leaves the values.
    bool Load(const char* path = kFileName);
    // Replaces the file whole; false (old file kept) when it cannot be written.
    bool Save(const char* path = kFileName) const;
    std::vector<unsigned char> Encode() const;

    // One step of each value, dir -1 (left) or +1 (right), kept within its bounds.
    void StepSize(int dir);
    void StepZoom(int dir);
    void StepLocationX(int dir);
    void StepLocationY(int dir);
    void ToggleEnabled() { m_bEnabled = !m_bEnabled; }
    // The step of the value a settings page labels ("Enabled", "Size", "Zoom",
    // "Location X", "Location Y", without regard to case); false for another label.
    bool StepByLabel(const char* label, int dir);

    float m_Location[3];
    float m_fSize;
    int32_t m_nZoom;
    bool m_bEnabled;

private:
    static tLiveReload m_pLiveReload;
};
