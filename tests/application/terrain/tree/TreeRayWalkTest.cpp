/*
 * Sends single rays through a cube of 20 by 20 by 20 unit cells and checks which part the walk
 * reports, at what distance, and how often each part was tested. The walk reaches the parts
 * through a probe, which remembers per part the serial of a ray that missed it, a cached hit and
 * the number of tests. A hit lowers the far distance of the ray, while a walk without one leaves
 * it alone. Each walk gets a new ray, because marks are tied to the ray's serial.
 */
#include "application/terrain/tree/TreeRayWalk.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/tree/OptimizerTinyObject.h"
#include "application/terrain/tree/TreeCellGrid.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Parts that are solid boxes (their padded boxes exactly), with marks and a count of the tests.
class CBoxProbe : public CTreePartProbe {
public:
    // Only a reference to the parts is kept, so the vector must outlive the probe. Marks start at
    // 0, which works as unmarked as long as no ray has the serial 0.
    explicit CBoxProbe(const std::vector<SOptimizerTinyObject>& parts)
        : m_parts(parts)
        , m_missed(parts.size(), 0)
        , m_cached(parts.size(), 0)
        , m_cachedDistance(parts.size(), 0)
        , m_tests(parts.size(), 0)
    {
    }

    // Comparing serials makes the marks of earlier rays stale by themselves, so nothing is cleared
    // between rays.
    bool MissedRay(uint32_t part, const C3dRay& ray) const override { return m_missed[part] == ray.Serial(); }
    void SetMissedRay(uint32_t part, const C3dRay& ray) override { m_missed[part] = ray.Serial(); }
    bool CachedRay(uint32_t part, const C3dRay& ray) const override { return m_cached[part] == ray.Serial(); }
    // Does not look at the ray: the distance means something only after CachedRay has returned
    // true for the same ray.
    double CachedHitDistance(uint32_t part, const C3dRay&) const override { return m_cachedDistance[part]; }
    // Counts the call even when it misses. A hit is the entry into the box, strictly between the
    // near and far limits, so a ray that starts inside a box misses it. The distance goes back
    // through the ray, and lowering the far limit is left to the walk.
    bool Intersect(uint32_t part, C3dRay& ray) override
    {
        ++m_tests[part];
        double entry;
        double exit;
        // The interval is evaluated first, so entry is compared only when the ray meets the box.
        if (!m_parts[part].Box().RayInterval(ray, entry, exit)
            || !(entry > ray.m_eNear && entry < ray.m_eFar)) {
            m_missed[part] = ray.Serial();
            return false;
        }
        ray.m_eHitDistance = entry;
        return true;
    }

    const std::vector<SOptimizerTinyObject>& m_parts;
    std::vector<uint64_t> m_missed;
    std::vector<uint64_t> m_cached;
    std::vector<double> m_cachedDistance;
    std::vector<int> m_tests;
};

SOptimizerTinyObject Part(const C3dVector& min, const C3dVector& max)
{
    SOptimizerTinyObject part;
    part.m_BoxMin = min;
    part.m_BoxMax = max;
    return part;
}

struct STreeBody {
    std::vector<SOptimizerTinyObject> parts;
    C3dVector min {0, 0, 0};
    C3dVector max {20, 20, 20};
    CTreeCellGrid grid;

    explicit STreeBody(std::vector<SOptimizerTinyObject> p)
        : parts(std::move(p))
    {
        // Uses the member, since p has been moved from. EXPECT is needed because the ASSERT macros
        // return from the function, which a constructor does not allow.
        EXPECT_TRUE(grid.Build(parts.data(), uint32_t(parts.size()), min, max));
    }

    // Walks ray through the body's cells, testing parts with probe.
    bool Walk(C3dRay& ray, CTreePartProbe& probe, STreeWalkHit& hit) const
    {
        return WalkTreeCells(grid, parts.data(), min, max, ray, probe, hit);
    }
};

