/*
 * Runs the client's lobby screen, where up to four players pick a class, enter a name and report
 * ready until the server orders the change to the level. Input becomes messages to the server, and
 * the answers arriving in HandlePacket update m_Players, from which the figures are drawn and the
 * windows chosen. One class index serves m_Classes, m_Figures and the window rows, so the three
 * must keep the same order. The welcome has to bring the class list before the player list fills
 * the other windows and opens input. A seed or room message then loads the world, and the stage
 * change creates the characters and hands over to the level screen.
 */
#include "CLobbySubState.h"

#include "CCharacterClient.h"
#include "CChatLog.h"
#include "CEntityCharacterClient.h"
#include "CEntitySettings.h"
#include "CEntitySettingsResource.h"
#include "CFontResource.h"
#include "CGameClient.h"
#include "CInputLostException.h"
#include "CResourceException.h"
#include "CSceneMesh.h"
#include "CSceneSpatialEntity.h"
#include "CSoundManager.h"
#include "CSoundResource.h"
#include "CTextureResource.h"
#include "CTimer.h"
#include "CUILabel.h"
#include "IGameState.h"
#include "IPainter.h"
#include "InputHandler.h"
#include "ItemDescriptions.h"
#include "LevelHandOver.h"
#include "ScreenQuad.h"
#include "StartingGear.h"
#include "core/MemManager.h"

#include <cstdio>
#include <cstring>

CLobbySubState* CLobbySubState::m_pInstance = nullptr;

namespace {

const float kSlotColours[CLobbySubState::kSlots][3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0.8f, 0.8f, 0}};
constexpr float kHighlightAlpha = 0.5f;
// Every visible window is built at the same place in the leftmost column. Render moves them apart
// by this step, so with the view 100 units wide the four slots start at 0, 25, 50 and 75.
constexpr float kWindowStep = 25.0f;
const tVector3 kWindowPos = {0.0f, 47.0f, 0.0f};
const tVector3 kWindowMax = {25.0f, 96.4f, 0.0f};
// Used as both corners, so a hidden window has no extent. The negative y also keeps it below the 0
// to 100 view, because Render still shifts it sideways by its slot's column.
const tVector3 kHiddenPos = {-10.0f, -9.0f, 0.0f};
constexpr float kEntryX = 1.6f;
constexpr float kEntryWidth = 23.9f;
constexpr float kEntryHeight = 6.0f;
constexpr float kEntryScale = 0.15f;
// Highest index the edit cursor may take, 11 for names of twelve characters. The marker sits one
// place after the cursor and is left out once the cursor is here.
constexpr int kLastNameChar = Messages::kMaxNameChars - 1;
constexpr char kMarker = '<';
constexpr int8_t kStepUp = -1;
constexpr int8_t kStepDown = 1;
constexpr uint8_t kSinglePlayerMode = 2;
// The figures: a 3D camera looking down at them, one light in front of each.
constexpr float kFieldOfView = 45.0f;
constexpr float kNear = 0.1f;
constexpr float kFar = 1000.0f;
const tVector3 kLookAt = {0.0f, 2.0f, 0.0f};
const tVector3 kEye = {0.0f, 2.8f, -3.5f};
const tVector3 kUp = {0.0f, 1.0f, 0.0f};
// Together with the spacing this centres the four figures around x = 0: 1.4, about 0.47, about
// -0.47 and about -1.4 for slots 0 to 3.
constexpr float kFirstFigureX = 1.4f;
constexpr float kFigureSpacing = 0.933333f;
constexpr float kLightHeight = 2.0f;
constexpr float kLightZ = -1.0f;
constexpr unsigned kPointLight = 0;
constexpr float kFigureSightRange = 5.0f;
constexpr float kFigureFieldOfView = 180.0f;

// Steps through a closed ring of digits, capitals and small letters: 9 goes to A, Z to a, and z
// back to 0. The jumps skip the punctuation that lies between these ranges in ASCII.
char NextNameChar(char c)
{
    if (c >= 'z')
        return '0';
    if (c == 'Z')
        return 'a';
    if (c == '9')
        return 'A';
    return static_cast<char>(c + 1);
}

// The same ring as NextNameChar walked backwards, so one step up and one step down cancel out: 0
// goes to z, A to 9 and a to Z. A character above z is pulled back to z.
char PreviousNameChar(char c)
{
    if (c == '0' || c > 'z')
        return 'z';
    if (c == 'A')
        return '9';
    if (c == 'a')
        return 'Z';
    return static_cast<char>(c - 1);
}

// A name the entry can start from: at most twelve characters, never empty.
std::string EntryName(std::string name)
{
    if (name.size() > static_cast<size_t>(Messages::kMaxNameChars))
        name.resize(static_cast<size_t>(Messages::kMaxNameChars));
    return name.empty() ? std::string("A") : name;
}

// Without a figure, the name a class offers is its line up to the extension.
std::string ClassDisplayName(const std::string& line)
{
    // A line without a dot makes find return npos, and substr then takes the whole line. A line
    // that starts with a dot gives an empty string, which EntryName turns into "A".
    return EntryName(line.substr(0, line.find('.')));
}

