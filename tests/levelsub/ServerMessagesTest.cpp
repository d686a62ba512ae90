// The server's level messages as the client applies them: records of entities and
// groups it does not know, hit numbers, effects on bodies and entities, a spawn whose
// file does not load, and the switch to the shop that deletes the level screen.

#include "LevelSubTestSupport.h"

#include "CEntityManager.h"
#include "CResourceManager.h"
#include "LevelHandOver.h"
#include "ResourceTypes.h"
#include "ScratchFolder.h"
#include "CSceneEmitter.h"
#include "IGroup.h"

#include <cmath>
#include <limits>

namespace {

using namespace levelsubtest;

// Feeds the level screen the server's spawns, snapshots, hits, emitters and stage changes, and
// checks the result in its level manager. The static methods fill a record and let Messages turn
// it into the bytes that Feed delivers; Entity and HitTexts read back what came of them. An entity
// or group has to be spawned before a snapshot can move it, so most tests begin with a spawn. The
// last test sends no message: it makes level generation fail and follows the way back to the menu.
class ServerMessages : public LevelSub {
protected:
    static std::string SpawnEnemy(const char* config, uint16_t id, float x, float z)
    {
        tSpawnCreature spawn;
        spawn.m_fX = x;
        spawn.m_fZ = z;
        spawn.m_nLevel = 1;
        spawn.m_nID = id;
        spawn.m_Config = config;
        char buffer[Messages::kServerBufferSize];
        return Built(Messages::BuildSpawnEnemy(buffer, sizeof buffer, spawn), buffer);
    }
    // The members are given by id only; the client creates an entity for each, which the group
    // then returns under that id.
    static std::string SpawnGroup(const char* config, uint16_t id, const std::vector<uint16_t>& members)
    {
        tSpawnGroup spawn;
        spawn.m_Group.m_nLevel = 1;
        spawn.m_Group.m_nID = id;
        spawn.m_Group.m_Config = config;
        spawn.m_Members = members;
        char buffer[Messages::kServerBufferSize];
        return Built(Messages::BuildSpawnGroup(buffer, sizeof buffer, spawn), buffer);
    }
    // A record that differs from others only in id and position, which is what the snapshot tests
    // compare.
    static tEntitySnapshotRecord Moved(uint16_t id, float x, float z)
    {
        tEntitySnapshotRecord record;
        record.m_nID = id;
        record.m_nState = 2;
        record.m_nActive = 1;
        record.m_fPosX = x;
        record.m_fPosZ = z;
        return record;
    }
    static std::string EntitySnapshot(uint32_t sequence, const std::vector<tEntitySnapshotRecord>& records)
    {
        // Building starts at the first record and makes one message only, so a list passed here
        // has to fit into one buffer.
        size_t next = 0;
        char buffer[Messages::kServerBufferSize];
        return Built(Messages::BuildEntitySnapshot(buffer, sizeof buffer, sequence, records, next), buffer);
    }
    static std::string GroupSnapshot(uint32_t sequence, const std::vector<tGroupSnapshotRecord>& groups)
    {
        // Two positions, because a snapshot is walked by group and, within a group, by member.
        size_t group = 0, member = 0;
        char buffer[Messages::kServerBufferSize];
        return Built(Messages::BuildGroupSnapshot(buffer, sizeof buffer, sequence, groups, group, member), buffer);
    }
    static std::string Hits(const std::vector<tDamage>& hits)
    {
        size_t next = 0;
        char buffer[Messages::kServerBufferSize];
        return Built(Messages::BuildHits(buffer, sizeof buffer, hits, next), buffer);
    }
    // The attachment is either kNoAttachment for a free effect, a player slot, or the id of an
    // entity; one number range serves for both slots and ids.
    static std::string Emitter(const char* effect, uint16_t attachment)
    {
        tSpawnEmitter spawn;
        spawn.m_fX = 1.0f;
        spawn.m_fY = 2.0f;
        spawn.m_fZ = 3.0f;
        spawn.m_fDuration = 1.0f;
        spawn.m_nAttachment = attachment;
        spawn.m_Effect = effect;
        char buffer[Messages::kServerBufferSize];
        return Built(Messages::BuildSpawnEmitter(buffer, sizeof buffer, spawn), buffer);
    }
    // Null for an id the client does not know, which the tests use to show that nothing was
    // created.
    IBaseEntity* Entity(uint16_t id) { return Level()->GetLevelManager().GetEntityManager().GetEntity(id); }
    std::vector<std::string> HitTexts()
    {
        std::vector<std::string> texts;
        for (const tHitText* hit : Level()->GetLevelManager().GetHitTexts().Live)
            texts.push_back(hit->Node.GetText() != nullptr ? hit->Node.GetText() : "");
        return texts;
    }
};

TEST_F(ServerMessages, EntitySnapshotSkipsRecordsOfEntitiesTheClientDoesNotKnow)
{
    StartLevel(1);
    Feed(SpawnEnemy("Zombie.cfg", 12, 0.0f, 0.0f));
    ASSERT_NE(Entity(12), nullptr);
    // The unknown entity 40 is placed first: entity 12 gets its right position only if the whole
    // record of 40 is stepped over.
    Feed(EntitySnapshot(3, {Moved(40, 9.0f, 9.0f), Moved(12, 4.0f, -2.0f)}));
    EXPECT_FLOAT_EQ(Entity(12)->GetSpatialNode()->GetLocalPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(Entity(12)->GetSpatialNode()->GetLocalPosition().z, -2.0f);
    EXPECT_EQ(Entity(40), nullptr);
    // Two datagrams of one snapshot both apply; an older one does not.
    Feed(EntitySnapshot(3, {Moved(12, 5.0f, 5.0f)}));
    // Sequence 3 equals the last one and is accepted, while 2 is below it and is dropped, so x
    // stays at 5 and does not become 7.
    Feed(EntitySnapshot(2, {Moved(12, 7.0f, 7.0f)}));
    EXPECT_FLOAT_EQ(Entity(12)->GetSpatialNode()->GetLocalPosition().x, 5.0f);
    EXPECT_EQ(Level()->GetLastSequence(CLevelSubState::SEQ_ENTITY), 3u);
}

TEST_F(ServerMessages, GroupSnapshotStopsAtAGroupTheClientDoesNotKnow)
{
    StartLevel(1);
    Feed(SpawnGroup("Zombie.cfg", 30, {31, 32}));
    IGroup* group = Level()->GetLevelManager().GetEntityManager().GetGroup(30);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetEntity(31), nullptr);
    tGroupMemberRecord member;
    member.m_nID = 31;
    member.m_fPosX = 6.0f;
    member.m_fPosZ = 6.0f;
    tGroupSnapshotRecord unknown;
    unknown.m_nActive = 1;
    unknown.m_nID = 99;
    unknown.m_nCount = 1;
    unknown.m_Members = {member};
    // Same member and target position as the unknown group, so that only the group id decides
    // whether entity 31 moves.
    tGroupSnapshotRecord known = unknown;
    known.m_nID = 30;
    const float before = group->GetEntity(31)->GetSpatialNode()->GetLocalPosition().x;
    // The unknown group comes first and ends the reading, so the known one behind it has no effect
    // either. The sequence still advances to 4, as the snapshot itself was accepted.
    Feed(GroupSnapshot(4, {unknown, known}));
    EXPECT_FLOAT_EQ(group->GetEntity(31)->GetSpatialNode()->GetLocalPosition().x, before);
    EXPECT_EQ(Level()->GetLastSequence(CLevelSubState::SEQ_GROUP), 4u);
    // A member the group does not have is skipped by its record.
    tGroupMemberRecord stranger = member;
    stranger.m_nID = 77;
    // The count is a field of its own and has to be kept equal to the number of members.
    known.m_nCount = 2;
    known.m_Members = {stranger, member};
    // In contrast to an unknown group, the unknown member 77 does not end the reading: member 31
    // behind it still moves to 6.
    Feed(GroupSnapshot(5, {known}));
    EXPECT_FLOAT_EQ(group->GetEntity(31)->GetSpatialNode()->GetLocalPosition().x, 6.0f);
}

TEST_F(ServerMessages, HitsShowTheWholePartPlusOneSaturatingAndPlayEffectsNextUpdate)
{
    StartLevel(1);
    Feed(SpawnEnemy("Zombie.cfg", 12, 0.0f, 0.0f));
    // Not a number has no whole part to show, so this hit gets no text, though it is still kept
    // among the received hits.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The texts expected are 7 + 1 = 8, 10 + 1 = 11, 3 + 1 = 4 with the sign dropped, and 65535
    // for the value too large to show. The last hit names entity 50, which does not exist.
    Feed(Hits({{1, 12, 7.5f, 0}, {1, 12, 10.0f, 0}, {0, 12, -3.2f, 0}, {1, 12, 1e9f, 0}, {1, 12, nan, 0},
               {1, 50, 2.0f, 0}}));
    const std::vector<std::string> texts = HitTexts();
    // Stops the test here if the number is wrong, since the lines below index the first four
    // texts.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find('8'), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("11"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find('4'), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].find("65535"), std::string::npos) << texts[3];
    // Six hits were sent and five are kept: the one on the unknown entity is discarded, the one
    // that is not a number is not.
    EXPECT_EQ(Level()->GetReceivedHits().size(), 5u);
    // Counted after the hits arrived but before the update, so the difference below comes from
    // that update alone.
    const size_t emitters = Level()->GetLevelManager().GetEmitters().size();
    Level()->Step(0.01f);
    // The update uses up the list; hits left in it would play their effects again on the next one.
    EXPECT_TRUE(Level()->GetReceivedHits().empty());
    // Three blood effects each and a flare for the player sources, unknown target none.
    EXPECT_EQ(Level()->GetLevelManager().GetEmitters().size(), emitters + 4 * 4);
    EXPECT_EQ(Entity(12)->GetState(), 5);
}

TEST_F(ServerMessages, EmittersGoFreeOnABodyOrOnAnEntityAndAMissingFileIsSkipped)
{
    m_Owner.CreateCharacter("Warrior.cfg", 2);
    StartLevel(1);
    Feed(SpawnEnemy("Zombie.cfg", 12, 0.0f, 0.0f));
    // A reference and not a copy, so each size read below is the current one.
    const auto& emitters = Level()->GetLevelManager().GetEmitters();
    // Taken after the zombie has spawned, so that whatever its spawn did to the list does not
    // disturb the counts.
    size_t count = emitters.size();
    Feed(Emitter("spawn.eft", Messages::kNoAttachment));
    // The expected count grows with each effect that should appear, and the later checks without
    // the increment expect no new one.
    EXPECT_EQ(emitters.size(), ++count);
    Feed(Emitter("spawn.eft", 2));
    EXPECT_EQ(emitters.size(), ++count);
    // The container is ordered by key, so its last entry is the newest emitter as long as keys
    // grow.
    EXPECT_EQ(emitters.rbegin()->second->GetParent(), m_Owner.GetCharacter(2)->GetEntity()->GetSpatialNode());
    Feed(Emitter("spawn.eft", 12));
    EXPECT_EQ(emitters.size(), ++count);
    // Slot 1 lies in the range of players but has no character, so there is no body to attach to
    // and no effect is made.
    Feed(Emitter("spawn.eft", 1));
    EXPECT_EQ(emitters.size(), count);
    // No entity has id 44; the effect is dropped and does not become a free one.
    Feed(Emitter("spawn.eft", 44));
    EXPECT_EQ(emitters.size(), count);
    // The id must stay unused when the creature's file cannot be loaded, so that no half-made
    // entity is found under it.
    Feed(SpawnEnemy("NoSuchCreature.cfg", 13, 0.0f, 0.0f));
    EXPECT_EQ(Entity(13), nullptr);
    EXPECT_EQ(emitters.size(), count);
    Feed(Emitter("NoSuchEffect.eft", Messages::kNoAttachment));
    // The messages after them still apply.
    Feed(SpawnEnemy("Zombie.cfg", 14, 0.0f, 0.0f));
    EXPECT_NE(Entity(14), nullptr);
}

TEST_F(ServerMessages, StageChangeHandsOverToTheShopAndTheLevelScreenIsGone)
{
    StartLevel(1);
    char buffer[64];
    const std::string change = Built(Messages::BuildStageChangeEmpty(buffer, sizeof buffer), buffer);
    // Under the address sanitizer, any touch of the deleted screen fails the test.
    Feed(change);
    EXPECT_EQ(CLevelSubState::Peek(), nullptr);
    // The owner must already point to the shop when Feed returns, or the next message would go to
    // the deleted screen.
    EXPECT_EQ(m_Owner.GetSubState(), CShopSubState::Peek());
    // Needed beside the check above, which two null pointers would also pass.
    EXPECT_NE(CShopSubState::Peek(), nullptr);
}

TEST_F(ServerMessages, PlayerLeftFreesTheSlotAndSwitchesItsHudOff)
{
    m_Owner.CreateCharacter("Warrior.cfg", 1);
    StartLevel(1);
    Feed(gamenet::Frame(MSG_PLAYER_LEFT, 1));
    // The character has to vanish from the owner, the screen and the level manager alike, as each
    // hands out its own pointer to it.
    EXPECT_EQ(m_Owner.GetCharacter(1), nullptr);
    EXPECT_EQ(Level()->GetSlotCharacter(1), nullptr);
    EXPECT_EQ(Level()->GetLevelManager().GetCharacters()[1], nullptr);
    EXPECT_NE(Level()->GetSlotCharacter(0), nullptr);
    // The snapshot now carries one record.
    Feed(PlayerSnapshot(2, {{33.0f, 1, 0, 0, 0, 0}}));
    EXPECT_FLOAT_EQ(m_Owner.GetCharacter(0)->GetEntity()->GetCurHealth(), 33.0f);
}

}  // namespace

