// One whole server frame: four player characters (two Warriors, a Wizard and a Druid)
// fighting 100 creatures (ten packs of six, 39 enemies and a boss) on a generated
// 7-room level with their skills and projectiles in flight, then the outputs drained
// as the game program drains them after every frame. Killed creatures are replaced,
// so every measured frame carries the same crowd.

#include "CCharacterServer.h"
#include "CEntityCharacterServer.h"
#include "CEntitySettingsResource.h"
#include "CGroupServer.h"
#include "CLevelSettings.h"
#include "CLootHandler.h"
#include "CLua.h"
#include "CLuaObjectFactory.h"
#include "CObjectiveFactory.h"
#include "CPetServer.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CTimer.h"
#include "FixedStepLayout.h"
#include "IBaseObjective.h"
#include "IBaseSkillObject.h"
#include "IGroup.h"
#include "IItem.h"
#include "ObjectiveFunctions.h"
#include "Random.h"
#include "RendererHold.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"
#include "tLuaObject.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Simulated time per measured frame. It goes to both the timer and the characters' Update, so the
// two advance by the same amount.
constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kPlayers = 4;
constexpr unsigned kCreatures = 100;
// Slot of the Wizard in the players array. It has to match the place of Wizard.cfg in the class
// list of AddPlayers, or the longer reach goes to another character.
constexpr uint16_t kWizard = 1;

// One steered character. nextSkill counts attempts and is reduced to a skill index when used;
// reach is the ground distance at which Steer starts using skills.
struct tPlayer {
    CCharacterServer character;
    unsigned nextSkill = 0;
    float reach = 2.0f;
};

// What a frame left behind, summed over the run.
struct tTally {
    // Number of damage list entries, not the amount of health lost.
    double damage = 0;
    double kills = 0;
    double loot = 0;
    double objectiveMessages = 0;
    // Sum of the active object count after each frame, so an object that stays active for 30
    // frames adds 30.
    double skillObjects = 0;
};

