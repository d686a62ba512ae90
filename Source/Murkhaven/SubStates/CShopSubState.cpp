/*
 * Draws the client's shop between levels as four columns, one per player slot, and mirrors what
 * the server decides. Keys go out as messages from HandleInputAt and leave the panels as they are;
 * the display moves when the answers reach HandlePacket. Init opens a panel per character,
 * MSG_SHOP_OPEN fills in the results, and MSG_SHOP_STAGE then rebuilds a column for equipment (1),
 * supplies (2), skills (3) or done (4). The handlers share m_nStage, the item lists sorted by
 * family and m_LearnableSkills, whose indexes must match the list entries. Level and room messages
 * bring up the loading picture and hand over through ShopHandOver.
 */
#include "CShopSubState.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CCharacterClient.h"
#include "CChatLog.h"
#include "CEntityClient.h"
#include "CGameClient.h"
#include "CHelmet.h"
#include "CHighScoreTable.h"
#include "CSceneMesh.h"
#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "CSoundManager.h"
#include "CSoundResource.h"
#include "CTextureResource.h"
#include "CTimer.h"
#include "CUILabel.h"
#include "CWeapon.h"
#include "IBaseSkill.h"
#include "IGameState.h"
#include "IPainter.h"
#include "InputHandler.h"
#include "ItemDescriptions.h"
#include "Matrix.h"
#include "ScreenQuad.h"
#include "ShopHandOver.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CShopSubState* CShopSubState::m_pInstance = nullptr;
// Both flags are static, so they outlive the instance: the latch has to be cleared by Init, while
// the help flag is meant to last and keeps the help from opening by itself a second time.
bool CShopSubState::m_bSeedLatch = false;
bool CShopSubState::m_bHelpShown = false;

namespace {

// Indexed by slot, red, green and blue per row; SetListColours uses it to highlight the selected
// entry in the player's own colour.
const float kSlotColours[CShopSubState::kSlots][3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0.8f, 0.8f, 0}};
constexpr float kHighlightAlpha = 0.5f;

// Window rectangles relative to the column, in units of the 2D camera, whose width is 100. At 25
// units a window fills a quarter of the screen, and DrawColumns shifts it to its slot.
const tVector3 kInfoPos = {0.0f, 2.0f, 0.0f};
const tVector3 kInfoMax = {25.0f, 45.0f, 0.0f};
const tVector3 kOpeningPos = {0.5f, 47.0f, 0.0f};
const tVector3 kOpeningMax = {24.5f, 95.0f, 0.0f};
const tVector3 kListPos = {0.0f, 47.0f, 0.0f};
const tVector3 kListMax = {25.0f, 96.4f, 0.0f};
// The y range is negative and the 2D camera starts at 0, so the windows stay out of view in each
// column: the column offset moves them along x alone.
const tVector3 kHiddenPos = {-0.5f, -2.0f, 0.0f};
const tVector3 kHiddenMax = {-24.5f, -45.0f, 0.0f};

constexpr float kLineX = 2.8f;
constexpr float kLineMaxX = 22.5f;
constexpr float kLineHeight = 2.3f;
constexpr float kLineScale = 0.15f;
constexpr float kNameY = 33.0f;
constexpr float kHeadingY = 30.0f;
constexpr float kDescriptionX = 3.05f;
constexpr float kDescriptionWidth = 19.45f;
constexpr float kDescriptionY = 25.4f;
constexpr float kEntryX = 1.6f;
constexpr float kEntryWidth = 23.9f;
constexpr float kEntryHeight = 4.6f;
constexpr float kEntryScale = 0.15f;
constexpr float kSkillLineScale = 0.11f;
// One y per SupplyLine number, 4.6 units apart, which is kEntryHeight.
const float kSupplyLines[5] = {30.0f, 25.4f, 20.8f, 16.2f, 11.6f};
// The first y belongs to the level line and skill slot k uses entry k + 1, so a larger kNumSkills
// needs another y here and another format in kSkillLineFormats.
const float kSkillLines[5] = {28.4f, 25.4f, 20.8f, 16.2f, 11.6f};

using ShopRules::kCursorDown;
using ShopRules::kCursorLeft;
using ShopRules::kCursorRight;
using ShopRules::kCursorUp;

// Indexed by family: 0 weapon, 1 armor, 2 helmet, 3 accessory. The same numbers select the
// information window, the list page, the tab image and the cases in Equipped and AddDescription,
// so the order has to change everywhere together.
const char* const kHeadings[4] = {"Primary Weapon:", "Armor:", "Helmet:", "Accessory:"};
const char* const kTabImages[4] = {"tabWeapon.tga", "tabArmor.tga", "tabHelmet.tga", "tabAccessory.tga"};
const char* const kSkillLineFormats[IBaseCharacter::kNumSkills] = {"Skill 1: %s", "Skill 2: %s", "Skill 3: %s",
                                                                   "Skill 4: %s"};
// The information window's children of the supplies stage: name, experience, needed,
// health potions, momentum potions, lives.
constexpr unsigned kExperienceLine = 1;
constexpr unsigned kFirstSupplyLine = 3;
// The skills stage: name, level, then the four skill slots.
constexpr unsigned kFirstSkillLine = 2;

// SupplyLine and SkillLine take a bare pointer and write up to this many characters, so a buffer
// handed to them must be at least this large. Longer text is cut by snprintf.
constexpr int kLineSize = 64;

// A table that did not load is not written over: its file may still hold scores.
void EnterScore(const IBaseCharacter& character)
{
    // Without a table there is nothing to enter. The function runs once when the results are shown
    // and again when the player is done.
    CHighScoreTable* scores = CHighScoreTable::GetInstanceIfAny();
    if (scores == nullptr)
        return;
    scores->AddScore(character.GetPlayerName(), static_cast<int32_t>(character.GetTotalExperience()));
    if (scores->MaySaveAtExit())
        scores->Save();
}

// The equipped item of a family.
const IItem* Equipped(const IBaseCharacter& character, unsigned family)
{
    switch (family) {
    case 0:
        return character.GetWeapon(0);
    case 1:
        return character.GetArmor();
    case 2:
        return character.GetHelmet();
    default:
        return character.GetAccessory();
    }
}

// Walks the element tree depth first, so texts come out in child order. A label ends the descent,
// a label without text adds nothing, and an element that is neither label nor group is skipped
// because the cast leaves group null.
void CollectTexts(CUIElement* element, std::vector<std::string>& texts)
{
    if (const CUILabel* label = dynamic_cast<const CUILabel*>(element)) {
        if (label->GetText() != nullptr)
            texts.push_back(label->GetText());
        return;
    }
    CUIGroup* group = dynamic_cast<CUIGroup*>(element);
    for (unsigned i = 0; group != nullptr && i < group->GetNumChildren(); ++i)
        CollectTexts(group->GetChild(i), texts);
}

}  // namespace

