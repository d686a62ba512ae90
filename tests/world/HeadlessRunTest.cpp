// A generated level played through on the server alone, frame by frame with the
// fixed clock: four player characters walk to the trigger tiles and to the
// creatures, use their skills, and the outputs are drained after every frame as the
// game program drains them, until the level's objectives have been completed.

#include "CCharacterServer.h"
#include "CEntityCharacterServer.h"
#include "CEntitySettingsResource.h"
#include "CGroupServer.h"
#include "CLevelSettings.h"
#include "CLootHandler.h"
#include "CLua.h"
#include "CLuaObjectFactory.h"
#include "CObjectiveExplore.h"
#include "CObjectiveKill.h"
#include "CPetServer.h"
#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "IBaseObjective.h"
#include "IBaseSkillObject.h"
#include "IItem.h"
#include "LevelTile.h"
#include "ObjectiveFunctions.h"
#include "Random.h"
#include "tLuaObject.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr unsigned kRooms = 4;
constexpr unsigned kSeed = 5;
constexpr float kFrame = 1.0f / 30.0f;
// At 30 frames a second this is 400 seconds of play. It ends a run that never reaches its goals,
// and the check of Done in the test then reports what was lacking.
constexpr int kFrameBound = 12000;
// The Wizard's skills are fire and ice.
constexpr uint16_t kWizard = 1;

struct tTile {
    int16_t x, z;
};

tVector3 CentreOf(uint32_t key)
{
    // Tiles are 3 units wide, and z is offset by one tile against x: tile x covers 3x to 3x + 3,
    // while tile z covers 3z - 3 to 3z. Tile (2, 4) has its centre at (7.5, 10.5).
    return tVector3{PYX::TileKeyX(key) * 3.0f + 1.5f, 0.0f, PYX::TileKeyZ(key) * 3.0f - 1.5f};
}

// Walks a body from tile centre to tile centre along the floor.
class CWalker {
public:
    // The next point to head for on the way to the goal tile; false when there.
    bool Next(const CServerLevelManager& level, const tVector3& position, uint32_t goal, tVector3& point)
    {
        const uint32_t here = CObjectiveExplore::TileKeyAt(position.x, position.z);
        // A new search is needed when the goal changes or the body stands on a tile that is not in
        // the stored path, whether it was pushed aside or that tile has already been dropped. The
        // search starts from the tile underfoot, so the way ahead stays usable.
        if (goal != m_nGoal || !OnPath(here)) {
            m_nGoal = goal;
            m_Path = FindPath(level, here, goal);
        }
        // Everything up to the tile underfoot is behind.
        while (m_Path.size() > 1 && OnPath(here)) {
            // Tiles are dropped from the front up to and including the one underfoot. With path A,
            // B, C, D and the body on C, only D is left. The size check in the loop keeps the last
            // tile, so the goal itself is not dropped.
            const bool wasHere = m_Path.front() == here;
            m_Path.pop_front();
            if (wasHere)
                break;
        }
        // False stands for two cases: the body is on the goal tile, or there is no route and the
        // path is empty. The caller cannot tell them apart from the result.
        if (m_Path.empty() || m_Path.front() == here)
            return false;
        point = CentreOf(m_Path.front());
        return true;
    }

private:
    bool OnPath(uint32_t key) const
    {
        for (uint32_t step : m_Path) {
            if (step == key)
                return true;
        }
        return false;
    }
    // Breadth first over the floor tiles, neighbours in a fixed order.
    static std::deque<uint32_t> FindPath(const CServerLevelManager& level, uint32_t from, uint32_t to)
    {
        // The map serves both as the set of visited tiles and as the trail back. The start points
        // to itself so that it counts as visited.
        std::map<uint32_t, uint32_t> cameFrom{{from, from}};
        std::deque<uint32_t> open{from};
        // The search stops as soon as the goal has been recorded. Since tiles are taken in order
        // of distance, that first record already lies on a shortest route.
        while (!open.empty() && cameFrom.count(to) == 0) {
            const uint32_t key = open.front();
            open.pop_front();
            const int16_t x = PYX::TileKeyX(key);
            const int16_t z = PYX::TileKeyZ(key);
            // Of several equally short routes this order picks one, so two runs with the same seed
            // walk the same way. The casts are needed because the additions yield int, which may
            // not be narrowed inside braces.
            const tTile around[] = {{x, int16_t(z - 1)}, {int16_t(x + 1), z}, {x, int16_t(z + 1)}, {int16_t(x - 1), z}};
            for (const tTile& next : around) {
                const uint32_t nextKey = PYX::TileKey(next.x, next.z);
                if (level.GetFloorTile(next.x, next.z) == nullptr || cameFrom.count(nextKey) != 0)
                    continue;
                cameFrom[nextKey] = key;
                open.push_back(nextKey);
            }
        }
        std::deque<uint32_t> path;
        // This must come before the walk back: looking up a missing key with [] would insert it
        // with the value 0, and the trail would not lead to the start.
        if (cameFrom.count(to) == 0)
            return path;
        for (uint32_t key = to; key != from; key = cameFrom[key])
            path.push_front(key);
        // The start is part of the path, so Next finds the tile underfoot on it straight after a
        // search.
        path.push_front(from);
        return path;
    }

