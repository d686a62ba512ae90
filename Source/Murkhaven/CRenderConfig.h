#pragma once
// The window mode and display gamma the game starts with: read from
// "Resources/Scripts/RenderConfig.ini" on first use, changed by the render page, written
// back when the singleton is deleted at exit.

#include "PainterTypes.h"

#include <cstddef>
#include <string>

class IPainter;

// What SetMode throws when the renderer refuses a mode; deliberately outside the
// PYX::CException family, so only the render page and the top-level guard catch it.
class CInvalidRenderMode {
public:
    const char* what() const { return "Invalid Render Mode"; }
};

class CRenderConfig {
public:
    static constexpr const char* kFileName = "Resources/Scripts/RenderConfig.ini";
    // Longer lines are skipped.
    static constexpr size_t kMaxLine = 63;

    static CRenderConfig* GetInstance();
    // Saves, then deletes; nothing when there is no singleton.
    static void DeleteInstance();

    // Defaults first; a missing file leaves them.
    void Load(const char* path = kFileName);
    // False when the file could not be written (the old one stays).
    bool Save(const char* path = kFileName) const;
    // The whole text that Save writes.
    std::string Format() const;

    void SetGamma(float gamma) { m_fGamma = gamma; }
    // Null when nothing changed (the renderer is not touched); the new window
    // otherwise. A refused mode restores the old values and throws CInvalidRenderMode.
    WindowHandle SetMode(int width, int height, bool windowed);
    WindowHandle SetMode(IPainter* renderer, int width, int height, bool windowed);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    float GetGamma() const { return m_fGamma; }
    bool GetWindowed() const { return m_bWindowed; }

    CRenderConfig(const CRenderConfig&) = delete;
    CRenderConfig& operator=(const CRenderConfig&) = delete;

private:
    CRenderConfig();
    ~CRenderConfig() = default;
    void SetDefaults();
    void ReadLine(const std::string& line);

    int m_nHeight;
    int m_nWidth;
    float m_fGamma;
    bool m_bWindowed;

    static CRenderConfig* m_pInstance;
};
