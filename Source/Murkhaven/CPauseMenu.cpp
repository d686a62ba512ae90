/*
 * Runs the overlay as a small state machine: m_nPage picks which of the three menus takes input
 * and is drawn, and the text of the focused entry picks the action. Create has to run first, since
 * it fills the menus and fetches the renderer, input handler and sounds. Volume and gamma steps
 * act at once, while minimap steps stay in m_Minimap until "Save Changes" writes them.
 */
#include "CPauseMenu.h"

#include "CFontResource.h"
#include "CBitmapFont.h"
#include "CGammaControl.h"
#include "CRendererFactory.h"
#include "CSoundManager.h"
#include "IPainter.h"
#include "InputHandler.h"
#include "ScreenQuad.h"
#include "StringCompare.h"
#include "tMenuInput.h"
#include "MenuText.h"

namespace {

const char* const kFont = "Times New Roman.dds";

// The text is also the key that the handlers compare with Is, so renaming an entry means changing
// the string there too.
struct tEntry {
    uint32_t page;
    const char* text;
    float x, y;
};

const tEntry kEntries[] = {
    {0, "Resume Game", 44, 50},
    {0, "Options", 48, 45},
    {0, "Quit Game", 46, 40},
    {1, "Sound Effects Volume", 20, 50},
    {1, "Music Volume", 20, 45},
    {1, "Video Gamma", 20, 40},
    {1, "Minimap Configuration", 20, 35},
    {1, "Back", 47, 25},
    {2, "Enabled", 20, 50},
    {2, "Size", 20, 45},
    {2, "Zoom", 20, 40},
    {2, "Location X", 20, 35},
    {2, "Location Y", 20, 30},
    {2, "Save Changes", 44, 25},
};

bool Is(const char* label, const char* text)
{
    return label != nullptr && PYX::StrICmp(label, text) == 0;
}

}  // namespace

CPauseMenu::CPauseMenu()
    : m_pBackdrop(nullptr), m_pRenderer(nullptr), m_pInput(nullptr), m_bShown(false), m_nPage(0), m_pFont(nullptr)
{
}

CPauseMenu::~CPauseMenu()
{
    Destroy();
}

bool CPauseMenu::Create()
{
    // Releases what an earlier Create built before the pointers below are overwritten.
    Destroy();
    m_Minimap.SetDefaults();
    m_pFont = static_cast<const CFontResource*>(m_Bucket.LoadResource(kFont, RESOURCE_FONT));
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    m_pInput = CInputHandler::GetInstance();
    for (CMenu& menu : m_Menus) {
        menu.Create(kFont, true, false, true, 0.3f, 0.3f);
        menu.SetSelectedColor(1, 1, 1, 1);
        menu.SetUnselectedColor(0.6f, 0.45f, 0.2f, 1.0f);
    }
    // The first argument is true only while the page's menu is still empty, so each page passes it
    // for its first entry, such as "Resume Game" on page 0.
    for (const tEntry& entry : kEntries)
        m_Menus[entry.page].AddElement(m_Menus[entry.page].GetNumElements() == 0, entry.text, entry.x, entry.y);
    // The corners run around the screen's edge, the order that the triangle fan in Draw needs.
    const tQuadCorner full[4] = {{0, 100, 0, 0}, {0, 0, 0, 0}, {100, 0, 0, 0}, {100, 100, 0, 0}};
    m_pBackdrop = MakeScreenQuad(m_pRenderer, full, false, true, 136u << 24);
    m_Slider.Create(m_pRenderer, m_Bucket);
    m_Sounds.Load(m_Bucket);
    m_bShown = false;
    m_nPage = PAGE_PAUSE;
    return true;
}

void CPauseMenu::Destroy()
{
    DestroyQuad(m_pBackdrop);
    m_Slider.Destroy();
    for (CMenu& menu : m_Menus)
        menu.Destroy();
    // The samples and the font came from m_Bucket, so their pointers are cleared along with it;
    // PlayConfirm then does nothing.
    m_Sounds.Forget();
    m_Bucket.Destroy();
    m_pFont = nullptr;
}

