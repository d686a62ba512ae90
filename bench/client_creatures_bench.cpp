// One drawn client frame of a generated level with 100 animated creatures walking and
// turning toward reported velocities (50 enemies, 8 packs of 5, 10 bosses) and 200 hit
// numbers kept alive; and the ageing of the hit numbers alone, per number.

#include "CClientLevelManager.h"
#include "CEntityClient.h"
#include "CGroupClient.h"
#include "CLevelSettings.h"
#include "CSceneManager.h"
#include "CTimer.h"
#include "ClientHold.h"
#include "IGroup.h"
#include "IPainter.h"
#include "LevelTile.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Two benchmarks share one hold that brings up the renderer and fixes the clock. The frame
// benchmark fills a level around the entrance, then in each iteration steps the clock, feeds new
// velocities, refills the hit numbers, updates, sets the camera, draws and presents. The other
// runs only the hit update on a level created without a layout. Level and layout are torn down
// before the hold goes, since drawing resources depend on the renderer it owns.
constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kLiveHits = 200;

// The client frame with the clock on fixed steps.
class CFrameHold {
public:
    // The client member is built before this body runs, so Ready already tells whether the
    // renderer came up; without one the clock is left alone.
    CFrameHold()
    {
        if (m_Client.Ready())
            CTimer::GetInstance()->SetFixedStep(true);
    }
    // Runs before the client member is destroyed, so the clock is off fixed steps by the time the
    // renderer goes down.
    ~CFrameHold() { CTimer::GetInstance()->SetFixedStep(false); }
    bool Ready() const { return m_Client.Ready(); }

private:
    CClientHold m_Client;
};

// Straight down onto the point from 25 units, a 90-degree view.
void LookDownAt(IPainter* renderer, const tVector3& at)
{
    tMatrix4x4 view, projection;
    MatrixIdentity(view);
    // World y becomes view depth and world -z becomes up on the screen. A point at height 0 lands
    // at depth -25, and the target itself at the centre of the view. The target's own y is
    // ignored, which suits an entrance at height 0.
    view[5] = 0.0f, view[6] = 1.0f, view[9] = -1.0f, view[10] = 0.0f;
    view[12] = -at.x, view[13] = at.z, view[14] = -25.0f;
    MatrixIdentity(projection);
    // The x and y scales stay 1, which gives the 90-degree view: 25 units away, 25 units to each
    // side are visible. Depth has no far limit; at distance 25 it is (25 - 1) / 25 = 0.96.
    projection[10] = -1.0f, projection[11] = -1.0f, projection[14] = -1.0f, projection[15] = 0.0f;
    renderer->SetMatrix(MATRIX_VIEW, view);
    renderer->SetMatrix(MATRIX_PROJECTION, projection);
}

// The offsets of +1.5 in x and -1.5 in z move the point off the tile's key corner and into the
// tile.
tVector3 EntranceOf(const CClientLevelManager& level)
{
    const uint32_t key = level.GetPlayerEntrance();
    return tVector3{PYX::TileKeyX(key) * PYX::TILE_SIZE + 1.5f, 0.0f, PYX::TileKeyZ(key) * PYX::TILE_SIZE - 1.5f};
}

// 100 creatures on a 10 x 10 grid around the point, ids from 10.
void SpawnCreatures(CClientLevelManager& level, const tVector3& at)
{
    // One counter serves all three kinds, so ids never collide: enemies take 10 to 59, pack
    // members 60 to 99 and bosses 100 to 109.
    uint16_t next = 10;
    // Column is i % 10 and row is i / 10, one unit apart and centred on the point: index 0 gives
    // offsets (-4.5, -4.5), index 57 gives (2.5, 0.5).
    auto place = [&](unsigned i, float& x, float& z) {
        x = at.x + static_cast<float>(i % 10) - 4.5f;
        z = at.z + static_cast<float>(i / 10) - 4.5f;
    };
    float x = 0.0f, z = 0.0f;
    for (unsigned i = 0; i < 50; ++i) {
        place(i, x, z);
        uint16_t id = next++;
        level.SpawnEnemy(x, z, i % 2 ? "Ooze.cfg" : "Zombie.cfg", id, 1.0f, 0.0f, 1);
    }
    for (unsigned pack = 0; pack < 8; ++pack) {
        uint16_t ids[5];
        for (uint16_t& id : ids)
            id = next++;
        uint16_t* members = ids;
        IGroup* group = nullptr;
        uint16_t groupID = static_cast<uint16_t>(pack);
        // A pack is placed by one point but takes five grid indices, so pack 3 sits at index 65
        // and the bosses can start at 90.
        place(50 + pack * 5, x, z);
        level.SpawnGroup(x, z, "Zombie.cfg", group, members, groupID, 5, 0.0f, 1.0f, 1);
        // The pointer starts null and is used here unchecked, so SpawnGroup must have filled it
        // in.
        group->SetActive(true);
    }
    for (unsigned i = 90; i < 100; ++i) {
        place(i, x, z);
        uint16_t id = next++;
        level.SpawnBoss(x, z, "Infernal.cfg", id, 0.0f, -1.0f, 1);
    }
}

