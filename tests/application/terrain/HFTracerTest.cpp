#include "framework/foundation/Rand15.h"
#include "tests/application/terrain/TerrainFixture.h"

#include <cmath>
#include <limits>

namespace {

using HFTracerTest = TerrainTest;

uint16_t Flat(int32_t, int32_t)
{
    return 32768;
}

// A smooth random landscape from a seeded stream.
HeightFunction RandomLand(uint32_t seed)
{
    CRand15 rand(seed);
    const double a = rand.Next() / 32767.0 * 0.3 + 0.05;
    const double b = rand.Next() / 32767.0 * 0.3 + 0.05;
    const double phase = rand.Next() / 32767.0 * 6;
    return [a, b, phase, seed](int32_t c, int32_t r) {
        CRand15 jitter(seed ^ uint32_t(c * 7919 + r * 104729));
        const double base = 30000 + 15000 * std::sin(a * c + phase) * std::cos(b * r) + jitter.Next() % 3000;
        return uint16_t(std::clamp(base, 0.0, 65535.0));
    };
}

C3dVector Normalised(const C3dVector& v)
{
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

// The nearest crossing with any triangle of the terrain beyond nearDistance, in grid coordinates.
double BruteForce(const CHFTracer& tracer, const C3dVector& o, const C3dVector& d, double nearDistance,
    const SHFLimits& limits)
{
    const int32_t n = tracer.GridSize();
    const double low = limits.low;
    const double high = limits.high;
    double best = std::numeric_limits<double>::infinity();
    for (int32_t r = 0; r < n - 1; ++r)
        for (int32_t c = 0; c < n - 1; ++c) {
            const double raw[4] = {tracer.Elevation(c, r), tracer.Elevation(c + 1, r),
                tracer.Elevation(c, r + 1), tracer.Elevation(c + 1, r + 1)};
            for (int32_t half = 0; half < (tracer.IsSymmetric() ? 2 : 1); ++half) {
                double e[4];
                for (int32_t k = 0; k < 4; ++k)
                    e[k] = half == 0 ? raw[k] : 2 * low - raw[k];
                for (int32_t tri = 0; tri < 2; ++tri) {
                    // Plane through three corners: y = p0 + gx (x - x0) + gz (z - z0).
                    const double x0 = tri == 0 ? c : c + 1;
                    const double y0 = tri == 0 ? e[0] : e[1];
                    const double gx = tri == 0 ? e[1] - e[0] : e[2] - e[3];
                    const double gz = tri == 0 ? e[2] - e[0] : e[3] - e[1];
                    const double sx = tri == 0 ? gx : -gx;
                    // y(t) - plane(t) = 0.
                    const double a = d.y - sx * d.x - gz * d.z;
                    const double b = o.y - (y0 + sx * (o.x - x0) + gz * (o.z - r));
                    if (a == 0)
                        continue;
                    const double t = -b / a;
                    const double px = o.x + d.x * t;
                    const double py = o.y + d.y * t;
                    const double pz = o.z + d.z * t;
                    const bool inFoot = tri == 0 ? px >= c && pz >= r && px + pz <= c + r + 1
                                                 : px <= c + 1 && pz <= r + 1 && px + pz >= c + r + 1;
                    if (!inFoot)
                        continue;
                    if (tracer.IsSymmetric()) {
                        const bool band
                            = half == 0 ? py >= low && py <= high : py >= low - (high - low) && py <= low;
                        if (!band)
                            continue;
                    }
                    if (t > nearDistance && t < best)
                        best = t;
                }
            }
        }
    return best;
}

TEST_F(HFTracerTest, LevelPlanFollowsGridSize)
{
    struct Row {
        int32_t n;
        int32_t levels;
        int32_t topSize;
        int32_t topCells;
    };
    for (const Row& row : {Row {16, 0, 0, 0}, Row {48, 0, 0, 0}, Row {32, 1, 16, 2}, Row {64, 2, 64, 1},
             Row {128, 2, 128, 1}, Row {256, 2, 128, 2}, Row {512, 1, 16, 32}}) {
        auto terrain = MakeTerrain(row.n, false, Flat);
        const CHFTracer& tracer = terrain->Tracer();
        ASSERT_EQ(tracer.LevelCount(), row.levels) << row.n;
        if (row.levels == 0)
            continue;
        EXPECT_EQ(tracer.Level(0).cellSize, 16);
        EXPECT_EQ(tracer.Level(0).cellsPerSide, row.n / 16);
        EXPECT_EQ(tracer.Level(row.levels - 1).cellSize, row.topSize) << row.n;
        EXPECT_EQ(tracer.Level(row.levels - 1).cellsPerSide, row.topCells) << row.n;
    }
}

TEST_F(HFTracerTest, FlatTerrainHitStraightDownAtAGridPoint)
{
    auto terrain = MakeTerrain(32, false, Flat);
    auto ray = MakeRay({3, 10, -5}, {0, -1, 0});
    ASSERT_TRUE(terrain->Intersect(*ray));
    EXPECT_DOUBLE_EQ(ray->m_objPoint.y, 0.5);
    EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 9.5);
    EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 1, 0}));
    EXPECT_TRUE(VectorNear(ray->m_normal, {0, 1, 0}));
    EXPECT_EQ(ray->m_pHitObject, terrain.get());
    EXPECT_DOUBLE_EQ(ray->m_eU, (3 + 16) / 32.0);
    EXPECT_DOUBLE_EQ(ray->m_eV, (-5 + 16) / 32.0);
}

