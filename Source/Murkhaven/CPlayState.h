#pragma once
// What the single-player, host and client states share: the input gate, the frame's
// drawing order, the lobby they open with, the preloads and the loot table, and the
// tail of their Shutdown.

#include "IGameState.h"
#include "tPlayInput.h"

class CGameClient;
class CResourceBucket;

class CPlayState : public IGameState {
public:
    static constexpr float kInputInterval = 0.025f;
    static constexpr const char* kLootTable = "Resources/Scripts/LootTable.xml";
    static constexpr const char* kLocalAddress = "127.0.0.1";

    // The gate, then the devices are read once and the input routed.
    void HandleInput() override;
    // Adds the frame time; true (and the time back to 0) once 0.025 s gathered.
    bool PassInputGate(float dt);
    // One opening of the gate.
    virtual void Route(const tPlayInput& in) = 0;
    void Render() override;

    ISubState* GetSubState() const { return m_pSubState; }
    // The state that hosts the server by GameMode: single-player or host; null in
    // any other mode or before that state exists.
    static IGameState* FindHostingState();

protected:
    CPlayState();

    // The lobby becomes the current sub-state, entered with this state.
    void EnterLobby();
    void Preload(CResourceBucket& bucket);
    static void LoadLootTable();
    // The sub-state singletons, the loot table, then the base's resources.
    void ShutdownTail();
    // Shows the reason a game could not start and goes back to the menu.
    static void FailToMenu(const char* reason);
    // The pause menu's input; false after "Quit Game", which left for the menu.
    bool PauseMenuInput(const tPlayInput& in);
    // A switch away from this state was asked for during this call.
    static bool IsLeaving();
    // Drawn after the help pages, before Present.
    virtual void DrawExtras() {}
    // The client limits its frame rate.
    virtual bool ShouldDraw() { return true; }
    // Routes the connection's player input to the sub-state.
    void SubStateInput(CGameClient* client, int flags);
    // The routing of host and client games up to the player's own input: chat, help
    // (which takes Escape and F1 before the pause menu), pause, F3. True when the
    // player's input is due; keepControl lets it through while the pause menu shows.
    bool RouteNetInput(const tPlayInput& in, CGameClient& client, bool& chatMode, bool keepControl);

    float m_fInputTime;
};
