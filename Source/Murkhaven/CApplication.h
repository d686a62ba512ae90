#pragma once
// The application object: starts every service in a fixed order, runs one frame
// whenever the window's message queue is empty, switches game states and tears
// everything down in a fixed order.

#include "PainterTypes.h"

#include <cstdint>
#include <stdexcept>

class IGameState;

// Start-up cannot go on (no renderer plug-in, no window in any mode).
class CStartupError : public std::runtime_error {
public:
    explicit CStartupError(const char* text) : std::runtime_error(text) {}
};

class CApplication {
public:
    static constexpr const char* kTitle = "Murkhaven";

    static CApplication* GetInstance();
    static void DestroyInstance();
    // The program: start-up, the message loop, tear-down. 0 after a normal quit or a
    // game error shown in its box, 1 when start-up could not finish. Boxes go to the
    // message-box handler installed before (the entry installs the system's).
    static int Run();
    // The window procedure handed to the renderer.
    static void WndProc(WindowHandle window, PYX::WindowMessage message);

    void Init(InstanceHandle instance);
    void Frame();
    // Inside a state's Render, HandleInput or Update the switch waits until that call
    // has returned; elsewhere it runs at once. Old Shutdown, then new Init.
    void ChangeState(IGameState* next);
    // Idempotent: a step that threw is not run again, the rest still run.
    void Shutdown(InstanceHandle instance);

    IGameState* GetGameState() const { return m_pGameState; }
    // A switch asked for inside a state call waits for that call to return.
    bool IsSwitchPending() const { return m_bSwitchPending; }
    bool GetFriendlyFire() const { return m_bFriendlyFire; }
    void SetFriendlyFire(bool on) { m_bFriendlyFire = on; }
    WindowHandle GetWindow() const { return m_pWindow; }

    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

private:
    CApplication() = default;
    ~CApplication() = default;
    template <typename Body>
    int Guarded(Body body);
    void OpenWindow(InstanceHandle instance);
    void RunStateStep(void (IGameState::*step)());
    void SwitchNow(IGameState* next);
    void TearDownStep(int step);
    static void LogState(const IGameState* state);
    // Each switch logs the mean frame time of the state it leaves.
    void StartStateClock();
    void LogFrameTime(const IGameState* state) const;
    static int64_t SteadyNanoseconds();

    IGameState* m_pGameState = nullptr;
    bool m_bFriendlyFire = false;
    WindowHandle m_pWindow = nullptr;
    // Depth of state calls running, and the switch they asked for.
    int m_nStateCalls = 0;
    IGameState* m_pPendingState = nullptr;
    bool m_bSwitchPending = false;
    bool m_bStarted = false;
    int m_nTearDownStep = 0;
    uint64_t m_nStateFrames = 0;
    int64_t m_nStateStartNs = 0;

    static CApplication* m_pInstance;
};