    uint32_t m_nGoal = PYX::NO_TILE;
    std::deque<uint32_t> m_Path;
};

class HeadlessRun : public CWorldTest {
protected:
    // Everything a run collects. Drain and UseNextSkill fill it, Done ends the frame loop, and the
    // test compares frames and damage between two runs.
    struct tOutcome {
        std::vector<tDamage> damage;
        std::set<int> targetMethods;
        unsigned newObjectives = 0;
        unsigned kills = 0;
        unsigned loot = 0;
        unsigned pets = 0;
        bool elemental = false;
        bool killObjective = false;
        bool exploreObjective = false;
        int frames = 0;

        bool Done() const
        {
            // All goals must have been met at some time in the run, not in the same frame, since
            // the counts and flags are not reset. Four different target methods must have been
            // used with success.
            return elemental && kills > 0 && pets > 0 && loot > 0 && killObjective && exploreObjective &&
                   targetMethods.size() == 4;
        }
    };

    struct tPlayer {
        CCharacterServer character;
        CWalker walker;
        // Counts up without being reset; the slot is this number modulo the number of skills, so
        // the skills take turns.
        unsigned nextSkill = 0;
        float reach = 2.0f;
    };

    static const CEntitySettings* Definition(CResourceBucket& bucket, const char* file)
    {
        // The result is neither checked for null nor for its type, so the file has to exist and
        // hold entity settings.
        const IResource* resource = bucket.LoadResource(file, RESOURCE_ENTITY_SETTINGS);
        return static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings();
    }

    static float Distance(const tVector3& a, const tVector3& b)
    {
        // Measured on the ground plane; height is left out.
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }

    // The nearest trigger tile this player has not found yet.
    static uint32_t NearestTrigger(const CServerLevelManager& level, unsigned slot, const tVector3& position)
    {
        // NO_TILE means that nothing has been chosen yet, so the first open trigger is taken
        // whatever its distance. It is also the result when this player has found every trigger.
        uint32_t best = PYX::NO_TILE;
        float bestDistance = 0.0f;
        for (const auto& entry : level.GetTriggers()) {
            const float d = Distance(CentreOf(entry.first), position);
            if (entry.second->Flags[slot] == 0 && (best == PYX::NO_TILE || d < bestDistance)) {
                best = entry.first;
                bestDistance = d;
            }
        }
        return best;
    }

