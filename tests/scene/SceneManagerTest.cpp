/*
 * Drives a scene manager through its public calls and checks the quad tree behind them: where a
 * node is filed, what cameras and box queries then return, and what remains once a node moves or
 * leaves. The fixture creates a scene for each test, Attach builds a box and files it, and Visible
 * turns a cube-shaped camera into a flat list of nodes. A moved node keeps its old cell until
 * Update works off the dirty list, so Update has to run between a move and a check of the new
 * cell. Nodes taken out with RemoveNode are freed by the test.
 */
#include "CSceneManager.h"
#include "CResourceManager.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One bit per draw set: a mask of 1u << 9 asks for set 9 alone, and this value leaves no set out.
constexpr uint32_t kAllSets = 0xFFFFFFFFu;

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_Scene.Create(); }
    // Volumes hold their debug models until the scene goes.
    void TearDown() override
    {
        // Destroy comes first because the resource manager must outlive the volumes that still use
        // its models.
        m_Scene.Destroy();
        CResourceManager::KillInstance();
    }

    CSceneQuadNode* Attach(const tVector3& min, const tVector3& max, uint8_t set = 0)
    {
        CSceneQuadNode* node = MakeBox(min, max);
        node->SetDrawSet(set, false);
        m_Scene.AttachNode(node);
        return node;
    }

    // How often each node appears over all draw sets for a camera on the cube.
    std::vector<CSceneQuadNode*> Visible(const tVector3& centre, float half, uint32_t mask = kAllSets)
    {
        const tBoxCamera camera = BoxCamera(centre, half);
        EXPECT_TRUE(m_Scene.GetPotentiallyVisibleSet(m_Sets, camera.view, camera.projection, mask));
        std::vector<CSceneQuadNode*> all;
        // Duplicates are kept, since tests count them: a node reached in two ways is listed twice.
        // Each set is emptied once copied, so nothing in the shared m_Sets is left over for the
        // next call.
        for (CSceneManager::tVisibleSet& set : m_Sets) {
            all.insert(all.end(), set.begin(), set.end());
            set.clear();
        }
        return all;
    }

    CSceneManager m_Scene;
    CSceneManager::tVisibleSet m_Sets[CSceneManager::kNumDrawSets];
};

long Count(const std::vector<CSceneQuadNode*>& nodes, const CSceneQuadNode* node)
{
    return std::count(nodes.begin(), nodes.end(), node);
}

// The root splits at 0, and a box from -0.01 to 0.01 on x lies on both sides of it. No child can
// take the node, however small it is.
TEST_F(SceneManagerTest, ANodeStraddlingTheOriginStaysInTheRootCell)
{
    CSceneQuadNode* node = Attach(tVector3{-0.01f, 0, 5}, tVector3{0.01f, 1, 6});
    ASSERT_EQ(node->GetManager(), &m_Scene);
    EXPECT_EQ(node->GetQuadCell()->depth, 0);
    EXPECT_EQ(node->GetQuadCell()->parent, nullptr);
}

TEST_F(SceneManagerTest, FilingASmallFarNodeMakesOneChainOfCells)
{
    CSceneQuadNode* node = Attach(tVector3{-30000.3f, 0, 20000.2f}, tVector3{-30000.25f, 1, 20000.24f});
    const CSceneManager::tQuadCell* cell = node->GetQuadCell();
    EXPECT_EQ(cell->depth, CSceneManager::kMaxDepth);
    EXPECT_EQ(std::count(std::begin(cell->children), std::end(cell->children), nullptr), 4);
    // Here cell trails one step behind up, so each pass compares a parent with the child just
    // left. Three null children out of four mean that the chain has no side branch. The root is
    // never the trailing cell inside the loop, so the height of 3 is checked for the cells below
    // it only.
    for (const CSceneManager::tQuadCell* up = cell->parent; up != nullptr; cell = up, up = up->parent) {
        EXPECT_EQ(up->depth + 1, cell->depth);
        EXPECT_EQ(std::count(std::begin(up->children), std::end(up->children), nullptr), 3);
        EXPECT_EQ(cell->min.y, 0.0f);
        EXPECT_EQ(cell->max.y, 3.0f);
    }
}

