/*
 * Checks scene nodes on their own, without a scene manager: type bits, search by name, transforms,
 * ownership, draw sets and bounding boxes. A link takes two steps, AddChild on the parent and
 * SetParent on the child. Moving a parent marks the frames below it dirty, and reading a world
 * position brings them up to date. Freeing a parent also deletes its auto-pruned children, so a
 * test that builds a tree can often end by freeing its top node.
 */
#include "CSceneStatic.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

void ExpectVector(const tVector3& actual, float x, float y, float z)
{
    // The tolerance is needed because the sine and cosine of a rounded kPi do not come out as
    // exact zeros and ones.
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
    EXPECT_NEAR(actual.z, z, 1e-4f);
}

TEST(SceneNode, EveryClassCarriesTheBitsOfItsWholeChain)
{
    CSceneStatic* node = MakeNode<CSceneStatic>();
    EXPECT_EQ(node->GetType(), SCENE_NODE_FRAME | SCENE_NODE_QUAD | SCENE_NODE_STATIC);
    EXPECT_TRUE(node->GetAutoPrune());
    EXPECT_TRUE(node->GetDirty());
    FreeNode(node);
}

TEST(SceneNode, FindsNodesDepthFirstWithoutRegardToCase)
{
    ISceneNode* root = MakeNode<ISceneNode>("Root");
    ISceneNode* unnamed = MakeNode<ISceneNode>();
    ISceneNode* deep = MakeNode<ISceneNode>("Torch");
    ISceneNode* shallow = MakeNode<ISceneNode>("torch");
    // Torch hangs one level deeper than torch but on the earlier branch, so a breadth-first search
    // would return the wrong one. The unnamed node on the way must not stop the search.
    for (auto [parent, child] : {std::pair{root, unnamed}, {unnamed, deep}, {root, shallow}}) {
        parent->AddChild(child);
        child->SetParent(parent);
    }

    EXPECT_EQ(root->FindNode("TORCH"), deep);
    EXPECT_EQ(root->FindNode("rOOT"), root);
    EXPECT_EQ(root->FindNode("Lantern"), nullptr);
    EXPECT_EQ(root->FindNode(""), nullptr);
    FreeNode(root);
}

TEST(SceneNode, MovingAFrameCarriesEveryDescendantAlong)
{
    CSceneFrame* top = MakeNode<CSceneFrame>();
    ISceneNode* plain = MakeNode<ISceneNode>();
    CSceneFrame* child = MakeNode<CSceneFrame>();
    CSceneFrame* grandchild = MakeNode<CSceneFrame>();
    top->AddChild(child);
    child->SetParent(top);
    child->AddChild(grandchild);
    grandchild->SetParent(child);
    top->AddChild(plain);
    plain->SetParent(top);
    child->SetLocalPosition(tVector3{1, 2, 3});
    grandchild->SetLocalPosition(tVector3{0, 0, 1});
    // The offsets add up to (1, 2, 3) + (0, 0, 1) = (1, 2, 4). Reading the grandchild also updates
    // the child above it, which is why the child's flag is clear afterwards.
    ExpectVector(grandchild->GetWorldPosition(), 1, 2, 4);
    EXPECT_FALSE(child->GetDirty());

    tMatrix4x4 turn;
    MatrixRotationY(turn, kPi / 2);
    turn[12] = 10;
    top->SetLocal(turn);
    EXPECT_TRUE(child->GetDirty());
    EXPECT_TRUE(grandchild->GetDirty());
    tVector3 expected;
    // The expected point goes through the same matrix, so the test does not depend on which way a
    // positive angle turns.
    MatrixVectorTransform(expected, tVector3{1, 2, 4}, turn);
    ExpectVector(grandchild->GetWorldPosition(), expected.x, expected.y, expected.z);
    FreeNode(top);
}

TEST(SceneNode, DeletingAParentDeletesAutoPrunedChildrenAndDetachesTheRest)
{
    // The total is read before the first node is made, so the final comparison shows whether the
    // parent, the pruned child and the kept one all gave their memory back.
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    ISceneNode* parent = MakeNode<ISceneNode>("parent");
    ISceneNode* pruned = MakeNode<ISceneNode>("pruned");
    ISceneNode* kept = MakeNode<ISceneNode>("kept");
    kept->SetAutoPrune(false);
    for (ISceneNode* child : {pruned, kept}) {
        parent->AddChild(child);
        child->SetParent(parent);
    }

    FreeNode(parent);
    EXPECT_EQ(kept->GetParent(), nullptr);
    FreeNode(kept);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before);
}

