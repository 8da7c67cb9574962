// The property check shared by the solid primitives' tests: for rays from a seeded generator, the
// solid's Intersect gives the first of its crossings ahead of the ray, the crossings stand in
// ascending order, and both agree with a march along the ray through an inside test.
#pragma once

#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

// The skewed placement the property tests put their solids at.
inline C34Matrix PropertyPlacement()
{
    C34Matrix placement;
    placement.ScaleAxes(1.5, 0.8, 1.2);
    placement.RotateX(0.3);
    placement.RotateY(0.5);
    C34Matrix moved = Translation(0.2, -0.1, 0.3);
    placement.Multiply(moved);
    return placement;
}

// Whether a world point is inside the solid.
using WorldInside = std::function<bool(const C3dVector&)>;

// The first distance in (0, reach] where the inside test changes, marched in steps of step; -1 for none.
inline double MarchedCrossing(
    const WorldInside& inside, const C3dVector& origin, const C3dVector& direction, double reach, double step)
{
    const bool start = inside(origin);
    for (double t = step; t <= reach; t += step)
        if (inside(C3dVector::Add(origin, direction.MulScalar(t))) != start)
            return t;
    return -1;
}

// Casts rays rays from origins in the box of half-width 2.5, drawn from a generator seeded with seed,
// at solid placed by placement (two rays in three aim at a point near the shape, the third goes
// anywhere); Intersect's distance must be within tolerance of the first crossing ahead. Returns how
// many rays hit.
inline int CheckFirstCrossings(C3dPrimitive& solid, const C34Matrix& placement, const WorldInside& inside,
    uint32_t seed, int rays, double tolerance)
{
    constexpr double kReach = 12;
    constexpr double kStep = 1e-3;
    Place(solid, placement);
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> coordinate(-2.5, 2.5);
    std::normal_distribution<double> gauss;
    SRayBench bench;
    int hits = 0;
    for (int i = 0; i < rays; ++i) {
        const C3dVector origin(coordinate(generator), coordinate(generator), coordinate(generator));
        C3dVector direction(gauss(generator), gauss(generator), gauss(generator));
        if (i % 3 != 0) {
            C3dVector target;
            placement.TransformPoint(
                C3dVector(coordinate(generator), coordinate(generator), coordinate(generator))
                    .MulScalar(0.25),
                target);
            direction = VectorDifference(target, origin);
        }
        direction.Normalize();
        SCOPED_TRACE(testing::PrintToString(origin) + " " + testing::PrintToString(direction));

        auto ray = bench.Ray(origin, direction);
        const bool hit = solid.Intersect(*ray);
        auto crossingRay = bench.Ray(origin, direction);
        auto crossings = MakeHits();
        EXPECT_TRUE(solid.AllCrossings(*crossingRay, *crossings));
        double first = -1;
        for (uint32_t k = 0; k < crossings->Count(); ++k) {
            if ((*crossings)[k].m_eDistance > 0) {
                first = (*crossings)[k].m_eDistance;
                break;
            }
        }
        for (uint32_t k = 1; k < crossings->Count(); ++k)
            EXPECT_LE((*crossings)[k - 1].m_eDistance, (*crossings)[k].m_eDistance);
        const double marched = MarchedCrossing(inside, origin, direction, kReach, kStep);
        if (hit) {
            ++hits;
            EXPECT_NEAR(ray->m_eHitDistance, first, tolerance);
            if (ray->m_eHitDistance < kReach - kStep) {
                EXPECT_NEAR(ray->m_eHitDistance, marched, 2 * kStep);
            }
        } else {
            EXPECT_EQ(first, -1);
            EXPECT_EQ(marched, -1);
        }
    }
    return hits;
}
