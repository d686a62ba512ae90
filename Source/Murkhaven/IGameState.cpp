/*
 * Drives the two help sets, the four client character slots and the shared level for the screens
 * derived from this class. CreateHelpMenus has to run before help is drawn, because it fetches the
 * renderer and loads the images. ShowGameHelp or ShowShopHelp then raises a flag and sets
 * m_nHelpPage, HandleHelpInput turns pages or lowers the flag, and RenderOverlay draws the page
 * with its menu. The level is counted separately by AcquireLevel and ReleaseLevel, and ReleaseAll
 * leaves it alone.
 */
#include "IGameState.h"

#include "CApplication.h"
#include "CCharacterClient.h"
#include "CEntityCharacterClient.h"
#include "CEntitySettings.h"
#include "CEntitySettingsResource.h"
#include "CLevelSettings.h"
#include "CMainMenuState.h"
#include "CResourceException.h"
#include "CRendererFactory.h"
#include "CTextureResource.h"
#include "IPainter.h"
#include "InputHandler.h"
#include "ScreenQuad.h"
#include "StringCompare.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"
#include "tMenuInput.h"

uint8_t GameMode = 0;

namespace {

// A new character's body and lives.
constexpr float kBodySightRange = 5.0f;
constexpr float kBodyFieldOfView = 180.0f;
constexpr uint8_t kStartLives = 3;

// The order is the page number: 0 to 6 are the game help and 7 to 12 the shop help. A file added
// to the first group also moves kFirstShopPage and kNumHelpImages.
const char* const kHelpFiles[IGameState::kNumHelpImages] = {
    "HowToScreen.dds", "GameGoal.dds",   "HUDHelp.dds",       "HelpDeath.dds",     "HelpPotions.dds",
    "ObjectiveHelp.dds", "ElementsHelp.dds", "ShopHelp.dds",  "ShopHelpStat.dds",  "ShopHelpEquip.dds",
    "ShopHelpExp.dds", "ShopHelpBuy.dds", "ShopHelpSkills.dds",
};

void BuildHelpMenu(CMenu& menu)
{
    menu.Destroy();
    menu.Create("Times New Roman.dds", false, false, true, 0.2f, 0.2f);
    menu.SetSelectedColor(1, 1, 1, 1);
    menu.SetUnselectedColor(0.6f, 0.45f, 0.2f, 1.0f);
    // HandleHelpSet tells the elements apart by these texts, so a label changed here must change
    // there too.
    menu.AddElement(true, "Next", 89, 90);
    menu.AddElement(false, "Quit Help", 87, 87);
}

}  // namespace

IGameState::IGameState()
    : m_pCharacters{}, m_pRenderer(nullptr), m_pInput(nullptr), m_pSubState(nullptr), m_pHelpQuad(nullptr),
      m_pHelpImages{}, m_bGameHelp(false), m_bShopHelp(false), m_nHelpPage(0), m_nLevelNumber(0),
      m_pLevelSettings(nullptr), m_nLevelRefs(0)
{
}

IGameState::~IGameState()
{
    // ReleaseAll does not touch the level, so it is destroyed separately, whatever count is left
    // in m_nLevelRefs.
    ReleaseAll();
    DestroyLevel();
}

void IGameState::ChangeGameState(IGameState* next)
{
    CApplication::GetInstance()->ChangeState(next);
}

void IGameState::ReturnToMainMenu()
{
    ChangeGameState(CMainMenuState::GetInstance());
}

