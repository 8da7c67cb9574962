/*
 * Sends rays at grown trees and checks hits, misses and bounds. Each test generates a tree, builds
 * its cell grid and then calls Intersect with rays on a worker of its own. A hit beyond the ray's
 * far limit is remembered on the ray and can be reported later without testing the parts again.
 */
#include "application/render/3dRay.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "framework/foundation/Random.h"
#include "tests/application/terrain/tree/TreeFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<C3dRay> Ray(
    CRenderWorker& worker, const C3dVector& origin, const C3dVector& direction, double far)
{
    auto ray = std::make_unique<C3dRay>(
        worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, far, -1);
    // Starts the nearest distance far out, so that a hit on the tree can lower it.
    ray->m_eNearest = 1000;
    return ray;
}

} // namespace

TEST_F(TreeTest, ARayMeetsTheTrunkAndAHitBeyondTheFarLimitIsKeptForLater)
{
    CRandom::gs.SetSeed(11);
    C3dTree tree;
    ASSERT_EQ(tree.Generate(nullptr), 0);
    ASSERT_EQ(tree.BuildCellGrid(), 0);
    CRenderWorker worker;
    CRenderStats stats;
    // Low on the trunk, below every branch: the trunk is about 0.12 thick.
    auto probe = Ray(worker, {0, -0.9, -5}, {0, 0, 1}, 1000);
    ASSERT_TRUE(tree.Intersect(*probe));
    const double d = probe->m_eHitDistance;
    EXPECT_GT(d, 4.8);
    EXPECT_LT(d, 5);
    EXPECT_LT(probe->m_geomNormal.z, -0.5);

    // The far limit ends 0.01 short of the trunk: Intersect reports no hit but leaves the distance
    // in m_eNearest.
    auto ray = Ray(worker, {0, -0.9, -5}, {0, 0, 1}, d - 0.01);
    ray->m_pStats = &stats;
    // A marker value that shows whether the failed call writes the field.
    ray->m_eHitDistance = 77;
    EXPECT_FALSE(tree.Intersect(*ray));
    EXPECT_DOUBLE_EQ(ray->m_eNearest, d);
    EXPECT_EQ(ray->m_eHitDistance, 77); // the ray's own hit is left alone
    const uint32_t misses = stats.m_nRayMisses;
    const uint32_t hits = stats.m_nRayHits;
    // Raising the limit on the same ray brings the kept hit into range.
    ray->m_eFar = 1000;
    ASSERT_TRUE(tree.Intersect(*ray));
    EXPECT_DOUBLE_EQ(ray->m_eHitDistance, d);
    EXPECT_EQ(ray->m_hitPoint, probe->m_hitPoint);
    // Reported from the kept hit: no part was tested again.
    EXPECT_EQ(stats.m_nRayMisses, misses);
    EXPECT_EQ(stats.m_nRayHits, hits + 1);
}

TEST_F(TreeTest, RaysPastTheTreeMissAndBoundsFollowTheBody)
{
    C3dTree tree;
    ASSERT_EQ(tree.Generate(nullptr), 0);
    ASSERT_EQ(tree.BuildCellGrid(), 0);
    CRenderWorker worker;
    auto past = Ray(worker, {0, 5, -5}, {0, 0, 1}, 1000);
    EXPECT_FALSE(tree.Intersect(*past));
    const C3dBox& box = tree.ShapeBox();
    EXPECT_EQ(box, tree.TreeData()->Bounds());
    // The roots reach below the foot of the trunk.
    EXPECT_LT(box.min.y, -1);
    C3dBox moved;
    C34Matrix shift;
    shift.SetTranslation(10, 0, 0);
    tree.CalcBounds(moved, shift);
    EXPECT_DOUBLE_EQ(moved.min.x, box.min.x + 10);
    EXPECT_TRUE(tree.Contains({0, -0.9, 0}));
    EXPECT_FALSE(tree.Contains({0, 5, 0}));
    // A tree counts its parts here, not the faces of its leaves.
    EXPECT_EQ(tree.TriangleCount(), tree.TreeData()->m_PartsAdded);
}