float Distance(const tVector3& a, const tVector3& b)
{
    // Height is left out: the offset (3, 4) on x and z gives 5 whatever the two y values are.
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// Calls visit on every creature the entity manager holds, pack members included.
template <typename F>
void ForEachCreature(CServerLevelManager& level, F visit)
{
    // The callback runs while these containers are being walked, so it must not add or remove
    // entities.
    CEntityManager& actors = level.GetEntityManager();
    for (const auto* list : {&actors.GetActiveEntList(), &actors.GetInactiveEntList()}) {
        for (const IBaseEntity* actor : *list)
            visit(actor);
    }
    // Group members are reached through their group here, in addition to the two entity lists. The
    // cast is unchecked and relies on the groups of a server level being CGroupServer objects.
    for (IGroup* group : actors.GetGroupList()) {
        for (const IBaseEntity* member : static_cast<CGroupServer*>(group)->GetEntList())
            visit(member);
    }
}

// The nearest living creature that is not a pet, in list order on ties.
const IBaseEntity* NearestCreature(CServerLevelManager& level, const tVector3& position)
{
    const IBaseEntity* best = nullptr;
    // Has no meaning until best is set, which is why the comparison below tests best first.
    float bestDistance = 0.0f;
    ForEachCreature(level, [&](const IBaseEntity* actor) {
        // The node test has to come before the distance is taken, since the position is read
        // through that node.
        if (actor->GetCurHealth() <= 0.0f || actor->GetSpatialNode() == nullptr ||
            dynamic_cast<const CPetServer*>(actor) != nullptr)
            return;
        const float d = Distance(actor->GetSpatialNode()->GetLocalPosition(), position);
        if (best == nullptr || d < bestDistance) {
            best = actor;
            bestDistance = d;
        }
    });
    return best;
}

// What the clients ask for: close on the nearest creature, and in reach face it and
// use the next skill (a skill still cooling down is refused and the turn passes).
void Steer(CServerLevelManager& level, tPlayer& player)
{
    // Needs a character whose Init succeeded and whose body has a scene node; neither pointer is
    // tested.
    const tVector3 position = player.character.GetEntity()->GetSpatialNode()->GetLocalPosition();
    const IBaseEntity* quarry = NearestCreature(level, position);
    // Stays zero when no living creature is found, which makes the player stand still instead of
    // keeping last frame's velocity.
    tVector3 velocity{};
    if (quarry != nullptr) {
        const tVector3 target = quarry->GetSpatialNode()->GetLocalPosition();
        // The plain offset to the target, not scaled to a speed: from (2, 0) to (5, 4) it is (3,
        // 0, 4), of length 5.
        velocity = tVector3{target.x - position.x, 0.0f, target.z - position.z};
        player.character.SetVelocity(velocity);
        // The counter moves on whether or not the skill is accepted, so one refused skill can't
        // block the others. It doesn't move while the quarry is out of reach.
        if (Distance(target, position) <= player.reach)
            player.character.UseSkill(int16_t(player.nextSkill++ % IBaseCharacter::kNumSkills), &level);
        return;
    }
    player.character.SetVelocity(velocity);
}

// One item for the corpse, written and read back as the clients read it.
bool RoundTripLoot(const IBaseEntity* corpse)
{
    CLootHandler* loot = CLootHandler::GetInstance();
    IItem* item = loot->GenerateItem(corpse->GetLevel());
    // Without an item there is nothing to write or release, and the corpse does not count as loot
    // read back.
    if (item == nullptr)
        return false;
    char form[512];
    short length = 0;
    size_t consumed = 0;
    // Reading is tried only after a successful write, because otherwise length would not describe
    // a valid form.
    IItem* received = loot->GeneratePacket(form, sizeof form, item, length)
                          ? loot->GetItemFromPacket(form, size_t(length), consumed)
                          : nullptr;
    // Getting an item back is not enough: if 40 bytes were written and the reader used 38, the two
    // sides disagree on the format and the trip counts as failed.
    const bool read = received != nullptr && consumed == size_t(length);
    // The item read back is a second object beside the generated one, so both are released. The
    // result was taken beforehand because it depends on the received pointer.
    CMemManager::GetInstance()->DeleteObject(item);
    CMemManager::GetInstance()->DeleteObject(received);
    return read;
}

void DrainObjectives(CServerLevelManager& level, tTally& tally)
{
    // Messages are built as if for sending and counted when their length is positive. Both lists
    // are emptied afterwards, or the next frame would count the same entries again.
    for (IBaseObjective* objective : level.GetNewObjectives()) {
        char buffer[IBaseObjective::kMaxCreateMessage];
        tally.objectiveMessages += objective->GetNetworkCreateBuffer(buffer, sizeof buffer) > 0 ? 1 : 0;
    }
    level.GetNewObjectives().clear();
    for (const tObjectiveData& update : level.GetObjectiveUpdates()) {
        char message[IBaseObjective::kUpdateMessageSize];
        tally.objectiveMessages += IBaseObjective::GetNetworkUpdateBuffer(update, message, sizeof message) > 0 ? 1 : 0;
    }
    level.GetObjectiveUpdates().clear();
}

// A fallen creature is replaced by a fresh enemy on a spawn tile.
void Replace(CServerLevelManager& level, const IBaseEntity* corpse)
{
    // The spawn call overwrites these through references; the starting direction points along
    // positive z.
    float x = 0, z = 0, fx = 0, fz = 1;
    uint16_t id = 0;
    level.GetRandomEnemySpawnPosition(x, z, fx, fz);
    // The parity of the corpse's level picks the kind: level 4 brings a Zombie, level 5 an Ooze.
    // The new id is not needed here.
    level.SpawnEnemy(x, z, corpse->GetLevel() % 2 == 0 ? "Zombie.cfg" : "Ooze.cfg", id, fx, fz, 2);
}

// What the game program does after every server frame.
void Drain(CServerLevelManager& level, tTally& tally)
{
    CSkillObjectManager& objects = level.GetSkillObjectManager();
    // New objects have to be handed to the active list before their list is cleared, or the
    // manager would lose track of them.
    for (IBaseSkillObject* object : objects.GetNewSkillObjects())
        objects.AddSkillObjectActive(object);
    objects.GetNewSkillObjects().clear();
    objects.GetDeadSkillObjects().clear();

    CLuaObjectFactory* requests = CLuaObjectFactory::GetInstance();
    // Scripts leave spawn requests in the factory, and kind tells which derived struct a request
    // really is. The casts are unchecked, so kind must be tested first; requests of other kinds
    // are dropped by the clearing below.
    for (const tLuaObject* request : requests->GetLuaObjects()) {
        uint16_t id = 0;
        if (request->kind == LUA_OBJECT_PET) {
            const auto* pet = static_cast<const tPet*>(request);
            level.SpawnPet(pet->playerSlot, pet->entity, id, uint8_t(pet->level));
        } else if (request->kind == LUA_OBJECT_ENEMY) {
            const auto* enemy = static_cast<const tEnemy*>(request);
            level.SpawnEnemy(enemy->x, enemy->z, enemy->entity, id, 0.0f, 1.0f, 1);
        }
    }
    requests->ClearObjects();

    // Counted before clearing, since the list holds the hits gathered since the previous drain.
    tally.damage += double(level.GetDamageList().size());
    level.GetDamageList().clear();

    CSkillManager& skills = level.GetSkillManager();
    // The flag and its three lists describe the boss's skill use together, so they are reset
    // together before the next frame.
    skills.SetBossSkillSpawn(false);
    skills.GetBossSkillType().clear();
    skills.GetBossSkillIndex().clear();
    skills.GetBossID().clear();

    DrainObjectives(level, tally);
    // Each corpse gives one kill, one loot attempt and one new enemy, which is what keeps the
    // crowd at a steady size.
    for (const IBaseEntity* corpse : level.GetEntityManager().GetCorpses()) {
        tally.loot += RoundTripLoot(corpse) ? 1 : 0;
        tally.kills += 1;
        Replace(level, corpse);
    }
    // Taken last, so it includes the objects activated at the top of this drain.
    tally.skillObjects += double(objects.GetSkillObjects().size());
}

void SpawnCreatures(CServerLevelManager& level)
{
    CMemManager* memory = CMemManager::GetInstance();
    float x = 0, z = 0, fx = 0, fz = 1;
    uint16_t id = 0;
    // Packs alternate between the two kinds, five of each. With the single enemies below, the
    // level is asked for 50 Zombies, 49 Oozes and one boss.
    for (int pack = 0; pack < 10; ++pack) {
        level.GetRandomEnemySpawnPosition(x, z, fx, fz);
        IGroup* group = nullptr;
        uint16_t* ids = nullptr;
        uint16_t groupID = 0;
        level.SpawnGroup(x, z, pack % 2 == 0 ? "Zombie.cfg" : "Ooze.cfg", group, ids, groupID, 6, fx, fz, 2);
        // The id array belongs to the caller and is released for each pack; the group itself stays
        // with the level.
        memory->DeleteObject(ids);
    }
    for (int i = 0; i < 39; ++i) {
        level.GetRandomEnemySpawnPosition(x, z, fx, fz);
        level.SpawnEnemy(x, z, i % 2 == 0 ? "Zombie.cfg" : "Ooze.cfg", id, fx, fz, 2);
    }
    level.GetRandomEnemySpawnPosition(x, z, fx, fz);
    level.SpawnBoss(x, z, "Infernal.cfg", id, fx, fz, 3);
}

// Invincible bodies among the creatures, so the fight never ends while measured.
bool AddPlayers(CServerLevelManager& level, tPlayer (&players)[kPlayers])
{
    // Indexed by slot, so the order here decides which character each player gets.
    const char* classes[kPlayers] = {"Warrior.cfg", "Wizard.cfg", "Druid.cfg", "Warrior.cfg"};
    float x = 0, z = 0, fx = 0, fz = 1;
    for (unsigned slot = 0; slot < kPlayers; ++slot) {
        const auto* settings = static_cast<const CEntitySettingsResource*>(
            level.GetResourceBucket().LoadResource(classes[slot], RESOURCE_ENTITY_SETTINGS));
        if (settings == nullptr)
            return false;
        CEntityCharacterServer* body = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
        // A body that fails to initialise has not been given to a character or the level yet, so
        // it is released here.
        if (body->Init(settings->GetEntitySettings(), uint16_t(slot), 5.0f, 180.0f) == nullptr) {
            CMemManager::GetInstance()->DeleteObject(body);
            return false;
        }
        body->SetInvincible(true);
        if (!players[slot].character.Init(body, 3, char(slot), 5, 5, nullptr, nullptr, nullptr, nullptr))
            return false;
        level.AddCharacter(&players[slot].character, int(slot));
        level.GetRandomEnemySpawnPosition(x, z, fx, fz);
        // Players start one unit beside an enemy spawn position, which puts them among the
        // creatures that SpawnCreatures places afterwards.
        body->SetPosition(x + 1.0f, 0.0f, z);
    }
    // The Wizard uses skills from 7 units away, while the others close in to the default 2.
    players[kWizard].reach = 7.0f;
    return true;
}

bool StartObjectives()
{
    // The script object ends with this function, so main() has to do all its work during the call.
    // The functions it may use are registered before it runs.
    CLua script;
    if (!script.LoadScript(IBaseObjective::kScriptPath))
        return false;
    ObjectiveFunctions::Register(script);
    return script.RunString("main()");
}

unsigned CountCreatures(CServerLevelManager& level)
{
    unsigned count = 0;
    // Pets with health left are counted too, unlike in NearestCreature.
    ForEachCreature(level, [&count](const IBaseEntity* actor) { count += actor->GetCurHealth() > 0.0f ? 1u : 0u; });
    return count;
}

void BM_ServerTick(benchmark::State& state)
{
    CRendererHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer* timer = CTimer::GetInstance();
    CFixedStepLayout fixed(99, 7);
    CLevelSettings& layout = fixed.Get();
    // A fixed seed makes the random sequence start at the same point in each run.
    PYX::Srand(5);
    CLootHandler::GetInstance()->LoadLootTable("Resources/Scripts/LootTable.xml");
    tTally tally;
    {
        // This scope ends the level and the players before the singletons they use are deleted at
        // the bottom.
        CServerLevelManager level;
        level.Create(&layout, 1);
        CLuaObjectFactory::GetInstance()->Init(&level);
        tPlayer players[kPlayers];
        // A failure is remembered instead of returned at once, so the level, the players and the
        // singletons still go through the teardown below.
        const bool ready = AddPlayers(level, players);
        SpawnCreatures(level);
        if (!ready || !StartObjectives()) {
            state.SkipWithError("players or objectives did not start");
        } else {
            for (auto _ : state) {
                // Order matters: players choose their moves from the positions of the last frame,
                // then time advances, characters and level update, collisions are resolved, and
                // the drain empties what the frame produced. All of it is inside the measured
                // time.
                for (tPlayer& player : players)
                    Steer(level, player);
                timer->Step(kFrame);
                for (tPlayer& player : players)
                    player.character.Update(kFrame, &level);
                level.Update();
                level.GetSceneManager().ResolveCollision();
                Drain(level, tally);
            }
            // This can differ from the starting 100, because scripts may have asked for more
            // enemies or pets.
            state.counters["creatures_end"] = CountCreatures(level);
        }
        level.Destroy();
        for (tPlayer& player : players)
            player.character.Destroy();
    }
    // Keeps the divisions valid when the run was skipped before its first frame. With 600 damage
    // entries over 300 frames, the counter shows 2 per tick.
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["damage_per_tick"] = tally.damage / frames;
    state.counters["skill_objects_per_tick"] = tally.skillObjects / frames;
    // Kills, loot and messages are totals for the run and grow with the iteration count. Loot
    // equals kills when every item was read back.
    state.counters["kills"] = tally.kills;
    state.counters["loot_read_back"] = tally.loot;
    state.counters["objective_messages"] = tally.objectiveMessages;
    CLuaObjectFactory::DeleteInstance();
    CLootHandler::DeleteInstance();
    CObjectiveFactory::DeleteInstance();
}
BENCHMARK(BM_ServerTick)->Unit(benchmark::kMillisecond);

}  // namespace