void IGameState::CreateHelpMenus()
{
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    m_pInput = CInputHandler::GetInstance();
    for (CCharacterClient*& slot : m_pCharacters)
        slot = nullptr;
    m_PauseMenu.Create();
    m_bGameHelp = m_bShopHelp = false;
    BuildHelpMenu(m_GameHelp);
    BuildHelpMenu(m_ShopHelp);
    for (int i = 0; i < kNumHelpImages; ++i)
        m_pHelpImages[i] = static_cast<const CTextureResource*>(m_Bucket.LoadResource(kHelpFiles[i], RESOURCE_TEXTURE));
    DestroyQuad(m_pHelpQuad);
    // The corners go round the edge, as the triangle fan in DrawHelp needs: it forms triangles
    // from corners 0, 1, 2 and 0, 2, 3.
    const tQuadCorner full[4] = {{0, 100, 0, 1}, {0, 0, 0, 0}, {100, 0, 1, 0}, {100, 100, 1, 1}};
    m_pHelpQuad = MakeScreenQuad(m_pRenderer, full, true, false, 0);
    m_Sounds.Load(m_Bucket);
}

void IGameState::ReleaseAll()
{
    for (unsigned slot = 0; slot < kNumSlots; ++slot)
        RemoveCharacter(slot);
    DestroyQuad(m_pHelpQuad);
    m_GameHelp.Destroy();
    m_ShopHelp.Destroy();
    m_PauseMenu.Destroy();
    // The images came from m_Bucket, so the pointers are cleared before the bucket is destroyed
    // and none is left to draw from.
    for (const CTextureResource*& image : m_pHelpImages)
        image = nullptr;
    m_Sounds.Forget();
    m_Bucket.Destroy();
}

void IGameState::RenderOverlay()
{
    if (m_pRenderer == nullptr)
        return;
    CAlphaState blend;
    blend.SetEnabled(true);
    m_pRenderer->SetAlphaState(blend, false);
    if (m_bGameHelp)
        DrawHelp(m_GameHelp);
    else if (m_bShopHelp)
        DrawHelp(m_ShopHelp);
}

void IGameState::DrawHelp(CMenu& menu)
{
    // A page outside 0 to 12 draws the quad and menu without an image instead of reading past the
    // table.
    const CTextureResource* image = m_nHelpPage >= 0 && m_nHelpPage < kNumHelpImages ? m_pHelpImages[m_nHelpPage] : nullptr;
    if (image != nullptr)
        m_pRenderer->SetTexture(0, const_cast<ITexture*>(image->GetTexture()));
    if (m_pHelpQuad != nullptr)
        m_pRenderer->DrawPrimitive(m_pHelpQuad, PRIMITIVE_TRIANGLE_FAN);
    m_pRenderer->DisableTexture(0);
    menu.Draw();
}

void IGameState::ShowGameHelp(int page)
{
    m_bGameHelp = true;
    m_nHelpPage = page;
}

// The page counts through the whole image table, so the first shop page is 7, not 0.
void IGameState::ShowShopHelp(int page)
{
    m_bShopHelp = true;
    m_nHelpPage = page;
}

bool IGameState::HandleHelpInput(const tMenuInput& in)
{
    if (m_bShopHelp)
        HandleHelpSet(in, m_ShopHelp, m_bShopHelp, kFirstShopPage, kNumHelpImages - 1);
    else if (m_bGameHelp)
        HandleHelpSet(in, m_GameHelp, m_bGameHelp, 0, kFirstShopPage - 1);
    else
        return false;
    return true;
}

void IGameState::HandleHelpSet(const tMenuInput& in, CMenu& menu, bool& shown, int first, int last)
{
    if (in.escape || in.f1 || in.pause) {
        shown = false;
        return;
    }
    if (in.up) {
        menu.MoveUp();
        m_Sounds.PlayCycle();
    }
    if (in.down) {
        menu.MoveDown();
        m_Sounds.PlayCycle();
    }
    if (in.left) {
        m_Sounds.PlayCycle();
        // Wraps inside the set: in the shop help, left on page 7 goes to 12 and right on 12 goes
        // back to 7.
        m_nHelpPage = m_nHelpPage <= first ? last : m_nHelpPage - 1;
    }
    if (in.right) {
        m_Sounds.PlayCycle();
        m_nHelpPage = m_nHelpPage >= last ? first : m_nHelpPage + 1;
    }
    // Focus is read after the moves above, so up or down together with accept acts on the newly
    // focused element.
    const tMenuElement* focused = menu.Confirm();
    if (!in.accept || focused == nullptr)
        return;
    m_Sounds.PlayConfirm();
    if (PYX::StrICmp(focused->text, "Next") == 0) {
        // After the last page, Next goes back to the first and also steps the focus down the menu;
        // the game help goes from 6 to 0.
        if (m_nHelpPage >= last) {
            m_nHelpPage = first;
            menu.MoveDown();
        } else {
            ++m_nHelpPage;
        }
    } else if (PYX::StrICmp(focused->text, "Quit Help") == 0) {
        shown = false;
        m_nHelpPage = 0;
    }
}

