/*
 * Checks the box, sphere and line intersection functions with hand-worked cases. For boxes and
 * spheres the optional last argument receives the push that moves the second shape out of the
 * first, and the tests apply that push to see that the shapes then only touch. Shared faces and
 * touching spheres count as contact, and shapes that are apart must give a zero push. Lines are
 * segments with two ends, not endless rays.
 */
#include "Math3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Allows for float rounding where shapes should end up exactly touching.
const float kSlack = 1e-5f;

tVector3 Add(const tVector3& a, const tVector3& b)
{
    tVector3 out;
    return Vect3Add(out, a, b);
}

// True when the boxes share more than a face.
bool Overlap(const tVector3& minA, const tVector3& maxA, const tVector3& minB, const tVector3& maxB)
{
    // Boxes overlap only if their ranges do on all three axes, so one separated axis is enough to
    // make this false.
    return minB.x < maxA.x - kSlack && minA.x < maxB.x - kSlack && minB.y < maxA.y - kSlack
        && minA.y < maxB.y - kSlack && minB.z < maxA.z - kSlack && minA.z < maxB.z - kSlack;
}

TEST(BoxToBox, SeparationMovesTheSecondBoxOutAlongTheShortestAxis)
{
    const tVector3 minA{0.0f, 0.0f, 0.0f};
    const tVector3 maxA{4.0f, 4.0f, 4.0f};
    struct Case {
        tVector3 minB, maxB, expected;
    };
    // The push follows the axis with the least depth. In the first case x needs 4 - 3 = 1 while y
    // and z need 3. In the last, going up takes 4 - 1.5 = 2.5 and going down takes 2, so the push
    // is -2 on y.
    const Case cases[] = {
        {{3.0f, 1.0f, 1.0f}, {6.0f, 3.0f, 3.0f}, {1.0f, 0.0f, 0.0f}},    // poking in on +x
        {{-2.0f, 1.0f, 1.0f}, {0.5f, 3.0f, 3.0f}, {-0.5f, 0.0f, 0.0f}},  // poking in on -x
        {{1.0f, 3.5f, 0.0f}, {3.0f, 8.0f, 4.0f}, {0.0f, 0.5f, 0.0f}},    // resting a little deep on top
        {{1.0f, 1.0f, -3.0f}, {2.0f, 2.0f, 0.25f}, {0.0f, 0.0f, -0.25f}},
        {{1.0f, 1.5f, 1.0f}, {3.0f, 2.0f, 3.0f}, {0.0f, -2.0f, 0.0f}},   // inside, nearer the bottom
    };
    for (const Case& c : cases) {
        // Starts at values no case expects, so a component left unwritten shows up.
        tVector3 push{9.0f, 9.0f, 9.0f};
        ASSERT_TRUE(AABBToAABB(minA, maxA, c.minB, c.maxB, &push));
        EXPECT_EQ(push, c.expected) << push.x << " " << push.y << " " << push.z;
        EXPECT_FALSE(Overlap(minA, maxA, Add(c.minB, push), Add(c.maxB, push)));
        // The push is optional; a null pointer asks only whether the boxes touch.
        EXPECT_TRUE(AABBToAABB(minA, maxA, c.minB, c.maxB, nullptr));
    }
}

TEST(BoxToBox, ApartBoxesDoNotTouchAndSharedFacesDo)
{
    // Starts nonzero to show that a miss clears it.
    tVector3 push{1.0f, 1.0f, 1.0f};
    EXPECT_FALSE(AABBToAABB({0, 0, 0}, {1, 1, 1}, {1.5f, 0, 0}, {2, 1, 1}, &push));
    EXPECT_EQ(push, tVector3{});
    EXPECT_FALSE(AABBToAABB({0, 0, 0}, {1, 1, 1}, {0, 0, -3}, {1, 1, -2}, nullptr));
    EXPECT_TRUE(AABBToAABB({0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 1, 1}, &push));
    EXPECT_EQ(push, tVector3{});
}

TEST(SphereToSphere, SeparationMovesTheSecondSphereOut)
{
    struct Case {
        tVector3 centreB;
        float radiusB;
    };
    const tVector3 centreA{1.0f, 2.0f, 3.0f};
    const float radiusA = 2.0f;
    // In the first case the centres are 1 apart and the radii add up to 3.5, so the push is 2.5
    // long. With one centre there is no direction to follow, so the test accepts any push of the
    // right length, 3.
    const Case cases[] = {
        {{2.0f, 2.0f, 3.0f}, 1.5f},
        {{0.0f, 3.0f, 2.0f}, 0.5f},
        {{1.0f, 2.0f, 3.0f}, 1.0f},  // one centre
    };
    for (const Case& c : cases) {
        tVector3 push;
        ASSERT_TRUE(SphereToSphere(centreA, radiusA, c.centreB, c.radiusB, &push));
        // Normalizing the zero offset of the shared centre would give NaN, so this is checked
        // before the distance.
        ASSERT_TRUE(std::isfinite(push.x) && std::isfinite(push.y) && std::isfinite(push.z));
        tVector3 gap;
        const float distance = Vect3Length(Vect3Subt(gap, Add(c.centreB, push), centreA));
        EXPECT_NEAR(distance, radiusA + c.radiusB, kSlack);
    }
}

TEST(SphereToSphere, ApartSpheresDoNotTouch)
{
    tVector3 push{1.0f, 1.0f, 1.0f};
    EXPECT_FALSE(SphereToSphere({0, 0, 0}, 1.0f, {0, 2.5f, 0}, 1.0f, &push));
    EXPECT_EQ(push, tVector3{});
    // A distance equal to the sum of the radii, 2, still counts as touching.
    EXPECT_TRUE(SphereToSphere({0, 0, 0}, 1.0f, {0, 2.0f, 0}, 1.0f, nullptr));
}

TEST(LineToBox, HitsAndMisses)
{
    const tVector3 min{-1.0f, -1.0f, -1.0f};
    const tVector3 max{1.0f, 1.0f, 1.0f};
    struct Case {
        const char* what;
        tVector3 start, end;
        bool hit;
    };
    // The line beside the box is within x and y from 0.4 to 0.6 of its length, but z is then 1.2
    // to 1.8, above the top at 1. The point cases have no direction on any axis, so only their
    // position can decide.
    const Case cases[] = {
        {"crosses the box", {-5, 0, 0}, {5, 0.5f, 0}, true},
        {"crosses a corner diagonally", {-3, -3, -3}, {3, 3, 3}, true},
        {"starts inside", {0, 0, 0}, {9, 9, 9}, true},
        {"points at the box but stops short", {-5, 0, 0}, {-2, 0, 0}, false},
        {"points away from the box", {-2, 0, 0}, {-5, 0, 0}, false},
        {"runs parallel outside a slab", {-5, 2, 0}, {5, 2, 0}, false},
        {"passes beside the box", {-5, -5, 0}, {5, 5, 3}, false},
        {"is a point inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"is a point outside", {0.5f, 1.5f, 0.5f}, {0.5f, 1.5f, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineToAABB(c.start, c.end, min, max), c.hit) << c.what;
}

}  // namespace