// Creates the object on first use. It does nothing visible until Init has given it an owner.
CShopSubState* CShopSubState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CShopSubState;
    return m_pInstance;
}

void CShopSubState::DeleteInstance()
{
    // The destructor runs Shutdown, and m_pInstance is cleared after that, so the pointer still
    // names the object while it closes.
    delete m_pInstance;
    m_pInstance = nullptr;
}

// Loading starts as true, so the frame Init asks for before the panels exist shows the loading
// picture instead of empty columns.
CShopSubState::CShopSubState()
    : m_pQuad(nullptr), m_pBackground(nullptr), m_pFont(nullptr), m_pCycle(nullptr), m_nStage{}, m_fLastInput{},
      m_Buffer{}, m_bLoading(true),
      m_nLoadingImage(PickLoadingPicture())
{
}

// Shutdown can therefore run twice on one object, once by call and once from here, and has to cope
// with panels that are already released.
CShopSubState::~CShopSubState() { Shutdown(); }

// Gives null for a slot out of range, for a missing owner and for a slot without a character.
// HandlePacket leans on this: one null test covers both the range of the slot and the presence of
// the player, and the handlers behind it use the character without asking again.
CCharacterClient* CShopSubState::Character(int slot) const
{
    return IsSlot(slot) && m_pOwner != nullptr ? m_pOwner->GetCharacter(slot) : nullptr;
}

// --- Opening

void CShopSubState::Init(IGameState* owner)
{
    BaseInit(owner);
    // A game that ended between the two seed messages leaves the latch set.
    m_bSeedLatch = false;
    ShopHandOver::DeleteClientLevel();
    // Drops a quad left from an earlier Init before a new one takes its place.
    DestroyQuad(m_pQuad);
    // Each corner is x, y, u, v over the full 100 by 100 units. The corners zigzag (left, left,
    // right, right) because DrawQuad draws them as a triangle strip; another order would fold the
    // picture.
    const tQuadCorner full[4] = {{0, 100, 0, 1}, {0, 0, 0, 0}, {100, 100, 1, 1}, {100, 0, 1, 0}};
    m_pQuad = MakeScreenQuad(m_pRenderer, full, true, false, 0);
    const CSoundResource* music =
        static_cast<const CSoundResource*>(m_ShopBucket.LoadResource("shop.ogg", RESOURCE_2D_STREAM));
    if (music != nullptr && music->GetSound() != nullptr)
        CSoundManager::GetInstance()->PlayFMODSound(music->GetSound(), true, true, false, false, 0, 0, 0, 10, 500);
    m_pCycle = m_ShopBucket.LoadResource("MenuCycle.wav", RESOURCE_2D_SAMPLE);
    SetUpCameras();
    m_pBackground = m_ShopBucket.LoadResource("BGDoor4x3.dds", RESOURCE_TEXTURE);
    // m_bLoading is still true here, so this frame puts the loading picture up before the font and
    // the panels are made. The cameras and the background must be ready by now.
    if (m_pOwner != nullptr)
        m_pOwner->Render();
    // The font has to be loaded before the panels open, since each label is built with m_pFont.
    m_pFont = m_ShopBucket.LoadResource("Arial.dds", RESOURCE_FONT);
    for (int slot = 0; slot < kSlots; ++slot)
        OpenPanel(slot);
    m_bLoading = false;
    // The help opens by itself on the first visit of the program's run; later it comes through the
    // help key.
    if (!m_bHelpShown && m_pOwner != nullptr) {
        m_bHelpShown = true;
        m_pOwner->ShowShopHelp(IGameState::kFirstShopPage);
    }
}

void CShopSubState::SetUpCameras()
{
    // With 0 to 100 on both axes, window coordinates are percentages of the screen whatever its
    // resolution.
    m_Camera2D.SetOrtho(0, 100, 0, 100, 1.0f, -1000.0f);
    m_Camera2D.Update();
    // Without a renderer, or with a height of 0, the ratio falls back to 4:3, which also avoids a
    // division by zero.
    const float aspect = m_pRenderer != nullptr && m_pRenderer->GetHeight() > 0
                             ? static_cast<float>(m_pRenderer->GetWidth()) / static_cast<float>(m_pRenderer->GetHeight())
                             : 4.0f / 3.0f;
    m_Camera3D.SetPerspective(45.0f, aspect, 0.1f, 1000.0f);
    m_Camera3D.LookAt({0.0f, 2.0f, 0.0f}, {0.0f, 2.8f, -3.5f}, {0.0f, 1.0f, 0.0f});
    m_Camera3D.Update();
    m_LightingState.SetAmbient(0.2f, 0.2f, 0.2f, 1.0f);
    m_DepthState.SetCompare(4);
    m_DepthState.SetZWrite(true);
    m_AlphaState.SetEnabled(true);
    m_AlphaState.SetSrcCoeff(2);
    m_AlphaState.SetDestCoeff(4);
    m_AlphaState.SetTest(true);
    m_AlphaState.SetFunction(0);
    m_AlphaState.SetRef(0);
    m_Light.SetType(0);
    m_Light.SetDiffuse(0.8f, 0.8f, 0.8f, 1.0f);
    m_Light.SetEnabled(true);
    // The cameras and state objects are complete without a renderer; just the calls to the device
    // are left out.
    if (m_pRenderer == nullptr)
        return;
    m_pRenderer->SetLightState(0, m_Light, false);
    m_pRenderer->SetMatrix(MATRIX_VIEW, m_Camera2D.GetViewMatrix());
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera2D.GetPerspectiveMatrix());
}

