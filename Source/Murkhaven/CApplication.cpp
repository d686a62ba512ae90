/*
 * Carries the program from start to exit: Run sets up the subsystems, handles window messages,
 * runs a frame whenever none is waiting, and tears everything down after the quit message. One
 * game state is current at a time and gets the render, input and update steps of each frame. A
 * change of state asked for inside such a step, or inside the Init of a state being switched to,
 * waits until that call has returned. Tear-down runs as numbered steps whose progress is kept in
 * the object, so it can go on after an exception.
 */
#include "CApplication.h"

#include "CClientGameState.h"
#include "CHighScoreTable.h"
#include "CHostGameState.h"
#include "CIntroState.h"
#include "CLog.h"
#include "CMainMenuState.h"
#include "CParticleFactory.h"
#include "CRenderConfig.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSinglePlayerState.h"
#include "CSoundManager.h"
#include "CTimer.h"
#include "CXMLReader.h"
#include "DynamicLibrary.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "InputHandler.h"
#include "MessageBox.h"
#include "core/MemManager.h"

#include <chrono>
#include <cstdio>
#include <string>

CApplication* CApplication::m_pInstance = nullptr;

namespace {

// Steps 0 to 10 release things, and step 11 falls to the default case of TearDownStep, which marks
// the end. A further step needs its own case before that one and a higher count here; otherwise
// m_bStarted is never cleared and Run loops for ever.
constexpr int kTearDownSteps = 12;

}  // namespace

CApplication* CApplication::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CApplication;
    return m_pInstance;
}

void CApplication::DestroyInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void CApplication::WndProc(WindowHandle, PYX::WindowMessage message)
{
    // Closing only posts the quit message. The tear-down is left to Run, outside the window
    // callback.
    if (message == PYX::WindowMessage::Close)
        PYX::PostQuitMessage();
}

// Runs body and shows what it throws in a message box. Only a CStartupError gives status 1; the
// other errors caught here are shown and give 0. Handlers are tried in order, so the specific
// types have to stay ahead of std::exception.
template <typename Body>
int CApplication::Guarded(Body body)
{
    try {
        body();
        return 0;
    } catch (const CStartupError& error) {
        PYX::ShowMessageBox(error.what(), "Error");
        return 1;
    } catch (PYX::CException& error) {
        error.Process();
        PYX::ShowMessageBox(error.what(), "Exception!");
    } catch (const CInvalidRenderMode& error) {
        PYX::ShowMessageBox(error.what(), "Exception!");
    } catch (const std::exception& error) {
        PYX::ShowMessageBox(error.what(), "Exception!");
    }
    return 0;
}

int CApplication::Run()
{
    CApplication* app = GetInstance();
    // Init, the loop and the normal tear-down share one guard, so an exception from a frame ends
    // the loop for good and control goes to the tear-down loop below.
    const int status = app->Guarded([app] {
        app->Init(nullptr);
        while (true) {
            const PYX::PumpResult result = PYX::PumpMessage();
            if (result == PYX::PumpResult::Quit)
                break;
            // Waiting messages are all taken before the next frame runs.
            if (result == PYX::PumpResult::Empty)
                app->Frame();
        }
        app->Shutdown(nullptr);
    });
    // A step of the tear-down that throws is shown like any other error; the steps
    // after it still run, and none runs twice.
    while (app->m_bStarted)
        app->Guarded([app] { app->Shutdown(nullptr); });
    DestroyInstance();
    return status;
}

void CApplication::Init(InstanceHandle instance)
{
    // Set before any other work, so that an Init that throws half-way is still torn down by Run,
    // which looks at m_bStarted.
    m_nTearDownStep = 0;
    m_bStarted = true;
    CLog::GetInstance()->Init(true);
    CRendererFactory* factory = CRendererFactory::GetInstance();
    if (!factory->Create(1)) {
        const std::string text = std::string("The renderer plug-in could not be loaded:\n") + PYX::LastModuleError();
        throw CStartupError(text.c_str());
    }
    CRenderConfig::GetInstance();
    OpenWindow(instance);
    IPainter* renderer = factory->GetRenderer();
    renderer->SetClearColor(0xFF000000u);
    renderer->SetBrightness(CRenderConfig::GetInstance()->GetGamma());
    renderer->ClearAllBuffers();
    renderer->EnableMultisample();
    renderer->DisableMultisample();
    renderer->Present();
    // The input handler is given the window, so this has to follow OpenWindow.
    CInputHandler::GetInstance()->Initialize(m_pWindow, false);
    CTimer::GetInstance();
    CSoundManager::GetInstance()->Init();
    CResourceManager::GetInstance()->RegisterDefaultDirectories();
    CParticleFactory::GetInstance()->RenderSetup(renderer);
    // There is no earlier state to shut down or to time, so the first one is entered directly and
    // not through ChangeState.
    m_pGameState = CIntroState::GetInstance();
    StartStateClock();
    LogState(m_pGameState);
    m_pGameState->Init();
    CHighScoreTable::GetInstance()->Load();
    m_bFriendlyFire = false;
}

