/*
 * Exercises the ray record, its parent and worker links, and two small geometry helpers, without
 * tracing a scene. Rays are built straight from a worker or from another ray, and their fields are
 * then read back: a ray made from a worker starts a tree, a ray made from a ray copies part of its
 * parent's state, and a light ray takes a different part. Serial numbers and the shadow cache
 * belong to the worker, so tests that depend on them set the worker up first. The lens tests pass
 * a lambda in place of the sample source, which shows how often and with what arguments it is
 * asked.
 */
#include "application/render/3dRay.h"

#include "application/render/3dViewgrid.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/render/ShadowCacheTree.h"
#include "tests/application/render/RenderTestSupport.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Stand-ins for set-up, shadow node and scene objects: the ray only carries their addresses.
template<typename T> T* Fake(int& storage)
{
    return reinterpret_cast<T*>(&storage);
}

const C3dColor kWhite {1, 1, 1};

C3dViewgrid LensView()
{
    C3dViewgrid view;
    // R = x, U = y, F = -z; the plane's centre at (0, 0, -1).
    double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, -1};
    // The twelve numbers go in as stored: three axis vectors of three, then the centre point.
    for (int i = 0; i < 12; ++i)
        view.m_planeFrame.m[i] = frame[i];
    return view;
}

} // namespace

TEST(C3dRay, RootRayIsADepthZeroCameraRayWithoutSetUp)
{
    CRenderWorker worker;
    int medium = 0;
    // The ray is given 0.001 and 50 as its near and far limits, a medium without a member, and
    // sample 4.
    C3dRay ray(worker, {1, 2, 3}, {0, 0, 1}, {0.5f, 0.5f, 0.5f}, kWhite, 0.001, 50, Fake<C3dObject>(medium),
        nullptr, 4);
    EXPECT_EQ(ray.m_nDepth, 0);
    EXPECT_EQ(ray.m_bCameraRay, 1);
    // Each flag is 0 or 1, so a sum of zero shows that all five are clear.
    EXPECT_EQ(ray.m_bLightRay + ray.m_bPickRay + ray.m_bPickSelectedOnly + ray.m_bPickUnselectedOnly
            + ray.m_bPickLocked,
        0);
    EXPECT_EQ(ray.m_pParm, nullptr);
    EXPECT_EQ(ray.m_pStats, nullptr);
    EXPECT_EQ(ray.m_pRayBudget, nullptr);
    EXPECT_EQ(ray.m_pParent, nullptr);
    EXPECT_EQ(ray.m_pWorker, &worker);
    EXPECT_EQ(ray.m_eNear, 0.001);
    EXPECT_EQ(ray.m_eFar, 50);
    // With no hit yet, the nearest distance starts at the far limit.
    EXPECT_EQ(ray.m_eNearest, 50);
    EXPECT_EQ(ray.m_segmentStart, C3dVector(1, 2, 3));
    EXPECT_EQ(ray.m_pMedium, Fake<C3dObject>(medium));
    EXPECT_EQ(ray.m_nSample, 4);
    EXPECT_EQ(ray.m_bWantSurface, 1);
    EXPECT_EQ(ray.m_eTransmission, 1);
    EXPECT_EQ(ray.m_filter, kWhite);
    EXPECT_EQ(ray.m_color, C3dColor());
    EXPECT_EQ(ray.m_pHitObject, nullptr);
    EXPECT_EQ(ray.m_pBlocker, nullptr);
}