// Prepares one column for the results. The order matters: the inventory is sorted first,
// CreateInfo makes the windows and marks the panel active, and only then can the name line go into
// window 0. The single list page stays empty until ShowResults fills it.
void CShopSubState::OpenPanel(int slot)
{
    tShopPanel& panel = m_Panels[slot];
    CCharacterClient* character = Character(slot);
    IBaseEntity* body = character != nullptr ? character->GetEntity() : nullptr;
    // A slot without a character or without a body stays inactive, so DrawColumns passes over it.
    if (body == nullptr) {
        panel.m_bActive = false;
        return;
    }
    body->SetActiveSkill(nullptr);
    character->SetState(1);
    // Wipes the transform the body brought from the level. DrawBodies sets nothing but the
    // position, so an old rotation would otherwise stay on the figure.
    if (CSceneSpatialEntity* node = body->GetSpatialNode()) {
        tMatrix4x4 identity;
        node->SetLocal(MatrixIdentity(identity));
    }
    SortInventory(slot);
    CreateInfo(slot);
    AddNameLine(slot, 0);
    panel.m_List.Rebuild(kOpeningPos, kOpeningMax, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Arial.dds", 1);
    // Starts the repeat delay at the opening, so a key still held from the level is not sent as
    // shop input until kInputRepeat has passed.
    m_fLastInput[slot] = CTimer::GetInstance()->GetAtomicTime();
    m_nStage[slot] = 0;
}

void CShopSubState::SortInventory(int slot)
{
    tShopPanel& panel = m_Panels[slot];
    // The lists are emptied before sorting, or a second call would enter the same items twice.
    panel.Clear();
    panel.Sort(Character(slot)->GetItems());
}

// Frees the contents of the four windows. The description pointers refer to groups inside those
// windows and must be cleared in the same step, or they would dangle.
void CShopSubState::ReleaseInfo(int slot)
{
    tShopPanel& panel = m_Panels[slot];
    for (unsigned w = 0; w < 4; ++w) {
        panel.m_Info[w].Release();
        panel.m_pDescriptions[w] = nullptr;
    }
}

// Gives the slot four empty windows in the same place, one per family. DrawColumns shows the one
// that matches the list's current page, so stages with a single page use window 0.
void CShopSubState::CreateInfo(int slot)
{
    tShopPanel& panel = m_Panels[slot];
    ReleaseInfo(slot);
    for (CUIPanel& window : panel.m_Info)
        window.Init(kInfoPos, kInfoMax, "windowBG.tga", "window.tga", "Arial.dds");
    panel.m_bActive = true;
}

// Window 0 and the list window at the rectangle off the screen: the column is empty.
void CShopSubState::HidePanel(int slot)
{
    tShopPanel& panel = m_Panels[slot];
    ReleaseInfo(slot);
    panel.m_Info[0].Init(kHiddenPos, kHiddenMax, "windowBG.tga", "window.tga", "Arial.dds");
    panel.m_List.Rebuild(kHiddenPos, kHiddenMax, "windowBG.tga", "Window.tga", "SelectedImage.bmp", "Arial.dds", 1);
}

// Appends a text line to a window. Children are later found by position (SetInfoLine), so the
// order of the AddLine calls fixes the meaning of each index. The window takes over an accepted
// label; a refused one is still ours and is deleted here.
void CShopSubState::AddLine(int slot, unsigned window, float y, const char* text)
{
    CUILabel* label = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(label, 1);
    label->Init({kLineX, y, 0.0f}, {kLineMaxX, y + kLineHeight, 0.0f}, text, m_pFont);
    label->SetScale(kLineScale);
    if (!m_Panels[slot].m_Info[window].GetGroup().AddChild(label))
        CMemManager::GetInstance()->DeleteObject(label);
}

void CShopSubState::AddNameLine(int slot, unsigned window)
{
    AddLine(slot, window, kNameY, Character(slot)->GetPlayerName());
}

// Replaces the text of a line in place, without rebuilding the window. A child that is not a label
// is left alone, because the cast then gives null.
void CShopSubState::SetInfoLine(int slot, unsigned window, unsigned child, const char* text)
{
    if (CUILabel* label = dynamic_cast<CUILabel*>(m_Panels[slot].m_Info[window].GetGroup().GetChild(child)))
        label->SetText(text);
}

// Builds a two-line entry and hands it to the list page. The list owns it once AddItem accepts it;
// otherwise it is deleted here. bottomScale lets the skills stage set a smaller second line.
void CShopSubState::AddEntry(int slot, unsigned page, const char* top, const char* bottom, float bottomScale)
{
    CUIGroup* entry = nullptr;
    BuildItemPanel(&entry, top, bottom, kEntryX, kEntryWidth, 0.0f, kEntryHeight, m_pFont, bottomScale, kEntryScale);
    if (entry != nullptr && !m_Panels[slot].m_List.AddItem(entry, page))
        CMemManager::GetInstance()->DeleteObject(entry);
}

// An item's description: as a list entry of page family, or into the information
// window of that family.
void CShopSubState::AddDescription(int slot, unsigned family, const IItem* item, float y, bool asEntry)
{
    const float x = asEntry ? kEntryX : kDescriptionX;
    const float width = asEntry ? kEntryWidth : kDescriptionWidth;
    CUIGroup* group = nullptr;
    switch (family) {
    case 0:
        BuildWeaponDescription(&group, dynamic_cast<const CWeapon*>(item), x, width, y, kEntryHeight, m_pFont);
        break;
    case 1:
        BuildArmorDescription(&group, dynamic_cast<const CArmor*>(item), x, width, y, kEntryHeight, m_pFont);
        break;
    case 2:
        BuildHelmetDescription(&group, dynamic_cast<const CHelmet*>(item), x, width, y, kEntryHeight, m_pFont);
        break;
    default:
        BuildAccessoryDescription(&group, dynamic_cast<const CAccessory*>(item), x, width, y, kEntryHeight, m_pFont);
        break;
    }
    // No description was built, so there is nothing to place or to free.
    if (group == nullptr)
        return;
    tShopPanel& panel = m_Panels[slot];
    if (asEntry) {
        if (!panel.m_List.AddItem(group, family))
            CMemManager::GetInstance()->DeleteObject(group);
        return;
    }
    // The window owns the group from here on and m_pDescriptions just points at it, which is why
    // the pointer is set after the window has accepted the group.
    if (panel.m_Info[family].GetGroup().AddChild(group))
        panel.m_pDescriptions[family] = group;
    else
        CMemManager::GetInstance()->DeleteObject(group);
}

// The name, the heading and the equipped item of one equipment window.
void CShopSubState::BuildEquipmentWindow(int slot, unsigned family)
{
    AddNameLine(slot, family);
    AddLine(slot, family, kHeadingY, kHeadings[family]);
    const IItem* item = Equipped(*Character(slot), family);
    // With nothing equipped the window keeps its name and heading alone.
    if (item == nullptr)
        return;
    // A weapon's description starts one line height lower in y for a prefix and one more for a
    // suffix: 25.4 plain, 23.1 with one of them, 20.8 with both. The other families stay at 25.4.
    float y = kDescriptionY;
    if (const CWeapon* weapon = family == 0 ? dynamic_cast<const CWeapon*>(item) : nullptr) {
        if (weapon->GetPrefix() != 0)
            y -= kLineHeight;
        if (weapon->GetSuffix() != 0)
            y -= kLineHeight;
    }
    AddDescription(slot, family, item, y, false);
}

void CShopSubState::PlayCycle()
{
    const CSoundResource* sound = static_cast<const CSoundResource*>(m_pCycle);
    if (sound != nullptr && sound->GetSound() != nullptr)
        CSoundManager::GetInstance()->PlayFMODSound(sound->GetSound(), false, false, false, false, 0, 0, 0, 10, 500);
}

// --- Input

void CShopSubState::HandleInput(CGameClient* client, int flags)
{
    // Reads the clock and the help key here and passes them on, so HandleInputAt depends on its
    // arguments and can be driven with chosen times.
    HandleInputAt(client, flags, CTimer::GetInstance()->GetAtomicTime(),
                  CInputHandler::GetInstance()->GetBufferedKey(kHelpKey));
}

void CShopSubState::HandleInputAt(CGameClient* client, int flags, float now, bool helpKey)
{
    if (client == nullptr)
        return;
    // The player byte indexes the per-slot arrays below, so a connection whose byte is not a slot
    // number goes no further.
    const uint8_t p = client->GetPlayer();
    if (!IsSlot(p))
        return;
    // The request for the next step does not wait for the repeat delay: it is sent on each call
    // that carries the flag.
    if ((flags & kFlagAccept) != 0) {
        const int16_t length = Messages::BuildShopStep(m_Buffer, sizeof m_Buffer, p);
        if (length > 0)
            client->SendTCP(m_Buffer, static_cast<uint16_t>(length));
    }
    // Other input is limited to one message per kInputRepeat and player. The delay restarts on any
    // flag, even when the mask leaves nothing to send: a skill key pressed in stage 1 sends no
    // message but still uses up the interval.
    if (now >= m_fLastInput[p] + kInputRepeat && flags != 0) {
        int f = flags;
        // Skill keys mean something in the skills stage alone, so they are taken out before the
        // message is built.
        if (m_nStage[p] != 3)
            f &= ~kSkillKeys;
        m_fLastInput[p] = now;
        if (f != 0) {
            const int16_t length = Messages::BuildShopInput(m_Buffer, sizeof m_Buffer, p, static_cast<uint16_t>(f));
            if (length > 0)
                client->SendTCP(m_Buffer, static_cast<uint16_t>(length));
        }
    }
    if (helpKey && m_pOwner != nullptr)
        m_pOwner->ShowShopHelp(IGameState::kFirstShopPage);
}

// --- Frame

void CShopSubState::Update()
{
    const float dt = CTimer::GetInstance()->GetTimeSinceLast();
    for (int slot = 0; slot < kSlots; ++slot)
        if (CCharacterClient* character = Character(slot))
            character->Update(dt, nullptr);
    BaseUpdate();
}

void CShopSubState::DrawQuad(const IResource* texture)
{
    const CTextureResource* picture = static_cast<const CTextureResource*>(texture);
    // The cast is needed because the resource hands out a const texture and SetTexture takes a
    // plain pointer.
    if (picture != nullptr)
        m_pRenderer->SetTexture(0, const_cast<ITexture*>(picture->GetTexture()));
    if (m_pQuad != nullptr)
        m_pRenderer->DrawPrimitive(m_pQuad, PRIMITIVE_TRIANGLE_STRIP);
}

void CShopSubState::UseCamera(CCamera& camera)
{
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, camera.GetPerspectiveMatrix());
    m_pRenderer->SetMatrix(MATRIX_VIEW, camera.GetViewMatrix());
    // Clears the world matrix as well, so the transform of the last thing drawn does not carry
    // over to the new camera.
    m_pRenderer->ClearMatrix(MATRIX_WORLD);
}