CCharacterClient* IGameState::GetCharacter(int slot) const
{
    return slot >= 0 && slot < kNumSlots ? m_pCharacters[slot] : nullptr;
}

void IGameState::CreateCharacter(const char* classConfiguration, int slot)
{
    if (slot < 0 || slot >= kNumSlots)
        return;
    const CEntitySettings* settings = nullptr;
    try {
        const IResource* resource = m_Bucket.LoadResource(classConfiguration, RESOURCE_ENTITY_SETTINGS);
        settings = static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings();
    } catch (const PYX::CResourceException&) {
        // A class that does not load makes no character; the caller checks the slot.
        return;
    }
    // Checked before the slot is emptied, so a class that fails leaves the character already there
    // in place.
    if (settings == nullptr || !settings->GetValid())
        return;
    // A slot filled twice would otherwise lose its first character and body.
    RemoveCharacter(static_cast<unsigned>(slot));
    CMemManager* memory = CMemManager::GetInstance();
    CEntityCharacterClient* body = nullptr;
    memory->AllocateObjectDirect(body, 1);
    CCharacterClient* character = nullptr;
    memory->AllocateObjectDirect(character, 1);
    m_pCharacters[slot] = character;
    body->Init(settings, static_cast<uint16_t>(slot), kBodySightRange, kBodyFieldOfView);
    character->Init(body, kStartLives, static_cast<char>(slot), 0, 0, nullptr, nullptr, nullptr, nullptr);
}

void IGameState::RemoveCharacter(unsigned slot)
{
    // A negative slot cast to unsigned becomes a huge number, so this one comparison rejects it
    // too.
    if (slot >= static_cast<unsigned>(kNumSlots) || m_pCharacters[slot] == nullptr)
        return;
    m_pCharacters[slot]->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pCharacters[slot]);
    m_pCharacters[slot] = nullptr;
}

// The seed and room count matter only to the call that makes the level; later holders get the
// existing one whatever they pass. If generation throws, the count stays as it was.
CLevelSettings* IGameState::AcquireLevel(unsigned seed, uint8_t rooms)
{
    if (m_pLevelSettings == nullptr)
        GenerateLevel(seed, rooms);
    if (m_pLevelSettings != nullptr)
        ++m_nLevelRefs;
    return m_pLevelSettings;
}

void IGameState::GenerateLevel(unsigned seed, uint8_t rooms)
{
    DestroyLevel();
    CMemManager::GetInstance()->AllocateObjectDirect(m_pLevelSettings, 1);
    try {
        m_pLevelSettings->GenerateRandom("random.cfg.xml", seed, rooms);
    } catch (...) {
        // A half-made layout must not stay the shared level, or the next holder
        // would build its world on it.
        DestroyLevel();
        throw;
    }
}

void IGameState::ReleaseLevel()
{
    // A release without a holder must not leave the count below zero, or the next two
    // holders would never free the level.
    if (m_nLevelRefs > 0)
        --m_nLevelRefs;
    // With two holders the count goes 2, 1, 0 and the level is destroyed at 0. A level made by
    // GenerateLevel alone has no holder yet, so a single release destroys it.
    if (m_pLevelSettings != nullptr && m_nLevelRefs == 0)
        DestroyLevel();
}

void IGameState::DestroyLevel()
{
    if (m_pLevelSettings == nullptr)
        return;
    m_pLevelSettings->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pLevelSettings);
}