// The class line itself serves as the resource name. Null covers three cases alike: no resource,
// settings marked invalid, and a load that throws. The settings belong to the resource in the
// bucket and not to the caller.
const CEntitySettings* LoadFigureSettings(CResourceBucket& bucket, const std::string& classLine)
{
    try {
        const IResource* resource = bucket.LoadResource(classLine.c_str(), RESOURCE_ENTITY_SETTINGS);
        const CEntitySettings* settings =
            resource != nullptr ? static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings() : nullptr;
        return settings != nullptr && settings->GetValid() ? settings : nullptr;
    } catch (const PYX::CResourceException&) {
        // A class without settings keeps its line and gets no figure.
        return nullptr;
    }
}

}  // namespace

CLobbySubState* CLobbySubState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CLobbySubState;
    return m_pInstance;
}

void CLobbySubState::DeleteInstance()
{
    delete m_pInstance;
    // Cleared so that a later GetInstance builds a new lobby instead of returning the deleted one.
    m_pInstance = nullptr;
}

CLobbySubState::CLobbySubState()
    : m_bBuilt{}, m_pFont(nullptr), m_pBackground(nullptr), m_pLoadingImage(nullptr), m_pMusicChannel(nullptr),
      m_pQuad(nullptr), m_fLastInput{}, m_nLoadingPicture(0), m_nCursor{}, m_nSlotCount(0), m_nClassCount(0),
      m_nFlags{}, m_Buffer(), m_EditName(), m_pReadyClient{}, m_fReadySentAt{}, m_bReadyConfirmed{},
      m_bLoading(false), m_bAcceptInput(false), m_bReadySent{}, m_bWaitingText(false), m_bNameEntry{}
{
}

CLobbySubState::~CLobbySubState()
{
    // Shutdown leaves the music playing, so the channel needs its own stop here. OnStageChange is
    // the other place that stops it.
    Shutdown();
    if (m_pMusicChannel != nullptr)
        CSoundManager::GetInstance()->StopSound(m_pMusicChannel);
}

void CLobbySubState::Init(IGameState* owner)
{
    BaseInit(owner);
    // All 2D drawing uses a 100 by 100 unit view whatever the resolution, which is why window and
    // quad positions read like percentages.
    m_Camera2D.SetOrtho(0, 100, 0, 100, 1, -1);
    m_Camera2D.Update();
    // The height test avoids a division by zero. A 1024 by 768 renderer gives 1.33, while no
    // renderer or a zero height gives a square view.
    const float aspect = m_pRenderer != nullptr && m_pRenderer->GetHeight() > 0
                             ? static_cast<float>(m_pRenderer->GetWidth()) / static_cast<float>(m_pRenderer->GetHeight())
                             : 1.0f;
    m_Camera3D.SetPerspective(kFieldOfView, aspect, kNear, kFar);
    m_Camera3D.Update();
    m_Camera3D.LookAt(kLookAt, kEye, kUp);
    m_pBackground = static_cast<const CTextureResource*>(m_LobbyBucket.LoadResource("BGDoor4x3.dds", RESOURCE_TEXTURE));
    const CSoundResource* music =
        static_cast<const CSoundResource*>(m_LobbyBucket.LoadResource("charselect.mp3", RESOURCE_2D_STREAM));
    // The channel test keeps a second Init from starting another copy of the music while a channel
    // is still held, since Shutdown does not release it.
    if (music != nullptr && music->GetSound() != nullptr && m_pMusicChannel == nullptr)
        CSoundManager::GetInstance()->PlayFMODSound(music->GetSound(), true, true, false, false, 0, 0, 0, 10, 500,
                                                    &m_pMusicChannel);
    m_pFont = static_cast<const CFontResource*>(m_LobbyBucket.LoadResource("arial.dds", RESOURCE_FONT));
    // The old quad is destroyed first because Init may run again on the same object and the
    // assignment below would lose it. Each corner holds x, y and then the texture coordinates, and
    // together they fill the 2D view.
    DestroyQuad(m_pQuad);
    const tQuadCorner full[4] = {{0, 100, 0, 1}, {0, 0, 0, 0}, {100, 0, 1, 0}, {100, 100, 1, 1}};
    m_pQuad = MakeScreenQuad(m_pRenderer, full, true, false, 0);
    m_AlphaState.SetEnabled(true);
    // Set before the owner's Render call below, so that if this screen gets drawn there it already
    // takes the loading branch. Clearing m_pLoadingImage makes that branch load the picture chosen
    // by m_nLoadingPicture.
    m_bLoading = true;
    m_pLoadingImage = nullptr;
    if (m_pOwner != nullptr)
        m_pOwner->Render();
    // Has to be known before the loop, because ShowPlaceholder picks its wording from it.
    m_bWaitingText = GameMode != kSinglePlayerMode;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_Windows[slot].Init(kWindowPos, kWindowMax, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Arial.dds", 1);
        m_Windows[slot].SetHighlightColor(0, kSlotColours[slot][0], kSlotColours[slot][1], kSlotColours[slot][2],
                                          kHighlightAlpha);
        // Slot 0 starts with an empty window and no invitation to join. A placeholder does not
        // count as built, so m_bBuilt stays false and OnWelcome or OnPlayers can later replace it
        // with the class list.
        if (slot > 0)
            ShowPlaceholder(slot);
        m_bBuilt[slot] = false;
    }
    m_nClassCount = 0;
    m_LightingState.SetAmbient(0.2f, 0.2f, 0.2f, 1.0f);
    m_Light.SetType(kPointLight);
    m_Light.SetDiffuse(0.8f, 0.8f, 0.8f, 1.0f);
    m_Light.SetEnabled(true);
    if (m_pRenderer != nullptr)
        m_pRenderer->SetLightState(0, m_Light, false);
    // Input stays closed until OnPlayers has delivered the player records. Setting every
    // last-input time to now also makes the first step wait a full kInputRepeat.
    m_bAcceptInput = false;
    const float now = CTimer::GetInstance()->GetAtomicTime();
    for (int slot = 0; slot < kSlots; ++slot) {
        m_bReadySent[slot] = m_bReadyConfirmed[slot] = m_bNameEntry[slot] = false;
        m_pReadyClient[slot] = nullptr;
        m_fLastInput[slot] = now;
        m_nFlags[slot] = 0;
    }
}

