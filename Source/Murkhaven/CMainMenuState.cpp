/*
 * Runs the main menu as a set of pages held in m_Pages, with m_nPage naming the one that takes
 * input and is drawn. Init loads resources, builds the pages and reads the current bindings.
 * HandleInput then sends each frame either to a capture page or to HandleMenuInput, which acts on
 * the text of the focused entry. Update moves the background movie, the title pulse and the sound.
 * Render draws the movie, logo, page extras and menu in that order. The key and joystick pages
 * share m_nPlayer and the name tables, which are rebuilt from the input handler after each binding
 * change.
 */
#include "CMainMenuState.h"

#include "CApplication.h"
#include "CAVIFile.h"
#include "CBitmapFont.h"
#include "CClientGameState.h"
#include "CFontResource.h"
#include "CGammaControl.h"
#include "CHighScoreTable.h"
#include "CHostGameState.h"
#include "CInputLostException.h"
#include "CRenderConfig.h"
#include "CSinglePlayerState.h"
#include "CSoundManager.h"
#include "CSoundResource.h"
#include "CTextureResource.h"
#include "CTimer.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "InputHandler.h"
#include "KeyNames.h"
#include "MenuText.h"
#include "ScreenQuad.h"
#include "StringCompare.h"
#include "core/MemManager.h"
#include "tMenuInput.h"

#include <cstdio>
#include <cstring>
#include <vector>

CMainMenuState* CMainMenuState::m_pInstance = nullptr;

namespace {

const char* const kFont = "Times New Roman.dds";
const float kBrown[4] = {0.6f, 0.45f, 0.2f, 1.0f};
const float kDimBrown[4] = {0.3f, 0.225f, 0.1f, 1.0f};

// One menu row. The page number indexes m_Pages and the position is in the 0 to 100 screen units
// that Init sets up.
struct tPageEntry {
    int page;
    const char* text;
    float x, y;
};

// Row order of the keyboard page. An entry's index here is also its index in kKeyCodes and its
// selection index on PAGE_KEY_LIST, so the three must stay in step.
const char* const kKeyLabels[CMainMenuState::kKeyEntries] = {
    "Up", "Down", "Left", "Right", "Skill 1", "Skill 2", "Skill 3", "Skill 4", "Accept", "Toggle Potions",
    "Toggle Equipment", "Chat", "Camera Rotate Left", "Camera Rotate Right", "Camera Zoom In", "Camera Zoom Out",
    "Cancel"};
// Action code of each row, before the player's offset is added. Row 8, "Accept", has code 1, and
// row 9, "Toggle Potions", has code 11. Code 14 belongs to no row.
const int kKeyCodes[CMainMenuState::kKeyEntries] = {5, 6, 3, 4, 7, 8, 9, 10, 1, 11, 12, 13, 17, 18, 15, 16, 2};
const char* const kJoyLabels[CMainMenuState::kJoyEntries] = {
    "Skill 1", "Skill 2", "Skill 3", "Skill 4", "Toggle Potions", "Toggle Equipment", "Accept", "Cancel"};
// The joystick rows use the same codes as the keyboard rows, so "Accept" is 1 in both tables.
// Index order follows kJoyLabels.
const int kJoyCodes[CMainMenuState::kJoyEntries] = {7, 8, 9, 10, 11, 12, 1, 2};

// The texts are more than captions: Accept and LeftRight compare against them to pick an action,
// so rewording a row here means rewording it there too. Pages 6 and 9 have no rows because
// BuildPages fills them from the label tables.
const tPageEntry kEntries[] = {
    {0, "Press Start", 43, 30},
    {1, "New Game", 43.3f, 30}, {1, "Multiplayer", 43.2f, 25}, {1, "Options", 45.5f, 20},
    {1, "High Scores", 43, 15}, {1, "Credits", 46, 10}, {1, "Quit", 47.5f, 5},
    {2, "Net Host", 44.5f, 30}, {2, "Net Client", 43.5f, 25}, {2, "Back", 47, 5},
    {3, "Sound Effects Volume", 20, 30}, {3, "Music Volume", 20, 25}, {3, "Render Options", 20, 20},
    {3, "Input Options", 20, 15}, {3, "Friendly Fire", 20, 10}, {3, "Minimap Configuration", 20, 5}, {3, "Back", 47, 0},
    {4, "Configure Keyboard", 38, 30}, {4, "Configure Joystick", 38, 25}, {4, "Back", 47, 5},
    {5, "Player 1", 10, 80}, {5, "Player 2", 28, 80}, {5, "Player 3", 46, 80}, {5, "Player 4", 64, 80}, {5, "Back", 82, 80},
    {7, "Press a key to bind", 37, 15},
    {8, "Player 1", 10, 80}, {8, "Player 2", 28, 80}, {8, "Player 3", 46, 80}, {8, "Player 4", 64, 80}, {8, "Back", 82, 80},
    {10, "Press a button to bind", 27, 20},
    {11, "Server Address", 30, 30}, {11, "Join", 47, 10}, {11, "Back", 47, 5},
    {12, "Back", 47, 5},
    {13, "Back", 47, 5},
    {14, "Enabled", 20, 30}, {14, "Size", 20, 25}, {14, "Zoom", 20, 20}, {14, "Location X", 20, 15},
    {14, "Location Y", 20, 10}, {14, "Back", 47, 0},
    {15, "Window Size", 20, 30}, {15, "Gamma", 20, 25}, {15, "Windowed", 20, 20}, {15, "Set Render Settings", 20, 15},
    {15, "Back", 47, 0},
};

// A window size offered on the render page, with the name shown for it.
struct tSize {
    int width, height;
    const char* name;
};
// Holds one fewer than kNumSizes because the last choice, "Other", has no size of its own.
// PreselectRenderPage looks sizes up by width, so each width should appear once.
const tSize kSizes[CMainMenuState::kNumSizes - 1] = {
    {640, 480, "640x480"}, {800, 600, "800x600"}, {1024, 768, "1024x768"}, {1280, 1024, "1280x1024"},
    {1600, 1200, "1600x1200"}};

// One line of the credits. GetCreditsScreen picks which screen number is drawn at a given time.
struct tCreditLine {
    int screen;
    const char* text;
    float x, y, scale;
};
// Headings 0.35, names 0.3, roles 0.25.
const tCreditLine kCredits[] = {
    {0, "Murkhaven", 40, 75, 0.35f}, {0, "A game by the Murkhaven team", 30, 68, 0.3f},
    {0, "Design, code and sample art made for this project", 22, 62, 0.25f},
    {1, "Programming", 40, 75, 0.35f}, {1, "The engine crew", 40, 68, 0.3f},
    {1, "renderer, sound, input, network", 32, 62, 0.25f}, {1, "The game crew", 40, 52, 0.3f},
    {1, "states, menus, dungeons, skills", 32, 46, 0.25f},
    {2, "Thanks", 44, 75, 0.35f}, {2, "Everyone who played", 36, 68, 0.3f},
    {2, "the free libraries this game builds on", 28, 62, 0.25f},
};

// Menu code passes a null label when no entry is focused. That matches nothing, so a chain of Is
// tests falls through without acting.
bool Is(const char* label, const char* text)
{
    return label != nullptr && PYX::StrICmp(label, text) == 0;
}

// Taking the array by reference fixes its size at 16, so sizeof gives the buffer and not a
// pointer. Longer names are cut to 15 characters and the terminator.
void CopyName(char (&out)[16], const char* name)
{
    std::snprintf(out, sizeof out, "%s", name);
}

}  // namespace

