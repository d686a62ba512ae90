/*
 * Carries what the playing states share: input taken at a limited rate and handed to Route, a
 * frame drawn in layers, and the setup and teardown of the singletons used during play.
 * m_pSubState is the screen currently played and may be null, so it is tested before input or
 * drawing is passed to it. RouteNetInput offers the input to console, chat, help and pause menu in
 * turn, and returns true only when the game itself may use it.
 */
#include "CPlayState.h"

#include "CConsole.h"

#include "CApplication.h"
#include "CHostGameState.h"
#include "CInputLostException.h"
#include "CLevelSubState.h"
#include "CLobbySubState.h"
#include "CShopSubState.h"
#include "CLootHandler.h"
#include "CResourceBucket.h"
#include "CSinglePlayerState.h"
#include "CSceneSpatial.h"
#include "CTimer.h"
#include "IPainter.h"
#include "ISubState.h"
#include "InputHandler.h"
#include "LevelHandOver.h"
#include "MessageBox.h"

#include <queue>

namespace {

struct tPreload {
    const char* name;
    uint32_t type;
};

const tPreload kPreloads[] = {
    {"default.tst.xml", RESOURCE_LEVEL_TILESET},
    {"random.cfg.xml", RESOURCE_LEVEL_RANDOM_CONFIGURATION},
    {"Sword1.mdl.bin", RESOURCE_MODEL}, {"Sword1.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"Sword2.mdl.bin", RESOURCE_MODEL}, {"Sword2.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"Sword3.mdl.bin", RESOURCE_MODEL}, {"Sword3.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"Mace1.mdl.bin", RESOURCE_MODEL},  {"Mace1.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"Mace2.mdl.bin", RESOURCE_MODEL},  {"Mace2.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"Mace3.mdl.bin", RESOURCE_MODEL},  {"Mace3.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"Staff1.mdl.bin", RESOURCE_MODEL}, {"Staff1.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"Staff2.mdl.bin", RESOURCE_MODEL}, {"Staff2.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"Wolf.mdl.bin", RESOURCE_MODEL},   {"Wolf.apr.bin", RESOURCE_MODEL_APPEARANCE},
    {"bloodawesome.eft", RESOURCE_EFFECT_SETTINGS}, {"bloodawesome2.eft", RESOURCE_EFFECT_SETTINGS},
    {"bloodawesome3.eft", RESOURCE_EFFECT_SETTINGS},
    {"Angle.enter.xml", RESOURCE_LEVEL_SETTINGS}, {"Angle.exit.xml", RESOURCE_LEVEL_SETTINGS},
    {"awesome.room.xml", RESOURCE_LEVEL_SETTINGS}, {"box.room.xml", RESOURCE_LEVEL_SETTINGS},
    {"enter2.enter.xml", RESOURCE_LEVEL_SETTINGS}, {"entrance.enter.xml", RESOURCE_LEVEL_SETTINGS},
    {"exit.exit.xml", RESOURCE_LEVEL_SETTINGS}, {"exitNew.exit.xml", RESOURCE_LEVEL_SETTINGS},
    {"room2.room.xml", RESOURCE_LEVEL_SETTINGS}, {"room3.room.xml", RESOURCE_LEVEL_SETTINGS},
    {"room4.room.xml", RESOURCE_LEVEL_SETTINGS}, {"room5.room.xml", RESOURCE_LEVEL_SETTINGS},
    {"room.room.xml", RESOURCE_LEVEL_SETTINGS},
};

}  // namespace

CPlayState::CPlayState() : m_fInputTime(0.0f), m_bConsoleOpen(false) {}

// Gives null in any other mode, so the result has to be tested.
IGameState* CPlayState::FindHostingState()
{
    if (GameMode == 2)
        return CSinglePlayerState::Peek();
    if (GameMode == 3)
        return CHostGameState::Peek();
    return nullptr;
}

// The time is set back to zero and the excess dropped, so a frame lasting three intervals still
// gives one pass, not three.
bool CPlayState::PassInputGate(float dt)
{
    m_fInputTime += dt;
    if (m_fInputTime < kInputInterval)
        return false;
    m_fInputTime = 0.0f;
    return true;
}

void CPlayState::HandleInput()
{
    if (!PassInputGate(CTimer::GetInstance()->GetTimeSinceLast()))
        return;
    CInputHandler* input = CInputHandler::GetInstance();
    try {
        input->ReadDevices();
    } catch (CInputLostException& lost) {
        // Losing the devices does not end the call: Route still runs afterwards with what the
        // input handler then holds.
        lost.Process();
    }
    Route(tPlayInput::Read(input));
}