// Cells of depth 15 are 3 units wide: the split of [0, 3] is taken at floor(1.5) = 1,
// while the upper child starts at 1.5.
TEST_F(SceneManagerTest, ANodeBetweenTheFlooredAndTheExactMidpointGoesToTheUpperChild)
{
    // Both 1.2 and 1.4 lie above the split at 1, so the node goes to the upper half on x and z,
    // which is children[0]. That cell begins at 1.5 and does not touch the box at all.
    CSceneQuadNode* node = Attach(tVector3{1.2f, 0, 1.2f}, tVector3{1.4f, 1, 1.4f});
    const CSceneManager::tQuadCell* cell = node->GetQuadCell();
    EXPECT_EQ(cell->depth, 16);
    EXPECT_FLOAT_EQ(cell->min.x, 1.5f);
    EXPECT_FLOAT_EQ(cell->min.z, 1.5f);
    EXPECT_EQ(cell->parent->children[0], cell);
}

TEST_F(SceneManagerTest, CullsNodesOutsideTheFrustumAndSortsTheRestByDrawSet)
{
    CSceneQuadNode* near = Attach(tVector3{10, 0, 10}, tVector3{11, 1, 11}, 5);
    CSceneQuadNode* far = Attach(tVector3{500, 0, 500}, tVector3{501, 1, 501}, 5);
    CSceneQuadNode* other = Attach(tVector3{12, 0, 12}, tVector3{13, 1, 13}, 9);

    // The cube spans 8 to 16 on x and z: it holds the boxes at 10 and 12 and leaves out the one at
    // 500.
    const tBoxCamera camera = BoxCamera(tVector3{12, 1, 12}, 4);
    ASSERT_TRUE(m_Scene.GetPotentiallyVisibleSet(m_Sets, camera.view, camera.projection, kAllSets));
    EXPECT_EQ(m_Sets[5], (CSceneManager::tVisibleSet{near}));
    EXPECT_EQ(m_Sets[9], (CSceneManager::tVisibleSet{other}));
    for (int set = 0; set < CSceneManager::kNumDrawSets; ++set)
        EXPECT_TRUE(set == 5 || set == 9 || m_Sets[set].empty()) << set;
    // These sets were filled by a direct call, not through Visible, so they are emptied by hand.
    // Otherwise the next Visible could gather the old entry for near and spoil the count of 0.
    m_Sets[5].clear();
    m_Sets[9].clear();
    EXPECT_EQ(Count(Visible(tVector3{12, 1, 12}, 4, 1u << 9), near), 0);
    EXPECT_EQ(Count(Visible(tVector3{500, 1, 500}, 4), far), 1);
}

TEST_F(SceneManagerTest, AWholeCellInsideTheFrustumBringsEveryNodeBelowIt)
{
    std::vector<CSceneQuadNode*> nodes;
    for (int i = 0; i < 20; ++i)
        nodes.push_back(Attach(tVector3{i * 3.0f + 0.5f, 0, 0.5f}, tVector3{i * 3.0f + 1.5f, 2, 1.5f}));
    // The boxes reach from 0.5 to 58.5 on x, and the cube 200 each way. Doubling the 3 units of
    // depth 15 six times gives a cell from 0 to 192 at depth 9, which lies wholly inside. A count
    // of 1 shows that nodes below such a cell are neither missed nor listed twice.
    const std::vector<CSceneQuadNode*> visible = Visible(tVector3{0, 0, 0}, 200);
    for (CSceneQuadNode* node : nodes)
        EXPECT_EQ(Count(visible, node), 1);
}

