// The client's projectiles: flight, the phases' emitters, the end on the host's word
// only, owners deleted in flight, and the spawn's refusals of file names from the
// network.

#include "../clientactors/ClientActorSupport.h"
#include "../world/WorldTestSupport.h"

#include "CClientLevelManager.h"
#include "CSceneEmitter.h"
#include "CSceneSpatialEntity.h"
#include "CSkillObjectClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Both fractions are exact in binary, so sums of frames carry no rounding: one frame moves a
// projectile 4 * 0.125 = 0.5 units, and four frames use up the duration.
constexpr float kFrame = 0.125f;
constexpr float kVelocity = 4.0f;
constexpr float kDuration = 0.5f;

// A client actor standing at (2, 0, -3) and facing (0.6, 0, 0.8), without a model.
class CStandingActor : public CEntityClient {
public:
    explicit CStandingActor(uint16_t id)
    {
        m_nID = id;
        CMemManager::GetInstance()->AllocateObjectDirect(m_pSpatialNode, 1);
        tMatrix4x4 m{};
        m[0] = m[5] = m[15] = 1.0f;
        // The flight test expects motion along (m[2], -m[10]), so the minus in m[10] is what makes
        // the z of the facing positive. 0.6 and 0.8 form a vector of length 1, which keeps the
        // distance flown equal to velocity times time.
        m[2] = 0.6f;
        m[10] = -0.8f;
        m[12] = 2.0f;
        m[14] = -3.0f;
        m_pSpatialNode->SetLocal(m);
    }
};

class ClientSkillObject : public CClientActorTest {
protected:
    void SetUp() override
    {
        // Read before the base fixture sets anything up and compared after its teardown, so
        // whatever a test or the fixture leaves allocated through the memory manager fails the
        // test.
        m_nBytes = CMemManager::GetInstance()->GetTotalBytes();
        CClientActorTest::SetUp();
        m_pLevel = CMemManager::GetInstance()->AddObject(new CClientLevelManager, 1);
        m_pLevel->Create(nullptr, 1);
        m_Setting.Set("Bolt", "", "", "", 1.0f, kDuration, 0.2f, 1.0f, 1.0f, kVelocity, 0, 0, 0, 1, 2);
        // The first argument is the phase: 0 is shown from creation, 1 from the first update, 2
        // when the object ends. Each phase has one effect, so the tests can count emitters
        // exactly.
        m_Setting.AddParticleEffect(0, Text("fire_weapon.eft"));
        m_Setting.AddParticleEffect(1, Text("fire_element.eft"));
        m_Setting.AddParticleEffect(2, Text("trigger2.eft"));
    }
    void TearDown() override
    {
        // The level goes first because its projectiles were created with the address of m_Setting;
        // the byte count comes last, once the base fixture has released its own memory.
        m_pLevel->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pLevel);
        m_Setting.Destroy();
        CClientActorTest::TearDown();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBytes);
    }

    // An actor of the level's entity manager, which deletes it.
    CStandingActor* AddActor(uint16_t id)
    {
        CStandingActor* actor = CMemManager::GetInstance()->AddObject(new CStandingActor(id), 1);
        m_pLevel->GetEntityManager().AddEntity(actor);
        return actor;
    }
    // Builds a projectile by hand, past the checks of SpawnProjectile. The id is set before the
    // object joins the active list, since DisableSkillObject later picks the object by that id.
    CSkillObjectClient* Fire(IBaseEntity* owner, unsigned id = 5)
    {
        CSkillObjectClient* object = Make<CSkillObjectClient>();
        object->SetID(id);
        object->Create(&m_Setting, owner, 1.0f, m_pLevel);
        m_pLevel->GetSkillObjectManager().AddSkillObjectActive(object);
        return object;
    }
    // Steps before the level's update, so that the update works with the new frame's time.
    void Frame()
    {
        Step(kFrame);
        m_pLevel->Update();
    }
    // Looks the emitter up by id rather than by pointer, so it can be asked about an emitter that
    // has already been deleted.
    bool HasEmitter(uint32_t id) const { return m_pLevel->GetEmitters().count(id) != 0; }
    size_t Objects() const { return m_pLevel->GetSkillObjectManager().GetSkillObjects().size(); }

    CClientLevelManager* m_pLevel = nullptr;
    CSkillSetting m_Setting;

