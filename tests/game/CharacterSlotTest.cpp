// The game states' four character slots: a character of a class per slot, freed when
// the slot is filled again, removed or released.

#include <gtest/gtest.h>

#include "CCharacterClient.h"
#include "CMainMenuState.h"
#include "CModelInstance.h"
#include "CResourceManager.h"
#include "CSoundManager.h"
#include "IBaseEntity.h"
#include "TestRenderer.h"
#include "core/MemManager.h"

namespace {

// Fills, refills and empties the character slots of the main menu state through its IGameState
// interface, with the renderer, resource and sound managers opened first because loading a
// character draws on the game's data. TearDown deletes the state before those managers, which
// frees the characters still in slots 0 and 2, and then expects the memory manager to hold no
// bytes.
class CharacterSlots : public testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(64, 64);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        CSoundManager::GetInstance()->Init();
    }
    void TearDown() override
    {
        CMainMenuState::DeleteInstance();
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
        // Every character and body went back to the memory manager.
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), 0u);
    }
    IPainter* m_pRenderer = nullptr;
};

TEST_F(CharacterSlots, EachSlotHoldsOneCharacterOfItsClassAndColour)
{
    IGameState* state = CMainMenuState::GetInstance();
    // Slots run from 0 to 3, so -1 and 4 lie just outside either end and must change nothing.
    for (int slot : {-1, 4})
        state->CreateCharacter("Warrior.cfg", slot);
    state->CreateCharacter("NoSuchClass.cfg", 1);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(state->GetCharacter(slot), nullptr) << slot;
    state->CreateCharacter("Warrior.cfg", 0);
    state->CreateCharacter("Wizard.cfg", 2);
    EXPECT_EQ(state->GetCharacter(1), nullptr);
    CCharacterClient* wizard = state->GetCharacter(2);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->GetEntity()->GetID(), 2);
    EXPECT_STREQ(wizard->GetEntity()->GetName(), "Wizard");
    EXPECT_EQ(wizard->GetLives(), 3);
    EXPECT_NE(wizard->GetRing(), nullptr);
    // Filling a slot again frees what it held.
    state->CreateCharacter("Warrior.cfg", 2);
    ASSERT_NE(state->GetCharacter(2), nullptr);
    EXPECT_STREQ(state->GetCharacter(2)->GetEntity()->GetName(), "Warrior");
    // Slot 2 already holds a Warrior here, so making the same class again must leave the total
    // equal. A first Warrior that was not freed would raise it.
    const unsigned bytes = CMemManager::GetInstance()->GetTotalBytes();
    state->CreateCharacter("Warrior.cfg", 2);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), bytes);
    state->RemoveCharacter(2);
    // Slot 7 does not exist; the call must leave the other slots as they are.
    state->RemoveCharacter(7);
    EXPECT_EQ(state->GetCharacter(2), nullptr);
    EXPECT_NE(state->GetCharacter(0), nullptr);
}

}  // namespace