void CLobbySubState::Shutdown()
{
    BaseShutdown();
    m_Players.clear();
    DestroyFigures();
    m_Classes.clear();
    m_nSlotCount = 0;
    m_nClassCount = 0;
    DestroyQuad(m_pQuad);
    for (CUIListWindow& window : m_Windows)
        window.Release();
    // These pointers are borrowed from HandleInputAt and never deleted here. Dropping them keeps
    // UpdateAt from resending through a client after the lobby was shut down.
    for (CGameClient*& client : m_pReadyClient)
        client = nullptr;
}

void CLobbySubState::SetPlayerSlots(int16_t count)
{
    // The number of slots is fixed by the first call. Later calls do nothing until Shutdown has
    // emptied m_Players, so records already filled by messages are not reset.
    if (!m_Players.empty() || count <= 0)
        return;
    m_nSlotCount = count;
    m_Players.resize(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i)
        m_Players[static_cast<size_t>(i)].MakeFresh(static_cast<uint8_t>(i));
}

tLobbyPlayer* CLobbySubState::Record(int slot)
{
    // Bounds-checked access used by the message cases, since slots come from the network. Null
    // means there is no such record. The pointer is good only while m_Players keeps its contents.
    return slot >= 0 && slot < static_cast<int>(m_Players.size()) ? &m_Players[static_cast<size_t>(slot)] : nullptr;
}

const tLobbyPlayer* CLobbySubState::Record(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_Players.size()) ? &m_Players[static_cast<size_t>(slot)] : nullptr;
}

const char* CLobbySubState::GetName(int slot) const { return IsSlot(slot) ? m_EditName[slot] : ""; }

// --- Figures

CCharacterClient* CLobbySubState::Figure(int cls) const
{
    return cls >= 0 && cls < static_cast<int>(m_Figures.size()) ? m_Figures[static_cast<size_t>(cls)] : nullptr;
}

CCharacterClient* CLobbySubState::SlotFigure(int slot) const
{
    // Null for a slot out of range, a player who is not active, a class not yet chosen (a negative
    // index) or a class that got no figure. RenderFigures skips the slot in all these cases.
    const tLobbyPlayer* record = IsSlot(slot) ? Record(slot) : nullptr;
    return record != nullptr && record->m_nActive != 0 ? Figure(record->m_nClass) : nullptr;
}

float CLobbySubState::FigureX(int slot) { return kFirstFigureX - kFigureSpacing * static_cast<float>(slot); }

CCharacterClient* CLobbySubState::CreateFigure(const std::string& classLine)
{
    const CEntitySettings* settings = LoadFigureSettings(m_LobbyBucket, classLine);
    if (settings == nullptr)
        return nullptr;
    CMemManager* memory = CMemManager::GetInstance();
    CEntityCharacterClient* body = nullptr;
    memory->AllocateObjectDirect(body, 1);
    CCharacterClient* figure = nullptr;
    if (body->Init(settings, 0, kFigureSightRange, kFigureFieldOfView) != nullptr) {
        memory->AllocateObjectDirect(figure, 1);
        // The cleanup below recognises a failed figure by a null pointer, so this path relies on
        // DeleteObject clearing the pointer it is given.
        if (!figure->Init(body, 1, -1, 0, 0, nullptr, nullptr, nullptr, nullptr))
            memory->DeleteObject(figure);
    }
    if (figure == nullptr) {
        // Reached when either the body or the figure failed to initialise. Only here is the body
        // deleted separately; on success it stays with the figure, and DestroyFigures deletes
        // figures alone.
        body->Kill();
        memory->DeleteObject(body);
        return nullptr;
    }
    StartingGear::Equip(figure, classLine.c_str(), false);
    return figure;
}

void CLobbySubState::DestroyFigures()
{
    for (CCharacterClient*& figure : m_Figures)
        CMemManager::GetInstance()->DeleteObject(figure);
    m_Figures.clear();
}