TEST(C3dRay, ChildTakesItsParentsSetUpStatisticsBudgetAndFlags)
{
    CRenderWorker worker(2);
    CRenderStats stats;
    uint32_t budget = 0;
    int parm = 0;
    int shadow = 0;
    C3dRay root(worker, {}, {1, 0, 0}, kWhite, kWhite, 0, 1e30, 0);
    root.m_pParm = Fake<C3dRaytraceParm>(parm);
    root.m_pStats = &stats;
    root.m_pRayBudget = &budget;
    root.m_pShadowNode = Fake<CShadowCacheTree>(shadow);
    root.m_bPickRay = 1;
    root.m_bPickLocked = 1;
    // The two counters get different non-zero values, so a copy that mixed them up or left them at
    // zero would fail below.
    root.m_nBounces = 3;
    root.m_nInternalReflections = 1;

    const C3dColor weight {0.25f, 0.5f, 1};
    C3dRay child(root, {1, 1, 1}, {0, 1, 0}, weight, weight, 1e-4, 7, nullptr, nullptr, -1);
    EXPECT_EQ(child.m_nDepth, 1);
    EXPECT_EQ(child.m_pParent, &root);
    EXPECT_EQ(child.m_pWorker, &worker);
    EXPECT_EQ(child.m_pParm, root.m_pParm);
    EXPECT_EQ(child.m_pStats, &stats);
    EXPECT_EQ(child.m_pRayBudget, &budget);
    EXPECT_EQ(child.m_bCameraRay, 1);
    EXPECT_EQ(child.m_bPickRay, 1);
    EXPECT_EQ(child.m_bPickLocked, 1);
    // The one pick flag checked here that the root left clear stays clear: flags are copied one by
    // one, not raised together.
    EXPECT_EQ(child.m_bPickSelectedOnly, 0);
    EXPECT_EQ(child.m_nBounces, 3);
    EXPECT_EQ(child.m_nInternalReflections, 1);
    EXPECT_EQ(child.m_weight, weight);
    // The shadow node is the tracer's to choose for each child.
    EXPECT_EQ(child.m_pShadowNode, nullptr);

    // Depth is the parent's plus one at each step: root 0, child 1, grandchild 2.
    C3dRay grandchild(child, {}, {0, 0, 1}, kWhite, kWhite, 0, 1, nullptr, nullptr, -1);
    EXPECT_EQ(grandchild.m_nDepth, 2);
}