// Plays the sound only when the state really changes, so repeated calls are silent. Open, Close
// and Toggle leave m_nPage alone, so the overlay comes back on the page it was hidden on.
void CPauseMenu::Open()
{
    if (!m_bShown) {
        m_bShown = true;
        m_Sounds.PlayConfirm();
    }
}

void CPauseMenu::Close()
{
    if (m_bShown) {
        m_bShown = false;
        m_Sounds.PlayConfirm();
    }
}

void CPauseMenu::Toggle()
{
    m_bShown = !m_bShown;
    m_Sounds.PlayConfirm();
}

bool CPauseMenu::HandleInput()
{
    return HandleInput(tMenuInput::Read(m_pInput));
}

bool CPauseMenu::HandleInput(const tMenuInput& in)
{
    // True means "keep playing", so a hidden menu must not return false.
    if (!m_bShown)
        return true;
    CMenu& menu = m_Menus[m_nPage];
    // Asked for on every call, accept or not, because Left and Right need the focused label too.
    // Without a focused entry the label is null, which matches nothing.
    const tMenuElement* focused = menu.Confirm();
    const char* label = focused != nullptr ? focused->text : nullptr;
    // One call carries out one action, with leaving first, then moving the focus, then the page's
    // own keys. Leaving goes back one level: minimap to options, options to pause, and pause hides
    // the overlay.
    if (in.escape || in.pause) {
        if (m_nPage == PAGE_PAUSE)
            m_bShown = false;
        else
            m_nPage = m_nPage == PAGE_MINIMAP ? PAGE_OPTIONS : PAGE_PAUSE;
        m_Sounds.PlayConfirm();
        return true;
    }
    if (in.up || in.down) {
        if (in.up)
            menu.MoveUp();
        else
            menu.MoveDown();
        m_Sounds.PlayCycle();
        return true;
    }
    // Only this page can end the game, so only its result is passed on.
    if (m_nPage == PAGE_PAUSE)
        return HandlePause(in, label);
    if (m_nPage == PAGE_OPTIONS)
        HandleOptions(in, label);
    else
        HandleMinimap(in, label);
    return true;
}

bool CPauseMenu::HandlePause(const tMenuInput& in, const char* label)
{
    if (!in.accept)
        return true;
    if (Is(label, "Resume Game")) {
        m_Sounds.PlayConfirm();
        m_bShown = false;
    } else if (Is(label, "Options")) {
        m_Sounds.PlayConfirm();
        m_nPage = PAGE_OPTIONS;
    } else if (Is(label, "Quit Game")) {
        m_Sounds.PlayConfirm();
        return false;
    }
    return true;
}

void CPauseMenu::HandleOptions(const tMenuInput& in, const char* label)
{
    CSoundManager* sound = CSoundManager::GetInstance();
    // Left wins when both are held, and a direction is handled before accept.
    const int dir = in.left ? -1 : in.right ? 1 : 0;
    if (dir != 0) {
        if (Is(label, "Sound Effects Volume")) {
            dir > 0 ? sound->IncreaseEffectVolume(0.04f) : sound->DecreaseEffectVolume(0.04f);
        } else if (Is(label, "Music Volume")) {
            dir > 0 ? sound->IncreaseMusicVolume(0.04f) : sound->DecreaseMusicVolume(0.04f);
        } else if (Is(label, "Video Gamma")) {
            // The slider runs backwards: Right lowers the gamma (brighter).
            CGammaControl::Step(m_pRenderer, -dir);
        } else {
            // "Minimap Configuration" and "Back" have no value to step, so no cycle sound is
            // played.
            return;
        }
        m_Sounds.PlayCycle();
        return;
    }
    if (!in.accept)
        return;
    if (Is(label, "Minimap Configuration")) {
        // Rereads the file on each visit, which drops steps that were left unsaved with Escape. If
        // loading fails, the values in memory stay.
        m_Minimap.Load();
        m_nPage = PAGE_MINIMAP;
    } else if (Is(label, "Back")) {
        m_nPage = PAGE_PAUSE;
    } else if (!Is(label, "Sound Effects Volume") && !Is(label, "Music Volume") && !Is(label, "Video Gamma")) {
        // Accept on a slider entry changes nothing but still reaches the confirm sound below; an
        // unknown or null label stays silent.
        return;
    }
    m_Sounds.PlayConfirm();
}