// The quads and movies start null because Init tests or destroys the old ones before making new
// ones. The wait flag starts true so that the first key capture ignores the key that opened the
// page.
CMainMenuState::CMainMenuState()
    : m_nPage(0), m_pTitleMusic(nullptr), m_pFont(nullptr), m_pLogo(nullptr), m_pVelvet(nullptr),
      m_pLogoQuad(nullptr), m_pDarkQuad(nullptr), m_pMovieQuad(nullptr), m_pScoreQuad(nullptr), m_pMovies{},
      m_nMovie(0), m_fPulse(0), m_bPulseUp(true), m_szServerAddress("127.0.0.1"), m_bEditAddress(false),
      m_fCreditsTime(0), m_nSizeChoice(1), m_bWindowedChoice(true), m_nPlayer(0), m_KeyNames{}, m_KeyOf{},
      m_JoyNames{}, m_bWaitRelease(true)
{
}

CMainMenuState::~CMainMenuState()
{
    // Inside a destructor the call resolves to this class's own Shutdown, so resources are
    // released even if the state is deleted without being left first.
    Shutdown();
}

CMainMenuState* CMainMenuState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CMainMenuState;
    return m_pInstance;
}

// Clearing the pointer lets a later GetInstance build a fresh state. Deleting a null instance does
// nothing.
void CMainMenuState::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

// Sets the render page's choices from the active configuration. It runs on entry and again when a
// mode is refused, so the page shows what is in force.
void CMainMenuState::PreselectRenderPage()
{
    const CRenderConfig* config = CRenderConfig::GetInstance();
    // Start from "Other" and replace it if a listed size has the current width. Height plays no
    // part: 1024 wide gives index 2.
    m_nSizeChoice = kNumSizes - 1;
    for (int i = 0; i < kNumSizes - 1; ++i)
        if (kSizes[i].width == config->GetWidth())
            m_nSizeChoice = i;
    m_bWindowedChoice = config->GetWindowed();
}

// Everything here can run again on a later entry: quads are destroyed before being remade,
// BuildPages clears its menus, and the movie objects are reused if they exist.
void CMainMenuState::Init()
{
    PreselectRenderPage();
    CreateHelpMenus();
    GameMode = 1;
    // The menu sounds live in m_MenuBucket like the music, textures and font, so they last until
    // Shutdown destroys the bucket.
    m_MenuSounds.Load(m_MenuBucket);
    m_pTitleMusic =
        static_cast<const CSoundResource*>(m_MenuBucket.LoadResource("title.mp3", RESOURCE_2D_STREAM))->GetSound();
    if (m_pTitleMusic != nullptr)
        CSoundManager::GetInstance()->PlayFMODSound(m_pTitleMusic, true, false, false, false, 0, 0, 0, 10, 500);
    m_pLogo = static_cast<const CTextureResource*>(m_MenuBucket.LoadResource("MenuLogo.dds", RESOURCE_TEXTURE));
    m_pVelvet = static_cast<const CTextureResource*>(m_MenuBucket.LoadResource("velvetLRG.dds", RESOURCE_TEXTURE));
    m_pFont = static_cast<const CFontResource*>(m_MenuBucket.LoadResource(kFont, RESOURCE_FONT));
    m_fPulse = 0.0f;
    m_bPulseUp = true;
    // Corners run top left, bottom left, bottom right, top right, each with its texture
    // coordinates. This order goes round the edge, as the triangle fan used for drawing needs.
    const tQuadCorner logo[4] = {{5, 90, 0, 1}, {5, 40, 0, 0}, {95, 40, 1, 0}, {95, 90, 1, 1}};
    const tQuadCorner full[4] = {{0, 100, 0, 1}, {0, 0, 0, 0}, {100, 0, 1, 0}, {100, 100, 1, 1}};
    DestroyQuad(m_pLogoQuad);
    m_pLogoQuad = MakeScreenQuad(m_pRenderer, logo, true, false, 0);
    m_Slider.Create(m_pRenderer, m_MenuBucket);
    BuildPages();
    m_Minimap.SetDefaults();
    m_nPage = PAGE_TITLE;
    CAlphaState blend;
    blend.SetEnabled(true);
    if (m_pRenderer != nullptr)
        m_pRenderer->SetAlphaState(blend, false);
    DestroyQuad(m_pDarkQuad);
    // The top byte is alpha: 0xDD of 0xFF is about 0.87, which leaves the movie and logo faintly
    // visible behind the binding and credits pages.
    m_pDarkQuad = MakeScreenQuad(m_pRenderer, full, false, true, 0xDD000000u);
    // The screen becomes 100 by 100 units with y growing upwards, whatever the window size. All
    // positions in the tables and draw calls rely on this.
    m_Camera.SetOrtho(0, 100, 0, 100, 1, -1);
    if (m_pRenderer != nullptr)
        m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera.GetPerspectiveMatrix());
    m_nPlayer = 0;
    // The name tables start empty, so they are filled before a binding page can be drawn.
    RefreshKeyBindings();
    RefreshJoyBindings();
    static const char* const kMovies[3] = {"Resources/Graphics/Movies/Intro1.avi", "Resources/Graphics/Movies/Intro2.avi",
                                           "Resources/Graphics/Movies/Intro3.avi"};
    for (int i = 0; i < 3; ++i) {
        if (m_pMovies[i] == nullptr)
            CMemManager::GetInstance()->AllocateObjectDirect(m_pMovies[i], 1);
        m_pMovies[i]->Create(kMovies[i], true, false, 512, 512);
    }
    m_nMovie = 0;
    DestroyQuad(m_pMovieQuad);
    DestroyQuad(m_pScoreQuad);
    m_pMovieQuad = MakeScreenQuad(m_pRenderer, full, true, true, 0xFFFFFFFFu);
    m_pScoreQuad = MakeScreenQuad(m_pRenderer, full, true, false, 0);
}

