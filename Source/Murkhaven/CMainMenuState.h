#pragma once
// The title screen and main menu: three movies in a loop behind the logo, with the
// title music, and sixteen pages (title, main, network, options, the binding pages,
// server address, credits, high scores, minimap and render settings).

#include "CCamera.h"
#include "CMenu.h"
#include "CMenuSounds.h"
#include "CMinimapSettings.h"
#include "CResourceBucket.h"
#include "CSliderDrawer.h"
#include "IGameState.h"

#include <string>

class CAVIFile;
class CFontResource;
class CSound;

class CMainMenuState : public IGameState {
public:
    enum Page {
        PAGE_TITLE = 0,
        PAGE_MAIN = 1,
        PAGE_NETWORK = 2,
        PAGE_OPTIONS = 3,
        PAGE_INPUT = 4,
        PAGE_KEY_PLAYER = 5,
        PAGE_KEY_LIST = 6,
        PAGE_KEY_CAPTURE = 7,
        PAGE_JOY_PLAYER = 8,
        PAGE_JOY_LIST = 9,
        PAGE_JOY_CAPTURE = 10,
        PAGE_ADDRESS = 11,
        PAGE_CREDITS = 12,
        PAGE_SCORES = 13,
        PAGE_MINIMAP = 14,
        PAGE_RENDER = 15,
        NUM_PAGES = 16
    };
    static constexpr int kNumSizes = 6;
    static constexpr int kKeyEntries = 17;
    static constexpr int kJoyEntries = 8;
    static constexpr int kCodes = 19;
    static constexpr size_t kMaxAddress = 15;

    static CMainMenuState* GetInstance();
    static void DeleteInstance();

    void Init() override;
    void Shutdown() override;
    void HandleInput() override;
    void Update() override;
    void Render() override;
    const char* GetName() const override { return "MainMenu"; }
    // What Render draws, left in the back buffer without presenting it.
    void DrawFrame();

    // The rules of HandleInput after the devices were read and the capture pages had
    // their turn.
    void HandleMenuInput(const tMenuInput& in);
    // The key capture of page 7 with the lowest key held (0 for none).
    void CaptureKey(unsigned char key);
    // The button capture of page 10: Escape leaves, otherwise the lowest button held
    // (-1 for none) is bound.
    void CaptureButton(bool escape, int button);
    void AdvanceCredits(float dt);
    void RefreshKeyBindings();
    void RefreshJoyBindings();

    int GetPage() const { return m_nPage; }
    void SetPage(int page) { m_nPage = page; }
    CMenu& GetMenu(int page) { return m_Pages[page]; }
    const std::string& GetServerAddress() const { return m_szServerAddress; }
    bool IsEditingAddress() const { return m_bEditAddress; }
    float GetCreditsTime() const { return m_fCreditsTime; }
    void SetCreditsTime(float t) { m_fCreditsTime = t; }
    int GetCreditsScreen() const;
    int GetSizeChoice() const { return m_nSizeChoice; }
    bool GetWindowedChoice() const { return m_bWindowedChoice; }
    const char* GetSizeName() const;
    const CMinimapSettings& GetMinimap() const { return m_Minimap; }
    CMinimapSettings& GetMinimap() { return m_Minimap; }
    int GetPlayer() const { return m_nPlayer; }
    const char* GetKeyName(int player, int code) const { return m_KeyNames[player][code]; }
    const char* GetJoyName(int joystick, int slot) const { return m_JoyNames[joystick][slot]; }
    bool IsMovieShown(int movie) const;
    int GetMovie() const { return m_nMovie; }

private:
    CMainMenuState();
    ~CMainMenuState() override;

    void BuildPages();
    void PreselectRenderPage();
    void ShowPage(int page) { m_nPage = page; }
    void Accept(const char* label);
    void Escape();
    void LeftRight(int dir, const char* label);
    void EditAddress(const tMenuInput& in);
    void PlayerPageMove(int dir);
    void AcceptPlayerPage(const char* label, int listPage);
    void AcceptKeyList(const char* label);
    void AcceptJoyList(const char* label);
    void SetRenderMode();
    void CreditsJump(int dir);

    void DrawPage();
    void DrawOptions();
    void DrawMinimapPage();
    void DrawRenderPage();
    void DrawKeyNames(int player, float r, float g, float b);
    void DrawJoyNames(int joystick);
    void DrawPreview(int previewPage, int playerPage);
    void DrawCredits();
    void DrawScores();
    void DrawText(const char* text, float x, float y, float scale, float r, float g, float b);
    void BindTexture(const CTextureResource* texture);

    CResourceBucket m_MenuBucket;
    CMenu m_Pages[NUM_PAGES];
    int m_nPage;
    CMenuSounds m_MenuSounds;
    const CSound* m_pTitleMusic;
    const CFontResource* m_pFont;
    const CTextureResource* m_pLogo;
    const CTextureResource* m_pVelvet;
    IVertexBuffer* m_pLogoQuad;
    IVertexBuffer* m_pDarkQuad;
    IVertexBuffer* m_pMovieQuad;
    IVertexBuffer* m_pScoreQuad;
    CAVIFile* m_pMovies[3];
    uint8_t m_nMovie;
    float m_fPulse;
    bool m_bPulseUp;
    std::string m_szServerAddress;
    bool m_bEditAddress;
    float m_fCreditsTime;
    CCamera m_Camera;
    CSliderDrawer m_Slider;
    CMinimapSettings m_Minimap;
    int m_nSizeChoice;
    bool m_bWindowedChoice;
    int m_nPlayer;
    char m_KeyNames[4][kCodes + 1][16];
    uint8_t m_KeyOf[4][kCodes + 1];
    char m_JoyNames[4][kJoyEntries][16];
    bool m_bWaitRelease;

    static CMainMenuState* m_pInstance;
};
