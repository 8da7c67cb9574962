/*
 * Checks the pyramid-shaped body a camera shows in a scene: ray hits, containment, bounds, and
 * picking of its sight line in pixels. The body has its apex at z = -1 and its square base at z =
 * 1, with sides where |x| or |y| equals (z + 1) / 2. Intersect reports through the ray it is
 * given, which carries the distance, object, normal and point back to the caller.
 */
#include "application/objects/camera/3dCamera.h"
#include "application/render/3dRay.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "tests/application/scene/SceneTestObject.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The two parts of a side's unit normal: the side y = (z + 1) / 2 has the normal (0, a, -b), about
// (0, 0.894, -0.447).
constexpr double a = C3dCamera::kSideA;
constexpr double b = C3dCamera::kSideB;

struct SRayCase {
    C3dVector origin;
    C3dVector direction;
    bool hits;
    double t;
    C3dVector normal;
};

} // namespace

TEST(CameraBody, RaysHitTheNearestFaceAndEarlierFacesWinTies)
{
    CSceneSpoolScope spool;
    const SRayCase rows[] = {
        {{0, 0, 5}, {0, 0, -1}, true, 4, {0, 0, 1}},
        // The side y = -(z + 1) / 2 lies at 5.5 and is replaced by the nearer y = (z + 1) / 2.
        {{0, 5, 0}, {0, -1, 0}, true, 4.5, {0, a, -b}},
        // At the apex the four sides tie; the first tried wins.
        {{0, 0, -5}, {0, 0, 1}, true, 4, {0, -a, -b}},
        {{5, 0, 0}, {-1, 0, 0}, true, 4.5, {a, 0, -b}},
        // Parallel to the base and above it; and beside the body.
        {{0, 0, 1.5}, {1, 0, 0}, false, 0, {}},
        {{3, 3, 5}, {0, 0, -1}, false, 0, {}},
    };
    for (const SRayCase& row : rows) {
        C3dCamera camera;
        CRenderWorker worker;
        CRenderStats stats;
        C3dRay ray(worker, row.origin, row.direction, {1, 1, 1}, {1, 1, 1}, 0,
            std::numeric_limits<double>::infinity(), -1);
        ray.m_pStats = &stats;
        ASSERT_EQ(camera.Intersect(ray), row.hits)
            << row.origin.x << " " << row.origin.y << " " << row.origin.z;
        // One call counts exactly one hit or one miss, so the sum is 1 for both outcomes.
        EXPECT_EQ(stats.m_nRayHits + stats.m_nRayMisses, 1u);
        if (!row.hits)
            continue;
        // The sides' normals are the program's rounded values, so side hits land near, not on, the
        // exact distances.
        EXPECT_NEAR(ray.m_eHitDistance, row.t, 1e-4);
        EXPECT_EQ(ray.m_pHitObject, &camera);
        EXPECT_NEAR(ray.m_geomNormal.x, row.normal.x, 1e-6);
        EXPECT_NEAR(ray.m_geomNormal.y, row.normal.y, 1e-6);
        EXPECT_NEAR(ray.m_geomNormal.z, row.normal.z, 1e-6);
        EXPECT_EQ(ray.m_eU, 0);
        EXPECT_EQ(ray.m_dPdv.z, 0);
    }
}

