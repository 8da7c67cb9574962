/*
 * Checks how a terrain answers rays: nearest hit, list of crossings, containment and surface
 * queries. In object space a cell is one unit wide and the grid is centred on the origin; a plain
 * terrain has its surface at elevation - 32767.5, a symmetric one at plus and minus the elevation.
 * m_SideMask and m_ClosedSides decide which walls exist and which of them block. The terrain also
 * remembers its last result for a ray, so tests that need a new answer make a new ray.
 */
#include "application/render/HitTable.h"
#include "framework/foundation/DynParms.h"
#include "tests/application/terrain/TerrainFixture.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using HeightFieldRaysTest = TerrainTest;

constexpr double kSurface = 30000 - 32767.5; // object y of a plain terrain at 30000

uint16_t Level30000(int32_t, int32_t)
{
    return 30000;
}

TEST_F(HeightFieldRaysTest, ClosedTerrainContainsPointsBelowItsSurface)
{
    auto terrain = MakeTerrain(32, false, Level30000);
    EXPECT_FALSE(terrain->Contains({0, kSurface - 1, 0})); // open and no boolean member
    // Closing the sides turns the same surface into a solid, so the point that was refused above
    // now counts as inside.
    terrain->m_ClosedSides = C3dHeightField::kAllSides;
    EXPECT_TRUE(terrain->Contains({0, kSurface - 1, 0}));
    EXPECT_FALSE(terrain->Contains({0, kSurface + 1, 0}));
    // The grid reaches from -16 to 16, so x = 20 is outside at whatever height.
    EXPECT_FALSE(terrain->Contains({20, kSurface - 1, 0}));
    EXPECT_TRUE(terrain->IsSolid());

    // Below the surface the wall is hit; above it the wall is no surface.
    auto below = MakeRay({-100, kSurface - 10, 0.5}, {1, 0, 0});
    ASSERT_TRUE(terrain->Intersect(*below));
    // The ray starts at x = -100 and meets the left wall at x = -16, after 84 units.
    EXPECT_DOUBLE_EQ(below->m_eHitDistance, 100 - 16);
    EXPECT_TRUE(VectorNear(below->m_geomNormal, {-1, 0, 0}));
    auto above = MakeRay({-100, kSurface + 10, 0.5}, {1, 0, 0});
    EXPECT_FALSE(terrain->Intersect(*above));
    EXPECT_TRUE(terrain->MissedRay(*above));

    // The bottom cap from below.
    auto up = MakeRay({0.5, -40000, 0.5}, {0, 1, 0});
    ASSERT_TRUE(terrain->Intersect(*up));
    // The cap lies at elevation 0, that is y = -32767.5, and the rising ray meets it before the
    // surface.
    EXPECT_NEAR(up->m_objPoint.y, 0 - 32767.5, 1e-9);
    EXPECT_TRUE(VectorNear(up->m_geomNormal, {0, -1, 0}));
}

TEST_F(HeightFieldRaysTest, AWorkerOfTheSameIndexFindsNoMarksOfTheOneBefore)
{
    // Every render makes its workers afresh and their serials start again: the first ray of the
    // next worker 0 has the serial that the last one's first ray had.
    auto terrain = MakeTerrain(32, false, Level30000);
    // Rays are made on a worker the test chooses, since their serials are what the two workers
    // must have in common.
    const auto first = [&](CRenderWorker& worker, const C3dVector& origin) {
        return std::make_unique<C3dRay>(
            worker, origin, C3dVector {0, -1, 0}, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, 1e30, -1);
    };
    // The old ray leaves either a miss, passing at x = 100, or a hit at distance 2767.5, which
    // lies beyond its far limit of 1. Either one would spoil the next answer if it were taken for
    // the new ray's.
    for (const bool missFirst : {true, false}) {
        SCOPED_TRACE(missFirst ? "a miss kept" : "a hit kept beyond the far limit");
        // Held in an optional so that the first worker can be destroyed before the second one of
        // index 0 is made.
        std::optional<CRenderWorker> before(std::in_place, 0);
        auto old = first(*before, missFirst ? C3dVector {100, 0, 0.5} : C3dVector {0.5, 0, 0.5});
        if (!missFirst)
            old->m_eFar = 1;
        EXPECT_FALSE(terrain->Intersect(*old));
        before.reset();
        CRenderWorker after(0);
        auto ray = first(after, {0.5, kSurface + 10, 0.5});
        // Without equal serials the test would prove nothing, so this is asserted before the new
        // ray is traced.
        ASSERT_EQ(ray->Serial(), old->Serial());
        ASSERT_TRUE(terrain->Intersect(*ray));
        EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 10);
    }
}