// The floor rule files a node in a cell it reaches out of, and cells below the root
// are floor-high whatever they hold: either way the part outside the cell counts.
TEST_F(SceneManagerTest, ANodeReachingOutsideItsCellIsSeenAndMetThere)
{
    struct tCase {
        const char* what;
        tVector3 min, max;
        // A part of the node outside its cell; the camera sees it and nothing of the cell.
        tVector3 partMin, partMax;
        tVector3 centre;
        float half;
    };
    // In the first case the box starts at 1.0, which already counts as the upper side of the split
    // at 1, so its cell starts at 1.5. The camera spans 0.55 to 1.45 and ends short of that cell.
    // In the second case the cell ends at height 3, the box lies at 5 to 6 and the camera sees
    // from 5.5 upwards.
    const tCase cases[] = {
        // [0, 3] splits at 1 while its upper child starts at 1.5: 60% of the node is below.
        {"floor rule", {1.0f, 0, 1.0f}, {1.75f, 1, 1.75f}, {1.0f, 0, 1.0f}, {1.45f, 1, 1.45f}, {1.0f, 0.5f, 1.0f},
         0.45f},
        {"high above the floor", {20, 5, 20}, {21, 6, 21}, {20, 5, 20}, {21, 6, 21}, {20.5f, 9.5f, 20.5f}, 4},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneQuadNode* node = Attach(c.min, c.max);
        const CSceneManager::tQuadCell* cell = node->GetQuadCell();
        // These two checks guard the case itself: if the node stayed in the root, or the part
        // overlapped its cell, the node could be found without the outlying part being considered.
        ASSERT_GT(cell->depth, 0);
        ASSERT_FALSE(AABBToAABB(c.partMin, c.partMax, cell->min, cell->max, nullptr));

        EXPECT_EQ(Count(Visible(c.centre, c.half), node), 1);
        std::vector<CSceneQuadNode*> found;
        EXPECT_TRUE(m_Scene.AABBTest(c.partMin, c.partMax, found, SCENE_NODE_QUAD));
        EXPECT_TRUE(m_Scene.RayTest(c.partMin, c.partMax, found, SCENE_NODE_QUAD));
        // Both queries append to found without clearing it, so one hit from each makes two.
        EXPECT_EQ(Count(found, node), 2);
        FreeNode(node);
    }
}

// A level of nodes of every height, many straddling split lines or the origin, is moved
// and thinned out; each camera must get exactly the nodes whose box it overlaps, and a
// box query over the camera's cube the same ones. Coordinates lie on a quarter grid and
// camera planes a tenth off it, so no box touches a plane.
TEST_F(SceneManagerTest, TheVisibleSetHoldsExactlyTheNodesInViewAsTheLevelChanges)
{
    std::vector<CSceneQuadNode*> nodes;
    for (int i = 0; i < 240; ++i) {
        // The multipliers scatter the boxes without random numbers, so a failure comes back at the
        // same index. For i = 1, x is 37 * 0.25 - 20 = -10.75, y is 2.75 and z is -6.75, with
        // width and height 0.5.
        const tVector3 min{(i * 37 % 160) * 0.25f - 20, (i * 11 % 40) * 0.25f, (i * 53 % 160) * 0.25f - 20};
        const float width = 0.25f * (1 + i % 7);
        const float height = 0.25f * (1 + i % 5);
        const tVector3 max{min.x + width, min.y + height, min.z + width};
        nodes.push_back(Attach(min, max, static_cast<uint8_t>(i % 3)));
    }
    struct tCamera {
        tVector3 centre;
        float half;
    };
    // The last cube runs from -39.9 to 40.1 on each axis and encloses the whole level even after
    // the moves, so it must return each filed node. The smaller ones cut through the level.
    const tCamera cameras[] = {{{3.1f, 1.1f, -4.1f}, 2},  {{-7.1f, 6.1f, 2.1f}, 3},   {{0.1f, 1.1f, 0.1f}, 1},
                               {{12.1f, 9.1f, 12.1f}, 5}, {{-15.1f, 2.1f, -9.1f}, 4}, {{0.1f, 0.1f, 0.1f}, 40}};
    std::vector<bool> filed(nodes.size(), true);
    auto expectExact = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (const tCamera& camera : cameras) {
            SCOPED_TRACE(camera.half);
            const tVector3 half{camera.half, camera.half, camera.half};
            tVector3 cubeMin, cubeMax;
            Vect3Subt(cubeMin, camera.centre, half);
            Vect3Add(cubeMax, camera.centre, half);
            const std::vector<CSceneQuadNode*> visible = Visible(camera.centre, camera.half);
            std::vector<CSceneQuadNode*> found;
            m_Scene.AABBTest(cubeMin, cubeMax, found, SCENE_NODE_QUAD);
            for (size_t i = 0; i < nodes.size(); ++i) {
                // A deleted node has no box left to read, so its entry is passed over.
                if (nodes[i] == nullptr)
                    continue;
                // The expected value comes from comparing boxes directly, without the tree. The
                // bool turns into 0 or 1, so a node listed twice fails just as a missing one does.
                const long expected =
                    filed[i] && AABBToAABB(cubeMin, cubeMax, nodes[i]->GetWorldMin(), nodes[i]->GetWorldMax(), nullptr);
                EXPECT_EQ(Count(visible, nodes[i]), expected) << i;
                EXPECT_EQ(Count(found, nodes[i]), expected) << i;
            }
        }
    };
    expectExact("filed");

    for (size_t i = 0; i < nodes.size(); i += 3) {
        const tVector3 at = nodes[i]->GetLocalPosition();
        // The offsets are multiples of 0.25, which keeps the boxes off the camera planes. Index 0
        // moves by -11.25 on x and rises by 6.5, while index 3 moves by 7.5 and keeps its height.
        nodes[i]->SetLocalPosition(tVector3{at.x + (i % 2 ? 7.5f : -11.25f), at.y + (i % 4 ? 0 : 6.5f), at.z + 4.25f});
    }
    m_Scene.Update();
    expectExact("moved");

    std::vector<CSceneQuadNode*> removed;
    for (size_t i = 1; i < nodes.size(); i += 4) {
        filed[i] = false;
        // The three ways out take turns: index 1 is removed, 5 deleted and 9 pruned. A removed
        // node has no parent left to delete it, so it is remembered and freed at the end, while a
        // pruned one is left to the scene.
        if (i % 3 == 0) {
            m_Scene.PruneNode(nodes[i]);
        } else if (i % 3 == 1) {
            m_Scene.RemoveNode(nodes[i]);
            removed.push_back(nodes[i]);
        } else {
            FreeNode(nodes[i]);
        }
    }
    expectExact("thinned out");
    for (CSceneQuadNode*& node : removed)
        FreeNode(node);
}