void CApplication::OpenWindow(InstanceHandle instance)
{
    IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer();
    const CRenderConfig* config = CRenderConfig::GetInstance();
    if (renderer->Create(m_pWindow, instance, &WndProc, kTitle, config->GetWidth(), config->GetHeight(),
                         config->GetWindowed(), tBufferParams()))
        return;
    // The configuration keeps what it read, so the file is written back unchanged and
    // the message shows at every start until the file is changed.
    const bool fallback = renderer->Create(m_pWindow, instance, &WndProc, kTitle, 800, 600, true, tBufferParams());
    if (!fallback) {
        const std::string text = std::string("No window could be opened, not even 800x600:\n") + PYX::LastWindowError();
        throw CStartupError(text.c_str());
    }
    // Reached only when the fallback window has opened; start-up goes on after the message.
    PYX::ShowMessageBox("RenderConfig.ini contains an unsupported mode\nDefaulting to 800x600", "Error");
}

void CApplication::Frame()
{
    // Counted first, so the frame in which a state leaves still belongs to it. After a switch in
    // Render or HandleInput, the remaining steps of the frame go to the new state.
    ++m_nStateFrames;
    CTimer::GetInstance()->UpdateTimer();
    CSoundManager::GetInstance()->Update();
    RunStateStep(&IGameState::Render);
    RunStateStep(&IGameState::HandleInput);
    RunStateStep(&IGameState::Update);
    CParticleFactory* particles = CParticleFactory::GetInstance();
    if (particles->GetVertBuffer() != nullptr)
        particles->GetVertBuffer()->Update();
}

void CApplication::RunStateStep(void (IGameState::*step)())
{
    if (m_pGameState == nullptr)
        return;
    // The number of state calls now on the stack. ChangeState reads it to tell whether it must
    // wait.
    ++m_nStateCalls;
    try {
        (m_pGameState->*step)();
    } catch (...) {
        // The count has to come down on this way out as well; left raised, it would hold back
        // every later change of state.
        --m_nStateCalls;
        throw;
    }
    --m_nStateCalls;
    if (m_nStateCalls == 0 && m_bSwitchPending) {
        // Cleared before the switch, because the new state's Init may ask for another one.
        m_bSwitchPending = false;
        SwitchNow(m_pPendingState);
    }
}

void CApplication::ChangeState(IGameState* next)
{
    // Switching now would shut down a state whose own method is still running. A second request
    // before the switch replaces the first.
    if (m_nStateCalls > 0) {
        m_pPendingState = next;
        m_bSwitchPending = true;
        return;
    }
    SwitchNow(next);
}

// Leaves the current state and enters next, which must not be null: its name is logged and its
// Init is called.
void CApplication::SwitchNow(IGameState* next)
{
    if (m_pGameState != nullptr) {
        // Logged before the shutdown, so the time that takes is not counted as frame time.
        LogFrameTime(m_pGameState);
        m_pGameState->Shutdown();
    }
    m_pGameState = next;
    // Restarted before Init, so the time Init takes is part of the mean logged for the new state.
    StartStateClock();
    LogState(next);
    // Raised around Init so that a ChangeState from inside it is put off until Init has returned.
    ++m_nStateCalls;
    try {
        next->Init();
    } catch (...) {
        --m_nStateCalls;
        throw;
    }
    --m_nStateCalls;
    // A state that gives up inside its Init (no server, no connection) leaves at once.
    if (m_nStateCalls == 0 && m_bSwitchPending) {
        // Cleared first, as the nested call may set it again. Each state that gives up in its Init
        // adds one level of nesting.
        m_bSwitchPending = false;
        SwitchNow(m_pPendingState);
    }
}