// Rebuilds every page from the tables. Destroying each menu first keeps a second Init from adding
// the rows twice.
void CMainMenuState::BuildPages()
{
    for (CMenu& page : m_Pages) {
        page.Destroy();
        page.Create(kFont, false, false, true, 0.3f, 0.3f);
        page.SetSelectedColor(1, 1, 1, 1);
        page.SetUnselectedColor(kBrown);
    }
    m_Pages[PAGE_TITLE].SetSelectedColor(0.8f, 0.8f, 0, 1);
    // A fresh CMenu supplies the default unselected colour for the four binding pages, so their
    // colour follows CMenu instead of a copy kept here. The list pages are recoloured later by
    // DrawPreview and AcceptPlayerPage.
    const CMenu defaults;
    for (int page : {PAGE_KEY_LIST, PAGE_KEY_CAPTURE, PAGE_JOY_LIST, PAGE_JOY_CAPTURE})
        m_Pages[page].SetUnselectedColor(defaults.GetUnselectedColor().r, defaults.GetUnselectedColor().g,
                                         defaults.GetUnselectedColor().b, defaults.GetUnselectedColor().a);
    for (const tPageEntry& entry : kEntries)
        m_Pages[entry.page].AddElement(m_Pages[entry.page].GetNumElements() == 0, entry.text, entry.x, entry.y);
    // Two columns: rows 1 to 9 go left from y 70 down to 30, rows 10 to 17 go right from y 70 down
    // to 35. Row 10 gives 120 - 50 = 70, level with row 1. DrawKeyNames repeats this layout.
    for (int i = 0; i < kKeyEntries; ++i) {
        const int n = i + 1;
        const bool left = n <= 9;
        m_Pages[PAGE_KEY_LIST].AddElement(i == 0, kKeyLabels[i], left ? 3.0f : 55.0f,
                                          left ? 75.0f - 5.0f * n : 120.0f - 5.0f * n);
    }
    // These two rows come after the bindings, so their indices are at or above kKeyEntries.
    // CaptureKey relies on that to tell them from real bindings.
    m_Pages[PAGE_KEY_LIST].AddElement(false, "Use Defaults", 42, 10);
    m_Pages[PAGE_KEY_LIST].AddElement(false, "Back", 47, 5);
    // Four rows to a column, both starting at y 70. Slot 5 is second on the right: 70 - 5 * (5 -
    // 4) = 65. DrawJoyNames must use the same positions.
    for (int slot = 0; slot < kJoyEntries; ++slot) {
        const bool left = slot < 4;
        m_Pages[PAGE_JOY_LIST].AddElement(slot == 0, kJoyLabels[slot], left ? 3.0f : 55.0f,
                                          70.0f - 5.0f * static_cast<float>(left ? slot : slot - 4));
    }
    m_Pages[PAGE_JOY_LIST].AddElement(false, "Use Defaults", 42, 10);
    m_Pages[PAGE_JOY_LIST].AddElement(false, "Back", 47, 5);
}

// Quads, movies, menus and sounds go before the bucket, since the textures, font and sounds they
// may use come from it. The raw pointers are then cleared because what they referred to belonged
// to the bucket.
void CMainMenuState::Shutdown()
{
    DestroyQuad(m_pScoreQuad);
    DestroyQuad(m_pMovieQuad);
    // Iterating by reference hands DeleteObject the member itself and not a copy of the pointer.
    for (CAVIFile*& movie : m_pMovies) {
        if (movie == nullptr)
            continue;
        movie->Destroy();
        CMemManager::GetInstance()->DeleteObject(movie);
    }
    for (CMenu& page : m_Pages)
        page.Destroy();
    DestroyQuad(m_pLogoQuad);
    m_Slider.Destroy();
    DestroyQuad(m_pDarkQuad);
    m_MenuSounds.Forget();
    m_MenuBucket.Destroy();
    m_pTitleMusic = nullptr;
    m_pFont = nullptr;
    m_pLogo = m_pVelvet = nullptr;
    ReleaseAll();
}

// An index outside 0 to 2, a missing movie object and a movie with no texture all count as not
// shown.
bool CMainMenuState::IsMovieShown(int movie) const
{
    return movie >= 0 && movie < 3 && m_pMovies[movie] != nullptr && m_pMovies[movie]->GetTexture() != nullptr;
}

// Moves the background movie on every page, but the pulse only on the title page, so the pulse
// resumes where it stopped when the player returns there.
void CMainMenuState::Update()
{
    const float dt = CTimer::GetInstance()->GetTimeSinceLast();
    CAVIFile* movie = m_pMovies[m_nMovie];
    // A false result ends this movie and starts the next, in the order 0, 1, 2, 0. The new one is
    // reset because it may have been played to its end before.
    if (movie != nullptr && !movie->Update(dt)) {
        m_nMovie = static_cast<uint8_t>((m_nMovie + 1) % 3);
        if (m_pMovies[m_nMovie] != nullptr)
            m_pMovies[m_nMovie]->Reset();
        // If the new movie has no texture, the quad is made fully transparent.
        SetQuadColour(m_pMovieQuad, IsMovieShown(m_nMovie) ? 0xFFFFFFFFu : 0u);
    }
    if (m_nPage == PAGE_TITLE) {
        // A triangle wave between 0 and 2 seconds, so a full pulse takes about four. It can pass a
        // limit by one step before turning. As alpha it is halved: 0.5 seconds gives 0.25.
        m_fPulse += m_bPulseUp ? dt : -dt;
        if (m_fPulse > 2.0f)
            m_bPulseUp = false;
        else if (m_fPulse < 0.0f)
            m_bPulseUp = true;
        m_Pages[PAGE_TITLE].SetSelectedColor(0.6f, 0.45f, 0.2f, m_fPulse / 2.0f);
    }
    m_Pages[m_nPage].Update();
    CSoundManager::GetInstance()->Update();
}

