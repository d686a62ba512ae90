#include "CSceneManager.h"
#include "CSceneSpatial.h"

#include "CResourceManager.h"
#include "Matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

typedef CSceneManager::tCollision tCollision;

class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override { m_Scene.Create(); }
    void TearDown() override
    {
        m_Scene.Destroy();
        CResourceManager::KillInstance();
    }

    // A box of half size `half` centred at (x, 1, z); attached (filed) unless a parent
    // is given.
    CSceneSpatial* Box(float x, float z, bool dynamic, uint32_t priority = 50, float half = 1.0f,
                       ISceneNode* parent = nullptr)
    {
        CSceneSpatial* volume = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(volume, 1);
        volume->SetupAABB(tVector3{-half, -half, -half}, tVector3{half, half, half});
        volume->SetLocalPosition(tVector3{x, 1.0f, z});
        volume->SetDynamic(dynamic);
        volume->SetPriority(priority);
        if (parent == nullptr) {
            m_Scene.AttachNode(volume);
        } else {
            parent->AddChild(volume);
            volume->SetParent(parent);
        }
        return volume;
    }

    void Resolve()
    {
        m_Scene.ResolveCollision();
        m_Scene.Update();
    }

    static float X(CSceneSpatial* v) { return v->GetLocal()[12]; }

    CSceneManager m_Scene;
};

TEST(SceneSpatial, BoxesAndSpheresKeepTheirExtents)
{
    {
    CSceneSpatial box;
    box.SetupAABB(tVector3{1, 2, 3}, tVector3{5, 4, -1});
    EXPECT_TRUE(box.GetAABBOnly());
    EXPECT_FLOAT_EQ(box.GetRadius(), 2.0f);
    EXPECT_FLOAT_EQ(box.GetDrawScale().z, 2.0f);
    EXPECT_FLOAT_EQ(box.GetLocalCenter().x, 3.0f);
    EXPECT_FLOAT_EQ(box.GetLocalCenter().z, 1.0f);
    EXPECT_EQ(box.GetPriority(), 50u);
    EXPECT_TRUE(box.GetCollidable());
    CSceneSpatial sphere;
    sphere.SetupSphere(tVector3{0, 1, 0}, 0.5f);
    EXPECT_FALSE(sphere.GetAABBOnly());
    EXPECT_FLOAT_EQ(sphere.GetOrientedMax().y, 1.5f);
    sphere.SetLocalPosition(tVector3{4, 0, 0});
    EXPECT_FLOAT_EQ(sphere.GetWorldCenter().x, 4.0f);
    EXPECT_FLOAT_EQ(sphere.GetWorldCenter().y, 1.0f);
    // A box turned a quarter about y swaps its x and z extents.
    CSceneSpatial turned;
    turned.SetupAABB(tVector3{-2, 0, -1}, tVector3{2, 1, 1});
    tMatrix4x4 rotation;
    turned.SetLocal(MatrixRotationY(rotation, 1.5707964f));
    turned.ReorientAABB();
    EXPECT_NEAR(turned.GetDrawScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.GetDrawScale().z, 2.0f, 1e-5f);
    }
    CResourceManager::KillInstance();
}

TEST_F(CollisionTest, EqualPrioritiesShareThePush)
{
    CSceneSpatial* a = Box(10.5f, 10.5f, true);
    CSceneSpatial* b = Box(12.0f, 10.5f, true);
    Resolve();
    // The push that moves a out of b is (-0.5, 0, 0); a takes half, b the other half.
    EXPECT_FLOAT_EQ(X(a), 10.25f);
    EXPECT_FLOAT_EQ(X(b), 12.25f);
}

TEST_F(CollisionTest, TheLargerPriorityNumberYields)
{
    CSceneSpatial* weak = Box(10.5f, 10.5f, true, 60);
    CSceneSpatial* strong = Box(12.0f, 10.5f, true, 40);
    Resolve();
    EXPECT_FLOAT_EQ(X(weak), 10.0f);
    EXPECT_FLOAT_EQ(X(strong), 12.0f);
}

TEST_F(CollisionTest, AVolumePushedByAWallStandsItsGround)
{
    Box(8.0f, 10.5f, false);
    CSceneSpatial* wedged = Box(9.5f, 10.5f, true);
    CSceneSpatial* other = Box(11.0f, 10.5f, true);
    Resolve();
    EXPECT_FLOAT_EQ(X(wedged), 10.0f);
    EXPECT_EQ(wedged->GetTempPriority(), 0u);
    // Its turn came first, but it does not yield: the other moves the full way.
    EXPECT_FLOAT_EQ(X(other), 12.0f);
}