TEST(SceneNode, AChildRemovedFromItsParentNoLongerNamesIt)
{
    ISceneNode* parent = MakeNode<ISceneNode>();
    ISceneNode* child = MakeNode<ISceneNode>();
    parent->AddChild(child);
    child->SetParent(parent);

    // RemoveChild clears the child's parent pointer itself and hands ownership to the caller, so
    // both nodes are freed separately below.
    parent->RemoveChild(child);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_TRUE(parent->GetChildren().empty());
    // A removed child deleted after its former parent must not reach back into it.
    FreeNode(parent);
    FreeNode(child);
}

TEST(SceneNode, RecursiveDrawSetChangesOnlyNodesInTheOldSetOrInSetZero)
{
    CSceneQuadNode* top = MakeNode<CSceneQuadNode>();
    CSceneQuadNode* children[3];
    const uint8_t before[3] = {0, 0, 6};
    for (int i = 0; i < 3; ++i) {
        children[i] = MakeNode<CSceneQuadNode>();
        children[i]->SetDrawSet(before[i], false);
        top->AddChild(children[i]);
        children[i]->SetParent(top);
    }

    top->SetDrawSet(7, true);
    EXPECT_EQ(top->GetDrawSet(), 7);
    EXPECT_EQ(children[0]->GetDrawSet(), 7);
    EXPECT_EQ(children[1]->GetDrawSet(), 7);
    EXPECT_EQ(children[2]->GetDrawSet(), 6);

    // Draw sets run from 0 to 31. A larger number is ignored, and with the recursive flag it must
    // not reach the children either.
    top->SetDrawSet(32, false);
    top->SetDrawSet(200, true);
    EXPECT_EQ(top->GetDrawSet(), 7);
    EXPECT_EQ(children[2]->GetDrawSet(), 6);
    FreeNode(top);
}

TEST(SceneNode, WorldBoxFollowsTranslationButRotationOnlyAfterReorient)
{
    CSceneQuadNode* node = MakeBox(tVector3{-1, 0, -3}, tVector3{1, 2, 3});
    tMatrix4x4 local;
    MatrixRotationY(local, kPi / 2);
    local[12] = 5;
    node->SetLocal(local);
    // Only the offset of 5 has been applied: -1 to 1 becomes 4 to 6 on x, while z keeps -3 to 3
    // despite the quarter turn.
    ExpectVector(node->GetWorldMin(), 4, 0, -3);
    ExpectVector(node->GetWorldMax(), 6, 2, 3);

    // A quarter turn swaps the x and z extents.
    node->ReorientAABB();
    ExpectVector(node->GetOrientedMin(), -3, 0, -1);
    ExpectVector(node->GetOrientedMax(), 3, 2, 1);
    ExpectVector(node->GetWorldMin(), 2, 0, -1);
    ExpectVector(node->GetWorldMax(), 8, 2, 1);
    FreeNode(node);
}

TEST(SceneNode, ReorientBoundsTheTurnedBoxByAllEightCorners)
{
    struct tCase {
        float degrees;
        float halfX, halfZ;
    };
    // At 45 degrees the corner (1, 1) on x and z turns to a point with √2 on one axis and 0 on the
    // other. Turning just the minimum and maximum corners would therefore give a flat box, while
    // all eight give √2 on both axes.
    const float diagonal = std::sqrt(2.0f);
    const tCase cases[] = {{0, 1, 1}, {45, diagonal, diagonal}, {90, 1, 1}, {135, diagonal, diagonal}, {180, 1, 1}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        CSceneQuadNode* node = MakeBox(tVector3{-1, -1, -1}, tVector3{1, 1, 1});
        tMatrix4x4 local;
        node->SetLocal(MatrixRotationY(local, c.degrees * kPi / 180));
        node->ReorientAABB();
        ExpectVector(node->GetOrientedMin(), -c.halfX, -1, -c.halfZ);
        ExpectVector(node->GetOrientedMax(), c.halfX, 1, c.halfZ);
        FreeNode(node);
    }
}

}  // namespace