TEST(CameraBody, TheWindowIsStrictAndThePlacementMovesTheBody)
{
    CSceneSpoolScope spool;
    C3dCamera camera;
    CRenderWorker worker;
    // The window runs from 0 to 4. The base is exactly 5 - 1 = 4 away and the apex 5 + 1 = 6, so
    // nothing lies strictly inside.
    C3dRay ray(worker, {0, 0, 5}, {0, 0, -1}, {1, 1, 1}, {1, 1, 1}, 0, 4, -1);
    EXPECT_FALSE(camera.Intersect(ray)) << "a face exactly at the step limit is not taken";
    ray.m_eFar = 10;
    // The near limit is exclusive as well: the base at 4 drops out and the apex at 6 is the next
    // surface in the window.
    ray.m_eNear = 4;
    EXPECT_TRUE(camera.Intersect(ray)) << "the apex at 6 remains";
    EXPECT_NEAR(ray.m_eHitDistance, 6, 1e-12);

    camera.SetPosition({10, 0, 0}, false);
    C3dRay moved(worker, {10, 0, 5}, {0, 0, -1}, {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
    ASSERT_TRUE(camera.Intersect(moved));
    EXPECT_NEAR(moved.m_eHitDistance, 4, 1e-12);
    // The hit point comes back in world coordinates, so it has the camera's x of 10 and not the
    // body's own 0.
    EXPECT_NEAR(moved.m_hitPoint.x, 10, 1e-12);
    EXPECT_NEAR(moved.m_hitPoint.z, 1, 1e-12);
}

TEST(CameraBody, ContainsIsStrictAndBoundsReachTheNose)
{
    CSceneSpoolScope spool;
    C3dCamera camera;
    // At z = 0.5 the half width is (0.5 + 1) / 2 = 0.75, so 0.7 is inside and 0.75 lies on the
    // side, which counts as outside.
    const struct {
        C3dVector point;
        bool inside;
    } rows[] = {
        {{0, 0, 0}, true},
        {{0.7, -0.7, 0.5}, true},
        {{0.75, 0, 0.5}, false}, // on a side
        {{0, 0, 1}, false}, // on the base
        {{0, 0, -1}, false}, // the apex
        {{0, 0, 1.5}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(camera.Contains(row.point), row.inside) << row.point.x << " " << row.point.z;

    C3dBox box;
    camera.CalcBounds(box, C34Matrix());
    EXPECT_EQ(box.min, (C3dVector {-1, -1, -1}));
    // The bounds extend to z = 2 while the shape box ends with the base at z = 1; the two boxes
    // are not interchangeable.
    EXPECT_EQ(box.max, (C3dVector {1, 1, 2}));
    EXPECT_EQ(camera.ShapeBox().max, (C3dVector {1, 1, 1}));
}

TEST(CameraBody, SightLinePicksReachThreePixels)
{
    CSceneSpoolScope spool;
    // The reach is exclusive and is measured along one axis, not at right angles to the line. At x
    // = 15 the line to (30, 10) has y = 5, so y = 7 is near and y = 8 is not, although its
    // perpendicular distance is only about 2.85. Steep lines compare x in the same way, and points
    // past an end are refused.
    const struct {
        C2iVector a;
        C2iVector b;
        C2iVector point;
        bool near;
    } rows[] = {
        {{10, 10}, {10, 40}, {12, 25}, true},
        {{10, 10}, {10, 40}, {13, 25}, false},
        {{10, 10}, {10, 40}, {11, 41}, false},
        {{10, 40}, {10, 10}, {8, 40}, true},
        {{0, 0}, {30, 10}, {15, 7}, true},
        {{0, 0}, {30, 10}, {15, 8}, false},
        {{0, 0}, {30, 10}, {31, 10}, false},
        {{0, 5}, {30, 5}, {29, 7}, true},
        {{0, 5}, {30, 5}, {29, 8}, false},
        {{0, 0}, {10, 30}, {6, 15}, true},
        {{0, 0}, {10, 30}, {8, 15}, false},
    };
    for (const auto& row : rows) {
        C3dCamera camera;
        camera.SetSightLine(row.a, row.b);
        EXPECT_EQ(camera.IsNearSightLine(row.point), row.near)
            << row.a.x << "," << row.a.y << " " << row.b.x << "," << row.b.y << " " << row.point.x << ","
            << row.point.y;
    }

    // A camera aimed by something else, or moved off its pivot, is never grabbed by its sight line.
    CSceneTestObject target;
    target.SetPosition({0, 0, 10}, false);
    C3dCamera tracking;
    tracking.SetSightLine({10, 10}, {10, 40});
    ASSERT_EQ(tracking.SetTrackObject(&target), 0);
    // The pixel lies exactly on the line, so only the camera's state can cause the refusal.
    EXPECT_FALSE(tracking.IsNearSightLine({10, 20}));
    C3dCamera locked;
    locked.SetSightLine({10, 10}, {10, 40});
    locked.SetFlags(C3dObject::kLocked, true);
    EXPECT_FALSE(locked.IsNearSightLine({10, 20}));
    C3dCamera offset;
    offset.SetSightLine({10, 10}, {10, 40});
    offset.Placement().SetOwnTranslation({0, 0, 1});
    EXPECT_FALSE(offset.IsNearSightLine({10, 20}));
}
