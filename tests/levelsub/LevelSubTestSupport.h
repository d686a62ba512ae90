/*
 * Sets up a level screen with a real client and server, and gives tests the means to feed it and
 * observe it. Server messages are built as byte strings and handed by Feed straight to the owner's
 * current sub-state, without crossing the network. What the screen sends does cross it, and the
 * recorder on the server keeps it for SentVelocities. SetUp connects the client and creates slot
 * 0, StartLevel then builds the screen, and TearDown undoes everything before it counts the memory
 * left.
 */
#pragma once
// A level screen on the real services: a game state that owns the characters, one
// connection to a server of the test's own that records what the screen sends, and
// the server's messages built as the server builds them.

#include "../gamenet/GameNetHarness.h"
#include "../playstates/PlayTestSupport.h"

#include "CCharacterClient.h"
#include "CHighScoreTable.h"
#include "CLevelSubState.h"
#include "CMinimap.h"
#include "CSceneSpatialEntity.h"
#include "CShopSubState.h"
#include "IBaseEntity.h"
#include "IGameState.h"
#include "LevelMessages.h"
#include "tDamage.h"

#include <memory>
#include <string>
#include <vector>

namespace levelsubtest {

// Stands in for a full game state: its per-frame methods are empty, so a test alone decides when
// the screen gets input or time.
class CTestOwner : public IGameState {
public:
    void Init() override {}
    void Shutdown() override {}
    void HandleInput() override {}
    void Update() override {}
    // Only stores the pointer. The old sub-state is neither shut down nor deleted here, and Feed
    // delivers to whichever one was set last.
    void SetSubState(ISubState* state) override { m_pSubState = state; }
    // Noted and not carried out, so that a test can check who was asked to leave.
    void RemovePlayer(uint8_t player) override { m_Removed.push_back(player); }
    CGameClient* GetLocalClient() override { return m_pClient; }
    const char* GetName() const override { return "LevelTest"; }
    ISubState* GetSubState() const { return m_pSubState; }
    void Release()
    {
        ReleaseAll();
        // A test may leave more than one reference to the level, so they are dropped until the
        // count is zero.
        while (GetLevelRefs() > 0)
            ReleaseLevel();
    }