// Every creature walks and is told to turn a little each frame, as the server's
// reports would.
void ReportVelocities(CClientLevelManager& level, float angle)
{
    auto report = [&](IBaseEntity* entity) {
        auto* creature = static_cast<CEntityClient*>(entity);
        creature->SetActive(true);
        // A unit vector whose heading is shifted by the creature's id, so neighbours walk
        // different ways. The caller adds 0.05 radians a frame, a full turn in about 126 frames.
        creature->SetDesiredVelocity(std::cos(angle + entity->GetID()), 0.0f, std::sin(angle + entity->GetID()));
        // A creature not yet walking gets the velocity outright; one already walking keeps its own
        // and has to turn toward the wanted one.
        if (creature->GetState() != ENTITY_STATE_WALKING)
            creature->SetVelocity(creature->GetDesiredVelocity());
    };
    const CEntityManager& entities = level.GetEntityManager();
    for (IBaseEntity* entity : entities.GetActiveEntList())
        report(entity);
    for (IBaseEntity* entity : entities.GetInactiveEntList())
        report(entity);
    // Pack members are reached through their groups, with the same report applied to each.
    for (IGroup* group : entities.GetGroupList())
        for (IBaseEntity* member : static_cast<CGroupClient*>(group)->GetEntList())
            report(member);
}

// Spawns only the shortfall, starting at the live count: with 150 alive, indices 150 to 199 are
// added, the first at offset (0, 2). The load stays level as old numbers expire.
void TopUpHits(CClientLevelManager& level, const tVector3& at)
{
    for (unsigned i = static_cast<unsigned>(level.GetHitTexts().Live.size()); i < kLiveHits; ++i)
        level.SpawnHit(at.x + static_cast<float>(i % 20) - 10.0f, at.z + static_cast<float>(i / 20) - 5.0f,
                       static_cast<uint16_t>(i), static_cast<uint16_t>(i % 4), static_cast<uint8_t>(i % 16));
}

void BM_ClientCreatureFrame(benchmark::State& state)
{
    CFrameHold hold;
    if (!hold.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer();
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 99, 3);
    {
        CClientLevelManager level;
        level.Create(&layout, 1);
        const tVector3 at = EntranceOf(level);
        SpawnCreatures(level, at);
        float angle = 0.0f;
        for (auto _ : state) {
            CTimer::GetInstance()->Step(kFrame);
            angle += 0.05f;
            ReportVelocities(level, angle);
            TopUpHits(level, at);
            level.Update();
            LookDownAt(renderer, at);
            // Copies taken before Render, so the hit numbers use this camera even if drawing
            // changes the renderer's matrices.
            const tMatrix4x4 view = renderer->GetMatrix(MATRIX_VIEW);
            const tMatrix4x4 projection = renderer->GetMatrix(MATRIX_PROJECTION);
            level.Render();
            level.RenderHits(view, projection);
            renderer->Present();
        }
        // The added 40 stands for the 8 packs of 5, which are counted apart from the two entity
        // lists.
        state.counters["creatures"] = static_cast<double>(level.GetEntityManager().GetActiveEntList().size() +
                                                          level.GetEntityManager().GetInactiveEntList().size() + 40);
        state.counters["live_hits"] = static_cast<double>(level.GetHitTexts().Live.size());
        level.Destroy();
    }
    // Comes after the level's scope because the level was created from this layout's address.
    layout.Destroy();
}
BENCHMARK(BM_ClientCreatureFrame)->Unit(benchmark::kMillisecond);

// Ageing alone: the rise-and-fade path of every live number (dt 0 keeps them alive).
void BM_UpdateHits(benchmark::State& state)
{
    CFrameHold hold;
    if (!hold.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    const unsigned count = static_cast<unsigned>(state.range(0));
    {
        CClientLevelManager level;
        level.Create(nullptr, 1);
        for (unsigned i = 0; i < count; ++i)
            level.SpawnHit(static_cast<float>(i % 50), static_cast<float>(i / 50), 7, 0, 0);
        for (auto _ : state)
            level.UpdateHits(0.0f);
        // Counts one item per number per iteration, so the rows for 200 and 2000 can be compared
        // by rate.
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
        level.Destroy();
    }
}
BENCHMARK(BM_UpdateHits)->Arg(200)->Arg(2000);

}  // namespace
