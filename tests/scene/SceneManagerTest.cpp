#include "CSceneManager.h"
#include "CResourceManager.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kAllSets = 0xFFFFFFFFu;

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_Scene.Create(); }
    // Volumes hold their debug models until the scene goes.
    void TearDown() override
    {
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

    const tBoxCamera camera = BoxCamera(tVector3{12, 1, 12}, 4);
    ASSERT_TRUE(m_Scene.GetPotentiallyVisibleSet(m_Sets, camera.view, camera.projection, kAllSets));
    EXPECT_EQ(m_Sets[5], (CSceneManager::tVisibleSet{near}));
    EXPECT_EQ(m_Sets[9], (CSceneManager::tVisibleSet{other}));
    for (int set = 0; set < CSceneManager::kNumDrawSets; ++set)
        EXPECT_TRUE(set == 5 || set == 9 || m_Sets[set].empty()) << set;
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
    const std::vector<CSceneQuadNode*> visible = Visible(tVector3{0, 0, 0}, 200);
    for (CSceneQuadNode* node : nodes)
        EXPECT_EQ(Count(visible, node), 1);
}

TEST_F(SceneManagerTest, ANodeHighAboveTheFloorIsCulledWithItsCell)
{
    CSceneQuadNode* high = Attach(tVector3{20, 5, 20}, tVector3{21, 6, 21});
    ASSERT_GT(high->GetQuadCell()->depth, 0);
    // The camera sees the node's own box but none of the floor-high cell around it.
    EXPECT_EQ(Count(Visible(tVector3{20.5f, 9, 20.5f}, 4), high), 0);
    EXPECT_EQ(Count(Visible(tVector3{20.5f, 3, 20.5f}, 4), high), 1);
}

TEST_F(SceneManagerTest, AMovedNodeIsReSortedByUpdate)
{
    CSceneQuadNode* node = Attach(tVector3{10, 0, 10}, tVector3{11, 1, 11});
    node->SetLocalPosition(tVector3{-200, 0, -300});
    EXPECT_GT(node->GetQuadCell()->min.x, 0.0f);
    m_Scene.Update();
    EXPECT_LT(node->GetQuadCell()->max.x, 0.0f);
    EXPECT_LT(node->GetQuadCell()->max.z, 0.0f);
    EXPECT_EQ(Count(Visible(tVector3{-190, 1, -290}, 4), node), 1);
    EXPECT_EQ(Count(Visible(tVector3{10, 1, 10}, 4), node), 0);
}

TEST_F(SceneManagerTest, ClearingTheDirtyFlagOfAFiledNodeStillQueuesIt)
{
    CSceneQuadNode* node = Attach(tVector3{10, 0, 10}, tVector3{11, 1, 11});
    node->SetupAABB(tVector3{-50, 0, -50}, tVector3{-49, 1, -49});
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
    m_Scene.AttachNode(holder);

    EXPECT_EQ(holder->GetParent(), m_Scene.GetSceneRoot());
    EXPECT_EQ(first->GetManager(), &m_Scene);
    EXPECT_EQ(second->GetManager(), nullptr);
    EXPECT_EQ(below->GetManager(), nullptr);
    EXPECT_EQ(volume->GetManager(), &m_Scene);
    // Unfiled nodes are reached through their filed ancestor; the volume also on its own.
    const std::vector<CSceneQuadNode*> visible = Visible(tVector3{4, 1, 4}, 10);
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