    // Borrowed from the fixture's m_Client, which must outlive its use here.
    CGameClient* m_pClient = nullptr;
    std::vector<uint8_t> m_Removed;
};

// One player's record in short form. Tests fill it by position, so the order of the fields
// matters: {11, 1, 0, 0, 4, 4} is health 11, momentum 1, no velocity, and x and z of 4.
struct tSnap {
    float health;
    int16_t momentum;
    float vx, vz, x, z;
};

class LevelSub : public playtest::Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        m_Client = std::make_unique<CGameClient>();
        // A port found free can be taken before the server binds it, so another one is tried, up
        // to 20 times.
        for (int attempt = 0; attempt < 20 && !m_Server.IsHosting(); ++attempt) {
            SetGamePort(gamenet::PickFreePort());
            m_Server.Host(4, GetGamePort());
        }
        ASSERT_TRUE(m_Server.IsHosting());
        m_Server.SetHandler(&m_Recorder);
        m_Client->Init();
        ASSERT_TRUE(m_Client->Connect("127.0.0.1", GetGamePort()));
        m_Client->SetPlayer(0);
        m_Owner.m_pClient = m_Client.get();
        m_Owner.CreateHelpMenus();
        // The mode of a joined client; TearDown sets this global back to 0 for the next test.
        GameMode = 4;
        m_Owner.CreateCharacter("Warrior.cfg", 0);
        ASSERT_NE(m_Owner.GetCharacter(0), nullptr);
    }
    void TearDown() override
    {
        // The screens go before the owner, whose characters they refer to, and the client leaves
        // while the server still runs.
        CLevelSubState::DeleteInstance();
        CShopSubState::DeleteInstance();
        m_Owner.Release();
        m_Client->Disconnect();
        m_Client.reset();
        m_Server.Shutdown();
        CHighScoreTable::DeleteInstance();
        GameMode = 0;
        Services::TearDown();
        // Last of all, so that anything a test or the screen failed to free shows up as a
        // remainder.
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), 0u);
    }

    // The world of one room template, the screen entered, and (when playing) the
    // server's word that everyone loaded.
    void StartLevel(uint8_t number, bool playing = true)
    {
        m_Owner.SetLevelNumber(number);
        CLevelSubState* level = CLevelSubState::GetInstance();
        level->LoadRoom("entrance.enter.xml", number);
        level->Init(&m_Owner);
        // Has to precede the Feed below, which looks up its receiver through the owner.
        m_Owner.SetSubState(level);
        if (playing)
            Feed(Header(MSG_ALL_LEVEL_LOADED));
    }
    // Unlike GetInstance, this creates nothing: it gives null once the screen is deleted.
    static CLevelSubState* Level() { return CLevelSubState::Peek(); }

    void Feed(const std::string& message)
    {
        uint8_t player = m_Client->GetPlayer();
        // Looked up on every call, so messages reach the shop after a switch. The handler can
        // delete itself inside HandlePacket and must not be used after it.
        ISubState* handler = m_Owner.GetSubState();
        handler->HandlePacket(message.data(), static_cast<int16_t>(message.size()), &player);
    }

    // The velocity messages the server got, once count arrived (or the wait ran out).
    std::vector<std::vector<tVelocityRecord>> SentVelocities(int count)
    {
        // A wait that runs out is not reported here; the caller sees it as too few messages.
        gamenet::WaitFor([&] {
            m_Server.Poll();
            return gamenet::Count(m_Recorder.m_Got, MSG_PLAYER_VELOCITY) >= count;
        });
        std::vector<std::vector<tVelocityRecord>> sent;
        for (const gamenet::tReceived& got : m_Recorder.m_Got) {
            std::vector<tVelocityRecord> records;
            // A message that cannot be read is left out, so it also lowers the number returned.
            if (got.type == MSG_PLAYER_VELOCITY &&
                Messages::ReadPlayerVelocity(got.bytes.data(), static_cast<int>(got.bytes.size()), records))
                sent.push_back(records);
        }
        return sent;
    }

    static std::string Header(int16_t type) { return gamenet::Frame(type, kNoPlayer); }

    static std::string Built(int16_t length, const char* buffer)
    {
        // A length of zero or less gives an empty string. Otherwise exactly that many bytes are
        // copied, zero bytes included, which a plain C string would cut short.
        return std::string(buffer, static_cast<size_t>(length > 0 ? length : 0));
    }

    static std::string PlayerSnapshot(uint32_t sequence, const std::vector<tSnap>& snaps)
    {
        std::vector<tPlayerSnapshotRecord> records;
        for (const tSnap& snap : snaps) {
            tPlayerSnapshotRecord record;
            record.m_fHealth = snap.health;
            record.m_nMomentum = snap.momentum;
            record.m_fVelX = snap.vx;
            record.m_fVelZ = snap.vz;
            record.m_fPosX = snap.x;
            record.m_fPosZ = snap.z;
            records.push_back(record);
        }
        char buffer[Messages::kServerBufferSize];
        return Built(Messages::BuildPlayerSnapshot(buffer, sizeof buffer, sequence, records), buffer);
    }

    static std::string PlayerDeath(uint16_t slot)
    {
        char buffer[64];
        return Built(Messages::BuildPlayerDeath(buffer, sizeof buffer, slot), buffer);
    }

    static std::string Respawn(const std::vector<uint32_t>& slots)
    {
        char buffer[256];
        return Built(Messages::BuildPlayersRespawn(buffer, sizeof buffer, slots), buffer);
    }

    // Points to m_Recorder, which is destroyed before it, so TearDown has to shut the server down
    // first.
    CGameServer m_Server;
    gamenet::CRecordingServerState m_Recorder;
    // Its receive buffer comes from the memory manager: freed before the count.
    std::unique_ptr<CGameClient> m_Client;
    CTestOwner m_Owner;
};

}  // namespace levelsubtest