void ExpectBox(const tVector3& min, const tVector3& max, const tVector3& expectedMin, const tVector3& expectedMax)
{
    // The comparison is exact, because a box that has shrunk must equal the original bounds and
    // not merely come close.
    EXPECT_EQ(min.x, expectedMin.x);
    EXPECT_EQ(min.y, expectedMin.y);
    EXPECT_EQ(min.z, expectedMin.z);
    EXPECT_EQ(max.x, expectedMax.x);
    EXPECT_EQ(max.y, expectedMax.y);
    EXPECT_EQ(max.z, expectedMax.z);
}

// A cell's culling box covers what is filed in it and below it, no more: when the node
// that grew it leaves, however it leaves, the box comes back to what the others need.
// Every cell below the root on the node's path holds that node alone.
TEST_F(SceneManagerTest, CullingBoxesShrinkBackWhenTheNodeThatGrewThemLeaves)
{
    struct tShape {
        const char* what;
        tVector3 min, max;
    };
    const tShape shapes[] = {{"high", {20, 30, 20}, {21, 31, 21}}, {"floor rule", {1.0f, 0, 1.0f}, {1.75f, 1, 1.75f}}};
    enum tLeave { MOVE, REMOVE, PRUNE, DELETE };
    for (const tShape& shape : shapes) {
        for (tLeave leave : {MOVE, REMOVE, PRUNE, DELETE}) {
            SCOPED_TRACE(testing::Message() << shape.what << " " << leave);
            m_Scene.Create();
            const CSceneManager::tQuadCell* root = m_Scene.GetRootCell();
            // This box lies in the opposite quadrant and shares only the root with the tested
            // node. Its top at 12 is the height the root's culling box must return to once a node
            // reaching 31 is gone.
            Attach(tVector3{-5, 0, -5}, tVector3{-4, 12, -4});
            CSceneQuadNode* node = Attach(shape.min, shape.max);
            const CSceneManager::tQuadCell* cell = node->GetQuadCell();
            ExpectBox(cell->cullMin, cell->cullMax,
                      tVector3{std::min(cell->min.x, shape.min.x), std::min(cell->min.y, shape.min.y),
                               std::min(cell->min.z, shape.min.z)},
                      tVector3{std::max(cell->max.x, shape.max.x), std::max(cell->max.y, shape.max.y),
                               std::max(cell->max.z, shape.max.z)});

            switch (leave) {
            // The target is at floor height across the origin: the high box lands at -20 to -19 on
            // x and z and at 0 to 1 in height. It stretches no culling box there, and its old path
            // below the root is left empty.
            case MOVE: node->SetLocalPosition(tVector3{-40, -shape.min.y, -40}); break;
            case REMOVE: m_Scene.RemoveNode(node); break;
            case PRUNE: m_Scene.PruneNode(node); break;
            case DELETE: FreeNode(node); break;
            }
            m_Scene.Update();
            ExpectBox(root->cullMin, root->cullMax, root->min, tVector3{root->max.x, 12, root->max.z});
            // The old cell is read after its node has gone, so the test relies on emptied cells
            // staying in the tree.
            for (; cell != root; cell = cell->parent) {
                SCOPED_TRACE(int(cell->depth));
                ExpectBox(cell->cullMin, cell->cullMax, cell->min, cell->max);
            }
            if (leave == REMOVE)
                FreeNode(node);
        }
    }
}