// The name a class offers the name entry: its figure's, else its line's.
std::string CLobbySubState::FigureEntryName(int cls) const
{
    // The figure's name comes first because SendReady stores the typed name in it, so the class
    // offers that name the next time. Without figure and class line the result is "A", which keeps
    // the entry from starting empty.
    if (const CCharacterClient* figure = Figure(cls))
        return EntryName(figure->GetPlayerName());
    return cls >= 0 && cls < static_cast<int>(m_Classes.size()) ? ClassDisplayName(m_Classes[static_cast<size_t>(cls)])
                                                                : std::string("A");
}

// --- Windows

void CLobbySubState::BuildWindow(int slot, bool visible)
{
    CUIListWindow& window = m_Windows[slot];
    if (visible)
        window.Rebuild(kWindowPos, kWindowMax, "windowBG.tga", "Window.tga", "SelectedImage.bmp", "Arial.dds", 1);
    else
        window.Rebuild(kHiddenPos, kHiddenPos, "windowBG.tga", "Window.tga", "SelectedImage.bmp", "Arial.dds", 1);
    // Set again after each Rebuild, as Init does after creating the window, so that the selected
    // row keeps the slot's own colour.
    window.SetHighlightColor(0, kSlotColours[slot][0], kSlotColours[slot][1], kSlotColours[slot][2], kHighlightAlpha);
}

void CLobbySubState::AddEntry(int slot, const char* top, const char* bottom)
{
    CUIGroup* entry = nullptr;
    BuildItemPanel(&entry, top, bottom, kEntryX, kEntryWidth, 0.0f, kEntryHeight, m_pFont, kEntryScale, kEntryScale);
    // A panel the window accepts stays with the window. One it refuses still belongs to this
    // function and would leak if it were not deleted.
    if (entry != nullptr && !m_Windows[slot].AddItem(entry, 0))
        CMemManager::GetInstance()->DeleteObject(entry);
}

void CLobbySubState::ShowPlaceholder(int slot)
{
    BuildWindow(slot, true);
    if (m_bWaitingText)
        AddEntry(slot, "Waiting for", "Player");
    else
        AddEntry(slot, "Press Accept", "To Join");
}

// Each entry: the figure's body name over its description, withName putting the
// figure's player name before it. A class without a figure shows its line's name,
// over the line itself when withName is set.
void CLobbySubState::ShowClasses(int slot, bool withName)
{
    BuildWindow(slot, true);
    // Marks the slot as showing classes, so that later player lists do not rebuild the window and
    // lose its selection.
    m_bBuilt[slot] = true;
    for (size_t cls = 0; cls < m_Classes.size(); ++cls) {
        const CCharacterClient* figure = Figure(static_cast<int>(cls));
        // A class without a figure still gets a row. Leaving it out would shift the rows after it,
        // and SetSelection, which is given the class index, would highlight the wrong class.
        if (figure == nullptr) {
            const std::string& line = m_Classes[cls];
            AddEntry(slot, ClassDisplayName(line).c_str(), withName ? line.c_str() : "");
            continue;
        }
        const IBaseEntity* body = figure->GetEntity();
        const char* description = body->GetEntitySettings()->GetDescription();
        // snprintf cuts a long name and description to this size and always terminates the text,
        // so the length of a description cannot overrun the buffer.
        char bottom[Messages::kMaxMessageSize];
        if (withName)
            std::snprintf(bottom, sizeof bottom, "%s %s", figure->GetPlayerName(), description);
        else
            std::snprintf(bottom, sizeof bottom, "%s", description);
        AddEntry(slot, body->GetName(), bottom);
    }
}

void CLobbySubState::ShowNameEntry(int slot)
{
    BuildWindow(slot, true);
    // The edit buffer is shown as it stands, so the '<' marker appears on screen as the cursor.
    AddEntry(slot, m_EditName[slot], "Enter your Name");
    AddEntry(slot, "Use Up, Down, Left, Right", "Twelve letter limit");
}

std::vector<std::string> CLobbySubState::GetWindowTexts(int slot) const
{
    std::vector<std::string> texts;
    // Reads back only page 0 and only labels that sit directly in an entry's group. Other elements
    // and labels without text are passed over, and a slot out of range gives an empty list.
    const tListPage* page = IsSlot(slot) ? m_Windows[slot].GetPage(0) : nullptr;
    if (page == nullptr)
        return texts;
    for (CUIElement* item : page->items) {
        CUIGroup* group = dynamic_cast<CUIGroup*>(item);
        for (unsigned i = 0; group != nullptr && i < group->GetNumChildren(); ++i) {
            const CUILabel* label = dynamic_cast<const CUILabel*>(group->GetChild(i));
            if (label != nullptr && label->GetText() != nullptr)
                texts.push_back(label->GetText());
        }
    }
    return texts;
}

// --- Input

void CLobbySubState::HandleInput(CGameClient* client, int flags)
{
    HandleInputAt(client, flags, CTimer::GetInstance()->GetAtomicTime());
}