// The capture pages need raw key or button events, so they are served before the normal menu input
// is read and none of the menu keys act there.
void CMainMenuState::HandleInput()
{
    try {
        m_pInput->ReadDevices();
    } catch (CInputLostException& lost) {
        // The devices gave no usable state, so the rest of this frame's input is skipped.
        lost.Process();
        return;
    }
    if (m_nPage == PAGE_KEY_CAPTURE) {
        CaptureKey(m_pInput->GetKeyEvent());
        return;
    }
    if (m_nPage == PAGE_JOY_CAPTURE) {
        // Escape is tested first. When it is pressed, no joystick event is read and -1 stands for
        // "no button".
        const bool escape = m_pInput->GetBufferedKey(KEY_ESCAPE);
        CaptureButton(escape, escape ? -1 : m_pInput->GetJoyEvent(m_nPlayer));
        return;
    }
    HandleMenuInput(tMenuInput::Read(m_pInput));
}

// Applies one frame of input in a fixed order: movement, accept, left or right, then escape.
// Several can act in one frame, and each later step works on the page the earlier ones left.
void CMainMenuState::HandleMenuInput(const tMenuInput& in)
{
    // While the address is being edited, all input goes to it, so the arrows and Escape do not
    // move the menu.
    if (m_nPage == PAGE_ADDRESS && m_bEditAddress) {
        EditAddress(in);
        return;
    }
    CMenu& menu = m_Pages[m_nPage];
    const bool playerPage = m_nPage == PAGE_KEY_PLAYER || m_nPage == PAGE_JOY_PLAYER;
    // The title page ignores up. The player pages go through PlayerPageMove so that m_nPlayer
    // moves together with the highlight.
    if (in.up && m_nPage != PAGE_TITLE) {
        if (playerPage) {
            PlayerPageMove(-1);
        } else {
            menu.MoveUp();
            m_MenuSounds.PlayCycle();
        }
    }
    if (in.down) {
        if (playerPage) {
            PlayerPageMove(1);
        } else {
            menu.MoveDown();
            m_MenuSounds.PlayCycle();
        }
    }
    if (in.accept) {
        m_MenuSounds.PlayConfirm();
        const tMenuElement* focused = m_Pages[m_nPage].Confirm();
        Accept(focused != nullptr ? focused->text : nullptr);
    }
    if (in.left || in.right) {
        // Looked up again through m_nPage because Accept may just have changed the page, and the
        // local menu reference would still be the old one.
        const tMenuElement* focused = m_Pages[m_nPage].Confirm();
        LeftRight(in.left ? -1 : 1, focused != nullptr ? focused->text : nullptr);
    }
    if (in.escape) {
        Escape();
        m_MenuSounds.PlayConfirm();
    }
}

// Chooses by page first and label second, which is why "Back" can appear on many pages and lead to
// a different place from each.
void CMainMenuState::Accept(const char* label)
{
    CApplication* app = CApplication::GetInstance();
    switch (m_nPage) {
    case PAGE_TITLE:
        ShowPage(PAGE_MAIN);
        break;
    case PAGE_MAIN:
        if (Is(label, "New Game"))
            ChangeGameState(CSinglePlayerState::GetInstance());
        else if (Is(label, "Multiplayer"))
            ShowPage(PAGE_NETWORK);
        else if (Is(label, "Options"))
            ShowPage(PAGE_OPTIONS);
        else if (Is(label, "High Scores"))
            ShowPage(PAGE_SCORES);
        else if (Is(label, "Credits"))
            ShowPage(PAGE_CREDITS);
        else if (Is(label, "Quit"))
            PYX::PostQuitMessage();
        break;
    case PAGE_NETWORK:
        if (Is(label, "Net Host"))
            ChangeGameState(CHostGameState::GetInstance());
        else if (Is(label, "Net Client"))
            ShowPage(PAGE_ADDRESS);
        else if (Is(label, "Back"))
            ShowPage(PAGE_MAIN);
        break;
    case PAGE_OPTIONS:
        if (Is(label, "Input Options")) {
            ShowPage(PAGE_INPUT);
        } else if (Is(label, "Render Options")) {
            ShowPage(PAGE_RENDER);
        } else if (Is(label, "Minimap Configuration")) {
            // Loaded on each visit and saved by "Back". Leaving with Escape skips the save.
            m_Minimap.Load();
            ShowPage(PAGE_MINIMAP);
        } else if (Is(label, "Friendly Fire")) {
            app->SetFriendlyFire(!app->GetFriendlyFire());
        } else if (Is(label, "Back")) {
            ShowPage(PAGE_MAIN);
        }
        break;
    case PAGE_INPUT:
        if (Is(label, "Configure Keyboard")) {
            ShowPage(PAGE_KEY_PLAYER);
            // Both player pages share m_nPlayer but each menu has its own selection, so the number
            // is taken from the page being opened. Without this, the names of one player could be
            // shown under another's heading.
            m_nPlayer = static_cast<int>(m_Pages[PAGE_KEY_PLAYER].GetSelectionIndex());
        } else if (Is(label, "Configure Joystick")) {
            ShowPage(PAGE_JOY_PLAYER);
            m_nPlayer = static_cast<int>(m_Pages[PAGE_JOY_PLAYER].GetSelectionIndex());
        } else if (Is(label, "Back")) {
            ShowPage(PAGE_OPTIONS);
        }
        break;
    case PAGE_KEY_PLAYER:
        AcceptPlayerPage(label, PAGE_KEY_LIST);
        break;
    case PAGE_JOY_PLAYER:
        AcceptPlayerPage(label, PAGE_JOY_LIST);
        break;
    case PAGE_KEY_LIST:
        AcceptKeyList(label);
        break;
    case PAGE_JOY_LIST:
        AcceptJoyList(label);
        break;
    case PAGE_ADDRESS:
        if (Is(label, "Join")) {
            // A refused address leaves the player on this page to correct it.
            if (CClientGameState::GetInstance()->SetServerAddress(m_szServerAddress.c_str()))
                ChangeGameState(CClientGameState::GetInstance());
        } else if (Is(label, "Server Address")) {
            // The cursor is a real character at the end of the string while editing. EditAddress
            // takes it off again on Return, so "Join" gets the address without it.
            m_szServerAddress += "_";
            m_bEditAddress = true;
        } else if (Is(label, "Back")) {
            ShowPage(PAGE_NETWORK);
        }
        break;
    case PAGE_CREDITS:
        if (Is(label, "Back")) {
            // Reset so that the next visit starts at the first screen. Escape does the same.
            m_fCreditsTime = 0.0f;
            ShowPage(PAGE_MAIN);
        }
        break;
    case PAGE_SCORES:
        if (Is(label, "Back"))
            ShowPage(PAGE_MAIN);
        break;
    case PAGE_MINIMAP:
        if (Is(label, "Enabled")) {
            m_Minimap.ToggleEnabled();
        } else if (Is(label, "Back")) {
            m_Minimap.Save();
            ShowPage(PAGE_OPTIONS);
        }
        break;
    case PAGE_RENDER:
        if (Is(label, "Set Render Settings"))
            SetRenderMode();
        else if (Is(label, "Back"))
            ShowPage(PAGE_OPTIONS);
        break;
    default:
        break;
    }
}