TEST_F(SceneManagerTest, AMovedNodeIsReSortedByUpdate)
{
    CSceneQuadNode* node = Attach(tVector3{10, 0, 10}, tVector3{11, 1, 11});
    // The position is added to the box, so 10 to 11 becomes -190 to -189 on x and -290 to -289 on
    // z.
    node->SetLocalPosition(tVector3{-200, 0, -300});
    EXPECT_GT(node->GetQuadCell()->min.x, 0.0f);
    m_Scene.Update();
    EXPECT_LT(node->GetQuadCell()->max.x, 0.0f);
    EXPECT_LT(node->GetQuadCell()->max.z, 0.0f);
    EXPECT_EQ(Count(Visible(tVector3{-190, 1, -290}, 4), node), 1);
    EXPECT_EQ(Count(Visible(tVector3{10, 1, 10}, 4), node), 0);
}

TEST_F(SceneManagerTest, AMovedNodeWaitsOnTheDirtyListOnceUntilItIsReSortedOrLeaves)
{
    CSceneQuadNode* thrice = Attach(tVector3{1, 0, 1}, tVector3{2, 1, 2});
    CSceneQuadNode* once = Attach(tVector3{3, 0, 3}, tVector3{4, 1, 4});
    CSceneQuadNode* pruned = Attach(tVector3{5, 0, 5}, tVector3{6, 1, 6});
    CSceneQuadNode* deleted = Attach(tVector3{7, 0, 7}, tVector3{8, 1, 8});
    for (float x : {10.0f, 20.0f, 30.0f})
        thrice->SetLocalPosition(tVector3{x, 0, 0});
    once->SetDirty(false);
    pruned->SetDirty(true);
    deleted->SetDirty(true);
    deleted->SetDirty(true);
    // There is one entry per node, whether it moved three times, had its flag cleared or was
    // marked twice. Pruning and deleting take their entries off at once, without waiting for
    // Update.
    EXPECT_EQ(m_Scene.GetDirtyCount(), 4u);
    m_Scene.PruneNode(pruned);
    FreeNode(deleted);
    EXPECT_EQ(m_Scene.GetDirtyCount(), 2u);
    m_Scene.Update();
    EXPECT_EQ(m_Scene.GetDirtyCount(), 0u);
    EXPECT_EQ(pruned->GetQuadCell(), nullptr);
    // The box now spans 31 to 32. The cell from 30 to 33 splits at floor(31.5) = 31, so the node
    // goes on into the child that starts at 31.5.
    EXPECT_GT(thrice->GetQuadCell()->min.x, 30.0f);
}

