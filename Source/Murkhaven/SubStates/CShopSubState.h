#pragma once
// The shop screen between two levels: the players' bodies side by side in front of
// the door, and over them one column per player, an information window below and a
// list window above. Local presses go to the server; the server's answers are
// repeated on the client characters and shown in the columns. One shop per machine
// keeps the columns of all four players.

#include "CAlphaState.h"
#include "CCamera.h"
#include "CDepthState.h"
#include "CLightState.h"
#include "CLightingState.h"
#include "CResourceBucket.h"
#include "CUIListWindow.h"
#include "CUIPanel.h"
#include "ISubState.h"
#include "Messages.h"
#include "ShopMessages.h"
#include "ShopRules.h"

#include <cstdint>
#include <string>
#include <vector>

class CCharacterClient;
class CGameClient;
class CUIGroup;
class IBaseSkill;
class IItem;
class IResource;
class IVertexBuffer;

// One player's column: the client character's inventory by family, the list window
// and the four information windows.
struct tShopPanel : tShopInventory {
    CUIListWindow m_List;
    CUIPanel m_Info[4];
    CUIGroup* m_pDescriptions[4] = {};
    bool m_bActive = false;
};

class CShopSubState : public ISubState {
public:
    static constexpr int kSlots = 4;
    static constexpr float kInputRepeat = 0.33f;
    static constexpr int kHelpKey = 59;
    static constexpr int kSkillKeys = 0x40 | 0x80 | 0x100 | 0x200;

    static CShopSubState* GetInstance();
    static void DeleteInstance();
    static CShopSubState* Peek() { return m_pInstance; }

    // The client's seed latch, process-wide: set by the first of the server's two
    // seed messages.
    static bool IsSeedLatchSet() { return m_bSeedLatch; }
    static void ClearSeedLatch() { m_bSeedLatch = false; }
    // Whether a shop of this run has already opened the shop help.
    static bool WasHelpShown() { return m_bHelpShown; }
    static void ResetHelpShown() { m_bHelpShown = false; }

    void Init(IGameState* owner) override;
    void Shutdown() override;
    void HandleInput(CGameClient* client, int flags) override;
    void Update() override;
    void Render() override;
    void HandlePacket(const char* message, int16_t length, uint8_t* player) override;
    void HandleConnectionLost(uint8_t* player) override;

    // HandleInput at a given clock reading (seconds); F1 as the caller read it.
    void HandleInputAt(CGameClient* client, int flags, float now, bool helpKey);
    // Applies an equip the server made: entry index of the family's list.
    void BuildEquipmentPanel(int slot, unsigned tab, unsigned index);

    uint8_t GetStage(int slot) const { return IsSlot(slot) ? m_nStage[slot] : 4; }
    bool IsLoading() const { return m_bLoading; }
    int GetLoadingImage() const { return m_nLoadingImage; }
    const tShopPanel& GetPanel(int slot) const { return m_Panels[slot]; }
    const std::vector<IBaseSkill*>& GetLearnableSkills(int slot) const { return m_LearnableSkills[slot]; }
    // The x offset a column is drawn at.
    static float ColumnOffset(int slot) { return 25.0f * static_cast<float>(slot); }
    // Texts of the labels of an information window (top then bottom of groups, in
    // order), and of a list page's entries.
    std::vector<std::string> GetInfoTexts(int slot, unsigned window) const;
    std::vector<std::string> GetListTexts(int slot, unsigned page) const;

private:
    CShopSubState();
    ~CShopSubState() override;

    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }
    CCharacterClient* Character(int slot) const;
    void SetUpCameras();
    void OpenPanel(int slot);
    void SortInventory(int slot);
    void ReleaseInfo(int slot);
    void CreateInfo(int slot);
    void HidePanel(int slot);
    void AddLine(int slot, unsigned window, float y, const char* text);
    void AddNameLine(int slot, unsigned window);
    void SetInfoLine(int slot, unsigned window, unsigned child, const char* text);
    void AddEntry(int slot, unsigned page, const char* top, const char* bottom, float bottomScale = 0.15f);
    void AddDoneEntry(int slot, unsigned page);
    void AddDescription(int slot, unsigned family, const IItem* item, float y, bool asEntry);
    void BuildEquipmentWindow(int slot, unsigned family);
    void SetListColours(int slot, unsigned pages);
    void SupplyLine(int slot, unsigned line, char* text) const;
    void SkillLine(int slot, unsigned k, char* text) const;
    void PlayCycle();
    void LoadingStep();
    void UseCamera(CCamera& camera);
    void DrawQuad(const IResource* texture);
    void DrawBodies();
    void DrawColumns();

    void OnPlayerLeft(int slot);
    void OnStage(const char* message, int16_t length);
    void ShowEquipment(int slot);
    void ShowSupplies(int slot, uint32_t gold);
    void ShowSkills(int slot);
    void ShowDone(int slot);
    void OnCursor(int slot, uint16_t flags);
    void OnOpen(const char* message, int16_t length);
    void ShowResults(const tShopRecord& record);
    void OnPurchase(int slot, uint8_t purchase);
    void OnListCursor(int slot, uint32_t index);
    void OnSkills(int slot, const std::vector<std::string>& names);
    void OnLevelUp(int slot, const tLevelUp& up);
    void OnLevelSeed(const char* message, int16_t length);
    void OnLoadRoom(const char* message, int16_t length);
    void OnStageChange();

    CResourceBucket m_ShopBucket;
    CCamera m_Camera2D;
    CCamera m_Camera3D;
    CLightingState m_LightingState;
    CLightState m_Light;
    CDepthState m_DepthState;
    CAlphaState m_AlphaState;
    IVertexBuffer* m_pQuad;
    const IResource* m_pBackground;
    const IResource* m_pFont;
    const IResource* m_pCycle;
    tShopPanel m_Panels[kSlots];
    uint8_t m_nStage[kSlots];
    float m_fLastInput[kSlots];
    std::vector<IBaseSkill*> m_LearnableSkills[kSlots];
    char m_Buffer[Messages::kMaxMessageSize];
    bool m_bLoading;
    int m_nLoadingImage;

    static CShopSubState* m_pInstance;
    static bool m_bSeedLatch;
    static bool m_bHelpShown;
};
