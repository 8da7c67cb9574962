// For rays from a seeded generator, every solid's Intersect gives the first of its crossings within
// the window, and both agree with a march along the ray that asks the solid's inside test.
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSlab.h"
#include "application/objects/primitives/3dSphere.h"
#include "tests/application/objects/primitives/CrossingPropertySupport.h"
#include "tests/support/PoolFailures.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(PrimitiveProperty, IntersectIsTheFirstCrossingAndMatchesTheInsideTest)
{
    struct Solid {
        const char* name;
        std::function<C3dBase*()> make;
    };
    const Solid solids[] = {{"sphere", &C3dSphere::New}, {"cube", &C3dCube::New},
        {"pyramid", &C3dPyramid::New}, {"slab", &C3dSlab::New}};
    const C34Matrix placement = PropertyPlacement();

    for (const Solid& kind : solids) {
        SCOPED_TRACE(kind.name);
        pool_failures::CSetUpScope setUp;
        std::unique_ptr<C3dPrimitive> solid(static_cast<C3dPrimitive*>(kind.make()));
        setUp.End();
        const int hits = CheckFirstCrossings(
            *solid, placement, [&](const C3dVector& p) { return solid->Contains(p); }, 20261215, 300, 1e-9);
        // The rays are drawn so that both outcomes are common.
        EXPECT_GT(hits, 60);
        EXPECT_LT(hits, 300);
    }
}

} // namespace