namespace {

using namespace levelsubtest;

// A random configuration without entrance: the level cannot be generated. A joined
// client leaves its server; a hosting game only leaves, and its shutdown closes the
// server for its clients.
TEST_F(LevelSub, AGameWhoseLevelCannotBeGeneratedLeavesWithABox)
{
    CScratchFolder folder;
    folder.Write("random.cfg.xml",
                 "<?xml version=\"1.0\"?><DataFile><Header><Type>LevelRandomConfiguration</Type>"
                 "<Version>0.1</Version></Header><LevelRandomConfiguration><Tileset>default.tst.xml</Tileset>"
                 "</LevelRandomConfiguration></DataFile>");
    CResourceManager* resources = CResourceManager::GetInstance();
    // The directory is a setting of the shared resource manager, so it is kept here and put back
    // at the end.
    const std::string old = resources->GetResourceDirectory(RESOURCE_LEVEL_RANDOM_CONFIGURATION);
    resources->SetResourceDirectory(RESOURCE_LEVEL_RANDOM_CONFIGURATION, (folder.Path() + "/").c_str());
    // Mode 4 is the joined client and mode 3 the hosting game; both have to end in the menu.
    for (uint8_t mode : {4, 3}) {
        SCOPED_TRACE(int(mode));
        GameMode = mode;
        // Both lists would otherwise carry over from the first mode, and the checks expect exactly
        // one box and the removals of this pass alone.
        s_Boxes.clear();
        m_Owner.m_Removed.clear();
        // Makes the test's owner the current state again. After the first pass the menu is
        // current, and the check for it would pass without any change of state.
        CApplication::GetInstance()->ChangeState(&m_Owner);
        CLevelSubState* level = CLevelSubState::GetInstance();
        EXPECT_FALSE(level->LoadLevelSettings(&m_Owner, 7, 3, 1));
        EXPECT_FALSE(level->IsBuilt());
        ASSERT_EQ(s_Boxes.size(), 1u);
        EXPECT_NE(s_Boxes[0].find("The level could not be made"), std::string::npos) << s_Boxes[0];
        // The client asks for its own player 0 to be removed, while the host's list stays empty.
        EXPECT_EQ(m_Owner.m_Removed, mode == 4 ? std::vector<uint8_t>{0} : std::vector<uint8_t>{});
        EXPECT_EQ(CApplication::GetInstance()->GetGameState(), CMainMenuState::GetInstance());
        // The lobby finds no level to hand over to.
        EXPECT_EQ(LevelHandOver::GetClientLevelSubState(), nullptr);
        // The owner must not keep settings of a level that was never built.
        EXPECT_EQ(m_Owner.GetLevelSettings(), nullptr);
        // The next mode starts with a new screen and none of the state left by the failed load.
        CLevelSubState::DeleteInstance();
    }
    resources->SetResourceDirectory(RESOURCE_LEVEL_RANDOM_CONFIGURATION, old.c_str());
}

}  // namespace