// A light ray is built from the shaded ray, which is itself a child of the root. Set-up,
// statistics and budget are set on the root alone, so finding them on the light ray proves that
// they pass through both steps.
TEST(C3dRay, ALightRayTakesWhatItsTraceReadsFromItsParent)
{
    CRenderWorker worker(1);
    CRenderStats stats;
    uint32_t budget = 0;
    int parm = 0;
    int shadow = 0;
    int medium = 0;
    C3dRay root(worker, {}, {1, 0, 0}, kWhite, kWhite, 0, 1e30, 5);
    root.m_pParm = Fake<C3dRaytraceParm>(parm);
    root.m_pStats = &stats;
    root.m_pRayBudget = &budget;
    root.m_pShadowNode = Fake<CShadowCacheTree>(shadow);
    root.m_bUnboundedPlanes = 1;
    root.m_nBounces = 2;
    const C3dColor weight {0.25f, 0.5f, 1};
    C3dRay shaded(root, {}, {0, 1, 0}, weight, weight, 1e-4, 7, nullptr, nullptr, 5);
    // The parent gets a hit record that differs from the default, so a light ray that copied it
    // would be caught at the end of the loop.
    shaded.m_hitPoint = {1, 2, 3};
    shaded.m_normal = {0, 1, 0};

    for (const uint8_t anyHit : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(anyHit));
        // Read before the light ray exists, because the new ray must draw a later number from the
        // same worker.
        const uint64_t serial = shaded.Serial();
        C3dRay light(shaded, {1, 2, 3}, {0, 0, 1}, {1e-4, 9.5, Fake<C3dObject>(medium), nullptr, anyHit});
        EXPECT_GT(light.Serial(), serial);
        // The tree serial is shared by the rays of one tree, while each ray's own serial differs.
        EXPECT_EQ(light.m_nTreeSerial, root.m_nTreeSerial);
        EXPECT_EQ(light.m_pParent, &shaded);
        EXPECT_EQ(light.m_pWorker, &worker);
        EXPECT_EQ(light.m_pParm, root.m_pParm);
        EXPECT_EQ(light.m_pStats, &stats);
        EXPECT_EQ(light.m_pRayBudget, &budget);
        EXPECT_EQ(light.m_pShadowNode, nullptr);
        // The shaded ray has depth 1, yet the light ray starts again at 0 instead of 2. The bounce
        // count, by contrast, is carried over.
        EXPECT_EQ(light.m_nDepth, 0);
        EXPECT_EQ(light.m_nBounces, 2);
        EXPECT_EQ(light.m_nSample, 5);
        EXPECT_EQ(light.m_bLightRay, 1);
        // Being a camera ray is not inherited here, though an ordinary child does inherit it.
        EXPECT_EQ(light.m_bCameraRay + light.m_bPickRay + light.m_bParallelLight, 0);
        EXPECT_EQ(light.m_bUnboundedPlanes, 1);
        EXPECT_EQ(light.m_bAnyHit, anyHit);
        EXPECT_EQ(light.m_eKind, CRenderCounters::EKind::kLight);
        EXPECT_EQ(light.m_origin, C3dVector(1, 2, 3));
        EXPECT_EQ(light.m_segmentStart, C3dVector(1, 2, 3));
        EXPECT_EQ(light.m_direction, C3dVector(0, 0, 1));
        EXPECT_EQ(light.m_eNear, 1e-4);
        EXPECT_EQ(light.m_eFar, 9.5);
        EXPECT_EQ(light.m_eNearest, 9.5);
        // The single 9.5 handed in serves as far limit, first nearest distance and distance to the
        // light.
        EXPECT_EQ(light.m_eLightDistance, 9.5);
        EXPECT_EQ(light.m_pMedium, Fake<C3dObject>(medium));
        EXPECT_EQ(light.m_eTransmission, 1);
        EXPECT_EQ(light.m_filter, kWhite);
        // The parent's weight of 0.25, 0.5, 1 is not taken over; a light ray starts from white.
        EXPECT_EQ(light.m_weight, kWhite);
        EXPECT_EQ(light.m_pHitObject, nullptr);
        EXPECT_EQ(light.m_pBlocker, nullptr);
        EXPECT_EQ(light.m_pPointLight, nullptr);
        EXPECT_EQ(light.m_bWantSurface, 1);
        // A ray that asks for the nearest hit starts from a new ray's record; the parent's hit is not
        // its own.
        if (anyHit == 0) {
            EXPECT_EQ(light.m_hitPoint, C3dVector());
            EXPECT_EQ(light.m_normal, C3dVector());
            EXPECT_EQ(light.m_geomNormal, C3dVector());
            EXPECT_EQ(light.m_objPoint, C3dVector());
            EXPECT_EQ(light.m_dPdu, C3dVector());
            EXPECT_EQ(light.m_surfPointA, C3dVector());
            EXPECT_EQ(light.m_eU + light.m_eV, 0);
            EXPECT_EQ(light.m_nHitPart + light.m_nHitIndex, 0);
        }
    }
}

TEST(C3dRay, SerialsCountPerWorkerAcrossTheLowWord)
{
    CRenderWorker worker;
    // A ray gets the count after it has been raised by one. From 0xFFFFFFFE the first ray gets
    // 0xFFFFFFFF, and the second carries into the high word, leaving the low word at 0.
    worker.SetSerialCount(0xFFFFFFFEu);
    C3dRay a(worker, {}, {1, 0, 0}, kWhite, kWhite, 0, 1, -1);
    C3dRay b(a, {}, {1, 0, 0}, kWhite, kWhite, 0, 1, nullptr, nullptr, -1);
    EXPECT_EQ(a.Serial(), 0x00000000FFFFFFFFu);
    EXPECT_EQ(b.m_nSerialHigh, 1u);
    EXPECT_EQ(b.m_nSerialLow, 0u);

    // Another worker's serials carry its index in the top byte and never meet worker 0's.
    CRenderWorker other(5);
    // Worker 5 puts 5 in the top byte and counts from 1 below it, so both rays keep that byte and
    // differ in the lowest.
    C3dRay c(other, {}, {1, 0, 0}, kWhite, kWhite, 0, 1, -1);
    C3dRay d(other, {}, {1, 0, 0}, kWhite, kWhite, 0, 1, -1);
    EXPECT_EQ(c.Serial(), 0x0500000000000001u);
    EXPECT_EQ(d.Serial(), 0x0500000000000002u);
}