TEST_F(HFTracerTest, DiagonalHitReportsTriangleB)
{
    const int32_t n = 16;
    auto terrain = MakeTerrain(n, false, [](int32_t c, int32_t r) {
        if (c == 4 && r == 4)
            return uint16_t(30000);
        if (c == 5 && r == 4)
            return uint16_t(31000);
        if (c == 4 && r == 5)
            return uint16_t(32000);
        if (c == 5 && r == 5)
            return uint16_t(36000);
        return uint16_t(30000);
    });
    // x' + z' = c + r + 1 on the diagonal of quad (4, 4).
    auto ray = MakeRay({4.25 - n / 2, 20000, 4.75 - n / 2}, {0, -1, 0});
    ASSERT_TRUE(terrain->Intersect(*ray));
    EXPECT_TRUE(VectorNear(ray->m_geomNormal, Normalised({32000.0 - 36000, 1, -(36000.0 - 31000)}), 1e-12));
}

TEST_F(HFTracerTest, VerticalRayStaysInOneQuad)
{
    auto terrain = MakeTerrain(48, false, RandomLand(3));
    const CHFTracer& tracer = terrain->Tracer();
    C3dHeightField::CMemHolder hold(*terrain);
    SHFTraceState state;
    ASSERT_TRUE(tracer.Trace({1.3, 40000, 2.6}, {0, -1, 0}, 0, 100000, state, true));
    EXPECT_EQ(state.cellsVisited, 1u);
    EXPECT_EQ(state.quadsTested, 1u);
    EXPECT_NEAR(state.point.x, 1.3, 1e-12);
}

TEST_F(HFTracerTest, LevelledRayOverACellIsNotTested)
{
    auto terrain = MakeTerrain(64, false, [](int32_t, int32_t) { return uint16_t(1000); });
    const CHFTracer& tracer = terrain->Tracer();
    C3dHeightField::CMemHolder hold(*terrain);
    // Just above the highest corner: every cell is skipped; without levels every quad is tested.
    const double y = 1000.5 - 32767.5;
    SHFTraceState levelled;
    EXPECT_FALSE(tracer.Trace({-32, y, 0.5}, {1, 0, 0}, 0, 63, levelled, true));
    EXPECT_EQ(levelled.quadsTested, 0u);
    SHFTraceState plain;
    EXPECT_FALSE(tracer.Trace({-32, y, 0.5}, {1, 0, 0}, 0, 63, plain, false));
    EXPECT_EQ(plain.quadsTested, 63u);
}