void CLobbySubState::HandleInputAt(CGameClient* client, int flags, float now)
{
    if (client == nullptr)
        return;
    const int p = client->GetPlayer();
    // Input counts only for a slot with a record, after the player list has arrived, outside
    // loading and before that player has reported ready. The functions called below use Record(p)
    // without testing it again and depend on this check.
    if (!IsSlot(p) || !m_bAcceptInput || m_bLoading || m_bReadySent[p] || Record(p) == nullptr)
        return;
    if ((flags & kFlagAccept) != 0) {
        // Accept has two stages: the first press turns the chosen class into a name entry, the
        // second sends the name together with the ready message.
        if (!m_bNameEntry[p]) {
            OpenNameEntry(p);
            return;
        }
        SendReady(client, p, now);
    }
    // Limits a held key to one step per kInputRepeat. The time restarts only when a step was
    // taken, so after a pause the first press acts at once. Accept is handled above and does not
    // wait.
    if (now - m_fLastInput[p] < kInputRepeat)
        return;
    m_nFlags[p] = static_cast<uint16_t>(m_nFlags[p] | flags);
    if (!m_bNameEntry[p]) {
        if ((m_nFlags[p] & kFlagUp) != 0)
            StepClass(client, p, kStepUp);
        else if ((m_nFlags[p] & kFlagDown) != 0)
            StepClass(client, p, kStepDown);
        else
            return;
        m_fLastInput[p] = now;
        m_nFlags[p] = 0;
        return;
    }
    if (EditName(p)) {
        m_fLastInput[p] = now;
        m_nFlags[p] = 0;
    }
    // Runs even when EditName changed nothing. OpenNameEntry neither draws nor sends, so this is
    // what first puts the entry on screen and tells the server the starting name.
    ShowNameEntry(p);
    SendRename(client, p);
}

void CLobbySubState::OpenNameEntry(int slot)
{
    const std::string name = FigureEntryName(Record(slot)->m_nClass);
    char* edit = m_EditName[slot];
    std::memset(edit, 0, sizeof m_EditName[slot]);
    std::memcpy(edit, name.c_str(), name.size());
    // The cursor starts on the last letter. A name of six letters gives cursor 5 and the marker at
    // index 6; one of twelve letters gives cursor 11 and no marker.
    m_nCursor[slot] = static_cast<int>(name.size()) - 1;
    if (m_nCursor[slot] < kLastNameChar)
        edit[m_nCursor[slot] + 1] = kMarker;
    std::memcpy(Record(slot)->m_Name, edit, name.size());
    m_bNameEntry[slot] = true;
}

bool CLobbySubState::EditName(int slot)
{
    // Handles one direction per call, in the order left, right, up, down. The text always ends at
    // the cursor, with the marker behind it if there is room. From "Bob<" left gives "Bo<", and
    // right then gives "BoA<". The first letter cannot be removed. True means a direction was
    // pressed, even when the cursor was already at its limit, and makes the caller restart the
    // repeat time.
    char* edit = m_EditName[slot];
    int& cursor = m_nCursor[slot];
    const uint16_t flags = m_nFlags[slot];
    if ((flags & kFlagLeft) != 0) {
        if (cursor > 0) {
            edit[cursor + 1] = '\0';
            edit[cursor] = kMarker;
            --cursor;
        }
    } else if ((flags & kFlagRight) != 0) {
        if (cursor < kLastNameChar) {
            ++cursor;
            edit[cursor] = 'A';
            edit[cursor + 1] = cursor < kLastNameChar ? kMarker : '\0';
            // With the cursor moved to index 11 this writes index 13, so each row of m_EditName
            // needs at least fourteen bytes.
            edit[cursor + 2] = '\0';
        }
    } else if ((flags & kFlagUp) != 0) {
        edit[cursor] = NextNameChar(edit[cursor]);
    } else if ((flags & kFlagDown) != 0) {
        edit[cursor] = PreviousNameChar(edit[cursor]);
    } else {
        return false;
    }
    return true;
}

void CLobbySubState::SendReady(CGameClient* client, int slot, float now)
{
    char* edit = m_EditName[slot];
    // Cuts the marker off, so the record, the figure and the message all receive the plain name.
    // UpdateAt reuses this same buffer when it sends again.
    edit[m_nCursor[slot] + 1] = '\0';
    tLobbyPlayer* record = Record(slot);
    // strncpy adds no terminator when the name fills all twelve characters, so the closing zero
    // has to come from this clearing.
    std::memset(record->m_Name, 0, sizeof record->m_Name);
    std::strncpy(record->m_Name, edit, Messages::kMaxNameChars);
    if (CCharacterClient* figure = Figure(record->m_nClass))
        figure->SetPlayerName(edit);
    const int16_t length = Messages::BuildLobbyReady(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), edit);
    if (length > 0)
        client->SendUDP(m_Buffer, static_cast<uint16_t>(length));
    // Closes input for this slot and starts the resending. The message went out by UDP and may be
    // lost, so UpdateAt repeats it until OnPlayerReady sets the confirmation.
    m_bReadySent[slot] = true;
    m_pReadyClient[slot] = client;
    m_fReadySentAt[slot] = now;
}