// Goes one level up, matching where "Back" leads. Capture pages are not listed since HandleInput
// returns before reaching here for them.
void CMainMenuState::Escape()
{
    switch (m_nPage) {
    case PAGE_TITLE:
        PYX::PostQuitMessage();
        break;
    case PAGE_MAIN:
        ShowPage(PAGE_TITLE);
        break;
    case PAGE_NETWORK:
    case PAGE_OPTIONS:
    case PAGE_SCORES:
        ShowPage(PAGE_MAIN);
        break;
    case PAGE_INPUT:
    case PAGE_MINIMAP:
    case PAGE_RENDER:
        ShowPage(PAGE_OPTIONS);
        break;
    case PAGE_KEY_PLAYER:
    case PAGE_JOY_PLAYER:
        ShowPage(PAGE_INPUT);
        break;
    case PAGE_KEY_LIST:
        ShowPage(PAGE_KEY_PLAYER);
        break;
    case PAGE_JOY_LIST:
        ShowPage(PAGE_JOY_PLAYER);
        break;
    case PAGE_ADDRESS:
        ShowPage(PAGE_NETWORK);
        break;
    case PAGE_CREDITS:
        m_fCreditsTime = 0.0f;
        ShowPage(PAGE_MAIN);
        break;
    default:
        break;
    }
}

// dir is -1 for left and 1 for right. Labels that have no adjustable value return or fall through
// without a sound.
void CMainMenuState::LeftRight(int dir, const char* label)
{
    CSoundManager* sound = CSoundManager::GetInstance();
    switch (m_nPage) {
    case PAGE_OPTIONS:
        if (Is(label, "Sound Effects Volume"))
            dir > 0 ? sound->IncreaseEffectVolume(0.04f) : sound->DecreaseEffectVolume(0.04f);
        else if (Is(label, "Music Volume"))
            dir > 0 ? sound->IncreaseMusicVolume(0.04f) : sound->DecreaseMusicVolume(0.04f);
        else
            return;
        m_MenuSounds.PlayCycle();
        break;
    case PAGE_MINIMAP:
        if (!m_Minimap.StepByLabel(label, dir))
            return;
        m_MenuSounds.PlayCycle();
        break;
    case PAGE_RENDER:
        if (Is(label, "Window Size")) {
            // From "Other", left goes to the last listed size and right to the first. After that
            // the steps wrap among the listed sizes: with five, left from 0 gives (0 - 1 + 5) % 5
            // = 4. Stepping does not lead back to "Other".
            if (m_nSizeChoice == kNumSizes - 1)
                m_nSizeChoice = dir < 0 ? kNumSizes - 2 : 0;
            else
                m_nSizeChoice = (m_nSizeChoice + dir + kNumSizes - 1) % (kNumSizes - 1);
        } else if (Is(label, "Windowed")) {
            // Either direction toggles it. Like the size, this is a pending choice that takes
            // effect through SetRenderMode.
            m_bWindowedChoice = !m_bWindowedChoice;
        } else if (Is(label, "Gamma")) {
            CRenderConfig::GetInstance()->SetGamma(CGammaControl::Step(m_pRenderer, -dir));
            m_MenuSounds.PlayCycle();
        }
        break;
    case PAGE_KEY_PLAYER:
    case PAGE_JOY_PLAYER:
        PlayerPageMove(dir);
        break;
    case PAGE_CREDITS:
        CreditsJump(dir);
        break;
    default:
        break;
    }
}

// Typed characters are handled before Return or Backspace, so text arriving in the same frame as
// Return is still included.
void CMainMenuState::EditAddress(const tMenuInput& in)
{
    for (char c : in.typed) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.';
        // The text holds the cursor: a character fits while the address stays at 15.
        if (!allowed || m_szServerAddress.size() > kMaxAddress)
            continue;
        // The new character overwrites the cursor and a new cursor follows: "127_" with 5 typed
        // becomes "1275_".
        m_szServerAddress.back() = c;
        m_szServerAddress += '_';
    }
    if (in.returnKey) {
        if (!m_szServerAddress.empty() && m_szServerAddress.back() == '_')
            m_szServerAddress.pop_back();
        m_bEditAddress = false;
    } else if (in.backspace && m_szServerAddress.size() > 1) {
        // The character before the cursor is removed, turning "127_" into "12_". The size test
        // keeps the cursor itself when nothing else is left.
        m_szServerAddress.erase(m_szServerAddress.size() - 2, 1);
    }
}

// Moves the highlight and m_nPlayer together. The range is 0 to 4, where 4 is the "Back" entry and
// not a player, so code using the number as an index has to check for it.
void CMainMenuState::PlayerPageMove(int dir)
{
    CMenu& menu = m_Pages[m_nPage];
    if (dir < 0) {
        menu.MoveUp();
        m_nPlayer = m_nPlayer > 0 ? m_nPlayer - 1 : 0;
    } else {
        menu.MoveDown();
        m_nPlayer = m_nPlayer < 4 ? m_nPlayer + 1 : 4;
    }
    m_MenuSounds.PlayCycle();
}

// Greys out the player page, which stays visible behind the list, and gives the list its normal
// colour and a focused first row. This undoes the dimming and cleared selection that DrawPreview
// applied.
void CMainMenuState::AcceptPlayerPage(const char* label, int listPage)
{
    if (Is(label, "Back")) {
        ShowPage(PAGE_INPUT);
        return;
    }
    CMenu& players = m_Pages[m_nPage];
    players.SetSelectedColor(0.5f, 0.5f, 0.5f, 1);
    players.SetUnselectedColor(kDimBrown);
    m_Pages[listPage].SetUnselectedColor(kBrown);
    m_Pages[listPage].SetFocus(0u);
    ShowPage(listPage);
}

