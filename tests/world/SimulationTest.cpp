// A fixed-step run of a generated level with a hundred walking Zombies under effects
// over time: reproducible, its records in update order, and nothing left after Destroy.

#include "CEffectOverTime.h"
#include "CLevelSettings.h"
#include "CSceneSpatialEntity.h"
#include "Random.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Simulation : public CWorldTest {
protected:
    struct tRun {
        std::vector<tDamage> records;
        std::vector<float> positions;
        unsigned corpses = 0;
        uint32_t kills = 0;
        bool ordered = true;
    };

    tRun Run()
    {
        tRun run;
        // Both runs start their clocks at 0.
        CTimer::GetInstance()->SetFixedStep(false);
        CTimer::GetInstance()->SetFixedStep(true);
        CLevelSettings layout;
        layout.GenerateRandom("random.cfg.xml", 2024, 5);
        const unsigned baseline = CMemManager::GetInstance()->GetTotalBytes();
        {
            CServerLevelManager level;
            level.Create(&layout, 1);
            CTestCharacter player;
            level.GetCharacters()[0] = &player;
            PYX::Srand(7);
            // Plain server actors of the Zombie definition: an enemy hunts, and one
            // that sees no target stops walking and leaves the active list.
            std::vector<CEntityServer*> zombies;
            for (uint16_t i = 0; i < 100; ++i) {
                float x = 0, z = 0, fx = 0, fz = 0;
                EXPECT_TRUE(level.GetRandomEnemySpawnPosition(x, z, fx, fz));
                CEntityServer* zombie = Make<CEntityServer>();
                zombie->Init(Zombie(level.GetResourceBucket()), static_cast<uint16_t>(10 + i), 5, 180);
                zombie->SetPosition(x, 0.0f, z);
                zombie->LevelTo(1 + i % 3);
                zombie->SetActive(true);
                zombie->SetVelocity(fx, 0.0f, fz);
                // A poison from the player that kills some, a heal, and a momentum drain.
                zombie->AddEffectOverTime(0, EFFECT_HEALTH, -(1.0f + i % 7), 0.25f, 40);
                zombie->AddEffectOverTime(11, EFFECT_HEALTH, 2.0f, 1.0f, 5);
                zombie->AddEffectOverTime(11, EFFECT_MOMENTUM, -1.5f, 0.5f, 0);
                level.GetSceneManager().AttachNode(zombie->GetSpatialNode());
                level.GetEntityManager().AddEntity(zombie);
                zombies.push_back(zombie);
            }
            for (int frame = 0; frame < 600; ++frame) {
                Step();
                level.Update();
                level.GetSceneManager().ResolveCollision();
                // Within a frame the records follow the active list, which keeps spawn order.
                uint16_t last = 0;
                for (const tDamage& record : level.GetDamageList()) {
                    run.ordered = run.ordered && record.targetID >= last;
                    last = record.targetID;
                    run.records.push_back(record);
                }
                level.GetDamageList().clear();
                run.corpses += static_cast<unsigned>(level.GetEntityManager().GetCorpses().size());
            }
            for (const IBaseEntity* zombie : level.GetEntityManager().GetActiveEntList()) {
                const tVector3 p = zombie->GetSpatialNode()->GetLocalPosition();
                run.positions.push_back(p.x);
                run.positions.push_back(p.z);
            }
            run.kills = player.GetKillCount();
            EXPECT_EQ(player.GetCurrentExperience(), 50u * run.kills);
            level.Destroy();
        }
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), baseline);
        layout.Destroy();
        return run;
    }
};

TEST_F(Simulation, AHundredZombiesRunReproduciblyAndLeaveNothingBehind)
{
    const tRun first = Run();
    EXPECT_TRUE(first.ordered);
    EXPECT_GT(first.corpses, 0u);
    EXPECT_EQ(first.kills, first.corpses);
    EXPECT_FALSE(first.positions.empty());
    EXPECT_GT(first.records.size(), 1000u);

    const tRun second = Run();
    ASSERT_EQ(first.records.size(), second.records.size());
    for (size_t i = 0; i < first.records.size(); ++i) {
        EXPECT_EQ(first.records[i].targetID, second.records[i].targetID);
        EXPECT_EQ(first.records[i].amount, second.records[i].amount);
    }
    EXPECT_EQ(first.positions, second.positions);
    EXPECT_EQ(first.kills, second.kills);
}

}  // namespace
