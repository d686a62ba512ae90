/*
 * Hosts a network game and plays in it: one object holds both the server and a client that joins
 * it through the local address. Init has to start the server before the client connects, and any
 * failure on the way leads back to the menu. Each Update steps the sub-state, then the client,
 * then the server. Route hands input to the client and toggles the traffic display, whose figure
 * DrawExtras refreshes and draws.
 */
#include "CHostGameState.h"

#include "CBitmapFont.h"
#include "CFontResource.h"
#include "CTimer.h"
#include "GamePort.h"
#include "ISubState.h"

#include <cstdio>
#include <string>

CHostGameState* CHostGameState::m_pInstance = nullptr;

namespace {

constexpr float kTrafficX = 10.0f;
constexpr float kTrafficY = 90.0f;
constexpr float kTrafficScale = 0.4f;

}  // namespace

CHostGameState* CHostGameState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CHostGameState;
    return m_pInstance;
}

void CHostGameState::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CHostGameState::CHostGameState()
    : m_pFont(nullptr), m_nSlots(kNumSlots), m_bConnected(false), m_bChatMode(false), m_bRunning(false),
      m_nTrafficShown(0), m_fTrafficTimer(0.0f), m_bShowTraffic(false)
{
}

CHostGameState::~CHostGameState()
{
    // Server characters are created from m_HostBucket, so Shutdown has to remove them before the
    // bucket is destroyed.
    Shutdown();
    m_HostBucket.Destroy();
}

void CHostGameState::Init()
{
    m_pFont = static_cast<const CFontResource*>(m_HostBucket.LoadResource("Arial.dds", RESOURCE_FONT));
    m_nTrafficShown = 0;
    m_fTrafficTimer = 0.0f;
    m_bShowTraffic = false;
    CreateHelpMenus();
    GameMode = 3;
    m_nSlots = kNumSlots;
    m_fInputTime = 0.0f;
    m_nLevelNumber = 1;
    m_bGameHelp = m_bShopHelp = false;
    m_bChatMode = false;
    if (!m_Server.Host(m_nSlots, GetGamePort())) {
        FailToMenu(("The game could not be hosted: " + m_Server.GetHostError()).c_str());
        return;
    }
    // Set as soon as the server is up, while m_bConnected waits for the client to join. Route
    // checks the first flag and Update the second.
    m_bRunning = true;
    m_Client.Init();
    if (!m_Client.Connect(kLocalAddress, GetGamePort())) {
        FailToMenu("The game could not connect to its own server");
        return;
    }
    m_Client.EnterLobby();
    m_Client.SetLocalPlayer(0);
    m_bConnected = true;
    EnterLobby();
    m_Client.SetHandler(m_pSubState);
    Preload(m_HostBucket);
    LoadLootTable();
    if (m_PauseMenu.IsShown())
        m_PauseMenu.Close();
}

void CHostGameState::Shutdown()
{
    m_Server.Shutdown();
    m_Client.Disconnect();
    m_Client.SetHandler(nullptr);
    m_bConnected = false;
    m_bRunning = false;
    m_Characters.RemoveAll();
    ShutdownTail();
}

void CHostGameState::Route(const tPlayInput& in)
{
    if (!m_bRunning || !RouteNetInput(in, m_Client, m_bChatMode, false))
        return;
    if (in.bracket) {
        // Counting starts afresh, so the first new figure leaves out what was sent before the key
        // was pressed.
        m_Server.ResetBytesSent();
        m_bShowTraffic = !m_bShowTraffic;
        m_fTrafficTimer = 0.0f;
    }
    SubStateInput(&m_Client, in.flags[0]);
}

void CHostGameState::Update()
{
    if (!m_bConnected) {
        ReturnToMainMenu();
        return;
    }
    if (m_pSubState != nullptr)
        m_pSubState->Update();
    m_Client.Pump();
    // The sub-state or the client may have left the game or dropped the connection just now; the
    // server is then not polled again.
    if (IsLeaving() || !m_bConnected)
        return;
    m_Server.Poll();
}

void CHostGameState::SetSubState(ISubState* state)
{
    m_Client.SetHandler(state);
    m_pSubState = state;
}

void CHostGameState::RemovePlayer(uint8_t player)
{
    // Only the local player's own number ends the game here; Update sees the cleared flag and
    // returns to the menu.
    if (m_Client.GetPlayer() != player)
        return;
    m_Client.Disconnect();
    m_bConnected = false;
}

void CHostGameState::AdvanceTraffic(float seconds)
{
    if (!m_bShowTraffic)
        return;
    m_fTrafficTimer += seconds;
    // With steps of 0.4 s the timer reads 0.4, 0.8 and 1.2, and the third step publishes the
    // count. The surplus 0.2 is dropped, so a period can run slightly over a second.
    if (m_fTrafficTimer <= kTrafficPeriod)
        return;
    m_fTrafficTimer = 0.0f;
    m_nTrafficShown = m_Server.GetBytesSent();
    m_Server.ResetBytesSent();
}

void CHostGameState::DrawExtras()
{
    if (!m_bShowTraffic)
        return;
    // The clock advances before the font is checked, so the count goes on even when nothing can be
    // drawn.
    AdvanceTraffic(CTimer::GetInstance()->GetTimeSinceLast());
    const CBitmapFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
    if (font == nullptr)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_nTrafficShown));
    font->Begin(nullptr);
    font->WriteString(text, kTrafficX, kTrafficY, false, kTrafficScale, kTrafficScale, 1, 1, 1, 1, 0);
    font->End();
}

void CHostGameState::CreateServerCharacter(const char* classEntry, const char* playerName, int slot)
{
    m_Characters.Create(m_HostBucket, classEntry, playerName, slot);
}
