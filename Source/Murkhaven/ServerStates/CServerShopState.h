#pragma once
// The server's shop between two levels: every player steps through the results,
// equipment, supplies and skills, and once all are done the next level is built and
// the server handed over to it. Every decision is taken here; the clients only send
// presses and show the answers. A new object serves each visit.

#include "IServerState.h"
#include "Messages.h"
#include "ShopRules.h"

#include <cstdint>
#include <vector>

class CCharacterServer;
class CGameServer;
class IBaseSkill;
class IGameState;
class IItem;

enum eShopStage : uint8_t {
    SHOP_STAGE_RESULTS = 0,
    SHOP_STAGE_EQUIPMENT = 1,
    SHOP_STAGE_SUPPLIES = 2,
    SHOP_STAGE_SKILLS = 3,
    SHOP_STAGE_DONE = 4,
    SHOP_STAGE_GONE = 5,
};

// One player's shop: the inventory by family (tab 0-3), the body's skills with
// their level requirements, those the level meets, and the position in the
// current list.
struct tShopPlayer : tShopInventory {
    std::vector<IBaseSkill*> m_Skills;
    std::vector<int> m_SkillRequirements;
    std::vector<IBaseSkill*> m_LearnableSkills;
    uint32_t m_nTab = 0;
    uint32_t m_nCursor = 0;
};

class CServerShopState : public IServerState {
public:
    static constexpr int kSlots = 4;
    static constexpr uint32_t kObjectiveBonus = 250;
    static constexpr uint32_t kPotionCost = 100;
    static constexpr uint32_t kLifeCost = 1000;
    static constexpr uint32_t kDoneTab = 4;
    static constexpr uint32_t kSupplyEntries = 4;

    static CServerShopState* GetInstance();
    static void DeleteInstance();
    static CServerShopState* Peek() { return m_pInstance; }

    // The next-level latch, process-wide: set on the first frame that finds everyone
    // done, so the seed goes out twice before the level is built.
    static bool IsLevelLatchSet() { return m_bLevelLatch; }

    void Init(CGameServer* server) override;
    void Shutdown() override;
    void Update() override;
    void HandleMessage(const char* message, int16_t length, int8_t slot) override;
    void HandlePlayerLeft(int8_t slot) override;

    // The owner Init keeps outside single-player and host games.
    void SetOwner(IGameState* owner) { m_pOwner = owner; }
    // Equips the selected entry of the player's tab and tells everyone.
    void SendEquipment(int slot);

    uint8_t GetStage(int slot) const { return IsSlot(slot) ? m_nStage[slot] : static_cast<uint8_t>(SHOP_STAGE_GONE); }
    bool IsDone(int slot) const { return IsSlot(slot) && m_nDone[slot] != 0; }
    uint32_t GetObjectiveBonus(int slot) const { return IsSlot(slot) ? m_nObjectiveBonus[slot] : 0; }
    const tShopPlayer& GetPlayer(int slot) const { return m_Players[slot]; }

private:
    CServerShopState();
    ~CServerShopState() override;
    CServerShopState(const CServerShopState&) = delete;
    CServerShopState& operator=(const CServerShopState&) = delete;

    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }
    CCharacterServer* Character(int slot) const;
    void TakeOwner();
    void OpenPlayer(int slot);
    void SendOpen();
    void SellLeftovers();
    void Chat(const char* message, int16_t length, int slot);
    void Step(int slot);
    void StepResults(int slot);
    void StepEquipment(int slot);
    void StepSupplies(int slot);
    void LeaveSupplies(int slot);
    void StepSkills(int slot);
    void Input(int slot, uint16_t flags);
    uint16_t MoveCursor(int slot, uint16_t flags);
    void MoveListCursor(int slot, bool up);
    uint16_t AssignSkill(int slot, uint16_t flags);
    void SetStage(int slot, uint8_t stage, uint32_t gold = 0);
    void Broadcast(int16_t length);

    IGameState* m_pOwner;
    CGameServer* m_pServer;
    tShopPlayer m_Players[kSlots];
    uint32_t m_nObjectiveBonus[kSlots];
    uint8_t m_nDone[kSlots];
    uint8_t m_nStage[kSlots];
    char m_Buffer[Messages::kMaxMessageSize];

    static CServerShopState* m_pInstance;
    static bool m_bLevelLatch;
};