private:
    unsigned m_nBytes = 0;
};

// Two frames are 0.25 s, hence one unit of flight: from (2, -3) to (2.6, -2.2) in x and z, with
// 0.25 s of the lifetime left.
TEST_F(ClientSkillObject, FliesFromItsOwnerAlongTheOwnersFacing)
{
    CSkillObjectClient* object = Fire(AddActor(10));
    EXPECT_TRUE(object->IsActive());
    EXPECT_NE(object->GetSceneNode().GetType() & SCENE_NODE_SKILL_OBJECT, 0u);
    EXPECT_EQ(object->GetSceneNode().GetDrawSet(), 7);
    EXPECT_EQ(object->GetSceneNode().GetParent(), m_pLevel->GetSceneManager().GetSceneRoot());
    Frame();
    Frame();
    const tVector3 at = object->GetSceneNode().GetLocalPosition();
    EXPECT_FLOAT_EQ(at.x, 2.0f + 0.6f * kVelocity * 2 * kFrame);
    EXPECT_FLOAT_EQ(at.z, -3.0f + 0.8f * kVelocity * 2 * kFrame);
    EXPECT_FLOAT_EQ(object->GetLifetime(), kDuration - 2 * kFrame);
}

// The emitters are children of the projectile's node and so travel with it. Two further frames
// must add none, which leaves one start and one flight emitter in the level.
TEST_F(ClientSkillObject, StartEffectsAtCreationFlightEffectsOnTheFirstUpdateOnly)
{
    CSkillObjectClient* object = Fire(AddActor(10));
    ASSERT_EQ(object->GetEmitterIDs(0).size(), 1u);
    EXPECT_TRUE(object->GetEmitterIDs(1).empty());
    const CSceneEmitter* start = m_pLevel->GetEmitters().at(object->GetEmitterIDs(0)[0]);
    EXPECT_EQ(start->GetParent(), &object->GetSceneNode());
    Frame();
    ASSERT_EQ(object->GetEmitterIDs(1).size(), 1u);
    EXPECT_EQ(m_pLevel->GetEmitters().at(object->GetEmitterIDs(1)[0])->GetParent(), &object->GetSceneNode());
    Frame();
    Frame();
    EXPECT_EQ(object->GetEmitterIDs(1).size(), 1u);
    EXPECT_EQ(m_pLevel->GetEmitters().size(), 2u);
}

TEST_F(ClientSkillObject, EndingRemovesTheStartAndFlightEmittersAndLeavesTheEndEmitterWhereItEnded)
{
    CSkillObjectClient* object = Fire(AddActor(10), 42);
    Frame();
    Frame();
    // The ids and the position are copied now, because the object is gone from the level after the
    // frame that ends it.
    const uint32_t start = object->GetEmitterIDs(0)[0];
    const uint32_t flight = object->GetEmitterIDs(1)[0];
    const tVector3 end = object->GetSceneNode().GetLocalPosition();
    m_pLevel->GetSkillObjectManager().DisableSkillObject(42);
    Frame();
    EXPECT_EQ(Objects(), 0u);
    EXPECT_FALSE(HasEmitter(start));
    EXPECT_FALSE(HasEmitter(flight));
    ASSERT_EQ(m_pLevel->GetEmitters().size(), 1u);
    CSceneEmitter* last = m_pLevel->GetEmitters().begin()->second;
    // A higher id than the flight emitter's shows that this one was made later, at the end, and is
    // not a survivor of the earlier phases.
    EXPECT_GT(m_pLevel->GetEmitters().begin()->first, flight);
    EXPECT_FLOAT_EQ(last->GetWorld()[12], end.x);
    EXPECT_FLOAT_EQ(last->GetWorld()[14], end.z);
    const auto& dead = m_pLevel->GetSkillObjectManager().GetDeadSkillObjects();
    EXPECT_NE(std::find(dead.begin(), dead.end(), 42u), dead.end());
}