TEST_F(CollisionTest, TwoStaticRecordsWithOnePushMoveOnce)
{
    Box(8.0f, 10.5f, false);
    Box(8.0f, 10.5f, false);
    CSceneSpatial* d = Box(9.5f, 10.5f, true);
    Resolve();
    EXPECT_FLOAT_EQ(X(d), 10.0f);
}

TEST_F(CollisionTest, NonCollidableStaticIsIgnoredWhileNonCollidableDynamicIsPushed)
{
    CSceneSpatial* ghost = Box(8.0f, 10.5f, false);
    ghost->SetCollidable(false);
    CSceneSpatial* d = Box(9.5f, 10.5f, true);
    Resolve();
    EXPECT_FLOAT_EQ(X(d), 9.5f);
    ghost->SetCollidable(true);
    d->SetCollidable(false);
    Resolve();
    EXPECT_FLOAT_EQ(X(d), 10.0f);
}

TEST_F(CollisionTest, QueriesReportWhatTheyMeet)
{
    CSceneSpatial* a = Box(20.0f, 20.0f, false, 7);
    CSceneSpatial* b = Box(30.0f, 20.0f, true);
    std::vector<tCollision> hits;
    EXPECT_TRUE(m_Scene.GetCollidingAABB(tVector3{19, 0, 19}, tVector3{19.5f, 1, 21}, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].other, a);
    EXPECT_EQ(hits[0].priority, 7u);
    // The push moves the box out of the volume: its nearest way is -x.
    EXPECT_FLOAT_EQ(hits[0].push.x, -0.5f);
    hits.clear();
    EXPECT_TRUE(m_Scene.GetCollidingLine(tVector3{15, 1, 20}, tVector3{35, 1, 20}, hits));
    EXPECT_EQ(hits.size(), 2u);
    hits.clear();
    EXPECT_FALSE(m_Scene.GetCollidingLine(tVector3{15, 1, 25}, tVector3{35, 1, 25}, hits));
    // A vector that already holds records answers true whatever the query finds.
    hits.push_back(tCollision());
    EXPECT_TRUE(m_Scene.GetColliding(a, hits));
    std::vector<CSceneQuadNode*> nodes;
    EXPECT_TRUE(m_Scene.RayTest(tVector3{25, 1, 20}, tVector3{35, 1, 20}, nodes, SCENE_NODE_SPATIAL));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0], b);
    nodes.clear();
    EXPECT_FALSE(m_Scene.AABBTest(tVector3{18, 0, 18}, tVector3{32, 2, 22}, nodes, SCENE_NODE_MESH));
    EXPECT_TRUE(m_Scene.AABBTest(tVector3{18, 0, 18}, tVector3{32, 2, 22}, nodes, SCENE_NODE_SPATIAL));
    EXPECT_EQ(nodes.size(), 2u);
}

TEST_F(CollisionTest, ASphereAgainstABoxTestsTheSpheresBox)
{
    CSceneSpatial* box = Box(20.0f, 20.0f, false);
    CSceneSpatial* sphere = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(sphere, 1);
    sphere->SetupSphere(tVector3{}, 1.0f);
    // Corner to corner: the spheres would not touch, their boxes do.
    sphere->SetLocalPosition(tVector3{21.8f, 1.0f, 21.8f});
    m_Scene.AttachNode(sphere);
    tVector3 push;
    EXPECT_TRUE(box->CollideSceneNode(sphere, &push));
    EXPECT_TRUE(sphere->CollideSceneNode(box, &push));
}

TEST_F(CollisionTest, ResolvingOneVolumePushesItOutOfStaticVolumesOnly)
{
    Box(8.0f, 10.5f, false);
    CSceneSpatial* d = Box(9.5f, 10.5f, true);
    CSceneSpatial* other = Box(11.0f, 10.5f, true);
    m_Scene.ResolveCollision(d);
    EXPECT_FLOAT_EQ(X(d), 10.0f);
    EXPECT_FLOAT_EQ(X(other), 11.0f);
}