void CApplication::LogState(const IGameState* state)
{
    CLog* log = CLog::GetInstance();
    log->CreateNode("GameState", state->GetName(), nullptr);
    log->Write(4);
}

void CApplication::StartStateClock()
{
    m_nStateFrames = 0;
    m_nStateStartNs = SteadyNanoseconds();
}

int64_t CApplication::SteadyNanoseconds()
{
    // The steady clock does not jump when the system time is set, so differences between two
    // readings hold.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

// The wall time from the switch into the state to the switch out of it, over the
// frames run meanwhile: what a player saw, whatever the game timer was told.
void CApplication::LogFrameTime(const IGameState* state) const
{
    char text[160];
    // A state that gave up in its Init has run no frames, and the mean would divide by zero.
    if (m_nStateFrames == 0) {
        std::snprintf(text, sizeof text, "%s 0 frames", state->GetName());
    } else {
        // Nanoseconds to milliseconds: 2,000,000,000 ns over 100 frames are 2000 ms, a mean of
        // 20.00 ms.
        const double ms = static_cast<double>(SteadyNanoseconds() - m_nStateStartNs) / 1.0e6;
        std::snprintf(text, sizeof text, "%s %llu frames, mean %.2f ms", state->GetName(),
                      static_cast<unsigned long long>(m_nStateFrames), ms / static_cast<double>(m_nStateFrames));
    }
    CLog* log = CLog::GetInstance();
    log->CreateNode("FrameTime", text, nullptr);
    log->Write(4);
}

void CApplication::Shutdown(InstanceHandle)
{
    if (!m_bStarted)
        return;
    while (m_nTearDownStep < kTearDownSteps) {
        // Advanced before the step runs. If step 4 throws, the counter already stands at 5, and
        // the next call of Shutdown goes on from there.
        const int step = m_nTearDownStep++;
        TearDownStep(step);
    }
}

void CApplication::TearDownStep(int step)
{
    switch (step) {
    case 0:
        // Never made here: a tear-down before Load has nothing to save.
        if (CHighScoreTable* scores = CHighScoreTable::GetInstanceIfAny()) {
            if (scores->MaySaveAtExit())
                scores->Save();
            CHighScoreTable::DeleteInstance();
        }
        break;
    case 1:
        // The pointer and any pending switch are dropped before the states are deleted, so neither
        // can lead to a deleted state. The current state's Shutdown is not called from here.
        m_pGameState = nullptr;
        m_bSwitchPending = false;
        CIntroState::DeleteInstance();
        CMainMenuState::DeleteInstance();
        CSinglePlayerState::DeleteInstance();
        CHostGameState::DeleteInstance();
        CClientGameState::DeleteInstance();
        break;
    case 2:
        CParticleFactory::GetInstance()->DeleteInstance();
        break;
    case 3:
        CInputHandler::GetInstance()->Shutdown();
        CInputHandler::KillInstance();
        break;
    case 4:
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        break;
    case 5:
        CXMLReader::ReleaseInstance();
        CTimer::DeleteInstance();
        break;
    case 6:
        CResourceManager::KillInstance();
        break;
    case 7:
        CRenderConfig::DeleteInstance();
        break;
    case 8: {
        CRendererFactory* factory = CRendererFactory::GetInstance();
        // Init may have thrown before there was a renderer, so it is checked first.
        if (factory->GetRenderer() != nullptr)
            factory->GetRenderer()->Destroy();
        factory->Destroy();
        CRendererFactory::KillInstance();
        m_pWindow = nullptr;
        break;
    }
    case 9:
        // Caught here and not in Guarded, so a memory exception is processed without a message box
        // and the next step follows in the same pass.
        try {
            CMemManager::DeleteInstance();
        } catch (PYX::CMemoryException& error) {
            error.Process();
        }
        break;
    case 10:
        // The log was the first thing Init set up and is the last to go, so the steps before this
        // one can still use it.
        CLog::GetInstance()->Shutdown();
        CLog::DeleteInstance();
        break;
    default:
        // This is what ends the tear-down loop in Run and makes further calls of Shutdown do
        // nothing.
        m_bStarted = false;
        break;
    }
}
