// A server world hunting two players and a client world fed what the server would
// send: the same spawns with the server's ids, then every frame each creature's state,
// active flag and velocity (and each group's active flag). The client's creatures must
// stay where the server's stand.

#include "ClientCreatureSupport.h"

#include "../world/WorldTestSupport.h"

#include "CEntitySettingsResource.h"
#include "CEntityClient.h"
#include "CLevelSettings.h"
#include "CSceneSpatialEntity.h"
#include "CreatureLogic.h"
#include "IGroup.h"
#include "LevelTile.h"
#include "Vector.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs a server level and a client level side by side on one timer and measures how far their
// creatures drift apart. AddPlayer gives the server its targets, then the test spawns each
// creature on the server first and hands the resulting id to the client. Each frame steps the
// timer, updates the server, copies its state over with Report and updates the client, in that
// order. m_IDs links the two worlds: Report and the comparison both look creatures up by it.
class Mirror : public CClientCreatureTest {
protected:
    void SetUp() override
    {
        CClientCreatureTest::SetUp();
        m_Layout.GenerateRandom("random.cfg.xml", 2024, 3);
        m_Server.Create(&m_Layout, 1);
        int16_t maxX = 0;
        for (const auto& entry : m_Server.GetWallTiles())
            maxX = std::max(maxX, PYX::TileKeyX(entry.first));
        // An open arena beside the level, clear of its walls.
        m_Arena = tVector3{maxX * PYX::TILE_SIZE + 60.0f, 0.0f, 0.0f};
    }
    void TearDown() override
    {
        // The server goes first, while the bodies attached to its scene and the layout it was
        // created from still exist.
        m_Server.Destroy();
        for (IBaseEntity*& body : m_Bodies)
            Delete(body);
        m_Layout.Destroy();
        CClientCreatureTest::TearDown();
    }

    // Puts a Warrior body in the server's scene and a character for it in the given slot. The body
    // is not added to the entity manager, so m_Bodies keeps it for TearDown to delete.
    void AddPlayer(unsigned slot, float dx, float dz)
    {
        const IResource* resource = m_Server.GetResourceBucket().LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS);
        CEntityServer* body = Make<CEntityServer>();
        body->Init(static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings(),
                   static_cast<uint16_t>(slot), 5.0f, 180.0f);
        body->SetPosition(At(dx, dz));
        m_Server.GetSceneManager().AttachNode(body->GetSpatialNode());
        m_Bodies.push_back(body);
        m_Characters.push_back(std::make_unique<CTestCharacter>(body));
        // The server gets a plain pointer; m_Characters owns the object. Growth of that vector
        // moves the owning pointers but not the characters, so earlier slots stay valid.
        m_Server.GetCharacters()[slot] = m_Characters.back().get();
    }
    tVector3 At(float dx, float dz) const { return tVector3{m_Arena.x + dx, 0.0f, m_Arena.z + dz}; }

    // What the game program does with the server's reports, once a frame.
    void Report()
    {
        for (uint16_t id : m_IDs) {
            IBaseEntity* server = m_Server.GetEntityManager().GetEntity(id);
            auto* client = dynamic_cast<CEntityClient*>(m_pLevel->GetEntityManager().GetEntity(id));
            // A creature gone from either world is skipped here; the frame loop checks that it is
            // gone from both.
            if (server == nullptr || client == nullptr)
                continue;
            // The velocity the server's creature really has becomes the one the client's creature
            // is asked to take.
            client->SetDesiredVelocity(server->GetVelocity());
            // SetState is called on a change only, so a state that lasts is not entered anew each
            // frame.
            if (client->GetState() != server->GetState())
                client->SetState(server->GetState());
            client->SetActive(server->IsActive());
        }
        for (IGroup* group : m_Server.GetEntityManager().GetGroupList())
            if (IGroup* mirror = m_pLevel->GetEntityManager().GetGroup(group->GetID()))
                mirror->SetActive(group->GetActive());
    }

    CLevelSettings m_Layout;
    CServerLevelManager m_Server;
    tVector3 m_Arena;
    std::vector<IBaseEntity*> m_Bodies;
    std::vector<std::unique_ptr<IBaseCharacter>> m_Characters;
    // In spawn order; start and travelled in the test use the same indices.
    std::vector<uint16_t> m_IDs;
};