void CLobbySubState::StepClass(CGameClient* client, int slot, int8_t step)
{
    // Only asks the server for a step. The selection and the record's class change in OnClass when
    // the answer comes, so the local list never runs ahead of the server.
    const int16_t length = Messages::BuildCycleClass(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), step);
    if (length > 0)
        client->SendTCP(m_Buffer, static_cast<uint16_t>(length));
}

void CLobbySubState::SendRename(CGameClient* client, int slot)
{
    const int16_t length = Messages::BuildRename(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), m_EditName[slot]);
    if (length > 0)
        client->SendUDP(m_Buffer, static_cast<uint16_t>(length));
}

// --- Frame

void CLobbySubState::Update() { UpdateAt(CTimer::GetInstance()->GetAtomicTime()); }

void CLobbySubState::UpdateAt(float now)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        CGameClient* client = m_pReadyClient[slot];
        // Sends the ready message again once kReadyResend has passed without a confirmation. A
        // client that is not connected is skipped without touching the time, so its message goes
        // out as soon as it is connected and due.
        if (!m_bReadySent[slot] || m_bReadyConfirmed[slot] || client == nullptr || !client->IsConnected() ||
            now - m_fReadySentAt[slot] < kReadyResend)
            continue;
        const int16_t length =
            Messages::BuildLobbyReady(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), m_EditName[slot]);
        if (length > 0)
            client->SendUDP(m_Buffer, static_cast<uint16_t>(length));
        m_fReadySentAt[slot] = now;
    }
    const float dt = CTimer::GetInstance()->GetTimeSinceLast();
    for (CCharacterClient* figure : m_Figures)
        if (figure != nullptr)
            figure->Update(dt, nullptr);
    BaseUpdate();
}

void CLobbySubState::DrawQuad(const CTextureResource* texture)
{
    if (texture != nullptr)
        m_pRenderer->SetTexture(0, const_cast<ITexture*>(texture->GetTexture()));
    if (m_pQuad != nullptr)
        m_pRenderer->DrawPrimitive(m_pQuad, PRIMITIVE_TRIANGLE_FAN);
    m_pRenderer->DisableTexture(0);
}

void CLobbySubState::Set2DCamera()
{
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera2D.GetPerspectiveMatrix());
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
    m_pRenderer->ClearMatrix(MATRIX_WORLD);
}

// Lit and depth-tested, each active player's class figure below its window.
void CLobbySubState::RenderFigures()
{
    // Leaves the renderer with the 3D matrices set, so Render has to call Set2DCamera again
    // afterwards. Lighting and depth test are switched off at the end because the windows are
    // drawn flat over the scene.
    m_LightingState.SetEnabled(true);
    m_DepthState.SetDepthTest(true);
    m_pRenderer->SetAlphaState(m_AlphaState, false);
    m_pRenderer->SetLightingState(m_LightingState, false);
    m_pRenderer->SetDepthState(m_DepthState, false);
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera3D.GetPerspectiveMatrix());
    m_pRenderer->SetMatrix(MATRIX_VIEW, m_Camera3D.GetViewMatrix());
    for (int slot = 0; slot < kSlots; ++slot) {
        CCharacterClient* figure = SlotFigure(slot);
        if (figure == nullptr)
            continue;
        const float x = FigureX(slot);
        m_pRenderer->ClearMatrix(MATRIX_WORLD);
        // A single light is moved in front of each figure just before it is drawn. The position is
        // also set per draw because figures belong to classes and not to slots: two players with
        // the same class draw one object at two places.
        m_Light.SetPosition(x, kLightHeight, kLightZ);
        m_pRenderer->SetLightState(0, m_Light, false);
        IBaseEntity* body = figure->GetEntity();
        body->GetSpatialNode()->SetLocalPosition(tVector3{x, 0.0f, 0.0f});
        static_cast<CEntityClient*>(body)->Render();
    }
    m_LightingState.SetEnabled(false);
    m_DepthState.SetDepthTest(false);
    m_pRenderer->SetLightingState(m_LightingState, false);
    m_pRenderer->SetDepthState(m_DepthState, false);
}

void CLobbySubState::Render()
{
    if (m_pRenderer == nullptr)
        return;
    // Shadows are off only while the lobby draws. Both ways out below switch them on again, and
    // any new return added after this line has to do the same.
    CSceneMesh::SetShadows(false);
    Set2DCamera();
    m_pRenderer->SetAlphaState(m_AlphaState, false);
    DrawQuad(m_pBackground);
    RenderFigures();
    Set2DCamera();
    // The loading picture replaces the windows, and the background is drawn again to cover the
    // figures. While the game help is shown this branch is skipped.
    if (m_bLoading && (m_pOwner == nullptr || !m_pOwner->IsGameHelpShown())) {
        if (m_pLoadingImage == nullptr)
            m_pLoadingImage = static_cast<const CTextureResource*>(
                m_LobbyBucket.LoadResource(GetLoadingPictureName(m_nLoadingPicture), RESOURCE_TEXTURE));
        DrawQuad(m_pBackground);
        DrawQuad(m_pLoadingImage);
        CSceneMesh::SetShadows(true);
        return;
    }
    tMatrix4x4 m;
    // An identity matrix whose element 12 is the shift along x. It grows after every window,
    // hidden ones included, so each slot keeps its column whatever the others show.
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    for (CUIListWindow& window : m_Windows) {
        m_pRenderer->SetAlphaState(m_AlphaState, false);
        window.Render(m);
        m[12] += kWindowStep;
    }
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
    BaseRender();
    CSceneMesh::SetShadows(true);
}

