// The lobby's class figures: one per class line that loads, the one drawn per slot
// following the class and the slot's presence, names and animation, freeing, and
// the figures' pixels in their own window's column.

#include "PlayTestSupport.h"

#include "../gamenet/GameNetHarness.h"
#include "CCharacterClient.h"
#include "CLobbySubState.h"
#include "CModelAnimationController.h"
#include "CSceneSpatialEntity.h"
#include "CWeapon.h"
#include "IBaseEntity.h"

#include <cstdlib>
#include <memory>

namespace {

using namespace playtest;

class LobbyFigures : public LobbyServices {
protected:
    void TearDown() override
    {
        CTimer::GetInstance()->SetFixedStep(false);
        LobbyServices::TearDown();
    }
    void SetClass(uint8_t slot, uint8_t cls)
    {
        char buffer[64];
        Feed(std::string(buffer, static_cast<size_t>(Messages::BuildLobbyClass(buffer, sizeof buffer, slot, cls))));
    }
    static std::string BodyName(const CCharacterClient* figure) { return figure->GetEntity()->GetName(); }
};

TEST_F(LobbyFigures, EachClassLineThatLoadsGetsAnArmedFigure)
{
    Feed(Welcome(0, {"Warrior.cfg", "NoSuchClass.cfg", "Wizard.cfg", "Druid.cfg"}));
    struct tCase {
        int cls;
        const char* body;
        const char* weapon;
    };
    for (const tCase& c : {tCase{0, "Warrior", "Short Sword"}, tCase{2, "Wizard", "Staff"}, tCase{3, "Druid", "Hammer"}}) {
        const CCharacterClient* figure = m_pLobby->GetFigure(c.cls);
        ASSERT_NE(figure, nullptr) << c.body;
        EXPECT_EQ(BodyName(figure), c.body);
        EXPECT_STREQ(figure->GetPlayerName(), c.body);
        ASSERT_NE(figure->GetWeapon(0), nullptr) << c.body;
        EXPECT_STREQ(figure->GetWeapon(0)->GetName(), c.weapon);
        EXPECT_EQ(figure->GetRing(), nullptr);
    }
    // A class without settings, and indexes outside the list, have none.
    for (int cls : {1, 4, -1})
        EXPECT_EQ(m_pLobby->GetFigure(cls), nullptr) << cls;

    // The window: the body's name over the player name and the description; the
    // class without a figure shows its line.
    const std::vector<std::string> texts = m_pLobby->GetWindowTexts(0);
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "Warrior");
    EXPECT_EQ(texts[1], "Warrior A fighter in heavy armour who wades into the thick of it.");
    EXPECT_EQ(texts[2], "NoSuchClass");
    EXPECT_EQ(texts[3], "NoSuchClass.cfg");
    EXPECT_EQ(texts[4], "Wizard");

    // A second welcome makes no second set.
    const CCharacterClient* first = m_pLobby->GetFigure(0);
    const unsigned bytes = CMemManager::GetInstance()->GetTotalBytes();
    Feed(Welcome(0, {"Warrior.cfg", "NoSuchClass.cfg", "Wizard.cfg", "Druid.cfg"}));
    EXPECT_EQ(m_pLobby->GetFigure(0), first);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), bytes);
    // The slot's own table only lists the description.
    Feed(Players({Player(0, true, false), Player(1, true, false, 2)}));
    EXPECT_EQ(m_pLobby->GetWindowTexts(1).at(1), "A fighter in heavy armour who wades into the thick of it.");
}

TEST_F(LobbyFigures, TheDrawnFigureFollowsTheClassAndTheSlotsPresence)
{
    Feed(Welcome(0, {"Warrior.cfg", "NoSuchClass.cfg", "Wizard.cfg"}));
    // No player table yet: nothing is drawn, and drawing touches nothing.
    EXPECT_EQ(m_pLobby->GetSlotFigure(0), nullptr);
    m_pLobby->Render();
    Feed(Players({Player(0, true, false), Player(1, false, true), Player(2, true, false, 2), Player(3, false, true)}));
    EXPECT_EQ(m_pLobby->GetSlotFigure(0), m_pLobby->GetFigure(0));
    EXPECT_EQ(m_pLobby->GetSlotFigure(1), nullptr);
    EXPECT_EQ(m_pLobby->GetSlotFigure(2), m_pLobby->GetFigure(2));

    SetClass(0, 2);
    EXPECT_EQ(m_pLobby->GetSlotFigure(0), m_pLobby->GetFigure(2));
    // Two slots on one class share its figure, each drawn at its own place.
    m_pLobby->Render();
    EXPECT_FLOAT_EQ(m_pLobby->GetFigure(2)->GetEntity()->GetSpatialNode()->GetLocalPosition().x,
                    CLobbySubState::FigureX(2));
    // The class without settings: no figure, nothing drawn, nothing touched.
    SetClass(0, 1);
    EXPECT_EQ(m_pLobby->GetSlotFigure(0), nullptr);
    m_pLobby->Render();

    SetClass(0, 0);
    Feed(gamenet::Frame(MSG_LOBBY_PLAYER_LEFT, 0));
    EXPECT_EQ(m_pLobby->GetSlotFigure(0), nullptr);
    Feed(gamenet::Frame(MSG_PLAYER_LEFT, 2));
    EXPECT_EQ(m_pLobby->GetSlotFigure(2), nullptr);
    // The figures stay for the players who come next.
    EXPECT_NE(m_pLobby->GetFigure(0), nullptr);
    m_pLobby->Render();
}