void CPauseMenu::HandleMinimap(const tMenuInput& in, const char* label)
{
    const int dir = in.left ? -1 : in.right ? 1 : 0;
    if (dir != 0) {
        // False for "Save Changes", which has no value to step.
        if (!m_Minimap.StepByLabel(label, dir))
            return;
        m_Sounds.PlayCycle();
        return;
    }
    if (!in.accept)
        return;
    if (Is(label, "Enabled")) {
        m_Minimap.ToggleEnabled();
        m_Sounds.PlayConfirm();
    } else if (Is(label, "Save Changes")) {
        m_Minimap.Save();
        // Must follow Save, because a live minimap rereads its values from the file.
        CMinimapSettings::ReloadLiveMinimap(CMinimapSettings::kFileName);
        m_Sounds.PlayConfirm();
        m_nPage = PAGE_OPTIONS;
    }
}

void CPauseMenu::Draw()
{
    if (!m_bShown || m_pRenderer == nullptr)
        return;
    CAlphaState blend;
    blend.SetEnabled(true);
    blend.SetSrcCoeff(2);
    blend.SetDestCoeff(4);
    blend.SetTest(true);
    blend.SetFunction(0);
    m_pRenderer->SetAlphaState(blend, false);
    // Drawn before the sliders and the menu text so that it darkens the game and not them.
    if (m_pBackdrop != nullptr)
        m_pRenderer->DrawPrimitive(m_pBackdrop, PRIMITIVE_TRIANGLE_FAN);
    if (m_nPage == PAGE_OPTIONS)
        DrawOptions();
    else if (m_nPage == PAGE_MINIMAP)
        DrawMinimap();
    m_Menus[m_nPage].Draw();
}

void CPauseMenu::DrawOptions()
{
    const CSoundManager* sound = CSoundManager::GetInstance();
    // Each slider sits 0.7 above the y of its entry in kEntries (50, 45, 40), so moving an entry
    // means moving its slider as well.
    m_Slider.DrawSlider(60, 50.7f, sound->GetEffectVolume());
    m_Slider.DrawSlider(60, 45.7f, sound->GetMusicVolume());
    m_Slider.DrawSlider(60, 40.7f, CGammaControl::SliderValue(CGammaControl::Get(m_pRenderer)));
    m_Slider.Finish();
}

void CPauseMenu::DrawMinimap()
{
    // Maps the bounds of StepSize and StepZoom to 0..1: size 10 gives 7.5 / 22.5 = 0.33 and zoom
    // 10 gives 8 / 18 = 0.44. New bounds there need new numbers here.
    m_Slider.DrawSlider(60, 45.7f, (m_Minimap.m_fSize - 2.5f) / 22.5f);
    m_Slider.DrawSlider(60, 40.7f, static_cast<float>(m_Minimap.m_nZoom - 2) / 18.0f);
    m_Slider.Finish();
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font == nullptr)
        return;
    font->Begin(nullptr);
    // The heights 50, 35 and 30 repeat those of "Enabled", "Location X" and "Location Y" in
    // kEntries.
    WriteMenuText(font, m_Minimap.m_bEnabled ? "Yes" : "No", 59.5f, 50);
    WriteMenuText(font, FormatLocation(m_Minimap.m_Location[0]).c_str(), 59.5f, 35);
    WriteMenuText(font, FormatLocation(m_Minimap.m_Location[1]).c_str(), 59.5f, 30);
    font->End();
}