void CMainMenuState::AcceptKeyList(const char* label)
{
    if (Is(label, "Back")) {
        ShowPage(PAGE_KEY_PLAYER);
    } else if (Is(label, "Use Defaults")) {
        // The key defaults are reset for everyone in one call, while the joystick defaults take a
        // player number. The names must be read again afterwards or the page would show the old
        // keys.
        m_pInput->SetDefaultKeyBinding();
        RefreshKeyBindings();
    } else if (label != nullptr) {
        ShowPage(PAGE_KEY_CAPTURE);
    }
}

void CMainMenuState::AcceptJoyList(const char* label)
{
    if (Is(label, "Back")) {
        ShowPage(PAGE_JOY_PLAYER);
    } else if (Is(label, "Use Defaults")) {
        m_pInput->SetDefaultJoyBinding(m_nPlayer);
        RefreshJoyBindings();
    } else if (label != nullptr) {
        ShowPage(PAGE_JOY_CAPTURE);
    }
}

// Binds the pressed key to the selected row. Escape gets no special treatment here, unlike on the
// joystick page, so it is handled like any other key.
void CMainMenuState::CaptureKey(unsigned char key)
{
    // A frame with no key down arms the capture. The key that opened this page is still held at
    // first and would otherwise be bound at once.
    if (key == 0) {
        m_bWaitRelease = false;
        return;
    }
    if (m_bWaitRelease)
        return;
    const int player = static_cast<int>(m_Pages[PAGE_KEY_PLAYER].GetSelectionIndex());
    const unsigned entry = m_Pages[PAGE_KEY_LIST].GetSelectionIndex();
    if (player < 0 || player > 3 || entry >= static_cast<unsigned>(kKeyEntries))
        return;
    const int code = kKeyCodes[entry];
    // Each player has a block of 19 actions starting at 21. For player index 2 and "Accept", code
    // 1, this gives 20 + 38 + 1 = 59.
    const int action = 20 + 19 * player + code;
    // The action is taken off its former key before the new one is mapped. m_KeyOf supplies that
    // key, so it must be current, which the refresh below ensures for the next capture.
    m_pInput->UnmapKey(m_KeyOf[player][code], action);
    m_pInput->UnmapKey(key, 0);
    m_pInput->MapKey(key, action);
    RefreshKeyBindings();
    ShowPage(PAGE_KEY_LIST);
    // Set again for the next capture, which will also begin with a key held down.
    m_bWaitRelease = true;
}

// Escape cancels and keeps the old binding. A negative button means none was pressed, so the page
// simply waits for another frame.
void CMainMenuState::CaptureButton(bool escape, int button)
{
    if (escape) {
        ShowPage(PAGE_JOY_LIST);
        return;
    }
    const unsigned entry = m_Pages[PAGE_JOY_LIST].GetSelectionIndex();
    if (button < 0 || m_nPlayer > 3 || entry >= static_cast<unsigned>(kJoyEntries))
        return;
    const int joystick = m_nPlayer;
    // The same numbering as for keys: joystick 1 and "Skill 1", code 7, give 20 + 19 + 7 = 46.
    const int action = 20 + 19 * joystick + kJoyCodes[entry];
    // The action is removed from every button first, so it ends up on the new one alone. Other
    // actions on that button are left in place.
    for (int b = 0; b < CInputHandler::kNumJoyButtons; ++b)
        m_pInput->UnmapJoyButton(joystick, b, action);
    m_pInput->MapJoyButton(joystick, button, action);
    RefreshJoyBindings();
    ShowPage(PAGE_JOY_LIST);
}

// Rebuilds both key tables from the input handler, which holds the actual bindings. m_KeyNames
// serves drawing and m_KeyOf serves CaptureKey, and both are indexed by player and action code.
void CMainMenuState::RefreshKeyBindings()
{
    std::memset(m_KeyNames, 0, sizeof m_KeyNames);
    std::memset(m_KeyOf, 0, sizeof m_KeyOf);
    const CInputHandler* input = CInputHandler::GetInstance();
    std::vector<GameAction> actions;
    // If several keys share an action, the highest key number overwrites the others in both
    // tables.
    for (int key = 0; key < 255; ++key) {
        actions.clear();
        input->GetMappedGameActionsFromKey(key, actions);
        for (GameAction action : actions) {
            // Actions 21 to 96 are the four blocks of 19. Anything else belongs to no player and
            // would index outside the tables.
            if (action < 21 || action > 96)
                continue;
            // The reverse of the sum in CaptureKey: 59 gives player (59 - 21) / 19 = 2 and code 59
            // - 20 - 38 = 1.
            const int player = (action - 21) / 19;
            const int code = action - 20 - 19 * player;
            CopyName(m_KeyNames[player][code], ::GetKeyName(static_cast<unsigned>(key)));
            m_KeyOf[player][code] = static_cast<uint8_t>(key);
        }
    }
}

// Fills the button names by row slot and not by action code, so DrawJoyNames can index them
// directly.
void CMainMenuState::RefreshJoyBindings()
{
    std::memset(m_JoyNames, 0, sizeof m_JoyNames);
    const CInputHandler* input = CInputHandler::GetInstance();
    std::vector<GameAction> actions;
    for (int joystick = 0; joystick < 4; ++joystick) {
        for (int button = 0; button < CInputHandler::kNumJoyButtons; ++button) {
            actions.clear();
            input->GetMappedGameActionsFromJoy(joystick, button, actions);
            for (GameAction action : actions) {
                // Removes the player's block offset to get the bare code: 65 is above 58, so it
                // becomes 7, which is slot 0, "Skill 1". Codes with no joystick row match no slot
                // and are ignored.
                int code = action;
                if (code > 77)
                    code -= 77;
                else if (code > 58)
                    code -= 58;
                else if (code > 39)
                    code -= 39;
                else if (code > 20)
                    code -= 20;
                for (int slot = 0; slot < kJoyEntries; ++slot)
                    if (kJoyCodes[slot] == code)
                        std::snprintf(m_JoyNames[joystick][slot], 16, "Button %d", button);
            }
        }
    }
}

const char* CMainMenuState::GetSizeName() const
{
    return m_nSizeChoice >= 0 && m_nSizeChoice < kNumSizes - 1 ? kSizes[m_nSizeChoice].name : "Other";
}

