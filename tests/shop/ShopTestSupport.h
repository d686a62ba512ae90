#pragma once
// The shop tests: real server characters (Warrior bodies) in a stand-in play state,
// a hosted game on a free loopback port whose clients record what the server sends,
// and items made through the memory manager.

#include "../gamenet/GameNetHarness.h"

#include "CCharacterServer.h"
#include "CEntityCharacterServer.h"
#include "CEntitySettingsResource.h"
#include "CHelmet.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "CWeapon.h"
#include "IBaseObjective.h"
#include "IGameState.h"
#include "ResourceTypes.h"
#include "TestRenderer.h"
#include "core/MemManager.h"

#include <string>
#include <vector>

namespace shoptest {

// The play state that hosts the server, as the shop sees it: four slots of server
// characters; RemovePlayer and RemoveServerCharacter are recorded and done.
class CFakeHostState : public IGameState {
public:
    void Init() override {}
    void Shutdown() override {}
    void HandleInput() override {}
    void Update() override {}
    const char* GetName() const override { return "CFakeHostState"; }
    CCharacterServer** GetServerCharacters() override { return m_pSlots; }
    void RemovePlayer(uint8_t slot) override { m_RemovedPlayers.push_back(slot); }
    void RemoveServerCharacter(int slot) override
    {
        m_RemovedCharacters.push_back(slot);
        DeleteCharacter(slot);
    }

    void DeleteCharacter(int slot)
    {
        CCharacterServer*& character = m_pSlots[slot];
        if (character == nullptr)
            return;
        character->Destroy();
        CMemManager::GetInstance()->DeleteObject(character);
    }

    CCharacterServer* m_pSlots[kNumSlots] = {};
    std::vector<int> m_RemovedPlayers;
    std::vector<int> m_RemovedCharacters;
};

// An objective the level already saw completed.
class CDoneObjective : public IBaseObjective {
public:
    CDoneObjective()
    {
        m_bCompleted = true;
        ClearCurrentObjective();
    }
    void Update() override {}
    uint16_t GetNetworkCreateBuffer(char*) override { return 0; }
    uint16_t GetNetworkCreateBuffer(char*, size_t) override { return 0; }
};

inline CWeapon* MakeWeapon(const char* name)
{
    CWeapon* weapon = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(weapon, 1);
    weapon->SetProperties(2, name, 1, 5, 1.0f);
    weapon->SetItemLevel(3.0f);
    return weapon;
}

inline CHelmet* MakeHelmet(const char* name)
{
    CHelmet* helmet = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(helmet, 1);
    helmet->SetProperties(26, name);
    helmet->SetItemLevel(2.0f);
    return helmet;
}

// A Warrior of level 1 with three lives, two of each potion, the weapon held.
inline CCharacterServer* MakeWarrior(CResourceBucket& bucket, int slot, CWeapon* held = nullptr)
{
    const auto* settings =
        static_cast<const CEntitySettingsResource*>(bucket.LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS));
    CEntityCharacterServer* body = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
    EXPECT_NE(body->Init(settings->GetEntitySettings(), static_cast<uint16_t>(slot), 5.0f, 180.0f), nullptr);
    CCharacterServer* character = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(character, 1);
    CWeapon* weapons[2] = {held, nullptr};
    EXPECT_TRUE(character->Init(body, 3, static_cast<char>(slot), 2, 2, weapons, nullptr, nullptr, nullptr));
    return character;
}

}  // namespace shoptest