TEST_F(CollisionTest, PrunedAndDeletedVolumesLeaveTheDynamicList)
{
    CSceneSpatial* pruned = Box(10.5f, 10.5f, true);
    CSceneSpatial* other = Box(12.0f, 10.5f, true);
    CSceneSpatial* deleted = Box(12.0f, 11.0f, true);
    m_Scene.PruneNode(pruned);
    CMemManager::GetInstance()->DeleteObject(deleted);
    m_Scene.ResolveCollision();
    // Still on the list, the pruned volume would have found the other and split the push.
    EXPECT_FLOAT_EQ(X(pruned), 10.5f);
    EXPECT_FLOAT_EQ(X(other), 12.0f);
}

TEST_F(CollisionTest, UpdateFilesAVolumeByItsCurrentDynamicFlag)
{
    Box(8.0f, 10.5f, false);
    CSceneSpatial* joining = Box(9.5f, 10.5f, false);
    CSceneSpatial* leaving = Box(20.0f, 10.5f, true);
    CSceneSpatial* other = Box(21.5f, 10.5f, true);
    joining->SetDynamic(true);
    joining->SetDirty(true);
    leaving->SetDynamic(false);
    leaving->SetDirty(true);
    m_Scene.Update();
    Resolve();
    EXPECT_FLOAT_EQ(X(joining), 10.0f);
    // Static now, it stands while the other is pushed the full way.
    EXPECT_FLOAT_EQ(X(leaving), 20.0f);
    EXPECT_FLOAT_EQ(X(other), 22.0f);
}

// A volume below a plain node is not dirtied with its filed ancestor, only filed again
// through it. The order of the dynamic list tells whether it is on it once: processed
// first, the wedged volume is pushed by the wall and the other yields fully; after the
// other, they share first.
TEST_F(CollisionTest, AVolumeFiledAgainThroughAnAncestorIsOnTheDynamicListOnce)
{
    CMemManager* memory = CMemManager::GetInstance();
    CSceneQuadNode* holder = nullptr;
    memory->AllocateObjectDirect(holder, 1);
    holder->SetupAABB(tVector3{-1, 0, -1}, tVector3{1, 1, 1});
    ISceneNode* link = nullptr;
    memory->AllocateObjectDirect(link, 1);
    holder->AddChild(link);
    link->SetParent(holder);
    CSceneSpatial* wedged = Box(9.5f, 10.5f, true, 50, 1.0f, link);
    m_Scene.AttachNode(holder);
    Box(8.0f, 10.5f, false);
    CSceneSpatial* other = Box(11.0f, 10.5f, true);
    holder->SetDirty(true);
    m_Scene.Update();
    Resolve();
    EXPECT_FLOAT_EQ(X(wedged), 10.0f);
    EXPECT_FLOAT_EQ(X(other), 11.25f);
}

// Cells below the root are floor-high; a volume above them is still met at its height.
TEST_F(CollisionTest, QueriesMeetAVolumeHighAboveTheFloor)
{
    CSceneSpatial* high = Box(10.5f, 10.5f, false);
    high->SetLocalPosition(tVector3{10.5f, 20, 10.5f});
    m_Scene.Update();
    ASSERT_LT(high->GetQuadCell()->max.y, 19.0f);
    CSceneSpatial* probe = Box(11.0f, 10.5f, true);
    probe->SetLocalPosition(tVector3{11.0f, 20.5f, 10.5f});
    m_Scene.Update();

    std::vector<tCollision> met[3];
    m_Scene.GetCollidingAABB(tVector3{10, 19.5f, 10}, tVector3{11, 20.5f, 11}, met[0]);
    m_Scene.GetCollidingLine(tVector3{8, 20, 10.5f}, tVector3{13, 20, 10.5f}, met[1]);
    m_Scene.GetColliding(probe, met[2]);
    for (const std::vector<tCollision>& records : met) {
        const bool found = std::any_of(records.begin(), records.end(),
                                       [&](const tCollision& record) { return record.other == high; });
        EXPECT_TRUE(found) << &records - met;
    }
}

TEST_F(CollisionTest, DestroyEmptiesTheDynamicList)
{
    CSceneSpatial* survivor = Box(10.5f, 10.5f, true);
    survivor->SetAutoPrune(false);
    m_Scene.Destroy();
    CMemManager::GetInstance()->DeleteObject(survivor);
    m_Scene.Create();
    CSceneSpatial* a = Box(10.5f, 10.5f, true);
    Box(12.0f, 10.5f, true);
    // A stale entry would be the freed survivor.
    Resolve();
    EXPECT_FLOAT_EQ(X(a), 10.25f);
}

}  // namespace