TEST_F(HeightFieldRaysTest, OpenTerrainListsWallsBelowItsSurfaceAsNotBlocking)
{
    auto terrain = MakeTerrain(32, false, Level30000);
    ASSERT_EQ(terrain->m_SideMask, C3dHeightField::kAllSides);
    auto ray = MakeRay({-100, kSurface - 10, 0.5}, {1, 0, 0});
    CHitTable hits(CDynParms(0, 8));
    ASSERT_TRUE(terrain->AllCrossings(*ray, hits));
    ASSERT_EQ(hits.Count(), 2u);
    EXPECT_DOUBLE_EQ(hits[0].m_eDistance, 100 - 16);
    // Columns 0 to 31 stand at x = -16 to 15, so the far wall is met at the last column, x = 15,
    // and not at 16.
    EXPECT_DOUBLE_EQ(hits[1].m_eDistance, 100 + 15);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(hits[i].m_bVisible, 0);
        EXPECT_EQ(hits[i].m_pObject, terrain.get());
    }
    EXPECT_TRUE(VectorNear(hits[0].m_normal, {-1, 0, 0}));
    // Closed, the same walls block.
    terrain->m_ClosedSides = C3dHeightField::kSideLeft;
    hits.RemoveAll();
    ASSERT_TRUE(terrain->AllCrossings(*ray, hits));
    ASSERT_EQ(hits.Count(), 2u);
    EXPECT_EQ(hits[0].m_bVisible, 1);
    EXPECT_EQ(hits[1].m_bVisible, 0);
}

TEST_F(HeightFieldRaysTest, CrossingsOfAHillComeInPairs)
{
    auto hill = MakeTerrain(32, false, [](int32_t c, int32_t r) {
        const double d2 = double(c - 16) * (c - 16) + double(r - 16) * (r - 16);
        return uint16_t(30000 + 20000 * std::exp(-d2 / 20));
    });
    // Without walls the list holds crossings of the surface alone.
    hill->m_SideMask = 0;
    // At elevation 40000 the hill, 30000 at its foot and 50000 at its peak, is cut about 3.7 units
    // either side of the centre.
    auto ray = MakeRay({-100, 40000 - 32767.5, 0.25}, {1, 0, 0});
    CHitTable hits(CDynParms(0, 8));
    ASSERT_TRUE(hill->AllCrossings(*ray, hits));
    ASSERT_EQ(hits.Count(), 2u);
    EXPECT_LT(hits[0].m_eDistance, hits[1].m_eDistance);
    EXPECT_LT(hits[0].m_normal.x, 0); // climbing side faces the ray
    EXPECT_GT(hits[1].m_normal.x, 0);

    // A slope crossed once adds nothing.
    auto slope = MakeTerrain(32, false, [](int32_t c, int32_t) { return uint16_t(c * 2000); });
    slope->m_SideMask = 0;
    // The slope reaches 31000 at column 15.5, its one crossing. It has no partner to leave by, so
    // the list stays empty and the call still answers true.
    auto once = MakeRay({-100, 31000 - 32767.5, 0.25}, {1, 0, 0});
    hits.RemoveAll();
    ASSERT_TRUE(slope->AllCrossings(*once, hits));
    EXPECT_EQ(hits.Count(), 0u);
    // A ray that misses the box adds nothing and answers true.
    auto away = MakeRay({-100, 0, 100}, {1, 0, 0});
    EXPECT_TRUE(slope->AllCrossings(*away, hits));
    EXPECT_EQ(hits.Count(), 0u);
}

