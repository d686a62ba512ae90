#pragma once
// The base of every screen of the program (intro, main menu, play states): the help
// sets and their overlay, the four client character slots, the pause menu and the
// level layout that the client and server sides of one process share.

#include "CMenu.h"
#include "CMenuSounds.h"
#include "CPauseMenu.h"
#include "CResourceBucket.h"

#include <cstdint>

class CCharacterClient;
class CCharacterServer;
class CGameClient;
class CInputHandler;
class CLevelSettings;
class CTextureResource;
class IPainter;
class ISubState;
class IVertexBuffer;
struct tMenuInput;

// The state that is current: 0 intro, 1 main menu, 2 single-player, 3 host, 4 client.
extern uint8_t GameMode;

class IGameState {
public:
    static constexpr int kNumSlots = 4;
    static constexpr int kNumHelpImages = 13;
    static constexpr int kFirstShopPage = 7;

    IGameState();
    virtual ~IGameState();
    IGameState(const IGameState&) = delete;
    IGameState& operator=(const IGameState&) = delete;

    virtual void Init() = 0;
    virtual void Shutdown() = 0;
    virtual void HandleInput() = 0;
    virtual void Update() = 0;
    virtual void Render() { RenderOverlay(); }
    virtual void SetSubState(ISubState*) {}
    virtual void RemovePlayer(uint8_t) {}
    virtual void CreateServerCharacterFull(const char*, const CCharacterServer*, int) {}
    virtual void CreateServerCharacter(const char*, const char*, int) {}
    virtual CCharacterServer** GetServerCharacters() { return nullptr; }
    virtual void RemoveServerCharacter(int) {}
    virtual CGameClient* GetLocalClient() { return nullptr; }
    // The name the log gives the state.
    virtual const char* GetName() const = 0;

    static void ChangeGameState(IGameState* next);
    static void ReturnToMainMenu();

    void CreateHelpMenus();
    void ReleaseAll();
    void RenderOverlay();
    // True when a help set is shown and took this frame's input.
    bool HandleHelpInput(const tMenuInput& in);
    void ShowGameHelp(int page);
    void ShowShopHelp(int page);
    bool IsGameHelpShown() const { return m_bGameHelp; }
    bool IsShopHelpShown() const { return m_bShopHelp; }
    int GetHelpPage() const { return m_nHelpPage; }
    const CMenu& GetHelpMenu(bool shop) const { return shop ? m_ShopHelp : m_GameHelp; }

    CCharacterClient* GetCharacter(int slot) const;
    CCharacterClient* const* GetCharacters() const { return m_pCharacters; }
    // A character of the class with a fresh body, colour and body id the slot; nothing
    // for a slot outside 0 to 3 or a class that does not load. A character the slot
    // held before is freed first.
    void CreateCharacter(const char* classConfiguration, int slot);
    // Destroys and frees the slot's character; nothing for an empty or unknown slot.
    void RemoveCharacter(unsigned slot);

    // The shared level: a holder that needs one takes it with AcquireLevel and gives it
    // back with ReleaseLevel.
    CLevelSettings* AcquireLevel(unsigned seed, uint8_t rooms);
    void GenerateLevel(unsigned seed, uint8_t rooms);
    void ReleaseLevel();
    CLevelSettings* GetLevelSettings() const { return m_pLevelSettings; }
    int GetLevelRefs() const { return m_nLevelRefs; }
    uint8_t GetLevelNumber() const { return m_nLevelNumber; }
    void SetLevelNumber(uint8_t level) { m_nLevelNumber = level; }

    CPauseMenu& GetPauseMenu() { return m_PauseMenu; }

protected:
    CResourceBucket m_Bucket;
    CCharacterClient* m_pCharacters[kNumSlots];
    IPainter* m_pRenderer;
    CInputHandler* m_pInput;
    ISubState* m_pSubState;
    CPauseMenu m_PauseMenu;
    CMenu m_GameHelp;
    CMenu m_ShopHelp;
    IVertexBuffer* m_pHelpQuad;
    const CTextureResource* m_pHelpImages[kNumHelpImages];
    bool m_bGameHelp;
    bool m_bShopHelp;
    int m_nHelpPage;
    CMenuSounds m_Sounds;
    uint8_t m_nLevelNumber;
    CLevelSettings* m_pLevelSettings;
    int m_nLevelRefs;

private:
    void DrawHelp(CMenu& menu);
    void HandleHelpSet(const tMenuInput& in, CMenu& menu, bool& shown, int first, int last);
    void DestroyLevel();
};