// Twelve frames are 1.5 s against a lifetime of 0.5 s, so the lifetime has run down to about -1
// while the object still flies.
TEST_F(ClientSkillObject, FliesOnPastItsLifetimeUntilTheHostEndsIt)
{
    CSkillObjectClient* object = Fire(AddActor(10), 9);
    for (int frame = 0; frame < 12; ++frame)
        Frame();
    EXPECT_LT(object->GetLifetime(), 0.0f);
    ASSERT_EQ(Objects(), 1u);
    EXPECT_TRUE(object->IsActive());
    const float x = object->GetSceneNode().GetLocalPosition().x;
    Frame();
    EXPECT_GT(object->GetSceneNode().GetLocalPosition().x, x);
    // No object has id 8; ending it must leave the neighbour with id 9 alone.
    m_pLevel->GetSkillObjectManager().DisableSkillObject(8);
    Frame();
    EXPECT_EQ(Objects(), 1u);
    m_pLevel->GetSkillObjectManager().DisableSkillObject(9);
    Frame();
    EXPECT_EQ(Objects(), 0u);
}

// A post effect's timer is its duration squared, as the server's post effects have it.
TEST_F(ClientSkillObject, PostEffectTimerIsTheSquareOfItsDuration)
{
    CSkillSetting* post = Make<CSkillSetting>();
    post->Set("Burst", "", "", "", 1.0f, 2.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, 0, 0, 2, 2);
    m_Setting.AddPostEffect(1, post);
    Fire(AddActor(10), 3);
    Frame();
    ASSERT_EQ(m_pLevel->GetSkillManager().GetSkills().size(), 1u);
    const float timer = m_pLevel->GetSkillManager().GetSkills().front()->GetTimer();
    EXPECT_LE(timer, 4.0f);
    EXPECT_GT(timer, 4.0f - 2 * kFrame);
}

// The sanitizer catches any use of the deleted owner; its post effects are never made.
TEST_F(ClientSkillObject, AnOwnerDeletedInFlightIsNeverReached)
{
    for (int phase : {1, 2}) {
        CSkillSetting* post = Make<CSkillSetting>();
        post->Set("Burst", "", "", "", 1.0f, 0.5f, 0.0f, 1.0f, 1.0f, 0.0f, 0, 0, 0, 2, 2);
        m_Setting.AddPostEffect(phase, post);
    }
    CSkillObjectClient* orphan = Fire(AddActor(10), 3);
    CSkillObjectClient* held = Fire(AddActor(11), 4);
    // The owner dies before the first frame, so the flight post effect has not been made yet.
    ASSERT_TRUE(m_pLevel->KillEntity(static_cast<uint16_t>(10)));
    Frame();
    EXPECT_EQ(orphan->GetOwner(), nullptr);
    ASSERT_EQ(m_pLevel->GetSkillManager().GetSkills().size(), 1u);
    EXPECT_EQ(m_pLevel->GetSkillManager().GetSkills().front()->GetOwner(), held->GetOwner());
    m_pLevel->GetSkillObjectManager().DisableSkillObject(3);
    Frame();
    EXPECT_EQ(Objects(), 1u);
    // An upper bound only: the effect of the living owner has a timer of 0.5 squared, 0.25 s, and
    // may have run out after two frames. A second skill would have come from the orphan's end.
    EXPECT_LE(m_pLevel->GetSkillManager().GetSkills().size(), 1u);
}