TEST_F(HeightFieldRaysTest, SymmetricTerrainShowsItsMirroredUnderside)
{
    auto lens = MakeTerrain(
        32, true, [](int32_t, int32_t) { return uint16_t(20000); }, 0.0);
    lens->m_SideMask = 0;
    auto up = MakeRay({0.5, -60000, 0.5}, {0, 1, 0});
    ASSERT_TRUE(lens->Intersect(*up));
    // The underside mirrors the elevation about y = 0, without the offset of 32767.5 that a plain
    // terrain has.
    EXPECT_DOUBLE_EQ(up->m_objPoint.y, -20000);
    EXPECT_TRUE(VectorNear(up->m_geomNormal, {0, -1, 0}));
    EXPECT_TRUE(VectorNear(up->m_normal, {0, -1, 0}));

    auto through = MakeRay({0.5, -60000, 0.5}, {0, 1, 0});
    CHitTable hits(CDynParms(0, 8));
    ASSERT_TRUE(lens->AllCrossings(*through, hits));
    ASSERT_EQ(hits.Count(), 2u);
    // From y = -60000 the faces at -20000 and 20000 are 40000 and 80000 away; the first normal
    // points down and the second up.
    EXPECT_DOUBLE_EQ(hits[0].m_eDistance, 40000);
    EXPECT_LT(hits[0].m_geomNormal.y, 0);
    EXPECT_DOUBLE_EQ(hits[1].m_eDistance, 80000);
    EXPECT_GT(hits[1].m_geomNormal.y, 0);

    lens->m_ClosedSides = C3dHeightField::kAllSides;
    EXPECT_TRUE(lens->Contains({0.5, 0, 0.5}));
    EXPECT_TRUE(lens->Contains({0.5, -19999, 0.5}));
    EXPECT_FALSE(lens->Contains({0.5, -20001, 0.5}));
}

TEST_F(HeightFieldRaysTest, ACrossingLeftAloneByADroppedDuplicateGetsItsPartnerForABooleanGroup)
{
    // Both faces of a symmetric terrain of height 0 lie in one plane: a ray through it crosses both at
    // one distance, and the second crossing is dropped.
    auto sheet = MakeTerrain(
        32, true, [](int32_t, int32_t) { return uint16_t(0); }, 0.0);
    sheet->m_SideMask = 0;
    CHitTable hits(CDynParms(0, 8));
    auto plain = MakeRay({0.5, -60000, 0.5}, {0, 1, 0});
    ASSERT_TRUE(sheet->AllCrossings(*plain, hits));
    // Unlike the slope's single crossing this one is kept: two were found, and one went as a
    // duplicate.
    ASSERT_EQ(hits.Count(), 1u);
    const double distance = hits[0].m_eDistance;

    hits.RemoveAll();
    auto solid = MakeRay({0.5, -60000, 0.5}, {0, 1, 0});
    ASSERT_TRUE(sheet->SolidCrossings(*solid, hits));
    ASSERT_EQ(hits.Count(), 2u);
    EXPECT_EQ(hits[0].m_eDistance, distance);
    // The partner is placed just behind the real crossing so that entry and exit stay paired. It
    // names the same object, but its normal and point stay zero.
    EXPECT_EQ(hits[1].m_eDistance, distance + 0.00001);
    EXPECT_EQ(hits[1].m_pObject, sheet.get());
    EXPECT_EQ(hits[1].m_normal, C3dVector());
    EXPECT_EQ(hits[1].m_point, C3dVector());

    // Two crossings of their own stay as they are.
    auto lens = MakeTerrain(
        32, true, [](int32_t, int32_t) { return uint16_t(20000); }, 0.0);
    lens->m_SideMask = 0;
    hits.RemoveAll();
    auto through = MakeRay({0.5, -60000, 0.5}, {0, 1, 0});
    ASSERT_TRUE(lens->SolidCrossings(*through, hits));
    ASSERT_EQ(hits.Count(), 2u);
    EXPECT_DOUBLE_EQ(hits[1].m_eDistance, 80000);
}

