/*
 * Runs a local game in which the server and up to four clients share one process and talk over the
 * loopback address. Init hosts first, connects client 0 and opens the lobby; Route then adds
 * further clients while the lobby lasts and hands each active one its own input flags. Update
 * steps the sub-state, then the clients, then the server. m_bActive tells which entries of
 * m_pClients are connected, and m_bRunning keeps Route and Update idle until the server is up.
 */
#include "CSinglePlayerState.h"

#include "CGameClient.h"
#include "CLobbySubState.h"
#include "CSceneSpatial.h"
#include "GamePort.h"
#include "ISubState.h"
#include "core/MemManager.h"

#include <string>

CSinglePlayerState* CSinglePlayerState::m_pInstance = nullptr;

CSinglePlayerState* CSinglePlayerState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CSinglePlayerState;
    return m_pInstance;
}

void CSinglePlayerState::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CSinglePlayerState::CSinglePlayerState()
    : m_pClients(nullptr), m_nSlots(kNumSlots), m_bActive{}, m_bInLobby(false), m_bRunning(false)
{
}

CSinglePlayerState::~CSinglePlayerState() { Shutdown(); }

void CSinglePlayerState::Init()
{
    CreateHelpMenus();
    GameMode = 2;
    m_nSlots = kNumSlots;
    for (bool& active : m_bActive)
        active = false;
    m_bInLobby = true;
    m_fInputTime = 0.0f;
    m_nLevelNumber = 1;
    m_bGameHelp = m_bShopHelp = false;
    // The server must listen before a client can connect to it below.
    if (!m_Server.Host(m_nSlots, GetGamePort())) {
        FailToMenu(("The game could not be hosted: " + m_Server.GetHostError()).c_str());
        return;
    }
    // All four clients are allocated at once and stay at their addresses until Shutdown; joining
    // only initialises and connects an entry.
    CMemManager::GetInstance()->AllocateObjectDirect(m_pClients, kNumSlots);
    m_bRunning = true;
    CGameClient& first = m_pClients[0];
    first.Init();
    if (!first.Connect(kLocalAddress, GetGamePort())) {
        FailToMenu("The game could not connect to its own server");
        return;
    }
    first.EnterLobby();
    first.SetLocalPlayer(0);
    // Set only after the connection stands, since Shutdown disconnects the active entries.
    m_bActive[0] = true;
    EnterLobby();
    // The handler is the current sub-state, so EnterLobby has to run before this.
    first.SetHandler(m_pSubState);
    Preload(m_Bucket);
    LoadLootTable();
    if (m_PauseMenu.IsShown())
        m_PauseMenu.Close();
}

void CSinglePlayerState::Shutdown()
{
    m_Server.Shutdown();
    // Shutdown can run twice, by call and again from the destructor; the null test skips the
    // clients the second time.
    if (m_pClients != nullptr) {
        for (int i = 0; i < kNumSlots; ++i)
            if (m_bActive[i])
                m_pClients[i].Disconnect();
        CMemManager::GetInstance()->DeleteObject(m_pClients);
    }
    for (bool& active : m_bActive)
        active = false;
    m_bRunning = false;
    // The bodies were built from settings loaded through m_Bucket, so they go before ShutdownTail
    // releases the resources.
    m_Characters.RemoveAll();
    ShutdownTail();
}

CGameClient* CSinglePlayerState::GetClient(int index) const
{
    // A pointer here does not mean a connection: an entry nobody has joined is returned too, and
    // IsActive tells the two apart.
    return m_pClients != nullptr && index >= 0 && index < kNumSlots ? &m_pClients[index] : nullptr;
}

bool CSinglePlayerState::LobbyWaits() const
{
    // Peek is used so that asking does not create a lobby. The lobby must also be the current
    // sub-state, or its state would block input meant for another one.
    const CLobbySubState* lobby = CLobbySubState::Peek();
    return lobby != nullptr && m_pSubState == lobby && !lobby->IsAcceptingInput();
}

void CSinglePlayerState::Route(const tPlayInput& in)
{
    if (!m_bRunning || LobbyWaits())
        return;
    // An open pause menu takes the whole input, so nothing below reaches the players. The return
    // also matters because "Quit Game" may have left this state.
    if (m_PauseMenu.IsShown()) {
        PauseMenuInput(in);
        return;
    }
    if (m_bInLobby) {
        // Joining comes before the input loop below, so a player who joins now already has his
        // flags passed on in the same call.
        JoinLocalPlayers(in);
        if (in.EscapeOrPause()) {
            m_PauseMenu.Open();
            return;
        }
    } else if (HandleHelpInput(in.menu)) {
        return;
    } else if (in.EscapeOrPause()) {
        m_PauseMenu.Toggle();
        return;
    } else if (in.f3) {
        // Unlike the help and pause branches this one does not return, so the players' input still
        // goes through.
        CSceneSpatial::SetDraw(!CSceneSpatial::GetDraw());
    }
    for (int i = 0; i < kNumSlots; ++i)
        if (m_bActive[i])
            SubStateInput(&m_pClients[i], in.flags[m_pClients[i].GetLocalPlayer()]);
}

void CSinglePlayerState::JoinLocalPlayers(const tPlayInput& in)
{
    // Starts at 1 because Init connects client 0. A failed connection leaves the entry inactive,
    // so the next press of that player's join key tries again.
    for (int i = 1; i < kNumSlots; ++i) {
        if (!in.join[i] || m_bActive[i])
            continue;
        CGameClient& client = m_pClients[i];
        client.Init();
        if (!client.Connect(kLocalAddress, GetGamePort()))
            continue;
        m_bActive[i] = true;
        client.SetHandler(m_pSubState);
        // The local player number equals the index, so client 2 later reads in.flags[2] in Route.
        client.SetLocalPlayer(static_cast<uint8_t>(i));
    }
}

void CSinglePlayerState::Update()
{
    if (!m_bRunning)
        return;
    if (m_pSubState != nullptr)
        m_pSubState->Update();
    for (int i = 0; i < kNumSlots; ++i) {
        if (!m_bActive[i])
            continue;
        m_pClients[i].Pump();
        // A message handled in Pump may ask for another state; the remaining clients and the
        // server are then left alone for this frame.
        if (IsLeaving())
            return;
    }
    m_Server.Poll();
}

void CSinglePlayerState::SetSubState(ISubState* state)
{
    for (int i = 0; m_pClients != nullptr && i < kNumSlots; ++i)
        if (m_bActive[i])
            m_pClients[i].SetHandler(state);
    m_pSubState = state;
    // The lobby is over with any sub-state set here, and from then on Route lets nobody join.
    m_bInLobby = false;
}

void CSinglePlayerState::RemovePlayer(uint8_t player)
{
    for (int i = 0; m_pClients != nullptr && i < kNumSlots; ++i) {
        // The number compared is the one the client holds as its player, not its index in the
        // array. The entry's memory stays until Shutdown.
        if (m_bActive[i] && m_pClients[i].GetPlayer() == player) {
            m_pClients[i].Disconnect();
            m_bActive[i] = false;
        }
    }
}

CGameClient* CSinglePlayerState::GetLocalClient()
{
    // This is the lowest active entry: once client 0 has been removed, client 1 is returned if it
    // is connected.
    for (int i = 0; m_pClients != nullptr && i < kNumSlots; ++i)
        if (m_bActive[i])
            return &m_pClients[i];
    return nullptr;
}

void CSinglePlayerState::CreateServerCharacter(const char* classEntry, const char* playerName, int slot)
{
    m_Characters.Create(m_Bucket, classEntry, playerName, slot);
}