// Adds a player in slot 0 to the level, so that an owner id can name either a character slot or an
// actor.
class ClientProjectileSpawn : public ClientSkillObject {
protected:
    void SetUp() override
    {
        ClientSkillObject::SetUp();
        // This body is not handed to the entity manager, so the fixture has to delete it itself.
        m_pBody = CMemManager::GetInstance()->AddObject(new CStandingActor(0), 1);
        m_Character = std::make_unique<CTestCharacter>(m_pBody);
        m_pLevel->GetCharacters()[0] = m_Character.get();
    }
    void TearDown() override
    {
        // The slot is emptied before the body is deleted, so the level does not keep a character
        // whose body is gone.
        m_pLevel->RemoveCharacter(0);
        CMemManager::GetInstance()->DeleteObject(m_pBody);
        ClientSkillObject::TearDown();
    }

    CStandingActor* m_pBody = nullptr;
    std::unique_ptr<CTestCharacter> m_Character;
};

TEST_F(ClientProjectileSpawn, FliesTheHostsObjectFromAPlayerSlotOrAnActor)
{
    AddActor(10);
    m_pLevel->SpawnProjectile(77, 2.0f, 0, "Fireball.skl");
    m_pLevel->SpawnProjectile(78, 1.0f, 10, "Fireball.skl");
    const auto& objects = m_pLevel->GetSkillObjectManager().GetSkillObjects();
    ASSERT_EQ(objects.size(), 2u);
    IBaseSkillObject* first = objects.front();
    EXPECT_EQ(first->GetID(), 77u);
    EXPECT_FLOAT_EQ(first->GetMomentum(), 2.0f);
    EXPECT_TRUE(first->IsActive());
    EXPECT_STREQ(first->GetSetting()->GetName(), "Fireball");
    // No frame has run, so the projectile is still at its owner's x.
    EXPECT_FLOAT_EQ(first->GetSceneNode().GetLocalPosition().x, 2.0f);
    EXPECT_EQ(objects.back()->GetID(), 78u);
    // The spawned objects go straight to the active list; none may wait among the new ones.
    EXPECT_TRUE(m_pLevel->GetSkillObjectManager().GetNewSkillObjects().empty());
}

TEST_F(ClientProjectileSpawn, AnOwnerThatNamesNoActorSpawnsNothing)
{
    AddActor(10);
    // 0x1000A would name actor 10 if it were cut to 16 bits.
    for (unsigned owner : {1u, 4u, 11u, 0x1000Au}) {
        SCOPED_TRACE(owner);
        m_pLevel->SpawnProjectile(5, 1.0f, owner, "Fireball.skl");
        EXPECT_EQ(Objects(), 0u);
    }
}

TEST_F(ClientProjectileSpawn, NamesFromTheNetworkThatLeaveTheFolderOrTheFieldSpawnNothing)
{
    // A name of exactly the maximum length is allowed and one character more is refused, which
    // pins the limit from both sides.
    const std::string longest(CClientLevelManager::kMaxSkillFileName, 'a');
    const std::string tooLong = longest + "a";
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {nullptr, false},
        {"", false},
        {"../Skills/Fireball.skl", false},
        {"Skills/Fireball.skl", false},
        {"/Fireball.skl", false},
        {"Skills\\Fireball.skl", false},
        {"Fire..ball.skl", false},
        {tooLong.c_str(), false},
        // Allowed names whose files do not load lose only their projectile.
        {longest.c_str(), true},
        {"NoSuchSkill.skl", true},
        {"Fireball.eft", true},
    };
    for (const auto& c : cases) {
        // A null name must not reach std::string, and the cut to 40 characters keeps the long
        // names readable in a failure message.
        SCOPED_TRACE(c.name != nullptr ? std::string(c.name).substr(0, 40) : "null");
        EXPECT_EQ(CClientLevelManager::IsSafeSkillFileName(c.name), c.safe);
        EXPECT_NO_THROW(m_pLevel->SpawnProjectile(5, 1.0f, 0, c.name));
        // Holds for the allowed names too, since their files do not load.
        EXPECT_EQ(Objects(), 0u);
    }
    // The same call with a real file does spawn, so the empty lists above come from the names and
    // not from the fixture.
    m_pLevel->SpawnProjectile(5, 1.0f, 0, "Fireball.skl");
    EXPECT_EQ(Objects(), 1u);
}

}  // namespace