TEST_F(LobbyFigures, NameEntryStartsFromTheFigureAndReadyNamesIt)
{
    Feed(Welcome(0, {"Warrior.cfg", "Wizard.cfg"}));
    Feed(Players({Player(0, true, false, 1)}));
    Press(CLobbySubState::kFlagAccept);
    EXPECT_STREQ(m_pLobby->GetName(0), "Wizard<");
    Press(CLobbySubState::kFlagRight);
    Press(CLobbySubState::kFlagAccept);
    ASSERT_TRUE(m_pLobby->IsReadySent(0));
    EXPECT_STREQ(m_pLobby->GetFigure(1)->GetPlayerName(), "WizardA");
    EXPECT_EQ(BodyName(m_pLobby->GetFigure(1)), "Wizard");
    EXPECT_STREQ(m_pLobby->GetFigure(0)->GetPlayerName(), "Warrior");
}

TEST_F(LobbyFigures, UpdateRunsTheFiguresAnimations)
{
    Feed(Welcome(0, {"Warrior.cfg", "NoSuchClass.cfg"}));
    const CModelAnimationController* animations = m_pLobby->GetFigure(0)->GetEntity()->GetModelAnimations();
    ASSERT_NE(animations, nullptr);
    ASSERT_NE(animations->GetChannel(0).m_pAnimation, nullptr);
    const float before = animations->GetChannel(0).m_fTime;
    CTimer::GetInstance()->SetFixedStep(true);
    CTimer::GetInstance()->Step(0.05f);
    m_pLobby->UpdateAt(m_fNow);
    EXPECT_NEAR(animations->GetChannel(0).m_fTime, before + 0.05f, 1e-4f);
}

TEST_F(LobbyFigures, FiguresAreFreedWithTheLobbyAndMadeAfreshAfterInit)
{
    Feed(Welcome(0, {"Warrior.cfg", "Wizard.cfg", "Druid.cfg"}));
    Feed(Players({Player(0, true, false)}));
    m_pLobby->Render();
    const unsigned held = CMemManager::GetInstance()->GetTotalBytes();
    for (int round = 0; round < 2; ++round) {
        m_pLobby->Shutdown();
        EXPECT_EQ(m_pLobby->GetFigure(0), nullptr);
        m_pLobby->Init(nullptr);
        Feed(Welcome(0, {"Warrior.cfg", "Wizard.cfg", "Druid.cfg"}));
        Feed(Players({Player(0, true, false)}));
        m_pLobby->Render();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), held) << round;
    }
}

// Pixels of a 320x240 lobby frame; columns of the four windows are 80 pixels wide.
class LobbyFigurePixels : public LobbyFigures {
protected:
    std::vector<uint8_t> Frame()
    {
        m_pRenderer->SetClearColor(0);
        m_pRenderer->ClearAllBuffers();
        m_pLobby->Render();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(PYX::ReadFramePixels(0, 0, 320, 240, pixels));
        m_pRenderer->Present();
        return pixels;
    }
    // Pixels that differ between two frames, per window column.
    static std::vector<int> ChangedByColumn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        std::vector<int> changed(CLobbySubState::kSlots, 0);
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            const int x = static_cast<int>((i / 4) % 320);
            const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
            changed[static_cast<size_t>(x / 80)] += d > 24;
        }
        return changed;
    }
};

TEST_F(LobbyFigurePixels, EachFigureIsDrawnInItsOwnWindowsColumn)
{
    Feed(Welcome(0, {"Warrior.cfg", "Wizard.cfg"}));
    Feed(Players({Player(0, true, false), Player(1, false, true), Player(2, true, false, 1), Player(3, false, true)}));
    const std::vector<uint8_t> both = Frame();
    Feed(gamenet::Frame(MSG_LOBBY_PLAYER_LEFT, 0));
    const std::vector<uint8_t> second = Frame();
    Feed(gamenet::Frame(MSG_LOBBY_PLAYER_LEFT, 2));
    const std::vector<uint8_t> none = Frame();

    const std::vector<int> first = ChangedByColumn(both, second);
    const std::vector<int> wizard = ChangedByColumn(second, none);
    // A weapon may reach over the column's edge, never into the next window but one.
    EXPECT_GT(first[0], 1000);
    EXPECT_LT(first[1] * 20, first[0]);
    EXPECT_EQ(first[2] + first[3], 0);
    EXPECT_GT(wizard[2], 1000);
    EXPECT_LT((wizard[1] + wizard[3]) * 20, wizard[2]);
    EXPECT_EQ(wizard[0], 0);
}

}  // namespace
