/*
 * Plays a network game on the server whose address was stored beforehand. SetServerAddress has to
 * succeed before Init, which connects, enters the lobby and gives the client the current sub-state
 * as its handler; without an address or an answer it goes back to the menu. After that Route feeds
 * input to the client, and Update steps the sub-state before it pumps the client. Shutdown forgets
 * the address, so each new join has to store it again.
 */
#include "CClientGameState.h"

#include "CTimer.h"
#include "GamePort.h"
#include "ISubState.h"

#include <cstring>

CClientGameState* CClientGameState::m_pInstance = nullptr;

CClientGameState* CClientGameState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CClientGameState;
    return m_pInstance;
}

void CClientGameState::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CClientGameState::CClientGameState()
    : m_Address(), m_nSlots(kNumSlots), m_bConnected(false), m_bChatMode(false), m_bAddressSet(false),
      m_bRunning(false), m_fLastFrame(0.0f)
{
}

CClientGameState::~CClientGameState() { Shutdown(); }

bool CClientGameState::SetServerAddress(const char* address)
{
    // At most 31 characters fit beside the terminating zero; a refused address leaves the one
    // stored earlier in place.
    if (address == nullptr || std::strlen(address) >= kAddressSize)
        return false;
    std::strcpy(m_Address, address);
    m_bAddressSet = true;
    return true;
}

void CClientGameState::Init()
{
    m_fInputTime = 0.0f;
    if (!m_bAddressSet) {
        ReturnToMainMenu();
        return;
    }
    CreateHelpMenus();
    GameMode = 4;
    m_nSlots = kNumSlots;
    m_Client.Init();
    if (!m_Client.Connect(m_Address, GetGamePort())) {
        FailToMenu("No game answered at that address");
        return;
    }
    m_Client.EnterLobby();
    m_Client.SetLocalPlayer(0);
    m_bConnected = true;
    m_bRunning = true;
    EnterLobby();
    m_Client.SetHandler(m_pSubState);
    Preload(m_Bucket);
    LoadLootTable();
    m_bGameHelp = m_bShopHelp = false;
    m_bChatMode = false;
    m_PauseMenu.Close();
    m_fLastFrame = 0.0f;
}

void CClientGameState::Shutdown()
{
    m_Client.Disconnect();
    m_Client.SetHandler(nullptr);
    m_bConnected = false;
    m_bRunning = false;
    m_bAddressSet = false;
    ShutdownTail();
}

void CClientGameState::Route(const tPlayInput& in)
{
    if (m_bRunning && RouteNetInput(in, m_Client, m_bChatMode, true))
        SubStateInput(&m_Client, in.flags[0]);
}

void CClientGameState::Update()
{
    // RemovePlayer clears the flag when the local player is dropped, so the next Update is what
    // leaves for the menu.
    if (!m_bConnected) {
        ReturnToMainMenu();
        return;
    }
    if (m_pSubState != nullptr)
        m_pSubState->Update();
    m_Client.Pump();
}

void CClientGameState::SetSubState(ISubState* state)
{
    m_Client.SetHandler(state);
    m_pSubState = state;
}

void CClientGameState::RemovePlayer(uint8_t player)
{
    if (m_Client.GetPlayer() != player)
        return;
    m_Client.Disconnect();
    m_bConnected = false;
}

bool CClientGameState::TakeFrame(float now)
{
    // A refused reading is not stored, so short waits add up: after a frame at 1.000, 1.010 is
    // refused and 1.017 is taken.
    if (now - m_fLastFrame < kFrameInterval)
        return false;
    m_fLastFrame = now;
    return true;
}

bool CClientGameState::ShouldDraw() { return TakeFrame(CTimer::GetInstance()->GetAtomicTime()); }