// Applies the pending size and window choice. "Other" keeps the configured width and height, so
// that the window choice can be changed alone.
void CMainMenuState::SetRenderMode()
{
    CRenderConfig* config = CRenderConfig::GetInstance();
    const bool other = m_nSizeChoice < 0 || m_nSizeChoice >= kNumSizes - 1;
    const int width = other ? config->GetWidth() : kSizes[m_nSizeChoice].width;
    const int height = other ? config->GetHeight() : kSizes[m_nSizeChoice].height;
    try {
        WindowHandle window = config->SetMode(m_pRenderer, width, height, m_bWindowedChoice);
        // With a new window the input handler has to be attached to it and the projection set
        // again. A null window means there is nothing to reattach.
        if (window != nullptr) {
            m_pInput->ChangeHWND(window);
            m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera.GetPerspectiveMatrix());
        }
    } catch (const CInvalidRenderMode&) {
        // The mode was refused, so the page goes back to showing the configuration.
        PreselectRenderPage();
    }
}

// Each screen lasts 7.5 seconds, and from 22.5 on there is none, shown by -1.
int CMainMenuState::GetCreditsScreen() const
{
    return m_fCreditsTime < 7.5f ? 0 : m_fCreditsTime < 15.0f ? 1 : m_fCreditsTime < 22.5f ? 2 : -1;
}

void CMainMenuState::AdvanceCredits(float dt)
{
    m_fCreditsTime += dt;
    // From the end of the third screen on, whatever the step, the credits are over.
    if (m_fCreditsTime >= 22.5f) {
        m_fCreditsTime = 0.0f;
        ShowPage(PAGE_MAIN);
    }
}

// Jumps to the start of a screen at 0, 7.5 or 15 seconds, wrapping at both ends. Left at 3 seconds
// goes to 15, left at 16 goes to 7.5, and right at 16 goes to 0.
void CMainMenuState::CreditsJump(int dir)
{
    float& t = m_fCreditsTime;
    if (dir < 0)
        t = t < 7.5f ? 15.0f : t < 15.0f ? 0.0f : t < 22.5f ? 7.5f : t;
    else if (t > 0.0f && t < 7.5f)
        t = 7.5f;
    else
        t = t < 15.0f ? 15.0f : t < 22.5f ? 0.0f : t;
}

// With no texture loaded the stage is switched off, so the quad is not drawn with whatever was
// bound before.
void CMainMenuState::BindTexture(const CTextureResource* texture)
{
    if (texture != nullptr && texture->GetTexture() != nullptr)
        m_pRenderer->SetTexture(0, const_cast<ITexture*>(texture->GetTexture()));
    else
        m_pRenderer->DisableTexture(0);
}

// The alpha state is put back to its default after presenting, which is why DrawFrame has to
// enable blending again each frame.
void CMainMenuState::Render()
{
    if (m_pRenderer == nullptr)
        return;
    DrawFrame();
    m_pRenderer->Present();
    m_pRenderer->SetAlphaState(CAlphaState(), false);
}

// Draws back to front: movie, logo, dark layer, page extras, then the page's own menu on top. It
// does not present the result.
void CMainMenuState::DrawFrame()
{
    if (m_pRenderer == nullptr)
        return;
    CAlphaState blend;
    blend.SetEnabled(true);
    m_pRenderer->SetAlphaState(blend, false);
    m_pRenderer->ClearAllBuffers();
    m_pRenderer->EnableMultisample();
    const CAVIFile* movie = m_pMovies[m_nMovie];
    if (movie != nullptr && movie->GetTexture() != nullptr && m_pMovieQuad != nullptr) {
        m_pRenderer->SetTexture(0, const_cast<ITexture*>(movie->GetTexture()));
        m_pRenderer->DrawPrimitive(m_pMovieQuad, PRIMITIVE_TRIANGLE_FAN);
    }
    BindTexture(m_pLogo);
    if (m_pLogoQuad != nullptr)
        m_pRenderer->DrawPrimitive(m_pLogoQuad, PRIMITIVE_TRIANGLE_FAN);
    m_pRenderer->DisableTexture(0);
    // The range test depends on the order of the page constants: the six keyboard and joystick
    // pages must stay next to each other.
    if ((m_nPage >= PAGE_KEY_PLAYER && m_nPage <= PAGE_JOY_CAPTURE) || m_nPage == PAGE_CREDITS) {
        if (m_pDarkQuad != nullptr)
            m_pRenderer->DrawPrimitive(m_pDarkQuad, PRIMITIVE_TRIANGLE_FAN);
    }
    DrawPage();
    // m_nPage is read again here because DrawPage can change it when the credits run out.
    m_Pages[m_nPage].Draw();
    m_pRenderer->DisableMultisample();
}

// Has no Begin or End of its own, so callers must wrap it in a font Begin and End pair.
void CMainMenuState::DrawText(const char* text, float x, float y, float scale, float r, float g, float b)
{
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font != nullptr)
        font->WriteString(text, x, y, false, scale, scale, r, g, b, 1.0f, 0);
}

// Draws what belongs to a page besides its own menu, which DrawFrame adds afterwards. The list and
// capture pages therefore draw the pages beneath them here.
void CMainMenuState::DrawPage()
{
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    switch (m_nPage) {
    case PAGE_OPTIONS:
        DrawOptions();
        break;
    case PAGE_MINIMAP:
        DrawMinimapPage();
        break;
    case PAGE_RENDER:
        DrawRenderPage();
        break;
    case PAGE_KEY_PLAYER:
        DrawPreview(PAGE_KEY_LIST, PAGE_KEY_PLAYER);
        // At 4 the highlight is on "Back", so the list is shown without any player's bindings.
        if (m_nPlayer < 4)
            DrawKeyNames(m_nPlayer, kDimBrown[0], kDimBrown[1], kDimBrown[2]);
        break;
    case PAGE_KEY_LIST:
        m_Pages[PAGE_KEY_PLAYER].Draw();
        DrawKeyNames(m_nPlayer, kBrown[0], kBrown[1], kBrown[2]);
        break;
    case PAGE_KEY_CAPTURE:
        m_Pages[PAGE_KEY_PLAYER].Draw();
        m_Pages[PAGE_KEY_LIST].Draw();
        DrawKeyNames(m_nPlayer, kBrown[0], kBrown[1], kBrown[2]);
        break;
    case PAGE_JOY_PLAYER:
        DrawPreview(PAGE_JOY_LIST, PAGE_JOY_PLAYER);
        if (m_nPlayer < 4) {
            m_Pages[PAGE_JOY_PLAYER].Draw();
            DrawJoyNames(m_nPlayer);
        }
        break;
    case PAGE_JOY_LIST:
        m_Pages[PAGE_JOY_PLAYER].Draw();
        DrawJoyNames(m_nPlayer);
        break;
    case PAGE_JOY_CAPTURE:
        m_Pages[PAGE_JOY_LIST].Draw();
        m_Pages[PAGE_JOY_PLAYER].Draw();
        DrawJoyNames(m_nPlayer);
        break;
    case PAGE_ADDRESS:
        if (font != nullptr) {
            font->Begin(nullptr);
            if (m_bEditAddress)
                DrawText(m_szServerAddress.c_str(), 52, 30, 0.3f, 1, 1, 1);
            else
                DrawText(m_szServerAddress.c_str(), 52, 30, 0.3f, kBrown[0], kBrown[1], kBrown[2]);
            font->End();
        }
        break;
    case PAGE_CREDITS:
        // The credits clock runs here, so it advances only in frames that draw the credits page.
        AdvanceCredits(CTimer::GetInstance()->GetTimeSinceLast());
        DrawCredits();
        break;
    case PAGE_SCORES:
        DrawScores();
        break;
    default:
        break;
    }
}