// Nodes of one cell go back into it in the order they first moved.
TEST_F(SceneManagerTest, UpdateReFilesTheMovedNodesInTheOrderTheyFirstMoved)
{
    CSceneQuadNode* a = Attach(tVector3{-1, 0, 1}, tVector3{1, 1, 2});
    CSceneQuadNode* b = Attach(tVector3{-1, 0, 3}, tVector3{1, 1, 4});
    CSceneQuadNode* c = Attach(tVector3{-1, 0, 5}, tVector3{1, 1, 6});
    // A second move does not change a node's place in the queue, which gives c, a, b. Since x
    // stays 0, all three still straddle the origin and return to the root.
    for (CSceneQuadNode* node : {c, a, c, b, a})
        node->SetLocalPosition(tVector3{0, 0, node->GetLocalPosition().z + 0.5f});
    m_Scene.Update();
    ASSERT_EQ(a->GetQuadCell(), m_Scene.GetRootCell());
    const std::list<CSceneQuadNode*>& filed = m_Scene.GetRootCell()->nodes;
    EXPECT_EQ(std::vector<CSceneQuadNode*>(filed.begin(), filed.end()), (std::vector<CSceneQuadNode*>{c, a, b}));
}

TEST_F(SceneManagerTest, ClearingTheDirtyFlagOfAFiledNodeStillQueuesIt)
{
    CSceneQuadNode* node = Attach(tVector3{10, 0, 10}, tVector3{11, 1, 11});
    node->SetupAABB(tVector3{-50, 0, -50}, tVector3{-49, 1, -49});
    // Without an entry on the dirty list, Update would leave the node in its cell near 10 although
    // its box is now at -50.
    node->SetDirty(false);
    m_Scene.Update();
    EXPECT_LT(node->GetQuadCell()->max.x, 0.0f);
}

TEST_F(SceneManagerTest, EmptyMaskOrNoSetsIsRefusedAndTouchesNothing)
{
    Attach(tVector3{1, 0, 1}, tVector3{2, 1, 2});
    const tBoxCamera camera = BoxCamera(tVector3{1, 1, 1}, 10);
    EXPECT_FALSE(m_Scene.GetPotentiallyVisibleSet(m_Sets, camera.view, camera.projection, 0));
    EXPECT_FALSE(m_Scene.GetPotentiallyVisibleSet(nullptr, camera.view, camera.projection, kAllSets));
    for (const CSceneManager::tVisibleSet& set : m_Sets)
        EXPECT_TRUE(set.empty());
}

TEST_F(SceneManagerTest, ASubtreeFilesItsFirstQuadNodeAndItsCollisionVolumes)
{
    CSceneFrame* holder = MakeNode<CSceneFrame>();
    CSceneQuadNode* first = MakeBox(tVector3{1, 0, 1}, tVector3{2, 1, 2});
    CSceneQuadNode* second = MakeBox(tVector3{3, 0, 3}, tVector3{4, 1, 4});
    CSceneQuadNode* below = MakeBox(tVector3{5, 0, 5}, tVector3{6, 1, 6});
    CSceneQuadNode* volume = MakeVolume(tVector3{7, 0, 7}, tVector3{8, 1, 8});
    for (auto [parent, child] : std::initializer_list<std::pair<ISceneNode*, ISceneNode*>>{
             {holder, first}, {holder, second}, {first, below}, {below, volume}}) {
        parent->AddChild(child);
        child->SetParent(parent);
    }
    // Filing goes down from the holder and stops at the first quad node it meets, so neither its
    // sibling nor the box below it gets a cell. The volume is still picked up, two levels under
    // that node.
    m_Scene.AttachNode(holder);

    EXPECT_EQ(holder->GetParent(), m_Scene.GetSceneRoot());
    EXPECT_EQ(first->GetManager(), &m_Scene);
    EXPECT_EQ(second->GetManager(), nullptr);
    EXPECT_EQ(below->GetManager(), nullptr);
    EXPECT_EQ(volume->GetManager(), &m_Scene);
    // Unfiled nodes are reached through their filed ancestor; the volume also on its own.
    const std::vector<CSceneQuadNode*> visible = Visible(tVector3{4, 1, 4}, 10);
    // The box of second lies inside the cube, so it is absent for want of a filed ancestor and not
    // because it was culled.
    EXPECT_EQ(Count(visible, second), 0);
    EXPECT_EQ(Count(visible, below), 1);
    EXPECT_EQ(Count(visible, volume), 2);
}