TEST(C3dRay, AShadowCacheEntryLastsFromTreeToTreeUntilTheCacheIsCleared)
{
    // The worker does not clear its shadow cache between pixels: an entry of a place in the ray tree
    // answers the later trees of the worker at that place, until it is replaced or cleared.
    CRenderWorker worker;
    ASSERT_TRUE(worker.m_shadowCache.Reset(0, 2));
    // The child node has to be made before Reflection() can be dereferenced.
    ASSERT_TRUE(worker.m_shadowCache.ReflectionChild());
    int objects[2] = {};
    C3dObject* blocker = Fake<C3dObject>(objects[0]);
    C3dObject* other = Fake<C3dObject>(objects[1]);
    // This reference outlives Clear(), which empties the slots but keeps the nodes. Reset() would
    // delete the child.
    CShadowCacheTree& reflected = *worker.m_shadowCache.Reflection();
    worker.m_shadowCache.SetBlocker(1, blocker);
    reflected.SetBlocker(0, other);
    EXPECT_EQ(worker.m_shadowCache.Blocker(1), blocker);
    EXPECT_EQ(worker.m_shadowCache.Blocker(0), nullptr);
    EXPECT_EQ(reflected.Blocker(0), other);
    EXPECT_EQ(reflected.Blocker(1), nullptr);
    // The tree was reset to two slots, so index 2 is past the end and answers null.
    EXPECT_EQ(worker.m_shadowCache.Blocker(2), nullptr);
    worker.m_shadowCache.SetBlocker(1, other);
    EXPECT_EQ(worker.m_shadowCache.Blocker(1), other);
    worker.m_shadowCache.Clear();
    EXPECT_EQ(worker.m_shadowCache.Blocker(1), nullptr);
    EXPECT_EQ(reflected.Blocker(0), nullptr);
}

TEST(C3dRay, ToObjectSpaceMovesTheOriginAndTurnsTheDirection)
{
    CRenderWorker worker;
    C3dRay ray(worker, {1, 2, 3}, {0, 0, 2}, kWhite, kWhite, 0, 1, -1);
    C34Matrix m;
    m.RotateZ(std::acos(-1.0) / 2);
    m.SetTranslation(10, 20, 30);
    ray.ToObjectSpace(m);
    // The expected values come from the same matrix: the point takes rotation and translation, the
    // vector rotation only.
    C3dVector origin;
    C3dVector direction;
    m.TransformPoint(ray.m_origin, origin);
    m.TransformVector(ray.m_direction, direction);
    EXPECT_EQ(ray.m_objOrigin, origin);
    EXPECT_EQ(ray.m_objDirection, direction);
    // A turn about z leaves a vector along z alone, and its length of 2 shows that the direction
    // is not normalised.
    EXPECT_TRUE(VectorNear(ray.m_objDirection, {0, 0, 2}));
    // The world ray is left as it was.
    EXPECT_EQ(ray.m_origin, C3dVector(1, 2, 3));
}

