#pragma once
// The character-select screen every game opens with: four player windows, the
// classes the server offers, class stepping and name entry per local player, the
// ready call, and the loading pictures while the level is made. One lobby serves
// every local connection of the machine, each known by its player byte.
//
// Each class of the server's list gets a lit, animated figure (a client character
// with its starting weapon), drawn below the window of every active player on that
// class. A class whose settings do not load has no figure and shows its line instead.

#include "CAlphaState.h"
#include "CCamera.h"
#include "CDepthState.h"
#include "CLightState.h"
#include "CLightingState.h"
#include "CResourceBucket.h"
#include "CUIListWindow.h"
#include "ISubState.h"
#include "Messages.h"

#include <string>
#include <vector>

class CCharacterClient;
class CFontResource;
class CGameClient;
class CSoundAttributes;
class CTextureResource;
class IVertexBuffer;

class CLobbySubState : public ISubState {
public:
    static constexpr int kSlots = 4;
    static constexpr float kInputRepeat = 0.33f;
    static constexpr float kReadyResend = 0.33f;
    static constexpr uint8_t kNoPlayer = 0xFF;

    static CLobbySubState* GetInstance();
    static void DeleteInstance();
    static CLobbySubState* Peek() { return m_pInstance; }

    void Init(IGameState* owner) override;
    void Shutdown() override;
    void HandleInput(CGameClient* client, int flags) override;
    void Update() override;
    void Render() override;
    void HandlePacket(const char* message, int16_t length, uint8_t* player) override;
    void HandleConnectionLost(uint8_t* player) override;

    // HandleInput and Update at a given clock reading (seconds).
    void HandleInputAt(CGameClient* client, int flags, float now);
    void UpdateAt(float now);
    // Fresh records for count slots, only while no table exists.
    void SetPlayerSlots(int16_t count);

    bool IsAcceptingInput() const { return m_bAcceptInput; }
    bool IsLoading() const { return m_bLoading; }
    int GetLoadingPicture() const { return m_nLoadingPicture; }
    bool IsNameEntryOpen(int slot) const { return IsSlot(slot) && m_bNameEntry[slot]; }
    bool IsReadySent(int slot) const { return IsSlot(slot) && m_bReadySent[slot]; }
    bool IsReadyConfirmed(int slot) const { return IsSlot(slot) && m_bReadyConfirmed[slot]; }
    // The name as the entry shows it, marker included.
    const char* GetName(int slot) const;
    bool IsWindowBuilt(int slot) const { return IsSlot(slot) && m_bBuilt[slot]; }
    const CUIListWindow& GetWindow(int slot) const { return m_Windows[slot]; }
    const std::vector<tLobbyPlayer>& GetPlayers() const { return m_Players; }
    const std::vector<std::string>& GetClasses() const { return m_Classes; }
    // Texts of a window's entries, top then bottom, for each entry in order.
    std::vector<std::string> GetWindowTexts(int slot) const;
    // The figure of a class; null for a class without one or an index outside the list.
    const CCharacterClient* GetFigure(int cls) const { return Figure(cls); }
    // The figure Render draws for a slot: that of the class of its active record.
    const CCharacterClient* GetSlotFigure(int slot) const { return SlotFigure(slot); }
    // Where a slot's figure stands, along x.
    static float FigureX(int slot);

private:
    CLobbySubState();
    ~CLobbySubState() override;

    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }
    tLobbyPlayer* Record(int slot);
    const tLobbyPlayer* Record(int slot) const;
    CCharacterClient* Figure(int cls) const;
    CCharacterClient* SlotFigure(int slot) const;
    CCharacterClient* CreateFigure(const std::string& classLine);
    void DestroyFigures();
    std::string FigureEntryName(int cls) const;
    void RenderFigures();
    void Set2DCamera();
    void BuildWindow(int slot, bool visible);
    void AddEntry(int slot, const char* top, const char* bottom);
    void ShowPlaceholder(int slot);
    void ShowClasses(int slot, bool withLine);
    void ShowNameEntry(int slot);
    void OpenNameEntry(int slot);
    void SendReady(CGameClient* client, int slot, float now);
    bool EditName(int slot);
    void StepClass(CGameClient* client, int slot, int8_t step);
    void SendRename(CGameClient* client, int slot);

    void OnWelcome(const char* message, int16_t length, uint8_t* player);
    void OnPlayers(const char* message, int16_t length);
    void OnClass(const char* message, int16_t length);
    void OnPlayerReady(const char* message, int16_t length);
    void OnName(const char* message, int16_t length);
    void OnPlayerLeft(uint8_t slot, bool notice);
    void OnLevelSeed(const char* message, int16_t length);
    void OnLoadRoom(const char* message, int16_t length);
    void OnStageChange(const char* message, int16_t length);
    void CreateLevelCharacter(const tLobbyPlayer& record, int slot);
    void FlushDevices();
    void DrawQuad(const CTextureResource* texture);

    CResourceBucket m_LobbyBucket;
    CCamera m_Camera2D;
    CCamera m_Camera3D;
    CLightingState m_LightingState;
    CDepthState m_DepthState;
    CAlphaState m_AlphaState;
    CLightState m_Light;
    std::vector<tLobbyPlayer> m_Players;
    CUIListWindow m_Windows[kSlots];
    bool m_bBuilt[kSlots];
    std::vector<std::string> m_Classes;
    // One per class, in list order; null for a class without settings.
    std::vector<CCharacterClient*> m_Figures;
    const CFontResource* m_pFont;
    const CTextureResource* m_pBackground;
    const CTextureResource* m_pLoadingImage;
    CSoundAttributes* m_pMusicChannel;
    IVertexBuffer* m_pQuad;
    float m_fLastInput[kSlots];
    int m_nLoadingPicture;
    int m_nCursor[kSlots];
    int16_t m_nSlotCount;
    int16_t m_nClassCount;
    uint16_t m_nFlags[kSlots];
    char m_Buffer[Messages::kMaxMessageSize];
    // The name being edited per slot: twelve characters, the marker and a zero.
    char m_EditName[kSlots][tLobbyPlayer::kNameSize + 1];
    // READY goes over UDP, so it is sent again until the server confirms it.
    CGameClient* m_pReadyClient[kSlots];
    float m_fReadySentAt[kSlots];
    bool m_bReadyConfirmed[kSlots];
    bool m_bLoading;
    bool m_bAcceptInput;
    bool m_bReadySent[kSlots];
    bool m_bWaitingText;
    bool m_bNameEntry[kSlots];

    static CLobbySubState* m_pInstance;
};