    // The nearest living creature that is not a pet, in list order on ties.
    static const IBaseEntity* NearestCreature(CServerLevelManager& level, const tVector3& position)
    {
        const IBaseEntity* best = nullptr;
        float bestDistance = 0.0f;
        auto consider = [&](const IBaseEntity* actor) {
            // Pets stand in the same lists as enemies and are told apart by their type. Actors
            // without a node are skipped because their position is read next.
            if (actor->GetCurHealth() <= 0.0f || actor->GetSpatialNode() == nullptr ||
                dynamic_cast<const CPetServer*>(actor) != nullptr)
                return;
            const float d = Distance(actor->GetSpatialNode()->GetLocalPosition(), position);
            if (best == nullptr || d < bestDistance) {
                best = actor;
                bestDistance = d;
            }
        };
        CEntityManager& actors = level.GetEntityManager();
        // The order is fixed: active actors, inactive ones, then group members. The strict
        // comparison keeps the first of two equally near creatures, so the choice is the same in a
        // repeated run.
        for (const auto* list : {&actors.GetActiveEntList(), &actors.GetInactiveEntList()}) {
            for (const IBaseEntity* actor : *list)
                consider(actor);
        }
        for (IGroup* group : actors.GetGroupList()) {
            // The cast relies on every group in the level being a CGroupServer; the groups placed
            // by SpawnCreatures come from the level's own SpawnGroup.
            for (const IBaseEntity* member : static_cast<CGroupServer*>(group)->GetEntList())
                consider(member);
        }
        return best;
    }

    // Zombie and Ooze packs by turns on the enemy spawn tiles, the boss on the exit.
    static void SpawnCreatures(CServerLevelManager& level)
    {
        unsigned turn = 0;
        for (uint32_t key : level.GetEnemySpawns()) {
            const tVector3 at = CentreOf(key);
            // Even turns give four zombies and odd turns three oozes, so the first spawn tile gets
            // zombies.
            const bool zombies = turn++ % 2 == 0;
            IGroup* group = nullptr;
            uint16_t* ids = nullptr;
            uint16_t groupID = 0;
            EXPECT_TRUE(level.SpawnGroup(at.x, at.z, zombies ? "Zombie.cfg" : "Ooze.cfg", group, ids, groupID,
                                         zombies ? 4 : 3, 1.0f, 0.0f, 1));
            // The array of member ids is handed over to the caller. Left alone, it would show up
            // in the byte check at the end of Play.
            CMemManager::GetInstance()->DeleteObject(ids);
        }
        const tVector3 exit = CentreOf(level.GetPlayerExit());
        uint16_t boss = 0;
        EXPECT_TRUE(level.SpawnBoss(exit.x, exit.z, "Infernal.cfg", boss, 0.0f, 1.0f, 1));
    }

    // Explore first, then hunt: walk along the floor, face the quarry in reach and
    // use the next skill.
    static void Steer(CServerLevelManager& level, unsigned slot, tPlayer& player, tOutcome& outcome)
    {
        CCharacterServer& character = player.character;
        const tVector3 position = character.GetEntity()->GetSpatialNode()->GetLocalPosition();
        tVector3 velocity{};
        tVector3 point{};
        const uint32_t trigger = NearestTrigger(level, slot, position);
        const IBaseEntity* quarry = NearestCreature(level, position);
        // The order of the conditions matters: the walker is asked for a path only when there is a
        // real trigger to reach. If it has no next point, the player goes hunting in this frame.
        if (!Explored(character) && trigger != PYX::NO_TILE && player.walker.Next(level, position, trigger, point)) {
            velocity = tVector3{point.x - position.x, 0.0f, point.z - position.z};
        } else if (quarry != nullptr) {
            const tVector3 target = quarry->GetSpatialNode()->GetLocalPosition();
            const uint32_t tile = CObjectiveExplore::TileKeyAt(target.x, target.z);
            // In reach, the velocity is set towards the target before the skill is used, so that
            // the character faces it. The early return keeps the walking code below from
            // overriding that.
            if (Distance(target, position) <= player.reach) {
                velocity = tVector3{target.x - position.x, 0.0f, target.z - position.z};
                character.SetVelocity(velocity);
                UseNextSkill(level, player, outcome);
                return;
            }
            // No next point means that the quarry is on the same tile or that no route leads to
            // it. The character then heads straight for it.
            if (player.walker.Next(level, position, tile, point))
                velocity = tVector3{point.x - position.x, 0.0f, point.z - position.z};
            else
                velocity = tVector3{target.x - position.x, 0.0f, target.z - position.z};
        }
        // With neither a trigger nor a creature left the velocity is still zero, and the character
        // stands still.
        character.SetVelocity(velocity);
    }

