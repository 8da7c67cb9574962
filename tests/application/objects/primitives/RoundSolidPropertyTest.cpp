// For rays from a seeded generator, the cylinder's, the cone's and the torus's Intersect gives the
// first of their crossings ahead of the ray, and both agree with a march along the ray through the
// solid's implicit shape.
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dTorus.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using Inside = std::function<bool(const C3dVector&)>;

// The first distance in (0, reach] where the object-space point's insideness changes, marched in
// steps of step; -1 for none.
double MarchedCrossing(const Inside& inside, const C34Matrix& toObject, const C3dVector& origin,
    const C3dVector& direction, double reach, double step)
{
    const auto at = [&](double t) {
        C3dVector q;
        toObject.TransformPoint(C3dVector::Add(origin, direction.MulScalar(t)), q);
        return inside(q);
    };
    const bool start = at(0);
    for (double t = step; t <= reach; t += step)
        if (at(t) != start)
            return t;
    return -1;
}

TEST(RoundSolidProperty, IntersectIsTheFirstCrossingAndMatchesTheShape)
{
    struct Solid {
        const char* name;
        std::function<C3dPrimitive*()> make;
        Inside inside;
    };
    const Solid solids[] = {
        {"cylinder", [] { return static_cast<C3dPrimitive*>(C3dCylinder::New()); },
            [](const C3dVector& q) { return std::fabs(q.y) < 1 && q.x * q.x + q.z * q.z < 1; }},
        {"cone", [] { return static_cast<C3dPrimitive*>(C3dCone::New()); },
            [](const C3dVector& q) {
                return std::fabs(q.y) < 1 && std::sqrt(q.x * q.x + q.z * q.z) < (1 - q.y) / 2;
            }},
        {"torus",
            [] {
                auto* torus = static_cast<C3dTorus*>(C3dTorus::New());
                torus->SetRadii(0.4, 1.2);
                return static_cast<C3dPrimitive*>(torus);
            },
            [](const C3dVector& q) {
                const double e = std::sqrt(q.x * q.x + q.z * q.z) - 1.2;
                return e * e + q.y * q.y < 0.16;
            }},
    };
    C34Matrix placement;
    placement.ScaleAxes(1.5, 0.8, 1.2);
    placement.RotateX(0.3);
    placement.RotateY(0.5);
    C34Matrix moved = Translation(0.2, -0.1, 0.3);
    placement.Multiply(moved);
    const C34Matrix toObject = placement.Inverse();
    constexpr double kReach = 12;
    constexpr double kStep = 1e-3;

    for (const Solid& kind : solids) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<C3dPrimitive> solid(kind.make());
        Place(*solid, placement);
        std::mt19937 generator(20261216);
        std::uniform_real_distribution<double> coordinate(-2.5, 2.5);
        std::normal_distribution<double> gauss;
        SRayBench bench;
        int hits = 0;
        for (int i = 0; i < 200; ++i) {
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
            const double marched = MarchedCrossing(kind.inside, toObject, origin, direction, kReach, kStep);
            if (hit) {
                ++hits;
                EXPECT_NEAR(ray->m_eHitDistance, first, 1e-7);
                if (ray->m_eHitDistance < kReach - kStep) {
                    EXPECT_NEAR(ray->m_eHitDistance, marched, 2 * kStep);
                }
            } else {
                EXPECT_EQ(first, -1);
                EXPECT_EQ(marched, -1);
            }
        }
        EXPECT_GT(hits, 40);
        EXPECT_LT(hits, 200);
    }
}

} // namespace