// --- Messages

void CLobbySubState::HandlePacket(const char* message, int16_t length, uint8_t* player)
{
    // The length is tested before MessageType looks into the header. After that each case relies
    // on its reader: when the reader returns false the message is dropped and nothing changes.
    if (message == nullptr || length < kMessageHeaderSize)
        return;
    uint8_t slot = 0;
    std::string text;
    switch (MessageType(message)) {
    case MSG_LOBBY_WELCOME:
        OnWelcome(message, length, player);
        break;
    case MSG_LOBBY_PLAYERS:
        OnPlayers(message, length);
        break;
    case MSG_LOBBY_CLASS:
        OnClass(message, length);
        break;
    case MSG_LOBBY_PLAYER_READY:
        OnPlayerReady(message, length);
        break;
    case MSG_LOBBY_NAME:
        OnName(message, length);
        break;
    case MSG_LOBBY_PLAYER_LEFT:
        if (Messages::ReadLobbyPlayerLeft(message, length, slot))
            OnPlayerLeft(slot, false);
        break;
    case MSG_PLAYER_LEFT:
        if (Messages::ReadPlayerLeft(message, length, slot))
            OnPlayerLeft(slot, true);
        break;
    case MSG_CHAT_LINE:
        if (Messages::ReadChatLine(message, length, text) && m_pChatLog != nullptr)
            m_pChatLog->AddLine(text.c_str());
        break;
    case MSG_ALL_READY:
        if (Messages::ReadHeaderOnly(message, length, MSG_ALL_READY) && m_pOwner != nullptr)
            m_pOwner->ShowGameHelp(0);
        break;
    case MSG_LEVEL_SEED:
        OnLevelSeed(message, length);
        break;
    case MSG_LOAD_ROOM:
        OnLoadRoom(message, length);
        break;
    case MSG_STAGE_CHANGE:
        OnStageChange(message, length);
        break;
    default:
        break;
    }
}

void CLobbySubState::HandleConnectionLost(uint8_t* player)
{
    LeaveToMenu(player != nullptr ? *player : kNoPlayer);
}

void CLobbySubState::OnWelcome(const char* message, int16_t length, uint8_t* player)
{
    uint8_t slot = 0;
    int16_t count = 0;
    std::vector<std::string> classes;
    if (!Messages::ReadWelcome(message, length, slot, count, classes))
        return;
    // Tells the caller which slot the server gave this connection.
    if (player != nullptr)
        *player = slot;
    // Only the first welcome fills the class list. Another local player's welcome finds it filled
    // and keeps the figures. CreateFigure may return null, and that null is stored too, so figure
    // and class indices stay equal.
    if (m_Classes.empty()) {
        m_Classes = classes;
        m_nClassCount = static_cast<int16_t>(classes.size());
        DestroyFigures();
        for (const std::string& line : m_Classes)
            m_Figures.push_back(CreateFigure(line));
    }
    if (!m_bBuilt[slot])
        ShowClasses(slot, true);
    m_bLoading = false;
}

void CLobbySubState::OnPlayers(const char* message, int16_t length)
{
    std::vector<tLobbyPlayer> players;
    if (!Messages::ReadLobbyPlayers(message, length, players))
        return;
    SetPlayerSlots(static_cast<int16_t>(players.size()));
    // Copies no more records than there are slots, because SetPlayerSlots ignores a count that
    // differs from the first one.
    for (size_t i = 0; i < players.size() && i < m_Players.size(); ++i)
        m_Players[i] = players[i];
    for (int slot = 0; slot < kSlots; ++slot) {
        const tLobbyPlayer* record = Record(slot);
        if (record == nullptr || record->m_nActive == 0 || m_bBuilt[slot])
            continue;
        // A player who is already ready gets a hidden window, leaving only the figure to be seen.
        // The slot is not marked as built.
        if (record->m_nReady != 0) {
            BuildWindow(slot, false);
            continue;
        }
        ShowClasses(slot, false);
        if (record->m_nClass >= 0)
            m_Windows[slot].SetSelection(static_cast<unsigned>(record->m_nClass));
    }
    m_bAcceptInput = true;
    FlushDevices();
}

void CLobbySubState::FlushDevices()
{
    try {
        // Reads the devices once and uses nothing from the read. A lost device is dealt with here,
        // so the exception does not escape into the message handling.
        CInputHandler::GetInstance()->ReadDevices();
    } catch (CInputLostException& lost) {
        lost.Process();
    }
}

void CLobbySubState::OnClass(const char* message, int16_t length)
{
    uint8_t slot = 0, cls = 0;
    tLobbyPlayer* record = nullptr;
    if (!Messages::ReadLobbyClass(message, length, slot, cls) || (record = Record(slot)) == nullptr)
        return;
    m_Windows[slot].SetSelection(cls);
    record->m_nClass = static_cast<int8_t>(cls);
}

