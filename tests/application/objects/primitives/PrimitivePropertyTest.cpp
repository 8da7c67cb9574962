// For rays from a seeded generator, every solid's Intersect gives the first of its crossings within
// the window, and both agree with a march along the ray that asks the solid's inside test.
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSlab.h"
#include "application/objects/primitives/3dSphere.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// The first distance in (0, reach] where the inside test changes, marched in steps of step; -1 for none.
double MarchedCrossing(
    C3dPrimitive& solid, const C3dVector& origin, const C3dVector& direction, double reach, double step)
{
    const bool start = solid.Contains(origin);
    for (double t = step; t <= reach; t += step)
        if (solid.Contains(C3dVector::Add(origin, direction.MulScalar(t))) != start)
            return t;
    return -1;
}

TEST(PrimitiveProperty, IntersectIsTheFirstCrossingAndMatchesTheInsideTest)
{
    struct Solid {
        const char* name;
        std::function<C3dBase*()> make;
    };
    const Solid solids[] = {{"sphere", &C3dSphere::New}, {"cube", &C3dCube::New},
        {"pyramid", &C3dPyramid::New}, {"slab", &C3dSlab::New}};
    C34Matrix placement;
    placement.ScaleAxes(1.5, 0.8, 1.2);
    placement.RotateX(0.3);
    placement.RotateY(0.5);
    C34Matrix moved = Translation(0.2, -0.1, 0.3);
    placement.Multiply(moved);
    constexpr double kReach = 12;
    constexpr double kStep = 1e-3;

    for (const Solid& kind : solids) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<C3dPrimitive> solid(static_cast<C3dPrimitive*>(kind.make()));
        Place(*solid, placement);
        std::mt19937 generator(20261215);
        std::uniform_real_distribution<double> coordinate(-2.5, 2.5);
        std::normal_distribution<double> gauss;
        SRayBench bench;
        int hits = 0;
        for (int i = 0; i < 300; ++i) {
            const C3dVector origin(coordinate(generator), coordinate(generator), coordinate(generator));
            // Two rays in three aim at a point near the shape, the third goes anywhere.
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
            const bool hit = solid->Intersect(*ray);
            auto crossingRay = bench.Ray(origin, direction);
            auto crossings = MakeHits();
            ASSERT_TRUE(solid->AllCrossings(*crossingRay, *crossings));
            double first = -1;
            for (uint32_t k = 0; k < crossings->Count(); ++k) {
                if ((*crossings)[k].m_eDistance > 0) {
                    first = (*crossings)[k].m_eDistance;
                    break;
                }
            }
            for (uint32_t k = 1; k < crossings->Count(); ++k)
                EXPECT_LE((*crossings)[k - 1].m_eDistance, (*crossings)[k].m_eDistance);
            const double marched = MarchedCrossing(*solid, origin, direction, kReach, kStep);
            if (hit) {
                ++hits;
                EXPECT_NEAR(ray->m_eHitDistance, first, 1e-9);
                if (ray->m_eHitDistance < kReach - kStep) {
                    EXPECT_NEAR(ray->m_eHitDistance, marched, 2 * kStep);
                }
            } else {
                EXPECT_EQ(first, -1);
                EXPECT_EQ(marched, -1);
            }
        }
        // The rays are drawn so that both outcomes are common.
        EXPECT_GT(hits, 60);
        EXPECT_LT(hits, 300);
    }
}

} // namespace