// Draws the characters in 3D between the background and the windows. It switches lighting and
// depth test on, and must switch both off and return to the 2D camera at the end, since the quads
// and windows that follow rely on that.
void CShopSubState::DrawBodies()
{
    m_pRenderer->SetAlphaState(m_AlphaState, false);
    m_LightingState.SetEnabled(true);
    m_DepthState.SetDepthTest(true);
    m_pRenderer->SetLightingState(m_LightingState, false);
    m_pRenderer->SetDepthState(m_DepthState, false);
    UseCamera(m_Camera3D);
    for (int slot = 0; slot < kSlots; ++slot) {
        CCharacterClient* character = Character(slot);
        CEntityClient* body = character != nullptr ? dynamic_cast<CEntityClient*>(character->GetEntity()) : nullptr;
        if (body == nullptr)
            continue;
        // Spreads the slots evenly about x = 0: slot 0 stands at 1.4, slot 1 at 0.47, slot 2 at
        // -0.47 and slot 3 at -1.4.
        const float x = 1.4f - 0.933333f * static_cast<float>(slot);
        m_pRenderer->ClearMatrix(MATRIX_WORLD);
        // A single light serves all bodies. It is moved to the body's x and sent to the device
        // again before each one is drawn, so they are all lit from the same side.
        m_Light.SetPosition(x, 2.0f, -1.0f);
        m_pRenderer->SetLightState(0, m_Light, false);
        if (CSceneSpatialEntity* node = body->GetSpatialNode())
            node->SetLocalPosition({x, 0.0f, 0.0f});
        body->Render();
    }
    m_LightingState.SetEnabled(false);
    m_DepthState.SetDepthTest(false);
    m_pRenderer->SetLightingState(m_LightingState, false);
    m_pRenderer->SetDepthState(m_DepthState, false);
    UseCamera(m_Camera2D);
}

void CShopSubState::DrawColumns()
{
    tMatrix4x4 m;
    MatrixIdentity(m);
    for (int slot = 0; slot < kSlots; ++slot) {
        tShopPanel& panel = m_Panels[slot];
        // Element 12 is the x translation. The windows are laid out once for the first column and
        // this moves them to the slot's own.
        m[12] = ColumnOffset(slot);
        if (!panel.m_bActive)
            continue;
        m_pRenderer->SetAlphaState(m_AlphaState, false);
        const unsigned page = panel.m_List.GetCurrentPage();
        // Page 4 of the equipment list is the Done page and has no information window, so just the
        // list is drawn there.
        if (page < 4)
            panel.m_Info[page].Render(m);
        m_pRenderer->SetAlphaState(m_AlphaState, false);
        panel.m_List.Render(m);
    }
}