    static bool Explored(const CCharacterServer& character)
    {
        // A player without any explore objective counts as having explored, so the hunt is not
        // held up.
        for (const IBaseObjective* objective : static_cast<const CEntityServer*>(character.GetEntity())->GetObjectives()) {
            if (objective->GetType() == OBJECTIVE_EXPLORE && !objective->IsCompleted())
                return false;
        }
        return true;
    }

    static void UseNextSkill(CServerLevelManager& level, tPlayer& player, tOutcome& outcome)
    {
        // Empty slots are passed over, at most one full round of them. The first slot with a skill
        // is tried and the method returns whether or not the use succeeded. Since the counter has
        // moved on, a skill that refuses cannot block the others.
        for (unsigned tries = 0; tries < IBaseCharacter::kNumSkills; ++tries) {
            const unsigned slot = player.nextSkill++ % IBaseCharacter::kNumSkills;
            IBaseSkill* skill = player.character.GetSkill(slot);
            if (skill == nullptr)
                continue;
            // A target method counts only if the skill was really used, so a refused use does not
            // help the run towards its end.
            if (player.character.UseSkill(int16_t(slot), &level))
                outcome.targetMethods.insert(skill->GetSetting()->GetTargetMethod());
            return;
        }
    }

    // What the game program does after every server frame.
    static void Drain(CServerLevelManager& level, tOutcome& outcome)
    {
        CSkillObjectManager& objects = level.GetSkillObjectManager();
        // The object manager does not update objects in its new list. Moving them to the active
        // list sets them going, and clearing the new list afterwards keeps them from being added
        // again in the next frame.
        for (IBaseSkillObject* object : objects.GetNewSkillObjects())
            objects.AddSkillObjectActive(object);
        objects.GetNewSkillObjects().clear();
        objects.GetDeadSkillObjects().clear();

        CLuaObjectFactory* requests = CLuaObjectFactory::GetInstance();
        for (const tLuaObject* request : requests->GetLuaObjects()) {
            uint16_t id = 0;
            // The kind decides which derived type the pointer may be cast to, so it must be tested
            // before the cast. The requests are read in full before ClearObjects drops them.
            if (request->kind == LUA_OBJECT_PET) {
                const auto* pet = static_cast<const tPet*>(request);
                outcome.pets += level.SpawnPet(pet->playerSlot, pet->entity, id, uint8_t(pet->level)) ? 1 : 0;
            } else if (request->kind == LUA_OBJECT_ENEMY) {
                const auto* enemy = static_cast<const tEnemy*>(request);
                level.SpawnEnemy(enemy->x, enemy->z, enemy->entity, id, 0.0f, 1.0f, 1);
            }
        }
        requests->ClearObjects();

        for (const tDamage& record : level.GetDamageList())
            outcome.elemental |= record.sourceID == kWizard && record.amount > 0.0f;
        // The records are copied before the list is cleared, so the outcome ends up with the
        // damage of the whole run in order.
        outcome.damage.insert(outcome.damage.end(), level.GetDamageList().begin(), level.GetDamageList().end());
        level.GetDamageList().clear();

        CSkillManager& skills = level.GetSkillManager();
        // The flag and the three vectors describe the same casts and are reset together, so that
        // their positions keep matching.
        skills.SetBossSkillSpawn(false);
        skills.GetBossSkillType().clear();
        skills.GetBossSkillIndex().clear();
        skills.GetBossID().clear();

        DrainObjectives(level, outcome);
        for (const IBaseEntity* corpse : level.GetEntityManager().GetCorpses())
            outcome.loot += RoundTripLoot(corpse) ? 1 : 0;
        // The corpses are read here but not cleared. The manager replaces them in its next update,
        // so draining once a frame counts each of them once.
        outcome.kills += unsigned(level.GetEntityManager().GetCorpses().size());
    }