TEST_F(Mirror, ClientCreaturesStayWithTheServersOverSixHundredFrames)
{
    AddPlayer(0, 0.0f, 0.0f);
    AddPlayer(1, 12.0f, 6.0f);
    const struct {
        const char* definition;
        float dx, dz, fx, fz;
    } enemies[] = {
        {"Zombie.cfg", 4.0f, 0.0f, 1.0f, 0.0f},
        {"Ooze.cfg", 0.0f, -4.0f, 0.0f, -1.0f},
        {"Zombie.cfg", 15.0f, 9.0f, 1.0f, 1.0f},
    };
    for (const auto& e : enemies) {
        const tVector3 at = At(e.dx, e.dz);
        uint16_t id = 0;
        // The server writes the id that the client call on the next line takes over, so these two
        // cannot be swapped.
        ASSERT_TRUE(m_Server.SpawnEnemy(at.x, at.z, e.definition, id, e.fx, e.fz, 1));
        ASSERT_TRUE(m_pLevel->SpawnEnemy(at.x, at.z, e.definition, id, e.fx, e.fz, 1));
        m_IDs.push_back(id);
    }
    {
        const tVector3 at = At(-14.0f, 3.0f);
        IGroup* group = nullptr;
        uint16_t* ids = nullptr;
        uint16_t groupID = 0;
        // ids goes in as null and comes back as an array of three ids. The client reads the same
        // array, and the test deletes it once the ids are copied.
        ASSERT_TRUE(m_Server.SpawnGroup(at.x, at.z, "Zombie.cfg", group, ids, groupID, 3, 1.0f, 0.0f, 1));
        IGroup* mirror = nullptr;
        ASSERT_TRUE(m_pLevel->SpawnGroup(at.x, at.z, "Zombie.cfg", mirror, ids, groupID, 3, 1.0f, 0.0f, 1));
        m_IDs.insert(m_IDs.end(), ids, ids + 3);
        Delete(ids);
    }
    {
        const tVector3 at = At(6.0f, 14.0f);
        uint16_t id = 0;
        ASSERT_TRUE(m_Server.SpawnBoss(at.x, at.z, "Infernal.cfg", id, 0.0f, -1.0f, 1));
        ASSERT_TRUE(m_pLevel->SpawnBoss(at.x, at.z, "Infernal.cfg", id, 0.0f, -1.0f, 1));
        m_IDs.push_back(id);
    }

    std::vector<tVector3> start;
    for (uint16_t id : m_IDs)
        start.push_back(PYX::PositionOf(*m_Server.GetEntityManager().GetEntity(id)));
    float worst = 0.0f;
    std::vector<float> travelled(m_IDs.size(), 0.0f);
    for (int frame = 0; frame < 600; ++frame) {
        // One step serves both worlds, so they advance by the same 1/60 second; 600 frames are ten
        // seconds. Updating the server before Report lets the client follow within the same frame.
        Step(1.0f / 60.0f);
        m_Server.Update();
        Report();
        m_pLevel->Update();
        for (size_t i = 0; i < m_IDs.size(); ++i) {
            IBaseEntity* server = m_Server.GetEntityManager().GetEntity(m_IDs[i]);
            IBaseEntity* client = m_pLevel->GetEntityManager().GetEntity(m_IDs[i]);
            if (server == nullptr || client == nullptr) {
                // A creature may die, but it has to vanish from both worlds in the same frame.
                EXPECT_EQ(server == nullptr, client == nullptr) << "id " << m_IDs[i] << " at frame " << frame;
                continue;
            }
            const tVector3 s = PYX::PositionOf(*server), c = PYX::PositionOf(*client);
            worst = std::max(worst, std::hypot(s.x - c.x, s.z - c.z));
            // Keeps the farthest distance from the start, not the length of the path, so pacing on
            // the spot does not count as a walk.
            travelled[i] = std::max(travelled[i], std::hypot(s.x - start[i].x, s.z - start[i].z));
        }
    }
    EXPECT_LT(worst, 0.25f);
    // The hunt really moved them: the two Zombies and the pack walked to their players
    // (the Ooze and the boss may strike from where they stand).
    EXPECT_GE(std::count_if(travelled.begin(), travelled.end(), [](float d) { return d > 1.0f; }), 5);
    RecordProperty("worst_distance", std::to_string(worst));
}

}  // namespace