// Makes a ray with a near limit of 0 and a far limit of 1000. m_eNearest gets the same 1000, so it
// restricts nothing until a test lowers it.
std::unique_ptr<C3dRay> Ray(CRenderWorker& worker, const C3dVector& origin, const C3dVector& direction)
{
    auto ray = std::make_unique<C3dRay>(
        worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, 1000, -1);
    ray->m_eNearest = 1000;
    return ray;
}

} // namespace

TEST(TreeRayWalk, APartWhoseBoxTheRayPassesIsMarkedAndNeverTested)
{
    // A long thin part across all twenty x cells that the ray runs along but never enters the solid
    // of, and a hit at the far end.
    STreeBody body({Part({0, 9.9, 9.9}, {20, 10.6, 10.1}), Part({18.2, 10.6, 9.9}, {19, 10.8, 10.1})});
    CRenderWorker worker;
    // At y = 10.7 the ray passes above part 0, which ends at 10.6, yet both lie in the cell row
    // 10..11, so cell after cell offers that part. Part 1 begins at x = 18.2, which is 23.2 from
    // the origin at -5.
    auto ray = Ray(worker, {-5, 10.7, 10}, {1, 0, 0});
    CBoxProbe probe(body.parts);
    STreeWalkHit hit;
    ASSERT_TRUE(body.Walk(*ray, probe, hit));
    EXPECT_EQ(hit.part, 1);
    EXPECT_DOUBLE_EQ(hit.distance, 23.2);
    EXPECT_DOUBLE_EQ(ray->m_eFar, 23.2);
    EXPECT_DOUBLE_EQ(ray->m_eNearest, 23.2);
    EXPECT_DOUBLE_EQ(ray->m_eNear, 0);
    EXPECT_EQ(probe.m_tests[0], 0); // its padded box is passed above it: marked, never tested
    EXPECT_EQ(probe.m_missed[0], ray->Serial());
    EXPECT_EQ(probe.m_tests[1], 1);
}

TEST(TreeRayWalk, APartCrossedInManyCellsIsIntersectedOnce)
{
    // The ray runs inside the long part's padded box but the part's own test misses: one test only.
    STreeBody body({Part({0, 9.9, 9.9}, {20, 10.1, 10.1})});
    CRenderWorker worker;
    auto ray = Ray(worker, {-5, 10, 10}, {1, 0, 0});
    // The probe gets a different solid from the one in the grid, far off the ray, so the box check
    // passes and the part's own test fails.
    std::vector<SOptimizerTinyObject> solid = {Part({30, 30, 30}, {31, 31, 31})};
    CBoxProbe probe(solid);
    STreeWalkHit hit;
    EXPECT_FALSE(body.Walk(*ray, probe, hit));
    // The mark left by the first miss is what keeps the following cells from testing the part
    // again.
    EXPECT_EQ(probe.m_tests[0], 1);
    EXPECT_DOUBLE_EQ(ray->m_eFar, 1000);
}

TEST(TreeRayWalk, ARayStartingInsideTheBoxWalksFromItsOrigin)
{
    // Part 0 lies behind the origin, part 1 ahead of it.
    STreeBody body({Part({2, 9, 9}, {3, 11, 11}), Part({14, 9, 9}, {15, 11, 11})});
    CRenderWorker worker;
    // The walk starts in cell 10 and moves towards larger x, so it never visits part 0 at 2..3.
    // Part 1 begins at 14, a distance of 4.
    auto ray = Ray(worker, {10, 10, 10}, {1, 0, 0});
    CBoxProbe probe(body.parts);
    STreeWalkHit hit;
    ASSERT_TRUE(body.Walk(*ray, probe, hit));
    EXPECT_EQ(hit.part, 1);
    EXPECT_DOUBLE_EQ(hit.distance, 4);
    EXPECT_EQ(probe.m_tests[0], 0);
}