TEST_F(HeightFieldRaysTest, HitBeyondTheFarLimitIsReportedFromTheMemo)
{
    auto terrain = MakeTerrain(32, false, [](int32_t, int32_t) { return uint16_t(32768); });
    // The stretch searched now ends at 5; nothing beyond 100 matters.
    auto ray = MakeRay({0.5, 10, 0.5}, {0, -1, 0}, 0, 5);
    ray->m_eNearest = 100;
    EXPECT_FALSE(terrain->Intersect(*ray));
    // Elevation 32768 puts the surface at y = 0.5, so the hit is 10 - 0.5 = 9.5 away. That is past
    // the far limit of 5, yet it still lowers the nearest distance from 100.
    EXPECT_DOUBLE_EQ(ray->m_eNearest, 9.5);
    EXPECT_DOUBLE_EQ(terrain->CachedHitDistance(), 9.5);
    EXPECT_FALSE(terrain->MissedRay(*ray));
    // The map changes, but the same ray is answered from the memo.
    {
        C3dHeightField::CMemHolder hold(*terrain, true);
        std::fill(terrain->Elevations(), terrain->Elevations() + 32 * 32, uint16_t(0));
        ASSERT_EQ(terrain->RebuildCellGrid(true, terrain->m_ClipMin, terrain->m_ClipMax), 0);
    }
    // The remembered 9.5 now falls within the limit. A new search would find the lowered surface,
    // 32777.5 away.
    ray->m_eFar = 20;
    ASSERT_TRUE(terrain->Intersect(*ray));
    EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 9.5);
    EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 1, 0}));
    // A new ray sees the new map.
    auto fresh = MakeRay({0.5, 10, 0.5}, {0, -1, 0});
    ASSERT_TRUE(terrain->Intersect(*fresh));
    EXPECT_DOUBLE_EQ(fresh->m_eHitDistance, 10 + 32767.5);
}

TEST_F(HeightFieldRaysTest, SurfaceQueries)
{
    auto terrain = MakeTerrain(16, false, [](int32_t c, int32_t r) { return uint16_t(1000 * c + 10 * r); });
    double u = 0;
    double v = 0;
    EXPECT_TRUE(terrain->PointToUV({-8, 0, 4}, 0, u, v));
    EXPECT_DOUBLE_EQ(u, 0);
    // Both axes map as (position + 8) / 16, so z = 4 gives 12 / 16 = 0.75.
    EXPECT_DOUBLE_EQ(v, 0.75);
    C3dVector p(0, 7, 0);
    int32_t side = 0;
    EXPECT_TRUE(terrain->UVToPoint(0.25, 1.0, p, side));
    // The way back is 0.25 x 16 - 8 = -4 and 1.0 x 16 - 8 = 8; y keeps the value it came with.
    EXPECT_TRUE(VectorNear(p, {-4, 7, 8}));

    C3dVector snap(2.7, 100, -3.2);
    terrain->SnapToSurface(snap);
    // Positions are cut toward zero: 2.7 becomes 2 and -3.2 becomes -3, which are column 10 and
    // row 5 after adding 8.
    EXPECT_TRUE(VectorNear(snap, {2, 1000 * 10 + 10 * 5 - 32767.5, -3}));

    CHitRecord hit;
    hit.m_objPoint = {0.2, 0, 0.2};
    C3dVector normal;
    terrain->Normal(hit, normal);
    // The ground climbs 1000 a column and 10 a row, so the normal is (-1000, 1, -10) divided by
    // its length.
    const double l = std::sqrt(1000.0 * 1000 + 1 + 100);
    EXPECT_TRUE(VectorNear(normal, {-1000 / l, 1 / l, -10 / l}, 1e-12));
}

} // namespace