    static void DrainObjectives(CServerLevelManager& level, tOutcome& outcome)
    {
        for (IBaseObjective* objective : level.GetNewObjectives()) {
            char buffer[IBaseObjective::kMaxCreateMessage];
            // The create message differs between objectives and only has to be written at all
            // within the maximum size, while an update message must be exactly 9 bytes long.
            EXPECT_GT(objective->GetNetworkCreateBuffer(buffer, sizeof buffer), 0);
            ++outcome.newObjectives;
        }
        level.GetNewObjectives().clear();
        for (const tObjectiveData& update : level.GetObjectiveUpdates()) {
            char message[IBaseObjective::kUpdateMessageSize];
            EXPECT_EQ(IBaseObjective::GetNetworkUpdateBuffer(update, message, sizeof message), 9);
            if (update.message != OBJECTIVE_COMPLETE)
                continue;
            // The player ID of the update serves as an index into the level's characters. The
            // objective's type is then found by matching its ID among the objectives of that
            // player's body.
            const auto* body = static_cast<const CEntityServer*>(level.GetCharacters()[update.playerID]->GetEntity());
            for (const IBaseObjective* objective : body->GetObjectives()) {
                if (objective->GetObjID() != update.objectiveID)
                    continue;
                outcome.killObjective |= objective->GetType() == OBJECTIVE_KILL;
                outcome.exploreObjective |= objective->GetType() == OBJECTIVE_EXPLORE;
            }
        }
        level.GetObjectiveUpdates().clear();
    }

    // One item for the corpse, sent and read back as the clients read it.
    static bool RoundTripLoot(const IBaseEntity* corpse)
    {
        CLootHandler* loot = CLootHandler::GetInstance();
        IItem* item = loot->GenerateItem(corpse->GetLevel());
        // No item for this corpse counts as no loot; it is not a failure of the run.
        if (item == nullptr)
            return false;
        char form[512];
        short length = 0;
        const bool sent = loot->GeneratePacket(form, sizeof form, item, length);
        size_t consumed = 0;
        IItem* received = sent ? loot->GetItemFromPacket(form, size_t(length), consumed) : nullptr;
        // The copy counts only if it was read from the whole packet, with no byte left over, and
        // agrees in type and name. Other properties of the item are not compared.
        const bool same = received != nullptr && consumed == size_t(length) &&
                          received->GetType() == item->GetType() &&
                          std::strcmp(received->GetName(), item->GetName()) == 0;
        // Both the generated item and the one read back belong to this method. Either one left
        // behind would upset the byte check in Play.
        CMemManager::GetInstance()->DeleteObject(item);
        CMemManager::GetInstance()->DeleteObject(received);
        return same;
    }

