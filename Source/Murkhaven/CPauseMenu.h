#pragma once
// The overlay a player opens during play: a darkened screen with three pages (pause,
// options with volume and gamma sliders, minimap settings saved to Minimap.bin).

#include "CMenu.h"
#include "CMenuSounds.h"
#include "CMinimapSettings.h"
#include "CResourceBucket.h"
#include "CSliderDrawer.h"

#include <cstdint>

class CFontResource;
class CInputHandler;
class IPainter;
class IVertexBuffer;
struct tMenuInput;

class CPauseMenu {
public:
    enum Page : uint32_t { PAGE_PAUSE = 0, PAGE_OPTIONS = 1, PAGE_MINIMAP = 2 };

    CPauseMenu();
    ~CPauseMenu();
    CPauseMenu(const CPauseMenu&) = delete;
    CPauseMenu& operator=(const CPauseMenu&) = delete;

    // Builds the pages, quads and resources afresh; hidden on page 0.
    bool Create();
    void Destroy();

    void Open();
    void Close();
    void Toggle();
    bool IsShown() const { return m_bShown; }

    // This frame's input while shown; false only when the player chose "Quit Game".
    bool HandleInput();
    bool HandleInput(const tMenuInput& in);
    void Draw();

    uint32_t GetPage() const { return m_nPage; }
    const CMenu& GetMenu(uint32_t page) const { return m_Menus[page]; }
    CMenu& GetMenu(uint32_t page) { return m_Menus[page]; }
    const CMinimapSettings& GetMinimap() const { return m_Minimap; }
    CMinimapSettings& GetMinimap() { return m_Minimap; }

private:
    bool HandlePause(const tMenuInput& in, const char* label);
    void HandleOptions(const tMenuInput& in, const char* label);
    void HandleMinimap(const tMenuInput& in, const char* label);
    void DrawOptions();
    void DrawMinimap();

    CMenu m_Menus[3];
    CResourceBucket m_Bucket;
    IVertexBuffer* m_pBackdrop;
    CSliderDrawer m_Slider;
    CMenuSounds m_Sounds;
    IPainter* m_pRenderer;
    CInputHandler* m_pInput;
    bool m_bShown;
    uint32_t m_nPage;
    CMinimapSettings m_Minimap;
    const CFontResource* m_pFont;
};
