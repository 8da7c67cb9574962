// For rays from a seeded generator, the cylinder's, the cone's and the torus's Intersect gives the
// first of their crossings ahead of the ray, and both agree with a march along the ray through the
// solid's implicit shape.
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dTorus.h"
#include "tests/application/objects/primitives/CrossingPropertySupport.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Inside = std::function<bool(const C3dVector&)>;

TEST(RoundSolidProperty, IntersectIsTheFirstCrossingAndMatchesTheShape)
{
    struct Solid {
        const char* name;
        std::function<C3dPrimitive*()> make;
        // Works in the solid's own coordinates; the world points of the march are brought there
        // through toObject first.
        Inside inside;
    };
    const Solid solids[] = {
        {"cylinder", [] { return static_cast<C3dPrimitive*>(C3dCylinder::New()); },
            [](const C3dVector& q) { return std::fabs(q.y) < 1 && q.x * q.x + q.z * q.z < 1; }},
        {"cone", [] { return static_cast<C3dPrimitive*>(C3dCone::New()); },
            [](const C3dVector& q) {
                // The radius shrinks linearly with height: 1 at y = -1, 0.5 at y = 0 and 0 at the
                // tip, y = 1.
                return std::fabs(q.y) < 1 && std::sqrt(q.x * q.x + q.z * q.z) < (1 - q.y) / 2;
            }},
        {"torus",
            [] {
                auto* torus = static_cast<C3dTorus*>(C3dTorus::New());
                torus->SetRadii(0.4, 1.2);
                return static_cast<C3dPrimitive*>(torus);
            },
            [](const C3dVector& q) {
                // The distance from the ring of radius 1.2. For q = (1.5, 0.2, 0) it is 0.3, and
                // 0.09 + 0.04 = 0.13 is below 0.16, the square of the tube radius 0.4, so q is
                // inside. These numbers must follow the SetRadii call above.
                const double e = std::sqrt(q.x * q.x + q.z * q.z) - 1.2;
                return e * e + q.y * q.y < 0.16;
            }},
    };
    const C34Matrix placement = PropertyPlacement();
    const C34Matrix toObject = placement.Inverse();

    for (const Solid& kind : solids) {
        SCOPED_TRACE(kind.name);
        pool_failures::CSetUpScope setUp;
        std::unique_ptr<C3dPrimitive> solid(kind.make());
        setUp.End();
        const auto inside = [&](const C3dVector& p) {
            C3dVector q;
            toObject.TransformPoint(p, q);
            return kind.inside(q);
        };
        const int hits = CheckFirstCrossings(*solid, placement, inside, 20261216, 200, 1e-7);
        // Of 200 rays more than 40 must hit and at least one must miss, so both branches of
        // CheckFirstCrossings have run.
        EXPECT_GT(hits, 40);
        EXPECT_LT(hits, 200);
    }
}

} // namespace
