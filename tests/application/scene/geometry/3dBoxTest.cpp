/*
 * Checks a box against rays, lines, points, triangles and other boxes, first with cases worked out
 * by hand. Two tests then compare thousands of random inputs with a second way to the same answer:
 * separating axes for the triangle test, and the general line clip for the quick exit from inside.
 * Their seeds are fixed, so the iteration number printed on a failure leads back to the same
 * input.
 */
#include "application/scene/geometry/3dBox.h"

#include "application/math/34Matrix.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

const C3dBox kUnit {{0, 0, 0}, {1, 1, 1}};

struct RayCase {
    const char* name;
    C3dVector origin;
    C3dVector direction;
    bool hits;
};

C3dVector Cross(const C3dVector& a, const C3dVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Separating-axis reference: the box and the triangle are disjoint exactly when one of the 13 axes
// separates their projections.
bool SeparatingAxisOverlap(const C3dBox& box, const C3dVector (&v)[3])
{
    // Moving everything so that the box centre is the origin makes the box's projection on an axis
    // run from -r to r, which leaves one number to compare with.
    const C3dVector c((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2);
    const C3dVector h((box.max.x - box.min.x) / 2, (box.max.y - box.min.y) / 2, (box.max.z - box.min.z) / 2);
    const C3dVector p[3] = {VectorDifference(v[0], c), VectorDifference(v[1], c), VectorDifference(v[2], c)};
    const C3dVector edges[3]
        = {VectorDifference(p[1], p[0]), VectorDifference(p[2], p[1]), VectorDifference(p[0], p[2])};
    const C3dVector axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<C3dVector> tests(axes, axes + 3);
    // The triangle's normal. With the three box axes and the nine edge products below it makes up
    // the 13.
    tests.push_back(Cross(edges[0], edges[1]));
    for (const auto& e : edges)
        for (const auto& a : axes)
            tests.push_back(Cross(e, a));
    for (const C3dVector& axis : tests) {
        // Half the length of the box's projection on this axis. The axis needn't have unit length,
        // because the corner projections scale by the same factor.
        const double r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
        const double d0 = DotProduct(axis, p[0]);
        const double d1 = DotProduct(axis, p[1]);
        const double d2 = DotProduct(axis, p[2]);
        // The comparisons are strict, so touching counts as overlap. An edge parallel to a box
        // axis gives a zero cross product; then r and all three projections are 0 and the axis
        // separates nothing.
        if (std::min({d0, d1, d2}) > r || std::max({d0, d1, d2}) < -r)
            return false;
    }
    return true;
}

} // namespace

TEST(C3dBox, HitByRaySlabCases)
{
    // With a zero direction component the ray never crosses that pair of sides, so the origin
    // alone decides: x = 0.5 passes, x = 2 fails. "Passes beside" is within the box on x from 1 to
    // 2, where y is already 2.2 to 2.4.
    const RayCase cases[] = {
        {"zero component, origin inside that slab", {0.5, 0.5, -2}, {0, 0, 1}, true},
        {"starts inside", {0.5, 0.5, 0.5}, {0, 0, 1}, true},
        {"zero component, origin outside that slab", {2, 0.5, -2}, {0, 0, 1}, false},
        {"box behind the origin", {0.5, 0.5, 3}, {0, 0, 1}, false},
        {"passes beside", {-1, 2, 0.5}, {1, 0.2, 0}, false},
        {"diagonal", {-1, -1, -1}, {1, 1, 1}, true},
    };
    CRenderWorker worker;
    for (const RayCase& c : cases) {
        C3dRay ray(worker, c.origin, c.direction, {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
        EXPECT_EQ(kUnit.HitByRay(ray), c.hits) << c.name;
        // A marker that none of these cases would produce, so the check after a miss shows that
        // RayInterval left entry alone.
        double entry = -99;
        double exit = -99;
        EXPECT_EQ(kUnit.RayInterval(ray, entry, exit), c.hits) << c.name;
        if (!c.hits) {
            EXPECT_EQ(entry, -99) << c.name;
        }
    }
}

TEST(C3dBox, HitByRayHonoursTheRayInterval)
{
    CRenderWorker worker;
    C3dRay ray(worker, {0.5, 0.5, -2}, {0, 0, 1}, {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
    double entry = 0;
    double exit = 0;
    ASSERT_TRUE(kUnit.RayInterval(ray, entry, exit));
    // From z = -2 at one unit per step the ray reaches z = 0 at 2 and z = 1 at 3.
    EXPECT_DOUBLE_EQ(entry, 2);
    EXPECT_DOUBLE_EQ(exit, 3);
    // The ray now ends before the entry at 2. Below, the far end is put back first so that only a
    // near end past the exit at 3 can cause the miss.
    ray.m_eFar = 1.5;
    EXPECT_FALSE(kUnit.HitByRay(ray));
    ray.m_eFar = 100;
    ray.m_eNear = 3.5;
    EXPECT_FALSE(kUnit.HitByRay(ray));
}

TEST(C3dBox, ClipRayToBoxCases)
{
    CRenderWorker worker;
    C3dRay ray(worker, {0.5, 0.5, 0.5}, {0, 0, 1}, {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
    double entry = 0;
    double exit = 0;
    ASSERT_TRUE(ClipRayToBox(kUnit, ray, entry, exit, false));
    // The clip works on the whole line and doesn't cut entry off at the ray's start, so an origin
    // inside gives a negative entry.
    EXPECT_LT(entry, 0);
    EXPECT_DOUBLE_EQ(exit, 0.5);

    ray.m_origin = {2, 0.5, -1};
    // The x component lies within the tolerance, so x counts as parallel, and an origin at x = 2
    // is outside for good.
    ray.m_direction = {1e-8, 0, 1};
    EXPECT_FALSE(ClipRayToBox(kUnit, ray, entry, exit, false));

    // The secondary switch reads the object-space fields only.
    ray.m_objOrigin = {-1, 0.5, 0.5};
    ray.m_objDirection = {1, 0, 0};
    // The world-space fields still hold the line that missed above, so this hit must come from the
    // object-space ones: from x = -1 the box lasts from 1 to 2.
    ASSERT_TRUE(ClipRayToBox(kUnit, ray, entry, exit, true));
    EXPECT_DOUBLE_EQ(entry, 1);
    EXPECT_DOUBLE_EQ(exit, 2);

    // Aimed at the box's plane but past its side.
    EXPECT_FALSE(ClipLineToBox(kUnit, {-1, 3, 0.5}, {1, 0, 0}, entry, exit));
    // All components within the tolerance and the origin inside: the whole line.
    ASSERT_TRUE(ClipLineToBox(kUnit, {0.5, 0.5, 0.5}, {0, 0, 0}, entry, exit));
    // No side narrowed the interval, so it has no finite start.
    EXPECT_TRUE(std::isinf(entry) && entry < 0);
}

// The exit from inside is the clip's own, bit for bit, for lines it takes, and it declines the rest:
// origins outside or on a side, components within the tolerance, huge boxes. The box is a terrain's
// grid box, tall in raw elevation units.
TEST(C3dBox, LineExitFromInsideIsTheClipsExit)
{
    const C3dBox grid {{-256.49, -32767.5, -256.49}, {255.49, 32767.5, 255.49}};
    std::mt19937 random(64);
    // Wider than the box, so some origins fall outside and have to be declined.
    std::uniform_real_distribution<double> across(-300, 300);
    std::uniform_real_distribution<double> height(-40000, 40000);
    std::uniform_real_distribution<double> component(-1, 1);
    std::uniform_int_distribution<int> pick(0, 7);
    int32_t taken = 0;
    for (int32_t i = 0; i < 20000; ++i) {
        C3dVector origin(across(random), height(random), across(random));
        // The box is about 128 times as tall as it is wide. Without the factor on y nearly every
        // line would leave through an x or z side.
        C3dVector direction(component(random), component(random) * 3000, component(random));
        // Some lines start on a side or run along an axis, to the tolerance or just beyond it.
        switch (pick(random)) {
        case 0:
            origin.x = grid.max.x;
            break;
        case 1:
            direction.z = 1e-7;
            break;
        case 2:
            direction.y = -1.0000001e-7;
            break;
        case 3:
            direction.x = 0;
            break;
        default:
            break;
        }
        double entry = 0;
        double exit = 0;
        double fastExit = 0;
        // Declining is allowed here, so such lines are skipped. The count checked after the loop
        // keeps a function that declines nearly everything from passing.
        if (!LineExitFromInside(grid, origin, direction, fastExit))
            continue;
        ++taken;
        ASSERT_TRUE(ClipLineToBox(grid, origin, direction, entry, exit)) << i;
        EXPECT_LT(entry, 0) << i;
        EXPECT_EQ(fastExit, exit) << i;
    }
    EXPECT_GT(taken, 1000);
    double exit = 0;
    EXPECT_FALSE(LineExitFromInside(kUnit, {0.5, 0.5, 0.5}, {1, 0, 1e-7}, exit));
    EXPECT_FALSE(LineExitFromInside(kUnit, {0, 0.5, 0.5}, {1, 1, 1}, exit));
    EXPECT_FALSE(LineExitFromInside({{0, 0, 0}, {1e7, 1, 1}}, {0.5, 0.5, 0.5}, {1, 1, 1}, exit));
    // The nearest side wins: x and y are both reached at 0.5, z only at 0.75.
    ASSERT_TRUE(LineExitFromInside(kUnit, {0.5, 0.5, 0.25}, {1, -1, 1}, exit));
    EXPECT_EQ(exit, 0.5);
}

TEST(C3dBox, OverlapsExcludesTouchingBoxes)
{
    // Shares the side x = 1 with the unit box. The test is made from both boxes because the answer
    // mustn't depend on which one is asked.
    const C3dBox neighbour {{1, 0, 0}, {2, 1, 1}};
    const C3dBox cutting {{0.9, 0.2, 0.2}, {2, 0.4, 0.4}};
    const C3dBox above {{0, 1.5, 0}, {1, 2, 1}};
    EXPECT_FALSE(kUnit.Overlaps(neighbour));
    EXPECT_FALSE(neighbour.Overlaps(kUnit));
    EXPECT_TRUE(kUnit.Overlaps(cutting));
    EXPECT_FALSE(kUnit.Overlaps(above));
}

TEST(C3dBox, TransformAndExtend)
{
    C34Matrix turn;
    // A quarter turn about z swaps the x and y extents, so 2 by 1 by 3 becomes 1 by 2 by 3. The
    // cosine isn't exactly zero, hence the small tolerances.
    turn.RotateZ(std::acos(-1.0) / 2);
    turn.SetTranslation(10, 0, 0);
    const C3dBox box {{0, 0, 0}, {2, 1, 3}};
    C3dBox out;
    TransformBox(out, box, turn);
    EXPECT_NEAR(out.max.x - out.min.x, 1, 1e-12);
    EXPECT_NEAR(out.max.y - out.min.y, 2, 1e-12);
    EXPECT_NEAR(out.max.z - out.min.z, 3, 1e-12);
    C3dBox self = box;
    // Source and target are the same box, and the default matrix must give it back unchanged.
    TransformBox(self, self, C34Matrix());
    EXPECT_EQ(self, box);

    C3dVector corner;
    // The corner number is a set of bits: 1 picks the far x, 2 the far z and 4 the far y. Number 6
    // is 4 + 2 and gives {0, 1, 3}.
    const C3dVector expected[8]
        = {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}, {2, 0, 3}, {0, 1, 0}, {2, 1, 0}, {0, 1, 3}, {2, 1, 3}};
    for (uint32_t n = 0; n < 8; ++n) {
        BoxCorner(box, n, corner);
        EXPECT_EQ(corner, expected[n]) << n;
    }
    // Only 0 to 7 are corners. For 8 the output must keep what it held.
    corner = {7, 7, 7};
    BoxCorner(box, 8, corner);
    EXPECT_EQ(corner, C3dVector(7, 7, 7));

    C3dBox grown = box;
    // Only the sides the point lies beyond move: x down to -1 and y up to 5, while z = 1 is
    // already inside.
    ExtendBoxToPoint(grown, {-1, 5, 1});
    EXPECT_EQ(grown, (C3dBox {{-1, 0, 0}, {2, 5, 3}}));
    ExtendBoxByBox(grown, C3dBox {{0, -2, 0}, {1, 1, 9}});
    EXPECT_EQ(grown, (C3dBox {{-1, -2, 0}, {2, 5, 9}}));
}

TEST(C3dBox, OverlapsTriangleCases)
{
    // Inside this box x + y is at most 2. The corners of the edge case below add up to 2.5, 2.5
    // and 2.8, so the triangle misses although no single face plane has all of it outside.
    const C3dBox box {{-1, -1, -1}, {1, 1, 1}};
    // One corner inside.
    EXPECT_TRUE(box.OverlapsTriangle({0.5, 0.5, 0.5}, {5, 5, 5}, {5, 6, 5}));
    // A large triangle in the plane z = 0.2 with every corner far outside.
    EXPECT_TRUE(box.OverlapsTriangle({-10, -10, 0.2}, {10, -10, 0.2}, {0, 10, 0.2}));
    // Outside one face plane.
    EXPECT_FALSE(box.OverlapsTriangle({2, -5, 0}, {2, 5, 0}, {3, 0, 5}));
    // Beyond an edge plane, each corner past a different face.
    EXPECT_FALSE(box.OverlapsTriangle({1.6, 0.9, 0}, {0.9, 1.6, 0}, {1.4, 1.4, 0.5}));
    // A large plane that passes the box by.
    EXPECT_FALSE(box.OverlapsTriangle({-10, -10, 5}, {10, -10, 5}, {0, 10, 5}));
}

TEST(C3dBox, OverlapsTriangleAgreesWithSeparatingAxes)
{
    std::mt19937 random(24);
    std::uniform_real_distribution<double> coordinate(-3, 3);
    // Off centre and with unequal sides, so that a mixed-up axis or sign changes the answer.
    const C3dBox box {{-1, -0.5, -2}, {1.5, 1, 0.5}};
    int overlapping = 0;
    for (int i = 0; i < 20000; ++i) {
        const C3dVector v[3] = {{coordinate(random), coordinate(random), coordinate(random)},
            {coordinate(random), coordinate(random), coordinate(random)},
            {coordinate(random), coordinate(random), coordinate(random)}};
        const bool expected = SeparatingAxisOverlap(box, v);
        overlapping += expected;
        ASSERT_EQ(box.OverlapsTriangle(v[0], v[1], v[2]), expected)
            << i << ": (" << v[0].x << "," << v[0].y << "," << v[0].z << ") (" << v[1].x << "," << v[1].y
            << "," << v[1].z << ") (" << v[2].x << "," << v[2].y << "," << v[2].z << ")";
    }
    // Both answers must turn up often, or the agreement above would say little about one of them.
    EXPECT_GT(overlapping, 1000);
    EXPECT_LT(overlapping, 19000);
}
