#pragma once
// A hosted game on a free loopback port whose server runs a real level: the
// renderer under Xvfb (the tileset and the creatures need it), the game's
// resources, the fixed clock, a single-player or host play state holding the server
// characters, and recording clients that joined through the lobby, so every
// broadcast and datagram of the level state can be read back.

#include "../gamenet/GameNetHarness.h"

#include "CApplication.h"
#include "CCharacterServer.h"
#include "CEffectOverTime.h"
#include "CEntityServer.h"
#include "CHostGameState.h"
#include "InputHandler.h"
#include "CLootHandler.h"
#include "CMainMenuState.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "CSceneSpatialEntity.h"
#include "CServerGameOverState.h"
#include "CServerLevelState.h"
#include "CServerShopState.h"
#include "CSinglePlayerState.h"
#include "CSoundManager.h"
#include "CTimer.h"
#include "IGameState.h"
#include "LevelMessages.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Random.h"
#include "ServerStage.h"
#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace serverlevel {

using gamenet::tLocalPlayer;
using gamenet::tReceived;

constexpr uint32_t kSeed = 7;
constexpr uint8_t kRooms = 4;

class ServerLevel : public gamenet::HostedGame {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(64, 64);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        CSoundManager::GetInstance()->Init();
        CInputHandler::GetInstance()->Initialize(nullptr, false);
        CTimer::GetInstance()->SetFixedStep(false);
        CTimer::GetInstance()->SetFixedStep(true);
        s_Boxes.clear();
        m_OldBox = PYX::SetMessageBoxHandler(&RecordBox);
        PYX::Srand(kSeed);
        gamenet::HostedGame::SetUp();
    }

    void TearDown() override
    {
        CServerLevelState::DeleteInstance();
        gamenet::HostedGame::TearDown();
        CServerShopState::DeleteInstance();
        CSinglePlayerState::DeleteInstance();
        CHostGameState::DeleteInstance();
        CLootHandler::DeleteInstance();
        GameMode = 0;
        ServerStage = SERVER_STAGE_LOBBY;
        PYX::SetMessageBoxHandler(m_OldBox);
        CMainMenuState::DeleteInstance();
        CApplication::DestroyInstance();
        CParticleFactory::GetInstance()->DeleteInstance();
        CInputHandler::KillInstance();
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CTimer::GetInstance()->SetFixedStep(false);
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    static void RecordBox(const char* text, const char*) { s_Boxes.push_back(text); }

    // The play state of the mode (2 single-player, 3 host) with Warriors in the slots.
    IGameState* MakeGame(uint8_t mode, std::initializer_list<int> slots, uint8_t levelNumber = 1)
    {
        GameMode = mode;
        IGameState* game = mode == 2 ? static_cast<IGameState*>(CSinglePlayerState::GetInstance())
                                     : static_cast<IGameState*>(CHostGameState::GetInstance());
        game->SetLevelNumber(levelNumber);
        for (int slot : slots)
            game->CreateServerCharacter("Warrior.cfg", "Ann", slot);
        m_pGame = game;
        return game;
    }

    // count players joined through the lobby, each with its datagram address known
    // and ready, so both broadcasts reach it.
    void JoinPlayers(int count)
    {
        for (int i = 0; i < count; ++i) {
            tLocalPlayer& player = JoinAndWelcome(i == 0);
            const uint8_t slot = player.client.GetPlayer();
            char buffer[64];
            player.client.SendUDP(buffer,
                                  static_cast<uint16_t>(Messages::BuildCycleClass(buffer, sizeof buffer, slot, 1)));
            ASSERT_TRUE(RunUntil([&] { return gamenet::Count(player.handler.m_Got, MSG_LOBBY_CLASS) > 0; }));
            m_Server.GetPlayerFlags(slot)->m_nReady = 1;
            m_Server.GetPlayerFlags(slot)->m_nEntered = 1;
        }
        for (auto& player : m_Players)
            player->handler.m_Got.clear();
    }

    // The level of the dungeon level built and made the server's state.
    CServerLevelState* StartLevel(uint32_t dungeonLevel = 1)
    {
        CServerLevelState* level = CServerLevelState::GetInstance();
        EXPECT_TRUE(level->LoadLevel(kSeed, kRooms, dungeonLevel)) << level->GetLoadError();
        m_Server.SetHandler(level);
        level->Init(&m_Server);
        return level;
    }

    // Every awaited report in (from the first connection of a single-player game,
    // from each player's own connection in a hosted one), then the start arrives.
    void ReportLoaded(CServerLevelState* level, bool clear = true)
    {
        char buffer[16];
        for (auto& player : m_Players) {
            player->client.SendTCP(buffer, static_cast<uint16_t>(Messages::BuildLevelLoaded(
                                               buffer, sizeof buffer, GameMode == 2 ? 0 : player->client.GetPlayer())));
            if (GameMode == 2)
                break;
        }
        ASSERT_TRUE(RunUntil([&] { return level->IsRunning(); }));
        ASSERT_TRUE(Arrived(MSG_ALL_LEVEL_LOADED));
        if (clear)
            Clear();
    }

    // One server frame of dt seconds; messages sent meanwhile go on at no time.
    void Tick(float dt)
    {
        CTimer::GetInstance()->Step(dt);
        m_Server.Poll();
        CTimer::GetInstance()->Step(0.0f);
    }

    void Send(tLocalPlayer& player, int16_t length) { player.client.SendTCP(m_Buffer, static_cast<uint16_t>(length)); }

    // The first player has received a message of the type.
    bool Arrived(int16_t type, int count = 1, size_t player = 0)
    {
        return RunUntil([&] { return gamenet::Count(m_Players[player]->handler.m_Got, type) >= count; });
    }

    // Lets loopback traffic settle: a few quiet frames.
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::vector<tReceived> Got(int16_t type, size_t player = 0) const
    {
        std::vector<tReceived> found;
        for (const tReceived& message : m_Players[player]->handler.m_Got)
            if (message.type == type)
                found.push_back(message);
        return found;
    }

    void Clear()
    {
        for (auto& player : m_Players)
            player->handler.m_Got.clear();
    }

    CCharacterServer* Character(int slot) const { return m_pGame->GetServerCharacters()[slot]; }
    CEntityServer* Body(int slot) const { return dynamic_cast<CEntityServer*>(Character(slot)->GetEntity()); }
    tVector3 Where(int slot) const { return Body(slot)->GetSpatialNode()->GetLocalPosition(); }

    // A lethal tick that lands on the body's next update, credited to source.
    void Poison(int slot, uint16_t source) { Body(slot)->AddEffectOverTime(source, EFFECT_HEALTH, -1.0e6f, 0.0f, 1); }

    IPainter* m_pRenderer = nullptr;
    PYX::MessageBoxHandler m_OldBox = nullptr;
    IGameState* m_pGame = nullptr;
    char m_Buffer[Messages::kServerBufferSize] = {};
    static inline std::vector<std::string> s_Boxes;
};

}  // namespace serverlevel