TEST(C3dRay, ApplyLensWithNothingToDoLeavesTheRayAndDrawsNoSample)
{
    const C3dViewgrid view = LensView();
    struct Case {
        int32_t sample;
        double focal, aperture;
        C3dVector direction;
    };
    // Each row has one reason to do nothing: a negative sample, no focal distance, no aperture,
    // and a direction that never meets the plane.
    const Case cases[] = {
        {-1, 5, 0.1, {0, 0, -1}},
        {0, 0, 0.1, {0, 0, -1}},
        {0, 5, 0, {0, 0, -1}},
        // Parallel to the plane of focus.
        {0, 5, 0.1, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        CRenderWorker worker;
        C3dRay ray(worker, {0, 0, 0}, c.direction, kWhite, kWhite, 0, 1, c.sample);
        // The lambda returns a non-zero offset, so a stray draw would show in the count and also
        // move the origin.
        int draws = 0;
        ray.ApplyLens(view, c.sample, c.focal, c.aperture, [&](int32_t, double) {
            ++draws;
            return C2Vector(0.5f, 0.5f);
        });
        EXPECT_EQ(draws, 0);
        EXPECT_EQ(ray.m_origin, C3dVector());
        EXPECT_EQ(ray.m_direction, c.direction);
    }
}

TEST(C3dRay, ApplyLensAimsTheMovedRayAtThePlaneOfFocus)
{
    C3dViewgrid view = LensView();
    CRenderWorker worker;
    C3dVector direction(0.3, -0.2, -1);
    direction.Normalize();
    C3dRay ray(worker, {0, 0, 0}, direction, kWhite, kWhite, 0, 1, 3);
    int32_t drawnFor = -1;
    double drawnRadius = 0;
    // The lambda gets the sample number and the aperture as radius. What it returns is used as the
    // offset along R and U without further scaling.
    ray.ApplyLens(view, 3, 4, 0.25, [&](int32_t sample, double radius) {
        drawnFor = sample;
        drawnRadius = radius;
        return C2Vector(0.125f, -0.25f);
    });
    EXPECT_EQ(drawnFor, 3);
    EXPECT_EQ(drawnRadius, 0.25);
    // The plane of focus lies 4 ahead of the image plane's centre: z = -5.
    const double c = 5 / -direction.z;
    // Before normalising, the direction was (0.3, -0.2, -1), so stretching it to z = -5 gives the
    // focus (1.5, -1, -5).
    const C3dVector focus(direction.x * c, direction.y * c, -5);
    EXPECT_TRUE(VectorNear(ray.m_origin, {0.125, -0.25, 0}));
    EXPECT_NEAR(ray.m_direction.SquaredLength(), 1, 1e-12);
    // The moved ray is followed until its z is -5; there it must meet the point that the unmoved
    // ray would have reached.
    const double t = (focus.z - ray.m_origin.z) / ray.m_direction.z;
    EXPECT_TRUE(VectorNear(C3dVector::Add(ray.m_origin, ray.m_direction.MulScalar(t)), focus, 1e-12));

    // A panorama focuses at the focal distance along the ray itself.
    view.m_nFlags = C3dViewgrid::kPanoramic;
    C3dRay pano(worker, {0, 0, 0}, {1, 0, 0}, kWhite, kWhite, 0, 1, 0);
    // The focus is (4, 0, 0) and the origin moves to (0, 0.5, 0), so the new direction is (4,
    // -0.5, 0) normalised. Without the panoramic flag this direction is parallel to the plane of
    // focus and would be left alone.
    pano.ApplyLens(view, 0, 4, 0.25, [](int32_t, double) { return C2Vector(0, 0.5f); });
    EXPECT_TRUE(VectorNear(pano.m_origin, {0, 0.5, 0}));
    C3dVector expected(4, -0.5, 0);
    expected.Normalize();
    EXPECT_TRUE(VectorNear(pano.m_direction, expected));
}

// The comparison is strict on every axis, so a point on a face is outside, and a cube of half size
// 0 does not even hold its own centre.
TEST(RayGeometry, IsInsideCubeExcludesTheBoundary)
{
    struct Case {
        C3dVector p;
        double half;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, true},
        {{0.999, -0.999, 0.5}, 1, true},
        {{1, 0, 0}, 1, false},
        {{0, -1, 0}, 1, false},
        {{0, 0, 1.5}, 1, false},
        {{0, 0, 0}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideCube(c.p, c.half), c.inside) << testing::PrintToString(c.p) << " half " << c.half;
}

// Axes are tested one at a time against a strict limit. A tolerance of 0 therefore rejects even
// two equal points.
TEST(RayGeometry, IsNearPointNeedsLessThanTheToleranceOnEveryAxis)
{
    struct Case {
        C3dVector a, b;
        double tolerance;
        bool near;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.5, true},
        {{0, 0, 0}, {0.25, -0.25, 0.25}, 0.5, true},
        {{0, 0, 0}, {0.5, 0, 0}, 0.5, false},
        {{0, 0, 0}, {0, 0, -0.5}, 0.5, false},
        {{1, 1, 1}, {1, 1, 1}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNearPoint(c.a, c.b, c.tolerance), c.near)
            << testing::PrintToString(c.a) << " " << testing::PrintToString(c.b) << " tol " << c.tolerance;
}