void CShopSubState::Render()
{
    if (m_pRenderer == nullptr)
        return;
    // The shadow switch is shared by all scene meshes, so both ways out below have to turn it on
    // again.
    CSceneMesh::SetShadows(false);
    UseCamera(m_Camera2D);
    DrawQuad(m_pBackground);
    m_pRenderer->DisableTexture(0);
    DrawBodies();
    // The bodies are drawn already, so the background goes over them before the loading picture.
    // This covers them because DrawBodies left the depth test off.
    if (m_bLoading) {
        DrawQuad(m_pBackground);
        DrawQuad(m_ShopBucket.LoadResource(GetLoadingPictureName(m_nLoadingImage), RESOURCE_TEXTURE));
        m_pRenderer->DisableTexture(0);
        CSceneMesh::SetShadows(true);
        return;
    }
    DrawColumns();
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
    BaseRender();
    CSceneMesh::SetShadows(true);
}

// --- Messages

// Every shop message names its player; the receiving connection's byte is not needed.
void CShopSubState::HandlePacket(const char* message, int16_t length, uint8_t*)
{
    // The type is read from the header, so a message shorter than one, or with a negative length,
    // is dropped first.
    if (message == nullptr || length < kMessageHeaderSize)
        return;
    uint8_t slot = 0;
    uint16_t flags = 0;
    uint32_t tab = 0, index = 0;
    uint8_t purchase = 0;
    std::string text;
    std::vector<std::string> names;
    tLevelUp up;
    switch (MessageType(message)) {
    case MSG_PLAYER_LEFT:
        if (Messages::ReadPlayerLeft(message, length, slot))
            OnPlayerLeft(slot);
        break;
    case MSG_CHAT_LINE:
        if (Messages::ReadChatLine(message, length, text) && m_pChatLog != nullptr)
            m_pChatLog->AddLine(text.c_str());
        break;
    case MSG_STAGE_CHANGE:
        // The object may be gone when OnStageChange returns, so nothing but locals may be used
        // after the call in this case.
        if (Messages::ReadHeaderOnly(message, length, MSG_STAGE_CHANGE))
            OnStageChange();
        break;
    case MSG_SHOP_STAGE:
        OnStage(message, length);
        break;
    case MSG_SHOP_CURSOR:
        if (Messages::ReadShopCursor(message, length, slot, flags) && Character(slot) != nullptr)
            OnCursor(slot, flags);
        break;
    case MSG_SHOP_EQUIPMENT:
        // The reader fills slot and the character test vouches for it, so BuildEquipmentPanel
        // starts with a known player; tab and index are tested inside.
        if (Messages::ReadShopEquipment(message, length, slot, tab, index) && Character(slot) != nullptr) {
            BuildEquipmentPanel(slot, tab, index);
            PlayCycle();
        }
        break;
    case MSG_SHOP_OPEN:
        OnOpen(message, length);
        break;
    case MSG_EXPERIENCE_SPENT:
        if (Messages::ReadExperienceSpent(message, length, slot, purchase) && Character(slot) != nullptr)
            OnPurchase(slot, purchase);
        break;
    case MSG_SHOP_SUPPLY_CURSOR:
        if (Messages::ReadShopSupplyCursor(message, length, slot, index) && Character(slot) != nullptr)
            OnListCursor(slot, index);
        break;
    case MSG_SHOP_SKILL_CURSOR:
        if (Messages::ReadShopSkillCursor(message, length, slot, index) && Character(slot) != nullptr)
            OnListCursor(slot, index);
        break;
    case MSG_SHOP_SKILLS:
        if (Messages::ReadShopSkills(message, length, slot, names) && Character(slot) != nullptr)
            OnSkills(slot, names);
        break;
    case MSG_LEVEL_UP:
        if (Messages::ReadLevelUp(message, length, slot, up) && Character(slot) != nullptr)
            OnLevelUp(slot, up);
        break;
    case MSG_LEVEL_SEED:
        OnLevelSeed(message, length);
        break;
    case MSG_LOAD_ROOM:
        OnLoadRoom(message, length);
        break;
    default:
        break;
    }
}

// The server's closing and a lost link both arrive here: the player of this
// connection goes, and the game returns to the menu.
void CShopSubState::HandleConnectionLost(uint8_t* player)
{
    LeaveToMenu(player != nullptr ? *player : kNoPlayer);
}

// The item and skill lists point to things that belong to the character, so they are emptied
// before the owner removes it. Stage 4 is the same state a player reaches by finishing.
void CShopSubState::OnPlayerLeft(int slot)
{
    m_nStage[slot] = 4;
    m_LearnableSkills[slot].clear();
    m_Panels[slot].Clear();
    HidePanel(slot);
    if (m_pOwner != nullptr)
        m_pOwner->RemoveCharacter(static_cast<unsigned>(slot));
}

// Shows the loading picture at once, because the loading that follows blocks the frame loop. The
// picture is picked when loading begins and kept afterwards, so a run of room messages does not
// flip through different ones.
void CShopSubState::LoadingStep()
{
    if (!m_bLoading) {
        m_bLoading = true;
        m_nLoadingImage = PickLoadingPicture();
    }
    if (m_pOwner != nullptr)
        m_pOwner->Render();
}

void CShopSubState::OnStageChange()
{
    LoadingStep();
    // The level sub-state's Init deletes this object: nothing of it is touched after.
    ShopHandOver::EnterClientLevel(m_pOwner);
}

void CShopSubState::OnLevelSeed(const char* message, int16_t length)
{
    tLevelSeed seed;
    if (!Messages::ReadLevelSeed(message, length, seed))
        return;
    LoadingStep();
    // The seed arrives twice and the level is loaded on the second message. The first finds the
    // latch clear, sets it and returns with the picture up; the second finds it set, clears it and
    // goes on, which leaves the latch ready for the next pair.
    if (!m_bSeedLatch) {
        m_bSeedLatch = true;
        return;
    }
    m_bSeedLatch = false;
    if (m_pOwner != nullptr)
        m_pOwner->SetLevelNumber(seed.m_nLevel);
    ShopHandOver::LoadClientLevel(m_pOwner, seed.m_nSeed, seed.m_nRooms, seed.m_nLevel);
}

// Stores the level number and loads a single room; unlike the seed, each message acts at once.
void CShopSubState::OnLoadRoom(const char* message, int16_t length)
{
    std::string room;
    uint8_t level = 0;
    if (!Messages::ReadLoadRoom(message, length, room, level))
        return;
    LoadingStep();
    if (m_pOwner != nullptr)
        m_pOwner->SetLevelNumber(level);
    ShopHandOver::LoadClientRoom(room, level);
}

