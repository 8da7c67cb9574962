/*
 * Fires rays at the five shaped lights and checks the hits, crossings, containment, surface
 * parameters, bounds and shared wireframes they report. Much of it concerns a ray handed over in
 * stretches: Intersect answers for the part between m_eNear and m_eFar, and a hit past m_eFar but
 * within m_eNearest is stored in the light's cache for that ray's worker, under the ray's serial
 * number. A later call with a further stretch then reports the stored hit. A ray with no usable
 * hit is marked there as a miss.
 */
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/render/HitTable.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/DynParms.h"
#include "tests/application/objects/lights/LightFixtures.h"
#include "tests/application/scene/SceneTestObject.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

CHitTable Crossings()
{
    return CHitTable(CDynParms(0, 4));
}

void ExpectNear(const C3dVector& a, const C3dVector& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(LightBody, ARayFromInsideTheSphereReportsTheFarSide)
{
    C3dSphereLight light;
    CRenderStats stats;
    TestRay probe({0, 0, 0}, {1, 0, 0}, 0, 100);
    probe.ray.m_pStats = &stats;
    ASSERT_TRUE(light.Intersect(probe.ray));
    EXPECT_DOUBLE_EQ(probe.ray.m_eHitDistance, 1.0);
    EXPECT_EQ(probe.ray.m_pHitObject, &light);
    ExpectNear(probe.ray.m_hitPoint, {1, 0, 0});
    ExpectNear(probe.ray.m_geomNormal, {1, 0, 0});
    EXPECT_EQ(stats.m_nRayHits, 1u);

    TestRay outside({-5, 0, 0}, {1, 0, 0}, 0, 100);
    ASSERT_TRUE(light.Intersect(outside.ray));
    EXPECT_DOUBLE_EQ(outside.ray.m_eHitDistance, 4.0);

    // Passing at y = 2, the ray clears the radius of 1. The miss is both counted and marked in the
    // cache under this ray's serial.
    TestRay away({-5, 2, 0}, {1, 0, 0}, 0, 100);
    away.ray.m_pStats = &stats;
    EXPECT_FALSE(light.Intersect(away.ray));
    EXPECT_TRUE(light.RayCache(away.ray)->HoldsMiss(away.ray.Serial()));
    EXPECT_EQ(stats.m_nRayMisses, 1u);
}

// One of each shaped light, in their own coordinates.
struct SFiveLights {
    C3dSphereLight sphere;
    C3dConeLight cone;
    C3dCylinderLight cylinder;
    C3dPyramidLight pyramid;
    C3dCubeLight cube;
    C3dShapedLight* all[5] = {&sphere, &cone, &cylinder, &pyramid, &cube};
};

// Where the ray from origin along +x first meets the light, searched over the whole line.
C3dRay& Solved(TestRay& probe, C3dShapedLight& light)
{
    probe.ray.m_bWantSurface = 1;
    // A fatal ASSERT cannot be used here, since it needs a function returning void; a miss is
    // recorded and the ray is returned all the same. The reference points into probe, so probe
    // must outlive it.
    EXPECT_TRUE(light.Intersect(probe.ray));
    return probe.ray;
}

TEST(LightBody, AHitBeyondTheStretchIsKeptForTheSameRay)
{
    SFiveLights lights;
    const C3dVector origin {-5, 0.1, 0.05};
    for (C3dShapedLight* light : lights.all) {
        SCOPED_TRACE(light->ResTypeName());
        TestRay whole(origin, {1, 0, 0});
        const C3dRay& fresh = Solved(whole, *light);
        const double expected = fresh.m_eHitDistance;

        TestRay probe(origin, {1, 0, 0}, 0, 2);
        probe.ray.m_bWantSurface = 1;
        // For the sphere the hit lies at 5 - sqrt(1 - 0.0125), about 4.006: past m_eFar at 2 but
        // within m_eNearest at 10. The call therefore answers false, lowers m_eNearest to the
        // hit's distance and stores the hit for a later stretch.
        probe.ray.m_eNearest = 10;
        EXPECT_FALSE(light->Intersect(probe.ray));
        EXPECT_DOUBLE_EQ(probe.ray.m_eNearest, expected);
        const CObjectRayCache* cache = light->RayCache(probe.ray);
        ASSERT_NE(cache, nullptr);
        EXPECT_TRUE(cache->HoldsHit(probe.ray.Serial()));
        EXPECT_FALSE(cache->HoldsMiss(probe.ray.Serial()));
        EXPECT_DOUBLE_EQ(cache->m_eDistance, expected);

        // The next stretch holds it: reported as the fresh solve found it.
        probe.ray.m_eNear = 2;
        probe.ray.m_eFar = 6;
        ASSERT_TRUE(light->Intersect(probe.ray));
        EXPECT_DOUBLE_EQ(probe.ray.m_eHitDistance, expected);
        ExpectNear(probe.ray.m_hitPoint, fresh.m_hitPoint);
        ExpectNear(probe.ray.m_geomNormal, fresh.m_geomNormal);
        EXPECT_DOUBLE_EQ(probe.ray.m_eU, fresh.m_eU);
        EXPECT_DOUBLE_EQ(probe.ray.m_eV, fresh.m_eV);
        ExpectNear(probe.ray.m_dPdu, fresh.m_dPdu);
        ExpectNear(probe.ray.m_dPdv, fresh.m_dPdv);

        // Without a new solve: the light moved out of the ray's way meanwhile.
        TestRay kept(origin, {1, 0, 0}, 0, 2);
        kept.ray.m_eNearest = 10;
        EXPECT_FALSE(light->Intersect(kept.ray));
        C34Matrix away;
        // At x = 100 the body would be met more than 90 units away, far outside the stretch. An
        // answer with the old distance can thus only come from the cache, which moving the light
        // does not clear.
        away.SetTranslation(100, 0, 0);
        light->SetLinkMatrix(away);
        kept.ray.m_eFar = 6;
        EXPECT_TRUE(light->Intersect(kept.ray));
        EXPECT_DOUBLE_EQ(kept.ray.m_eHitDistance, expected);
        light->SetLinkMatrix(C34Matrix());

        // A hit beyond the deferred distance is a miss.
        TestRay far(origin, {1, 0, 0}, 0, 2);
        // The limit of 3 lies before the sphere's hit at about 4.006, so that hit is of no use and
        // the ray is marked as a miss, with nothing stored.
        far.ray.m_eNearest = 3;
        EXPECT_FALSE(light->Intersect(far.ray));
        EXPECT_TRUE(light->RayCache(far.ray)->HoldsMiss(far.ray.Serial()));
        EXPECT_FALSE(light->RayCache(far.ray)->HoldsHit(far.ray.Serial()));
    }
}

TEST(LightBody, AKeptHitIsReportedInTheStretchEndingAtIt)
{
    SFiveLights lights;
    for (C3dShapedLight* light : lights.all) {
        SCOPED_TRACE(light->ResTypeName());
        TestRay whole({-5, 0.1, 0}, {1, 0, 0});
        const double t = Solved(whole, *light).m_eHitDistance;
        // Stretches as a walk through cells hands them: the hit lies on the border of the second and
        // third; reported once, in the second.
        TestRay walk({-5, 0.1, 0}, {1, 0, 0}, 0, 1);
        walk.ray.m_eNearest = 100;
        EXPECT_FALSE(light->Intersect(walk.ray));
        walk.ray.m_eNear = 1;
        // The stretch is closed at its far end: m_eFar equals the stored distance exactly and the
        // hit must still be reported here. A strict comparison would push it on to the next
        // stretch.
        walk.ray.m_eFar = t;
        ASSERT_TRUE(light->Intersect(walk.ray));
        EXPECT_DOUBLE_EQ(walk.ray.m_eHitDistance, t);
    }
}

TEST(LightBody, WorkersOnOneLightKeepTheirOwnMarks)
{
    SFiveLights lights;
    CRenderWorker first(1);
    CRenderWorker second(2);
    for (C3dShapedLight* light : lights.all) {
        SCOPED_TRACE(light->ResTypeName());
        // The first worker's ray is deferred, the second worker's misses, then defers elsewhere.
        TestRay deferred({-5, 0, 0}, {1, 0, 0}, 0, 1, first);
        deferred.ray.m_eNearest = 100;
        EXPECT_FALSE(light->Intersect(deferred.ray));
        TestRay missing({-5, 5, 0}, {1, 0, 0}, 0, 1, second);
        EXPECT_FALSE(light->Intersect(missing.ray));
        TestRay later({-7, 0, 0}, {1, 0, 0}, 0, 1, second);
        later.ray.m_eNearest = 100;
        EXPECT_FALSE(light->Intersect(later.ray));

        const CObjectRayCache* mine = light->RayCache(deferred.ray);
        const CObjectRayCache* theirs = light->RayCache(later.ray);
        // The cache belongs to a light and a worker together. With one shared cache the second
        // worker's rays would overwrite the marks the first still needs for its deferred ray.
        ASSERT_NE(mine, theirs);
        EXPECT_TRUE(mine->HoldsHit(deferred.ray.Serial()));
        EXPECT_DOUBLE_EQ(mine->m_eDistance, deferred.ray.m_eNearest);
        EXPECT_FALSE(mine->HoldsMiss(missing.ray.Serial()));
        EXPECT_TRUE(theirs->HoldsHit(later.ray.Serial()));
        EXPECT_DOUBLE_EQ(theirs->m_eDistance, deferred.ray.m_eNearest + 2);
        EXPECT_TRUE(theirs->HoldsMiss(missing.ray.Serial()));
        EXPECT_FALSE(theirs->HoldsHit(deferred.ray.Serial()));

        // Each finds its own kept hit in the stretch reaching it.
        for (TestRay* probe : {&deferred, &later}) {
            probe->ray.m_eNear = 1;
            probe->ray.m_eFar = 10;
            ASSERT_TRUE(light->Intersect(probe->ray));
        }
        EXPECT_DOUBLE_EQ(later.ray.m_eHitDistance, deferred.ray.m_eHitDistance + 2);
    }
}

TEST(LightBody, WorkersTracingOneLightAtOnceFindWhatOneWorkerFinds)
{
    // Each ray is walked in unit stretches as the accelerators do: skipped once missed, else asked
    // until a stretch reports its hit.
    const auto walk = [](C3dShapedLight& light, TestRay& probe) {
        // A limit this large keeps far hits from being written off as misses before the walk
        // reaches them.
        probe.ray.m_eNearest = 1e30;
        for (int32_t cell = 0; cell < 20; ++cell) {
            const CObjectRayCache* cache = light.RayCache(probe.ray);
            if (cache && cache->HoldsMiss(probe.ray.Serial()))
                return -1.0;
            probe.ray.m_eNear = cell;
            probe.ray.m_eFar = cell + 1;
            if (light.Intersect(probe.ray))
                return probe.ray.m_eHitDistance;
        }
        return -1.0;
    };
    // Lays the 256 rays out as 16 rows of 16, with y and z running from -1.25 to 1.25 in steps of
    // 1/6. For i = 17 both are (1 - 7.5) / 6, about -1.083. The outer rays pass beside the bodies,
    // so both outcomes occur.
    const auto origin = [](int32_t i) { return C3dVector(-5, (i % 16 - 7.5) / 6, (i / 16 - 7.5) / 6); };
    constexpr int32_t kRays = 256;
    SFiveLights lights;
    // Squeezed along x, sheared and moved: the matrices are filled before the workers start.
    C34Matrix place;
    place.m[0] = 0.5;
    place.m[7] = 0.25;
    place.SetTranslation(1, 0.1, 0);
    for (C3dShapedLight* light : lights.all) {
        SCOPED_TRACE(light->ResTypeName());
        light->SetLinkMatrix(place);
        ASSERT_EQ(light->PrepareRayTests(), 0);
        std::vector<double> expected(kRays);
        for (int32_t i = 0; i < kRays; ++i) {
            TestRay whole(origin(i), {1, 0, 0});
            expected[i] = light->Intersect(whole.ray) ? whole.ray.m_eHitDistance : -1.0;
        }
        // Each thread writes to its own vector, sized in advance, so the two need no lock between
        // them.
        std::vector<double> found[2] = {std::vector<double>(kRays), std::vector<double>(kRays)};
        std::vector<std::thread> threads;
        // w is captured by value because the loop goes on changing it while earlier threads run;
        // the rest is captured by reference and stays alive until the joins.
        for (uint32_t w = 0; w < 2; ++w)
            threads.emplace_back([&, w]() {
                CRenderWorker worker(w + 1);
                for (int32_t pass = 0; pass < 20; ++pass)
                    for (int32_t i = 0; i < kRays; ++i) {
                        TestRay probe(origin(i), {1, 0, 0}, 0, 1, worker);
                        found[w][i] = walk(*light, probe);
                    }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(found[0], expected);
        EXPECT_EQ(found[1], expected);
        EXPECT_GT(std::count(expected.begin(), expected.end(), -1.0), 0);
        EXPECT_LT(std::count(expected.begin(), expected.end(), -1.0), kRays);
    }
}

TEST(LightBody, InfiniteBeamsShowNoBaseToCameraRaysButProbesMeetIt)
{
    C3dConeLight cone;
    cone.SetFlags2(C3dLight::kLightInfinite, true);
    TestRay camera({0.2, -3, 0}, {0, 1, 0});
    ASSERT_TRUE(cone.Intersect(camera.ray));
    EXPECT_GT(camera.ray.m_hitPoint.y, 0.5) << "through the open bottom up to the lateral surface";
    EXPECT_GT(camera.ray.m_geomNormal.y, 0);

    TestRay probe({0.2, -3, 0}, {0, 1, 0});
    probe.ray.m_bPickRay = 1;
    ASSERT_TRUE(cone.Intersect(probe.ray));
    // The base lies at y = -1, so from y = -3 the pick ray meets it after 2 units; the camera ray
    // passed through the same place unhindered.
    EXPECT_DOUBLE_EQ(probe.ray.m_eHitDistance, 2.0);
    ExpectNear(probe.ray.m_geomNormal, {0, -1, 0});

    // The same for the square beams; the infinite cube is a column meeting side faces far below.
    C3dPyramidLight pyramid;
    pyramid.SetFlags2(C3dLight::kLightInfinite, true);
    TestRay up({0, -3, 0.1}, {0, 1, 0});
    ASSERT_TRUE(pyramid.Intersect(up.ray));
    EXPECT_GT(up.ray.m_hitPoint.y, 0.0);
    TestRay pick({0, -3, 0.1}, {0, 1, 0});
    pick.ray.m_bPickRay = 1;
    ASSERT_TRUE(pyramid.Intersect(pick.ray));
    // The base's normal points into the pyramid.
    ExpectNear(pick.ray.m_geomNormal, {0, 1, 0});
    C3dCubeLight column;
    column.SetFlags2(C3dLight::kLightInfinite, true);
    TestRay across({-5, -1000, 0.1}, {1, 0, 0});
    ASSERT_TRUE(column.Intersect(across.ray));
    // The cube spans -0.5 to 0.5 in x, and from x = -5 the near face is 4.5 away even at y =
    // -1000, far below the bounded body.
    EXPECT_DOUBLE_EQ(across.ray.m_eHitDistance, 4.5);
    // The negative face answers the positive normal.
    ExpectNear(across.ray.m_geomNormal, {1, 0, 0});

    // The infinite body's crossings close it far below.
    TestRay down({0, 0.5, 0}, {0, -1, 0});
    CHitTable hits = Crossings();
    ASSERT_TRUE(cone.AllCrossings(down.ray, hits));
    ASSERT_EQ(hits.Count(), 2u);
    // The origin is at y = 0.5, so the closing crossing lies at y = -1000000.
    EXPECT_DOUBLE_EQ(hits[1].m_eDistance, 1000000.5);
}

TEST(LightBody, CylinderCapsNeedARayAcrossThem)
{
    C3dCylinderLight light;
    // From just below the top, nearly level: the cap counts only for a steep enough ray.
    TestRay flat({0, 0.999995, 0}, {1, 1e-5, 0});
    EXPECT_FALSE(light.Intersect(flat.ray));
    TestRay steeper({0, 0.999995, 0}, {1, 2e-5, 0});
    ASSERT_TRUE(light.Intersect(steeper.ray));
    // Twice the slope passes the limit: 0.000005 / 0.00002 = 0.25.
    EXPECT_NEAR(steeper.ray.m_eHitDistance, 0.25, 1e-9);
    ExpectNear(steeper.ray.m_geomNormal, {0, 1, 0});
    // Along the axis: caps only.
    TestRay axis({0, -5, 0}, {0, 1, 0});
    ASSERT_TRUE(light.Intersect(axis.ray));
    EXPECT_DOUBLE_EQ(axis.ray.m_eHitDistance, 4.0);
    ExpectNear(axis.ray.m_geomNormal, {0, -1, 0});
    CHitTable hits = Crossings();
    ASSERT_TRUE(light.AllCrossings(axis.ray, hits));
    ASSERT_EQ(hits.Count(), 2u);
    EXPECT_DOUBLE_EQ(hits[0].m_eDistance, 4.0);
    EXPECT_DOUBLE_EQ(hits[1].m_eDistance, 6.0);
}

TEST(LightBody, CrossingsFromInsideAVisibleSphere)
{
    C3dSphereLight light;
    light.SetFlags2(C3dLight::kLightVisible, true);
    for (bool shadow : {false, true}) {
        SCOPED_TRACE(shadow);
        TestRay ray({0, 0, 0.5}, {0, 0, 1});
        ray.ray.m_bLightRay = shadow ? 1 : 0;
        CHitTable hits = Crossings();
        ASSERT_TRUE(light.AllCrossings(ray.ray, hits));
        ASSERT_EQ(hits.Count(), 2u);
        // Unlike Intersect, AllCrossings also gives the crossing behind the origin: from z = 0.5
        // the sphere is met at z = -1, distance -1.5, and at z = 1, distance 0.5. Both are needed
        // to tell that the ray starts inside.
        EXPECT_DOUBLE_EQ(hits[0].m_eDistance, -1.5);
        EXPECT_DOUBLE_EQ(hits[1].m_eDistance, 0.5);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(hits[i].m_bVisible, shadow ? 0 : 1);
            EXPECT_EQ(hits[i].m_pObject, &light);
            EXPECT_EQ(hits[i].m_pSurfaceObject, &light);
        }
    }
    // A table that cannot grow drops the crossings and still answers true.
    TestRay ray({0, 0, 0.5}, {0, 0, 1});
    CHitTable fixed(CDynParms(0, 0));
    // The answer alone does not tell that anything was added, so a caller has to look at Count().
    EXPECT_TRUE(light.AllCrossings(ray.ray, fixed));
    EXPECT_EQ(fixed.Count(), 0u);
}

TEST(LightBody, GrazingAnEdgeAddsNoCubeCrossingButAPyramidCrossing)
{
    // Rays through an edge from outside, whose rounding lets them meet only one face.
    C3dCubeLight cube;
    // After one full step of the direction the ray is at x = 0.5 and y = 0.5, the cube's edge. The
    // cube drops a lone crossing, leaving the table empty while still answering true.
    TestRay touch(
        {0.9927976549711734, 0.007202345028826607, 0}, {-0.4927976549711734, 0.4927976549711734, 0});
    CHitTable hits = Crossings();
    ASSERT_TRUE(cube.AllCrossings(touch.ray, hits));
    EXPECT_EQ(hits.Count(), 0u);

    C3dPyramidLight pyramid;
    // The step {-0.01, -0.01, 0} brings the ray to {0.5, -0.5, 0}, on an edge of the base. The
    // pyramid keeps the lone crossing, so code that pairs entry with exit must cope with an odd
    // count.
    TestRay edge({0.51, -0.49, 0}, {-0.01, -0.01, 0});
    CHitTable pyramidHits = Crossings();
    ASSERT_TRUE(pyramid.AllCrossings(edge.ray, pyramidHits));
    EXPECT_EQ(pyramidHits.Count(), 1u);

    // A ray straight through gives two crossings in order.
    TestRay through({-2, -0.25, 0}, {1, 0, 0});
    pyramidHits.RemoveRange(0, pyramidHits.Count());
    ASSERT_TRUE(pyramid.AllCrossings(through.ray, pyramidHits));
    ASSERT_EQ(pyramidHits.Count(), 2u);
    EXPECT_LT(pyramidHits[0].m_eDistance, pyramidHits[1].m_eDistance);
    hits.RemoveRange(0, hits.Count());
    ASSERT_TRUE(cube.AllCrossings(through.ray, hits));
    ASSERT_EQ(hits.Count(), 2u);
    EXPECT_DOUBLE_EQ(hits[0].m_eDistance, 1.5);
    EXPECT_DOUBLE_EQ(hits[1].m_eDistance, 2.5);
}

TEST(LightBody, ContainmentSurfaceParametersAndGlow)
{
    C3dSphereLight sphere;
    C3dConeLight cone;
    C3dCubeLight cube;
    C3dPyramidLight pyramid;
    EXPECT_TRUE(sphere.Contains({0.5, 0, 0}));
    // A point exactly on the surface counts as outside, here for the sphere and below for the
    // cube.
    EXPECT_FALSE(sphere.Contains({1, 0, 0}));
    EXPECT_TRUE(cube.Contains({0, 0, 0}));
    EXPECT_FALSE(cube.Contains({0.5, 0, 0}));
    EXPECT_FALSE(cone.Contains({0, -5000000, 0}));
    cone.SetFlags2(C3dLight::kLightInfinite, true);
    // Containment has no lower end at this depth: the point is far beneath y = -1000000, where
    // AllCrossings closes the infinite body, and still counts as inside.
    EXPECT_TRUE(cone.Contains({1000, -5000000, 0}));
    EXPECT_DOUBLE_EQ(sphere.InsideDepth({0.25, 0, 0}), 0.75);

    double u = -1;
    double v = -1;
    // At the sphere's pole and the tips of cone and pyramid, u has no single natural value and
    // comes back as 0.
    ASSERT_TRUE(sphere.PointToUV({0, 1, 0}, -1, u, v));
    EXPECT_EQ(u, 0.0);
    ASSERT_TRUE(cone.PointToUV({0, 1, 0}, -1, u, v));
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 1.0);
    ASSERT_TRUE(pyramid.PointToUV({0, 0.5, 0}, -1, u, v));
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
    ASSERT_TRUE(pyramid.PointToUV({0.25, -0.5, -0.125}, -1, u, v));
    EXPECT_EQ(u, 0.75);
    EXPECT_EQ(v, 0.375);

    // The sphere's surface parameters map back to the point.
    for (int32_t side : {0, 1}) {
        // The lengths 0.6 and 0.8 put the point on the unit sphere, since 0.36 + 0.64 = 1. Side 0
        // goes with the half of positive z, side 1 with that of negative z.
        const C3dVector p {0.6, 0, side == 0 ? 0.8 : -0.8};
        ASSERT_TRUE(sphere.PointToUV(p, side, u, v));
        C3dVector back;
        int32_t s = side;
        ASSERT_TRUE(sphere.UVToPoint(u, v, back, s));
        ExpectNear(back, p, 1e-9);
    }

    TestRay centre({-5, 0, 0}, {1, 0, 0});
    EXPECT_NEAR(sphere.GlowFactor(centre.ray), 1.0, 1e-12);
    TestRay rim({-5, 1, 0}, {1, 0, 0});
    // The glow falls from 1 for a ray through the centre to exp(-6), about 0.0025, for one
    // touching the rim. The cube gives 0.7 even though this ray passes above it.
    EXPECT_NEAR(sphere.GlowFactor(rim.ray), std::exp(-6.0), 1e-12);
    EXPECT_EQ(cube.GlowFactor(rim.ray), 0.7);
}

TEST(LightBody, BoundsOfTheInfiniteFormAreThoseOfTheBoundedBody)
{
    C3dConeLight cone;
    C3dCylinderLight cylinder;
    C3dPyramidLight pyramid;
    C3dCubeLight cube;
    C34Matrix matrix;
    matrix.m[3] = 10;
    for (C3dShapedLight* light : std::initializer_list<C3dShapedLight*> {&cone, &cylinder, &pyramid, &cube}) {
        SCOPED_TRACE(light->ResTypeName());
        C3dBox bounded;
        light->CalcBounds(bounded, matrix);
        light->SetFlags2(C3dLight::kLightInfinite, true);
        EXPECT_TRUE(light->IsUnbounded());
        C3dBox infinite;
        light->CalcBounds(infinite, matrix);
        // The box stays that of the bounded body, so it does not enclose the infinite form; code
        // that discards by bounds has to ask IsUnbounded first.
        EXPECT_EQ(bounded, infinite);
        EXPECT_NEAR(bounded.max.y - bounded.min.y, light->ShapeBox().max.y - light->ShapeBox().min.y, 1e-12);
    }
}

TEST(LightBody, SharedFiguresHaveFixedCountsAtAnyResolution)
{
    CSceneSpoolScope scope;
    struct SFigure {
        int32_t (*create)();
        int32_t (*build)(int32_t, int32_t, int32_t);
        int32_t (*free)();
        CGeometryTables* (*tables)();
        uint32_t vertices;
        uint32_t edges;
    };
    const SFigure figures[] = {
        {&C3dSphereLight::CreateSharedWireframe, &C3dSphereLight::BuildSharedWireframe,
            &C3dSphereLight::FreeSharedWireframe, &C3dSphereLight::SharedWireframe, 42, 78},
        {&C3dConeLight::CreateSharedWireframe, &C3dConeLight::BuildSharedWireframe,
            &C3dConeLight::FreeSharedWireframe, &C3dConeLight::SharedWireframe, 9, 13},
        {&C3dPyramidLight::CreateSharedWireframe, &C3dPyramidLight::BuildSharedWireframe,
            &C3dPyramidLight::FreeSharedWireframe, &C3dPyramidLight::SharedWireframe, 7, 9},
        {&C3dCubeLight::CreateSharedWireframe, &C3dCubeLight::BuildSharedWireframe,
            &C3dCubeLight::FreeSharedWireframe, &C3dCubeLight::SharedWireframe, 10, 13},
        {&C3dCylinderLight::CreateSharedWireframe, &C3dCylinderLight::BuildSharedWireframe,
            &C3dCylinderLight::FreeSharedWireframe, &C3dCylinderLight::SharedWireframe, 14, 19},
    };
    for (const SFigure& figure : figures) {
        ASSERT_EQ(figure.create(), 0);
        // The second build runs without a free in between, so it must replace the first figure's
        // entries; adding to them would double the counts.
        for (int32_t resolution : {4, 32}) {
            ASSERT_EQ(figure.build(resolution, resolution, resolution), 0);
            CGeometryTables* tables = figure.tables();
            ASSERT_NE(tables, nullptr);
            // The tables are held while their counts and entries are read, and each hold is
            // matched by a release before the next build.
            ASSERT_TRUE(tables->Vertices().Hold());
            ASSERT_TRUE(tables->Edges().Hold());
            EXPECT_EQ(tables->Vertices().Count(), figure.vertices);
            EXPECT_EQ(tables->Edges().Count(), figure.edges);
            for (uint32_t i = 0; i < tables->Edges().Count(); ++i) {
                // Edge ends are indices into the vertex table, starting at 0, so the largest
                // allowed is the count less one, 41 for the sphere.
                EXPECT_LT(tables->Edges().Entries()[i].first, figure.vertices);
                EXPECT_LT(tables->Edges().Entries()[i].second, figure.vertices);
            }
            static_cast<void>(tables->Vertices().Release());
            static_cast<void>(tables->Edges().Release());
        }
        EXPECT_EQ(figure.free(), 0);
        EXPECT_EQ(figure.tables(), nullptr);
    }
}