TEST_F(SceneManagerTest, AVolumeBelowAMovedNodeIsFiledInOneCellOnly)
{
    CSceneQuadNode* top = Attach(tVector3{10, 0, 10}, tVector3{11, 1, 11});
    CSceneSpatial* volume = MakeVolume(tVector3{0, 0, 0}, tVector3{0.5f, 1, 0.5f});
    top->AddChild(volume);
    volume->SetParent(top);
    m_Scene.Update();
    volume->SetDirty(true);
    m_Scene.Update();

    top->SetLocalPosition(tVector3{-300, 0, 400});
    m_Scene.Update();
    // One entry comes through top and one from the volume's own cell. A third would mean that an
    // earlier cell had kept the volume.
    EXPECT_EQ(Count(Visible(tVector3{0, 0, 0}, 1000), volume), 2);
    // Deleting the volume must leave no entry behind in any cell.
    FreeNode(volume);
    EXPECT_EQ(Count(Visible(tVector3{0, 0, 0}, 1000), top), 1);
}

TEST_F(SceneManagerTest, RemovedAndDeletedNodesLeaveTheTree)
{
    CSceneQuadNode* removed = Attach(tVector3{1, 0, 1}, tVector3{2, 1, 2});
    CSceneQuadNode* deleted = Attach(tVector3{3, 0, 3}, tVector3{4, 1, 4});
    m_Scene.RemoveNode(removed);
    EXPECT_EQ(removed->GetParent(), nullptr);
    EXPECT_EQ(removed->GetManager(), nullptr);
    EXPECT_EQ(removed->GetQuadCell(), nullptr);
    FreeNode(deleted);
    EXPECT_TRUE(Visible(tVector3{2, 1, 2}, 10).empty());
    EXPECT_TRUE(m_Scene.GetSceneRoot()->GetChildren().empty());
    FreeNode(removed);
}

TEST_F(SceneManagerTest, DestroyLeavesSurvivorsWithoutManagerOrCell)
{
    CSceneQuadNode* survivor = Attach(tVector3{1, 0, 1}, tVector3{2, 1, 2});
    survivor->SetAutoPrune(false);
    Attach(tVector3{3, 0, 3}, tVector3{4, 1, 4});
    // This move puts the survivor on the dirty list, so Destroy also meets a pending entry.
    // TearDown calls Destroy once more, which must therefore accept a scene that is already gone.
    survivor->SetLocalPosition(tVector3{5, 0, 5});

    m_Scene.Destroy();
    EXPECT_EQ(m_Scene.GetSceneRoot(), nullptr);
    EXPECT_EQ(survivor->GetParent(), nullptr);
    EXPECT_EQ(survivor->GetManager(), nullptr);
    EXPECT_EQ(survivor->GetQuadCell(), nullptr);
    // Moving and deleting the survivor touches no freed cell.
    survivor->SetLocalPosition(tVector3{6, 0, 6});
    FreeNode(survivor);
}

TEST_F(SceneManagerTest, IterateVisitsEveryNodeBreadthFirst)
{
    // Being static, the list can be used by a lambda that captures nothing. It outlives the test
    // body, so it is cleared first in case the test runs again in the same process.
    static std::vector<const char*> visited;
    visited.clear();
    ISceneNode* a = MakeNode<ISceneNode>("a");
    ISceneNode* a1 = MakeNode<ISceneNode>("a1");
    a->AddChild(a1);
    a1->SetParent(a);
    m_Scene.AttachNode(a);
    m_Scene.AttachNode(MakeNode<ISceneNode>("b"));
    m_Scene.Iterate(0, [](ISceneNode* node) { visited.push_back(node->GetName() ? node->GetName() : "root"); });
    ASSERT_EQ(visited.size(), 4u);
    EXPECT_STREQ(visited[0], "root");
    EXPECT_STREQ(visited[1], "a");
    EXPECT_STREQ(visited[2], "b");
    EXPECT_STREQ(visited[3], "a1");
    EXPECT_EQ(m_Scene.FindNode("A1"), a1);
}

}  // namespace