void CPlayState::Render()
{
    if (m_pRenderer == nullptr || !ShouldDraw())
        return;
    // The layers go from back to front: sub-state, console, pause menu, then overlay and extras.
    // All of them are drawn between enabling and disabling multisampling, and Present comes last.
    m_pRenderer->ClearAllBuffers();
    m_pRenderer->EnableMultisample();
    if (m_pSubState != nullptr)
        m_pSubState->Render();
    if (m_bConsoleOpen)
        CConsole::GetInstance()->Render();
    m_PauseMenu.Draw();
    RenderOverlay();
    DrawExtras();
    m_pRenderer->DisableMultisample();
    m_pRenderer->Present();
}

void CPlayState::EnterLobby()
{
    m_pSubState = CLobbySubState::GetInstance();
    m_pSubState->Init(this);
}

void CPlayState::InitConsole()
{
    CConsole::GetInstance()->Init();
    m_bConsoleOpen = false;
}

// True means the input was used up. An open console takes everything, so the Escape that closes it
// does not also reach the pause menu; mayOpen matters only while it is closed.
bool CPlayState::ConsoleInput(const tPlayInput& in, bool mayOpen)
{
    if (m_bConsoleOpen) {
        if (in.grave || in.menu.escape)
            m_bConsoleOpen = false;
        else
            CConsole::GetInstance()->HandleInput();
        return true;
    }
    if (!mayOpen || !in.grave)
        return false;
    m_bConsoleOpen = true;
    return true;
}

// The returned resources are not kept; the point is to have them loaded in the caller's bucket.
void CPlayState::Preload(CResourceBucket& bucket)
{
    for (const tPreload& preload : kPreloads)
        bucket.LoadResource(preload.name, preload.type);
}

void CPlayState::LoadLootTable() { CLootHandler::GetInstance()->LoadLootTable(kLootTable); }

void CPlayState::ShutdownTail()
{
    // Cleared first because the sub-states it may point to are deleted next.
    m_pSubState = nullptr;
    CLobbySubState::DeleteInstance();
    CLevelSubState::DeleteInstance();
    CShopSubState::DeleteInstance();
    // The table is emptied through the handler, so this has to come before the handler is deleted.
    CLootHandler::GetInstance()->KillTable();
    CLootHandler::DeleteInstance();
    CConsole::DeleteInstance();
    m_bConsoleOpen = false;
    ReleaseAll();
}

void CPlayState::FailToMenu(const char* reason)
{
    PYX::ShowMessageBox(reason, "Error");
    ReturnToMainMenu();
}

// False means the player quit: the sub-state has been shut down and the return to the main menu
// requested, so the caller must stop handling this input.
bool CPlayState::PauseMenuInput(const tPlayInput& in)
{
    if (m_PauseMenu.HandleInput(in.menu))
        return true;
    if (m_pSubState != nullptr)
        m_pSubState->Shutdown();
    ReturnToMainMenu();
    return false;
}

bool CPlayState::IsLeaving() { return CApplication::GetInstance()->IsSwitchPending(); }

void CPlayState::SubStateInput(CGameClient* client, int flags)
{
    if (m_pSubState != nullptr)
        m_pSubState->HandleInput(client, flags);
}

// The order of the tests is the priority, and whoever takes the input ends the call. chatMode
// belongs to the caller and is switched here. keepControl lets the game go on receiving input
// while the pause menu is shown.
bool CPlayState::RouteNetInput(const tPlayInput& in, CGameClient& client, bool& chatMode, bool keepControl)
{
    if (m_bConsoleOpen) {
        ConsoleInput(in, false);
        return false;
    }
    if (chatMode) {
        std::queue<char> typed;
        // Typed characters are passed on in order before Return or Escape is looked at, so those
        // from the same read still arrive before ResetChatInput.
        for (char c : in.menu.typed)
            typed.push(c);
        if (m_pSubState != nullptr)
            m_pSubState->ChatKeys(&client, typed);
        if (in.menu.returnKey || in.menu.escape) {
            chatMode = false;
            if (m_pSubState != nullptr)
                m_pSubState->ResetChatInput();
        }
        return false;
    }
    // Returning at once keeps the key that opens the chat from being handled as chat text in the
    // same call.
    if (in.chat) {
        chatMode = true;
        return false;
    }
    if (ConsoleInput(in, true))
        return false;
    if (HandleHelpInput(in.menu))
        return false;
    // Taken before PauseMenuInput, so the menu never sees this key press as its own "back". Escape
    // on the options page therefore hides the whole menu instead of going to the pause page.
    if (in.EscapeOrPause()) {
        m_PauseMenu.Toggle();
        return false;
    }
    // PauseMenuInput runs first whatever keepControl says, so the menu stays usable. Quitting
    // stops here even with keepControl set.
    if (m_PauseMenu.IsShown() && (!PauseMenuInput(in) || !keepControl))
        return false;
    if (in.f3)
        CSceneSpatial::SetDraw(!CSceneSpatial::GetDraw());
    return true;
}