TEST(TreeRayWalk, ARayThroughEmptyCellsTestsNothing)
{
    STreeBody body({Part({0, 0, 0}, {1, 1, 1}), Part({19, 19, 19}, {20, 20, 20})});
    CRenderWorker worker;
    // The ray climbs only from y = 10 to about 10.2 across the grid and stays far from both corner
    // parts.
    auto ray = Ray(worker, {-1, 10, 10}, {1, 0.01, 0});
    CBoxProbe probe(body.parts);
    STreeWalkHit hit;
    EXPECT_FALSE(body.Walk(*ray, probe, hit));
    EXPECT_EQ(probe.m_tests, (std::vector<int> {0, 0}));
    // At y = 25 and parallel to x, this ray never meets the bounds, so there is no cell to start
    // from.
    auto outside = Ray(worker, {-1, 25, 10}, {1, 0, 0});
    EXPECT_FALSE(body.Walk(*outside, probe, hit));
}

TEST(TreeRayWalk, TheNearestPartOfACellWins)
{
    // Both parts lie in one cell; the farther one is listed first.
    STreeBody body(
        {Part({10.6, 10.2, 10.2}, {10.8, 10.8, 10.8}), Part({10.2, 10.2, 10.2}, {10.4, 10.8, 10.8})});
    CRenderWorker worker;
    // Part 0 is hit at 10.6 and part 1 at 10.2. Stopping at the first hit in the list would report
    // the wrong part, so the whole cell has to be searched.
    auto ray = Ray(worker, {0, 10.5, 10.5}, {1, 0, 0});
    CBoxProbe probe(body.parts);
    STreeWalkHit hit;
    ASSERT_TRUE(body.Walk(*ray, probe, hit));
    EXPECT_EQ(hit.part, 1);
    EXPECT_DOUBLE_EQ(hit.distance, 10.2);
}

TEST(TreeRayWalk, AHitBeyondTheFarLimitEndsTheWalkUntested)
{
    STreeBody body(
        {Part({10.2, 10.2, 10.2}, {10.4, 10.8, 10.8}), Part({15.2, 10.2, 10.2}, {15.4, 10.8, 10.8})});
    CRenderWorker worker;
    auto ray = Ray(worker, {0, 10.5, 10.5}, {1, 0, 0});
    // Both parts begin beyond 8, so the walk can stop before it tests either of them.
    ray->m_eFar = 8;
    CBoxProbe probe(body.parts);
    STreeWalkHit hit;
    EXPECT_FALSE(body.Walk(*ray, probe, hit));
    EXPECT_EQ(probe.m_tests, (std::vector<int> {0, 0}));
    EXPECT_DOUBLE_EQ(ray->m_eFar, 8);
}

TEST(TreeRayWalk, ACachedHitOutsideTheIntervalIsMarkedMissed)
{
    STreeBody body(
        {Part({10.2, 10.2, 10.2}, {10.4, 10.8, 10.8}), Part({12.2, 10.2, 10.2}, {12.4, 10.8, 10.8})});
    CRenderWorker worker;
    auto ray = Ray(worker, {0, 10.5, 10.5}, {1, 0, 0});
    ray->m_eNearest = 11;
    CBoxProbe probe(body.parts);
    // Part 0 holds a hit beyond the deferred-hit distance for this ray: skipped and marked.
    probe.m_cached[0] = ray->Serial();
    // 50 is within the far limit of 1000 but beyond m_eNearest, 11, so the cached hit does not
    // count. Part 1 is entered at 12.2, also beyond 11, and is still accepted: that limit does not
    // hold back a freshly tested part.
    probe.m_cachedDistance[0] = 50;
    STreeWalkHit hit;
    ASSERT_TRUE(body.Walk(*ray, probe, hit));
    EXPECT_EQ(hit.part, 1);
    EXPECT_EQ(probe.m_tests, (std::vector<int> {0, 1}));
    // Intersect never ran for part 0, so this mark can only come from the walk calling
    // SetMissedRay.
    EXPECT_EQ(probe.m_missed[0], ray->Serial());
}