void CShopSubState::OnStage(const char* message, int16_t length)
{
    uint8_t slot = 0, stage = 0;
    uint32_t gold = 0;
    if (!Messages::ReadShopStage(message, length, slot, stage, gold))
        return;
    // The stage is kept even when the slot has no character; the rest needs one. Stage 4 hides the
    // column, while other stages begin with empty windows from CreateInfo. Values other than 1, 2
    // and 4 show the skills.
    m_nStage[slot] = stage;
    if (Character(slot) == nullptr)
        return;
    if (stage == 4) {
        ShowDone(slot);
        return;
    }
    CreateInfo(slot);
    if (stage == 1)
        ShowEquipment(slot);
    else if (stage == 2)
        ShowSupplies(slot, gold);
    else
        ShowSkills(slot);
}

// The page count must be the one given to Rebuild, as each page holds its own highlight colour.
void CShopSubState::SetListColours(int slot, unsigned pages)
{
    const float* colour = kSlotColours[slot];
    for (unsigned page = 0; page < pages; ++page)
        m_Panels[slot].m_List.SetHighlightColor(page, colour[0], colour[1], colour[2], kHighlightAlpha);
}

// Builds one page and one window per family, and a fifth page that holds just the Done entry.
// Entries are added in the order of FamilyList, so entry i of a page is item i of the list;
// BuildEquipmentPanel depends on that.
void CShopSubState::ShowEquipment(int slot)
{
    for (unsigned family = 0; family < 4; ++family)
        BuildEquipmentWindow(slot, family);
    tShopPanel& panel = m_Panels[slot];
    panel.m_List.Rebuild(kListPos, kListMax, "tabWindow.tga", "Window.tga", "SelectedImage.bmp", "Arial.dds", 5);
    for (unsigned family = 0; family < 4; ++family)
        for (const IItem* item : *panel.FamilyList(family))
            AddDescription(slot, family, item, 0.0f, true);
    CUIGroup* done = nullptr;
    BuildDonePanel(&done, kEntryX, kEntryWidth, 0.0f, kEntryHeight, m_pFont);
    if (done != nullptr && !panel.m_List.AddItem(done, 4))
        CMemManager::GetInstance()->DeleteObject(done);
    for (unsigned page = 0; page < 4; ++page)
        panel.m_List.SetPageTab(kTabImages[page], page);
    SetListColours(slot, 5);
}

// Formats one of the five supply lines from the character's current values. ShowSupplies uses it
// to build the window and OnPurchase to refresh single lines, so both show the same wording.
void CShopSubState::SupplyLine(int slot, unsigned line, char* text) const
{
    const CCharacterClient* character = Character(slot);
    switch (line) {
    case 0:
        std::snprintf(text, kLineSize, "XP Available: %d", static_cast<int>(character->GetCurrentExperience()));
        break;
    case 1:
        std::snprintf(text, kLineSize, "XP To Level: %d", static_cast<int>(character->GetNeededExperience()));
        break;
    case 2:
        std::snprintf(text, kLineSize, "Health Potions: %d", character->GetHealthPotions());
        break;
    case 3:
        std::snprintf(text, kLineSize, "Momentum Potions: %d", character->GetMomentumPotions());
        break;
    default:
        std::snprintf(text, kLineSize, "Extra Lives: %d", character->GetLives());
        break;
    }
}

void CShopSubState::ShowSupplies(int slot, uint32_t gold)
{
    // The gold joins the experience before the lines are written, so the amount shown already
    // includes it. Each message for this stage adds its gold.
    Character(slot)->AddExperience(gold);
    AddNameLine(slot, 0);
    char text[kLineSize];
    for (unsigned line = 0; line < 5; ++line) {
        SupplyLine(slot, line, text);
        AddLine(slot, 0, kSupplyLines[line], text);
    }
    tShopPanel& panel = m_Panels[slot];
    panel.m_List.Rebuild(kListPos, kListMax, "windowBG.tga", "Window.tga", "SelectedImage.bmp", "Arial.dds", 1);
    // The entries stand in the order of the purchase codes 0, 1 and 2 that OnPurchase handles. The
    // prices here are plain text, so a change must be made in OnPurchase too.
    AddEntry(slot, 0, "Health Potion:   100 exp", "Heals 20% health");
    AddEntry(slot, 0, "Momentum Potion: 100 exp", "Gives 20% Momentum");
    AddEntry(slot, 0, "Extra Life:     1000 exp", "Gives an extra life");
    AddDoneEntry(slot, 0);
    SetListColours(slot, 1);
}

void CShopSubState::AddDoneEntry(int slot, unsigned page)
{
    CUIGroup* done = nullptr;
    BuildDonePanel(&done, kEntryX, kEntryWidth, 0.0f, kEntryHeight, m_pFont);
    if (done != nullptr && !m_Panels[slot].m_List.AddItem(done, page))
        CMemManager::GetInstance()->DeleteObject(done);
}

// k must be below kNumSkills, as it indexes the formats. An empty slot reads "None".
void CShopSubState::SkillLine(int slot, unsigned k, char* text) const
{
    const IBaseSkill* skill = Character(slot)->GetSkill(k);
    std::snprintf(text, kLineSize, kSkillLineFormats[k], skill != nullptr ? ShopRules::SkillName(skill) : "None");
}

void CShopSubState::ShowSkills(int slot)
{
    const CCharacterClient* character = Character(slot);
    AddNameLine(slot, 0);
    char text[kLineSize];
    std::snprintf(text, sizeof text, "Level: %d", character->GetLevel());
    AddLine(slot, 0, kSkillLines[0], text);
    for (unsigned k = 0; k < IBaseCharacter::kNumSkills; ++k) {
        SkillLine(slot, k, text);
        AddLine(slot, 0, kSkillLines[k + 1], text);
    }
    tShopPanel& panel = m_Panels[slot];
    panel.m_List.Rebuild(kListPos, kListMax, "windowBG.tga", "Window.tga", "SelectedImage.bmp", "Arial.dds", 1);
    // The list comes from OnSkills, so the names have to arrive before the stage message to be
    // shown. Entry i is skill i, and the Done entry follows the last one.
    for (const IBaseSkill* skill : m_LearnableSkills[slot]) {
        const CSkillSetting* setting = skill->GetSetting();
        // Type 0 shows its momentum as a primer; other types, and a skill without a setting, are
        // labelled as finishers.
        if (setting != nullptr && setting->GetSkillType() == 0)
            std::snprintf(text, sizeof text, "Primer: %d momentum", setting->GetMomentum());
        else
            std::snprintf(text, sizeof text, "Finisher!!");
        AddEntry(slot, 0, ShopRules::SkillName(skill), text, kSkillLineScale);
    }
    AddDoneEntry(slot, 0);
    SetListColours(slot, 1);
}