TEST_F(HFTracerTest, HorizontalRayIsNotClippedVertically)
{
    const int32_t n = 32;
    auto terrain = MakeTerrain(n, false, [](int32_t c, int32_t) { return uint16_t(c < 20 ? 20000 : 50000); });
    const double y = 40000 - 32767.5;
    auto ray = MakeRay({-100, y, 0.25}, {1, 0, 0});
    ASSERT_TRUE(terrain->Intersect(*ray));
    // The cliff between columns 19 and 20 reaches 40000 at x' = 19 + 2/3.
    EXPECT_NEAR(ray->m_objPoint.x + n / 2, 19 + 2.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(ray->m_objPoint.y, y);
}

TEST_F(HFTracerTest, ContainsAndSurfaceAt)
{
    auto terrain = MakeTerrain(16, false, [](int32_t c, int32_t) { return uint16_t(1000 * c); });
    const CHFTracer& tracer = terrain->Tracer();
    C3dHeightField::CMemHolder hold(*terrain);
    const SHFLimits limits;
    EXPECT_TRUE(tracer.Contains(4.5, 4499, 3.2, true, limits));
    EXPECT_FALSE(tracer.Contains(4.5, 4501, 3.2, true, limits));
    EXPECT_FALSE(tracer.Contains(-0.5, 10, 3, true, limits));
    EXPECT_FALSE(tracer.Contains(4.5, -1, 3, true, limits));
    double height = 0;
    C3dVector flat;
    C3dVector smooth;
    ASSERT_TRUE(tracer.SurfaceAt(4.5, 3.2, height, flat, smooth, limits));
    EXPECT_DOUBLE_EQ(height, 4500);
    EXPECT_TRUE(VectorNear(flat, Normalised({-1000, 1, 0})));
    EXPECT_FALSE(tracer.SurfaceAt(4.5, 3.2, height, flat, smooth, {0, 4000}));
}

TEST_F(HFTracerTest, HeldShapeKeepsLevelsPinnedAcrossRebuilds)
{
    auto terrain = MakeTerrain(64, false, RandomLand(9));
    EXPECT_EQ(terrain->Elevations(), nullptr);
    ASSERT_EQ(terrain->HoldShapeData(), 0);
    EXPECT_TRUE(terrain->Tracer().LevelsPinned());
    EXPECT_NE(terrain->Tracer().Elevations(), nullptr);
    auto first = MakeRay({0.5, 40000, 0.5}, {0.0001, -1, 0.0002});
    ASSERT_TRUE(terrain->Intersect(*first));
    ASSERT_EQ(terrain->RebuildCellGrid(true, terrain->m_ClipMin, terrain->m_ClipMax), 0);
    EXPECT_TRUE(terrain->Tracer().LevelsPinned());
    auto second = MakeRay({0.5, 40000, 0.5}, {0.0001, -1, 0.0002});
    ASSERT_TRUE(terrain->Intersect(*second));
    EXPECT_DOUBLE_EQ(second->m_eHitDistance, first->m_eHitDistance);
    ASSERT_EQ(terrain->ReleaseShapeData(), 0);
    EXPECT_FALSE(terrain->Tracer().LevelsPinned());
    EXPECT_EQ(terrain->Tracer().Elevations(), nullptr);
    auto third = MakeRay({0.5, 40000, 0.5}, {0.0001, -1, 0.0002});
    ASSERT_TRUE(terrain->Intersect(*third));
    EXPECT_DOUBLE_EQ(third->m_eHitDistance, first->m_eHitDistance);
    EXPECT_EQ(terrain->Tracer().Elevations(), nullptr);
}

// The level walk and the plain quad walk find the first crossing a test of every triangle finds.
TEST_F(HFTracerTest, WalksAgreeWithBruteForce)
{
    struct Row {
        int32_t n;
        bool symmetric;
        int32_t rays;
    };
    CRand15 rand(12345);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    for (const Row& row :
        {Row {64, false, 300}, Row {64, true, 300}, Row {256, false, 60}, Row {32, true, 200}}) {
        const double clipMin = row.symmetric ? 20000.0 / 65535 : C3dHeightField::kClipLow;
        auto terrain = MakeTerrain(row.n, row.symmetric, RandomLand(uint32_t(row.n)), clipMin);
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const double half = row.n / 2;
        const double yOffset = row.symmetric ? 0 : 32767.5;
        int32_t hits = 0;
        for (int32_t i = 0; i < row.rays; ++i) {
            // Symmetric terrains are also seen from below.
            const bool below = row.symmetric && i % 2 == 1;
            const C3dVector origin(uniform(-half - 8, half + 8),
                (below ? uniform(-70000, -30000) : uniform(46000, 70000)) - yOffset,
                uniform(-half - 8, half + 8));
            const C3dVector target(uniform(-1, 1), uniform(-1, 0.2) * (below ? -8000 : 8000), uniform(-1, 1));
            for (const bool pick : {false, true}) {
                auto ray = MakeRay(origin, target);
                ray->m_bPickRay = pick ? 1 : 0;
                const bool hit = terrain->Intersect(*ray);
                const C3dVector grid(origin.x + half, origin.y + yOffset, origin.z + half);
                const double expected = BruteForce(tracer, grid, target, 0, terrain->RawLimits());
                ASSERT_EQ(hit, std::isfinite(expected)) << "ray " << i << " pick " << pick << " n " << row.n;
                if (hit) {
                    EXPECT_NEAR(ray->m_eHitDistance, expected, 1e-9 * std::max(1.0, expected)) << "ray " << i;
                    hits += pick ? 0 : 1;
                }
            }
        }
        EXPECT_GT(hits, row.rays / 4) << row.n;
    }
}

} // namespace