// Shows the binding list dimmed and with nothing selected while a player is being chosen. It also
// restores the player page's normal colours, which AcceptPlayerPage had greyed, so coming back
// from the list needs no extra step.
void CMainMenuState::DrawPreview(int previewPage, int playerPage)
{
    CMenu& preview = m_Pages[previewPage];
    preview.ClearSelection();
    preview.SetUnselectedColor(kDimBrown);
    preview.Draw();
    m_Pages[playerPage].SetSelectedColor(1, 1, 1, 1);
    m_Pages[playerPage].SetUnselectedColor(kBrown);
}

// Puts the bound key beside each label, using the same rows as BuildPages with x 20 and 85 next to
// labels at 3 and 55. Row 10 is drawn at (85, 70) with the name for code 11.
void CMainMenuState::DrawKeyNames(int player, float r, float g, float b)
{
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font == nullptr || player < 0 || player > 3)
        return;
    font->Begin(nullptr);
    for (int i = 1; i <= kKeyEntries; ++i) {
        const float x = i <= 9 ? 20.0f : 85.0f;
        const float y = i <= 9 ? 75.0f - 5.0f * i : 120.0f - 5.0f * i;
        DrawText(m_KeyNames[player][kKeyCodes[i - 1]], x, y, 0.3f, r, g, b);
    }
    font->End();
}

void CMainMenuState::DrawJoyNames(int joystick)
{
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font == nullptr || joystick < 0 || joystick > 3)
        return;
    font->Begin(nullptr);
    for (int slot = 0; slot < kJoyEntries; ++slot) {
        const float x = slot < 4 ? 20.0f : 85.0f;
        const float y = 70.0f - 5.0f * static_cast<float>(slot < 4 ? slot : slot - 4);
        DrawText(m_JoyNames[joystick][slot], x, y, 0.3f, kBrown[0], kBrown[1], kBrown[2]);
    }
    font->End();
}

// The sliders sit 0.7 above the y of their labels, 30.7 against 30. They are finished before the
// font's Begin, so slider and text drawing do not mix.
void CMainMenuState::DrawOptions()
{
    const CSoundManager* sound = CSoundManager::GetInstance();
    m_Slider.DrawSlider(60, 30.7f, sound->GetEffectVolume());
    m_Slider.DrawSlider(60, 25.7f, sound->GetMusicVolume());
    m_Slider.Finish();
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font == nullptr)
        return;
    font->Begin(nullptr);
    WriteMenuText(font, CApplication::GetInstance()->GetFriendlyFire() ? "On" : "Off", 80, 10);
    font->End();
}

// Converts the settings to slider positions from 0 to 1. Size 2.5 gives 0 and 25 gives 1, while
// zoom runs from 2 to 20, so zoom 11 gives 9 / 18 = 0.5.
void CMainMenuState::DrawMinimapPage()
{
    m_Slider.DrawSlider(60, 25.7f, (m_Minimap.m_fSize - 2.5f) / 22.5f);
    m_Slider.DrawSlider(60, 20.7f, static_cast<float>(m_Minimap.m_nZoom - 2) / 18.0f);
    m_Slider.Finish();
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font == nullptr)
        return;
    font->Begin(nullptr);
    WriteMenuText(font, m_Minimap.m_bEnabled ? "Yes" : "No", 59.5f, 30);
    WriteMenuText(font, FormatLocation(m_Minimap.m_Location[0]).c_str(), 59.5f, 15);
    WriteMenuText(font, FormatLocation(m_Minimap.m_Location[1]).c_str(), 59.5f, 10);
    font->End();
}

// Gamma is read from the renderer's current state, but the size and window rows show the pending
// choices, which may differ from the mode in use.
void CMainMenuState::DrawRenderPage()
{
    m_Slider.DrawSlider(50, 25.5f, CGammaControl::SliderValue(CGammaControl::Get(m_pRenderer)));
    m_Slider.Finish();
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font == nullptr)
        return;
    font->Begin(nullptr);
    WriteMenuText(font, GetSizeName(), 50, 30);
    WriteMenuText(font, m_bWindowedChoice ? "Yes" : "No", 50, 20);
    font->End();
}

void CMainMenuState::DrawCredits()
{
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    const int screen = GetCreditsScreen();
    if (font == nullptr || screen < 0)
        return;
    font->Begin(nullptr);
    for (const tCreditLine& line : kCredits)
        if (line.screen == screen)
            WriteMenuText(font, line.text, line.x, line.y, line.scale);
    font->End();
}

// The full-screen backdrop is drawn over the movie and logo, and texturing is then switched off
// before the text. Without a font the backdrop still appears.
void CMainMenuState::DrawScores()
{
    BindTexture(m_pVelvet);
    if (m_pScoreQuad != nullptr)
        m_pRenderer->DrawPrimitive(m_pScoreQuad, PRIMITIVE_TRIANGLE_FAN);
    m_pRenderer->DisableTexture(0);
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font == nullptr)
        return;
    const CHighScoreTable* table = CHighScoreTable::GetInstance();
    font->Begin(nullptr);
    WriteMenuText(font, "High Scores", 37, 80, 0.5f);
    // Counting from 1 places the first row at 70 - 5 = 65, below the heading, while the table
    // itself is indexed from 0.
    for (int i = 1; i <= CHighScoreTable::kNumEntries; ++i) {
        const tHighScore& entry = table->GetEntry(i - 1);
        char score[16];
        std::snprintf(score, sizeof score, "%d", static_cast<int>(entry.score));
        WriteMenuText(font, entry.name, 10, 70.0f - 5.0f * i, 0.35f);
        WriteMenuText(font, score, 70, 70.0f - 5.0f * i, 0.35f);
    }
    font->End();
}