// Enters the score and moves the windows off the screen. The panel stays active and DrawBodies
// does not ask for the stage, so the figure remains in view.
void CShopSubState::ShowDone(int slot)
{
    const CCharacterClient* character = Character(slot);
    EnterScore(*character);
    HidePanel(slot);
}

// Applies a cursor message in two steps: first at most one move, then at most one skill
// assignment. Right goes before left, up and down when several bits are set. The selection is read
// after the move, so a message with both assigns the newly selected skill.
void CShopSubState::OnCursor(int slot, uint16_t flags)
{
    CUIListWindow& list = m_Panels[slot].m_List;
    bool moved = true;
    if ((flags & kCursorRight) != 0)
        list.NextPage();
    else if ((flags & kCursorLeft) != 0)
        list.PreviousPage();
    else if ((flags & kCursorUp) != 0)
        list.SelectPrevious();
    else if ((flags & kCursorDown) != 0)
        list.SelectNext();
    else
        moved = false;
    if (moved)
        PlayCycle();
    const std::vector<IBaseSkill*>& learnable = m_LearnableSkills[slot];
    const unsigned selected = list.GetSelectedIndex();
    // Past the skills comes the Done entry: with three skills it has index 3, which is not below
    // the size, so a skill key does nothing on it.
    if (m_nStage[slot] != 3 || selected >= learnable.size())
        return;
    IBaseSkill* skill = learnable[selected];
    CCharacterClient* character = Character(slot);
    char text[kLineSize];
    for (unsigned k = 0; k < IBaseCharacter::kNumSkills; ++k) {
        if ((flags & ShopRules::kSkillBits[k]) == 0)
            continue;
        // A skill may sit in one slot at a time, so it is taken out of any other slot before it is
        // set. With A, B, none, none and A assigned to the third slot, the first becomes "None"
        // and the result is none, B, A, none. Each changed slot gets its line rewritten.
        for (unsigned j = 0; j < IBaseCharacter::kNumSkills; ++j) {
            if (character->GetSkill(j) != skill)
                continue;
            character->SetSkill(nullptr, static_cast<int>(j));
            SkillLine(slot, j, text);
            SetInfoLine(slot, 0, kFirstSkillLine + j, text);
        }
        character->SetSkill(skill, static_cast<int>(k));
        SkillLine(slot, k, text);
        SetInfoLine(slot, 0, kFirstSkillLine + k, text);
        // The first skill bit found decides; further bits in the same message are ignored.
        return;
    }
}

// Equips entry index of a family and puts the replaced item at the end. The list page and the
// family list must stay parallel, so both lose the entry and both gain the old item last: A, B, C
// with B equipped in place of X becomes A, C, X.
void CShopSubState::BuildEquipmentPanel(int slot, unsigned tab, unsigned index)
{
    CCharacterClient* character = Character(slot);
    tShopPanel& panel = m_Panels[slot];
    std::vector<IItem*>* list = panel.FamilyList(tab);
    // Past this test tab is known to be a family, so it can index the windows and descriptions.
    if (character == nullptr || list == nullptr)
        return;
    panel.m_List.RemoveItem(tab, index);
    if (index >= list->size())
        return;
    IItem* item = (*list)[index];
    IItem* replaced = ShopRules::Equip(*character, tab, item);
    // The window is rebuilt from scratch after Equip, since BuildEquipmentWindow reads the
    // equipped item from the character. The description pointer is cleared because its group went
    // with the old contents.
    panel.m_Info[tab].Release();
    panel.m_Info[tab].Init(kInfoPos, kInfoMax, "windowBG.tga", "window.tga", "Arial.dds");
    panel.m_pDescriptions[tab] = nullptr;
    BuildEquipmentWindow(slot, tab);
    list->erase(list->begin() + index);
    // Nothing was worn before, so the list just becomes one shorter.
    if (replaced == nullptr)
        return;
    ShopRules::KeepInInventory(*character, replaced);
    AddDescription(slot, tab, replaced, 0.0f, true);
    list->push_back(replaced);
}

void CShopSubState::OnOpen(const char* message, int16_t length)
{
    std::vector<tShopRecord> records;
    if (!Messages::ReadShopOpen(message, length, records))
        return;
    for (const tShopRecord& record : records)
        if (Character(record.m_nSlot) != nullptr)
            ShowResults(record);
    // Reached when the message was read in full; a message that cannot be read leaves the loading
    // picture as it was.
    m_bLoading = false;
}

// Copies the server's record into the character, then writes the results into the page OpenPanel
// made. The values are set first because the score entered at the end uses the total experience
// just received.
void CShopSubState::ShowResults(const tShopRecord& record)
{
    const int slot = record.m_nSlot;
    CCharacterClient* character = Character(slot);
    IBaseEntity* body = character->GetEntity();
    // All slots are emptied first, so a slot the record does not mention ends up without a skill
    // rather than with the one from the level.
    for (unsigned k = 0; k < IBaseCharacter::kNumSkills; ++k)
        character->SetSkill(nullptr, static_cast<int>(k));
    for (const tShopSkillEntry& entry : record.m_Skills)
        character->SetSkill(body != nullptr ? body->FindSkill(entry.m_Name.c_str()) : nullptr, entry.m_nSlot);
    character->SetKillCount(record.m_nKills);
    character->SetKillTotal(record.m_nTotalKills);
    character->SetCurrentExperience(record.m_nExperience);
    character->SetNeededExperience(record.m_nNeededExperience);
    character->SetTotalExperience(record.m_nTotalExperience);
    character->SetMomentumPotions(record.m_nMomentumPotions);
    character->SetHealthPotions(record.m_nHealthPotions);
    character->SetLives(record.m_nLives);
    character->SetLevel(record.m_nLevel);

    CUIListWindow& list = m_Panels[slot].m_List;
    list.SetActive(false);
    char top[kLineSize], bottom[kLineSize];
    std::snprintf(bottom, sizeof bottom, "Character Level:  %d", record.m_nLevel);
    AddEntry(slot, 0, character->GetPlayerName(), bottom);
    // Two null texts ask for an entry without writing, which separates the name from the figures.
    AddEntry(slot, 0, nullptr, nullptr);
    // Health and momentum come from the local body, not from the record, and read as 0 when there
    // is no body.
    const float health = body != nullptr ? body->GetCurHealth() : 0.0f;
    const float maxHealth = body != nullptr ? body->GetMaxHealth() : 0.0f;
    std::snprintf(top, sizeof top, "HP:                   %d/%d", static_cast<int>(health), static_cast<int>(maxHealth));
    std::snprintf(bottom, sizeof bottom, "Momentum:      %d/%d", body != nullptr ? body->GetCurMomentum() : 0,
                  body != nullptr ? body->GetMaxMomentum() : 0);
    AddEntry(slot, 0, top, bottom);
    std::snprintf(top, sizeof top, "Objective Bonus:  %d", static_cast<int>(record.m_nObjectiveBonus));
    AddEntry(slot, 0, top, nullptr);
    std::snprintf(top, sizeof top, "Exp Acquired:       %d", static_cast<int>(record.m_nExperience));
    std::snprintf(bottom, sizeof bottom, "Exp To Level:       %d", static_cast<int>(record.m_nNeededExperience));
    AddEntry(slot, 0, top, bottom);
    std::snprintf(top, sizeof top, "Exp Total:             %d", static_cast<int>(record.m_nTotalExperience));
    AddEntry(slot, 0, top, nullptr);
    std::snprintf(top, sizeof top, "Momentum Potions: %u", static_cast<unsigned>(record.m_nMomentumPotions));
    std::snprintf(bottom, sizeof bottom, "Health Potions:         %u", static_cast<unsigned>(record.m_nHealthPotions));
    AddEntry(slot, 0, top, bottom);
    std::snprintf(top, sizeof top, "Lives:                        %d", record.m_nLives);
    AddEntry(slot, 0, top, nullptr);

    EnterScore(*character);
}

