#include "CLevelLightGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// What the hall builder asked before the grid: every light, one by one.
bool AnyWithin(const std::vector<tVector3>& lights, const tVector3& point, float limitSq)
{
    for (const tVector3& light : lights) {
        const float dx = light.x - point.x;
        const float dy = light.y - point.y;
        const float dz = light.z - point.z;
        if (dx * dx + dy * dy + dz * dz < limitSq)
            return true;
    }
    return false;
}

TEST(LevelLightGrid, AnswersAsAWalkOverEveryLight)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    // On and beside cell edges, on both sides of zero, far out and undefined.
    std::vector<tVector3> lights = {
        {0.0f, 5.0f, 0.0f},       {-0.0f, 5.0f, -0.0f},     {16.0f, 5.0f, -16.0f},   {15.999999f, 5.0f, -16.000002f},
        {-1e-45f, 5.0f, 1e-45f},  {31.5f, 5.0f, -31.5f},    {47.5f, 14.9f, 2.5f},    {-48.0f, -4.0f, 100.0f},
        {1e30f, 5.0f, -1e30f},    {big, 5.0f, big},         {-big, 5.0f, 1.5f},      {inf, 5.0f, 1.5f},
        {1.5f, 5.0f, -inf},       {nan, 5.0f, 1.5f},        {1.5f, nan, 1.5f},       {98302.5f, 5.0f, -98302.5f},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-400.0f, 400.0f);
    for (int i = 0; i < 300; ++i)
        lights.push_back({spread(random), 5.0f + spread(random) / 100.0f, spread(random)});
    CLevelLightGrid grid;
    for (const tVector3& light : lights)
        grid.Add(light);

    // Hall tile centres, the lights themselves, and points just inside and exactly
    // on the spacing's edge (a distance of exactly 10 does not count).
    std::vector<tVector3> points = {{10.0f, 5.0f, 0.0f}, {9.999999f, 5.0f, 0.0f}, {0.0f, 5.0f, -10.0f},
                                    {25.9999f, 5.0f, -16.0f}, {1e30f, 5.0f, -1e30f}, {big, 5.0f, big},
                                    {inf, 5.0f, 0.0f}, {nan, 5.0f, 0.0f}, {98292.5f, 5.0f, -98302.5f}};
    for (int x = -140; x <= 140; x += 7) {
        for (int z = -140; z <= 140; z += 3)
            points.push_back({3.0f * x + 1.5f, 5.0f, 3.0f * z - 1.5f});
    }
    for (const tVector3& light : lights)
        points.push_back(light);
    for (const float limitSq : {100.0f, 256.0f}) {
        for (const tVector3& point : points) {
            ASSERT_EQ(grid.HasWithin(point, limitSq), AnyWithin(lights, point, limitSq))
                << point.x << ", " << point.y << ", " << point.z << " within " << limitSq;
        }
    }
}

}  // namespace