void CLobbySubState::OnPlayerReady(const char* message, int16_t length)
{
    uint8_t slot = 0;
    std::string entry;
    tLobbyPlayer* record = nullptr;
    if (!Messages::ReadLobbyPlayerReady(message, length, slot, entry) || (record = Record(slot)) == nullptr)
        return;
    // Set before the test below, so a repeated confirmation, or one for a record already marked
    // ready, still stops the resending. The window is hidden only the first time.
    m_bReadyConfirmed[slot] = true;
    if (record->m_nReady != 0)
        return;
    record->m_nReady = 1;
    BuildWindow(slot, false);
}

void CLobbySubState::OnName(const char* message, int16_t length)
{
    uint8_t slot = 0;
    std::string name;
    tLobbyPlayer* record = nullptr;
    if (!Messages::ReadLobbyName(message, length, slot, name) || (record = Record(slot)) == nullptr)
        return;
    std::memset(record->m_Name, 0, sizeof record->m_Name);
    std::strncpy(record->m_Name, name.c_str(), Messages::kMaxNameChars);
}

void CLobbySubState::OnPlayerLeft(uint8_t slot, bool notice)
{
    tLobbyPlayer* record = Record(slot);
    if (record == nullptr)
        return;
    if (notice)
        ShowPlaceholder(slot);
    // Being inactive removes the figure, since SlotFigure then returns null. Being marked ready
    // makes a late ready message leave the window, and any placeholder in it, alone.
    record->m_nActive = 0;
    record->m_nReady = 1;
}

void CLobbySubState::OnLevelSeed(const char* message, int16_t length)
{
    tLevelSeed seed;
    if (!Messages::ReadLevelSeed(message, length, seed) || m_pOwner == nullptr)
        return;
    // Draws a frame before the level is loaded. The level screen expects its world before its
    // Init, and OnStageChange calls that Init, so a seed or room message has to arrive first.
    m_pOwner->Render();
    m_pOwner->SetLevelNumber(seed.m_nLevel);
    LevelHandOver::LoadClientLevel(m_pOwner, seed.m_nSeed, seed.m_nRooms, seed.m_nLevel);
}

void CLobbySubState::OnLoadRoom(const char* message, int16_t length)
{
    std::string room;
    uint8_t level = 0;
    if (!Messages::ReadLoadRoom(message, length, room, level))
        return;
    // A new picture is chosen only when loading begins. If the loading screen is already up its
    // picture stays, so it does not change in the middle of the wait.
    if (!m_bLoading) {
        m_bLoading = true;
        m_nLoadingPicture = PickLoadingPicture();
        m_pLoadingImage = nullptr;
    }
    if (m_pOwner == nullptr)
        return;
    m_pOwner->Render();
    m_pOwner->SetLevelNumber(level);
    LevelHandOver::LoadClientRoom(room, level);
}

// The character a listed slot plays the level with, named and with its class's gear.
void CLobbySubState::CreateLevelCharacter(const tLobbyPlayer& record, int slot)
{
    // Uses m_ClassEntry, which OnStageChange has just copied from the message, and the name kept
    // in the record. The caller has already made sure that m_pOwner is set.
    m_pOwner->CreateCharacter(record.m_ClassEntry, slot);
    CCharacterClient* character = m_pOwner->GetCharacter(slot);
    if (character == nullptr)
        return;
    character->SetPlayerName(record.m_Name);
    StartingGear::Equip(character, record.m_ClassEntry, true);
}

void CLobbySubState::OnStageChange(const char* message, int16_t length)
{
    bool listed = false;
    std::vector<tStageEntry> entries;
    if (!Messages::ReadStageChange(message, length, listed, entries) || m_pOwner == nullptr)
        return;
    for (const tStageEntry& entry : entries) {
        tLobbyPlayer* record = Record(static_cast<int>(entry.m_nSlot));
        if (record == nullptr)
            continue;
        std::memset(record->m_ClassEntry, 0, sizeof record->m_ClassEntry);
        std::strncpy(record->m_ClassEntry, entry.m_ClassEntry.c_str(), Messages::kMaxEntryChars);
        CreateLevelCharacter(*record, static_cast<int>(entry.m_nSlot));
    }
    ISubState* level = LevelHandOver::GetClientLevelSubState();
    // Tested before the music stops, so without a level screen the lobby simply stays as it is.
    if (level == nullptr)
        return;
    if (m_pMusicChannel != nullptr)
        CSoundManager::GetInstance()->StopSound(m_pMusicChannel);
    IGameState* owner = m_pOwner;
    // A copy, because Shutdown empties m_Players and the level screen's header says the lobby goes
    // during the hand-over, while the list is still in use. The level is initialised before it
    // becomes the current screen, with the characters already created. No member may be touched
    // after the last call.
    const std::vector<tLobbyPlayer> players = m_Players;
    level->Init(owner);
    owner->SetSubState(level);
    LevelHandOver::SetClientPlayerCount(m_nSlotCount, players);
}