void CShopSubState::OnPurchase(int slot, uint8_t purchase)
{
    CCharacterClient* character = Character(slot);
    // The server spent it already: the mirror follows even when it lags behind.
    character->SpendExperience(purchase == 2 ? 1000 : 100);
    unsigned line = 4;
    if (purchase == 0) {
        character->AddHealthPotion();
        line = 2;
    } else if (purchase == 1) {
        character->AddMomentumPotion();
        line = 3;
    } else if (character->GetLives() < 255) {
        // The count is held in a byte, so at 255 it stays put; one more would wrap to 0.
        character->SetLives(static_cast<uint8_t>(character->GetLives() + 1));
    }
    char text[kLineSize];
    // The experience line changes with each purchase, then the line of the thing bought. Both are
    // children of the supplies window, so their positions follow the order in which ShowSupplies
    // added them.
    SupplyLine(slot, 0, text);
    SetInfoLine(slot, 0, kExperienceLine, text);
    SupplyLine(slot, line, text);
    SetInfoLine(slot, 0, kFirstSupplyLine + line - 2, text);
    PlayCycle();
}

// Serves the supply and the skill cursor alike: the server names the selected index outright
// instead of a direction. A repeat of the current index makes no sound.
void CShopSubState::OnListCursor(int slot, uint32_t index)
{
    CUIListWindow& list = m_Panels[slot].m_List;
    // A cursor past the list names no entry: the server's list is not this one.
    const tListPage* page = list.GetPage(list.GetCurrentPage());
    if (page == nullptr || index >= page->count || list.GetSelectedIndex() == index)
        return;
    PlayCycle();
    list.SetSelection(index);
}

// Replaces the whole list of skills on offer. The pointers belong to the character's body, so the
// list has to be cleared before the character goes. A name the body does not find adds no entry.
void CShopSubState::OnSkills(int slot, const std::vector<std::string>& names)
{
    std::vector<IBaseSkill*>& learnable = m_LearnableSkills[slot];
    learnable.clear();
    const IBaseEntity* body = Character(slot)->GetEntity();
    for (const std::string& name : names)
        if (IBaseSkill* skill = body != nullptr ? body->FindSkill(name.c_str()) : nullptr)
            learnable.push_back(skill);
}

// Takes the new values as the server sends them and computes nothing here. The level is kept even
// when there is no body to receive the rest.
void CShopSubState::OnLevelUp(int slot, const tLevelUp& up)
{
    CCharacterClient* character = Character(slot);
    character->SetLevel(up.m_nLevel);
    IBaseEntity* body = character->GetEntity();
    if (body == nullptr)
        return;
    body->SetHealth(up.m_fHealth);
    body->SetMaxHealth(up.m_fMaxHealth);
    body->SetMaxMomentum(up.m_nMaxMomentum);
    body->SetAttack(up.m_nAttack);
    body->SetDefense(up.m_nDefense);
    body->SetAttackSpeed(up.m_fAttackSpeed);
    body->SetMoveSpeed(up.m_fMoveSpeed);
    body->SetScale(up.m_fScale);
}

// --- Closing

void CShopSubState::Shutdown()
{
    // The windows go before the bucket, since their labels use its font. The item lists are
    // cleared before SellAllItems, as they point to those items.
    for (int slot = 0; slot < kSlots; ++slot) {
        tShopPanel& panel = m_Panels[slot];
        if (panel.m_bActive)
            ReleaseInfo(slot);
        panel.m_List.Release();
        panel.Clear();
        panel.m_bActive = false;
        m_LearnableSkills[slot].clear();
        // The server sold the same items at the end of the equipment stage.
        if (CCharacterClient* character = Character(slot))
            character->SellAllItems();
    }
    DestroyQuad(m_pQuad);
    m_ShopBucket.Destroy();
    // The bucket owned these three, so their pointers are dropped with it. BaseShutdown comes last
    // because Character above still needs the owner.
    m_pBackground = m_pFont = m_pCycle = nullptr;
    BaseShutdown();
}

// --- For the owner and tests

std::vector<std::string> CShopSubState::GetInfoTexts(int slot, unsigned window) const
{
    std::vector<std::string> texts;
    if (!IsSlot(slot) || window >= 4)
        return texts;
    // The cast is there because GetGroup has no const form; the group is read and not changed.
    CUIGroup& group = const_cast<CUIPanel&>(m_Panels[slot].m_Info[window]).GetGroup();
    for (unsigned i = 0; i < group.GetNumChildren(); ++i)
        CollectTexts(group.GetChild(i), texts);
    return texts;
}

std::vector<std::string> CShopSubState::GetListTexts(int slot, unsigned page) const
{
    std::vector<std::string> texts;
    // A slot out of range and a page the list does not have both end as null here and give an
    // empty result.
    const tListPage* listPage = IsSlot(slot) ? m_Panels[slot].m_List.GetPage(page) : nullptr;
    if (listPage == nullptr)
        return texts;
    for (CUIElement* item : listPage->items)
        CollectTexts(item, texts);
    return texts;
}