    tOutcome Play(unsigned seed)
    {
        tOutcome outcome;
        // Every run starts its clock at 0.
        CTimer::GetInstance()->SetFixedStep(false);
        CTimer::GetInstance()->SetFixedStep(true);
        CLevelSettings layout;
        layout.GenerateRandom("random.cfg.xml", seed, kRooms);
        // Taken after the layout has been generated, because the layout lives until the end of
        // Play and would otherwise look like a leak. The block that follows makes sure that the
        // level and the players are gone before the totals are compared.
        const unsigned baseline = CMemManager::GetInstance()->GetTotalBytes();
        {
            // The layout was generated from the seed passed to it. Seeding here again gives loot,
            // spawning and fighting the same random numbers in every run, however many were drawn
            // before.
            PYX::Srand(seed);
            CLootHandler::GetInstance()->LoadLootTable("Resources/Scripts/LootTable.xml");
            CServerLevelManager level;
            level.Create(&layout, 1);
            CLuaObjectFactory::GetInstance()->Init(&level);
            const char* classes[] = {"Warrior.cfg", "Wizard.cfg", "Druid.cfg", "Warrior.cfg"};
            tPlayer players[4];
            for (unsigned slot = 0; slot < 4; ++slot) {
                auto* body = Make<CEntityCharacterServer>();
                // The slot doubles as the ID of the body. That is why Drain can compare the source
                // of a damage record with kWizard, which is a slot number.
                EXPECT_NE(body->Init(Definition(level.GetResourceBucket(), classes[slot]), uint16_t(slot), 5.0f, 180.0f),
                          nullptr);
                // The bodies stand whatever the creatures do, so the run always ends.
                body->SetInvincible(true);
                EXPECT_TRUE(players[slot].character.Init(body, 3, char(slot), 5, 5, nullptr, nullptr, nullptr, nullptr));
                level.AddCharacter(&players[slot].character, int(slot));
            }
            // The wizard may strike from 7 units away; the others keep the default of 2.
            players[kWizard].reach = 7.0f;
            SpawnCreatures(level);
            {
                CLua script;
                EXPECT_TRUE(script.LoadScript(IBaseObjective::kScriptPath)) << script.GetErrorString();
                // The functions must be known to the script before main() runs, as it may call
                // them. The script object lives only in this block, so the objectives have to
                // stand without it during the frames.
                ObjectiveFunctions::Register(script);
                EXPECT_TRUE(script.RunString("main()")) << script.GetErrorString();
            }

            // The order within a frame matters. Steering sets velocities and uses skills, the
            // clock moves on, then characters and level update, collisions are resolved, and the
            // outputs are drained. The level's update takes no time argument, so Step must come
            // before it.
            for (; outcome.frames < kFrameBound && !outcome.Done(); ++outcome.frames) {
                for (unsigned slot = 0; slot < 4; ++slot)
                    Steer(level, slot, players[slot], outcome);
                Step(kFrame);
                for (tPlayer& player : players)
                    player.character.Update(kFrame, &level);
                level.Update();
                level.GetSceneManager().ResolveCollision();
                Drain(level, outcome);
            }
            // The level goes first, while the characters it was given still exist. Both singletons
            // are deleted as well, so that their memory is not counted against the baseline and
            // the next run starts with new ones.
            level.Destroy();
            for (tPlayer& player : players)
                player.character.Destroy();
            CLuaObjectFactory::DeleteInstance();
            CLootHandler::DeleteInstance();
        }
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), baseline);
        return outcome;
    }
};

bool SameRecords(const std::vector<tDamage>& a, const std::vector<tDamage>& b)
{
    // The sizes are compared first because std::equal with three iterators would read past the end
    // of a shorter b. Amounts must match exactly, without tolerance, since the same seed and the
    // same fixed step should give the same arithmetic.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const tDamage& x, const tDamage& y) {
               return x.sourceID == y.sourceID && x.targetID == y.targetID && x.amount == y.amount && x.kind == y.kind;
           });
}

TEST_F(HeadlessRun, PlaysAGeneratedLevelFromSpawnToCompletedObjectives)
{
    const tOutcome first = Play(kSeed);
    EXPECT_TRUE(first.Done()) << "after " << first.frames << " frames: elemental " << first.elemental << ", kills "
                              << first.kills << ", pets " << first.pets << ", loot " << first.loot << ", kill objective "
                              << first.killObjective << ", explore objective " << first.exploreObjective
                              << ", target methods " << first.targetMethods.size();
    EXPECT_EQ(first.newObjectives, 12u);

    // The second run takes place in the same process, so state left over from the first, such as a
    // random sequence or a singleton, would show up as a different frame count or damage log.
    const tOutcome second = Play(kSeed);
    EXPECT_EQ(second.frames, first.frames);
    // Two empty logs would also be equal, so the comparison means something only if damage was
    // recorded.
    EXPECT_FALSE(first.damage.empty());
    EXPECT_TRUE(SameRecords(second.damage, first.damage));
}

}  // namespace
