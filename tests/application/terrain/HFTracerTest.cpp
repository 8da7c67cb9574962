#include "application/materials/material/3dMaterial.h"
#include "framework/foundation/Rand15.h"
#include "tests/application/terrain/TerrainFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <thread>
#include <vector>

namespace {

class HFTracerTest : public TerrainTest {
protected:
    // The ray from grid point o along d through the terrain's query, by the pyramid walk and by the
    // plain walk of a pick ray: the same hit bit for bit, and with bruteForce the first crossing a
    // test of every triangle finds. hit tells whether there was one.
    void ComparePyramidWithPlainWalk(C3dHeightField& terrain, int32_t n, bool symmetric, const C3dVector& o,
        const C3dVector& d, bool bruteForce, int32_t ray, bool& hit);
};

uint16_t Flat(int32_t, int32_t)
{
    return 32768;
}

// Walk states alike: the terrain's limits, any-hit mode or not, the nearest hit so far.
void SetUpWalks(std::initializer_list<SHFTraceState*> states, const SHFLimits& limits, bool anyHit,
    double hitLimit = std::numeric_limits<double>::infinity())
{
    for (SHFTraceState* s : states) {
        s->limits = limits;
        s->anyHit = anyHit ? 1 : 0;
        s->hitLimit = hitLimit;
    }
}

// A shortened walk's hit against the whole walk's, bit for bit: its distance, and for a nearest hit
// its point and normals.
void ExpectTheWholeWalksHit(
    const SHFTraceState& cut, const SHFTraceState& whole, bool anyHit, const testing::Message& where)
{
    EXPECT_EQ(cut.nearest, whole.nearest) << where;
    if (anyHit)
        return;
    EXPECT_EQ(cut.point.x, whole.point.x) << where;
    EXPECT_EQ(cut.point.y, whole.point.y) << where;
    EXPECT_EQ(cut.normal.z, whole.normal.z) << where;
    EXPECT_EQ(cut.flatNormal.x, whole.flatNormal.x) << where;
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

// The nearest crossing with any triangle of the terrain beyond nearDistance, in grid coordinates,
// over the quads a terrain's ray query reaches (its grid box ends n / 2 - 1 right of the centre, so
// an odd grid's last column and row of quads lie outside it).
double BruteForce(const CHFTracer& tracer, const C3dVector& o, const C3dVector& d, double nearDistance,
    const SHFLimits& limits)
{
    const int32_t n = 2 * (tracer.GridSize() / 2);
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

// A grid of the walk comparisons: its size, kind, rays and whether they are tested against every triangle
// too.
struct SWalkRow {
    int32_t n;
    bool symmetric;
    int32_t rays;
    bool bruteForce;
};

void HFTracerTest::ComparePyramidWithPlainWalk(C3dHeightField& terrain, int32_t n, bool symmetric,
    const C3dVector& o, const C3dVector& d, bool bruteForce, int32_t ray, bool& hit)
{
    const C3dVector object(o.x - n / 2, o.y - (symmetric ? 0 : 32767.5), o.z - n / 2);
    auto pyramid = MakeRay(object, d);
    auto plain = MakeRay(object, d);
    plain->m_bPickRay = 1;
    hit = terrain.Intersect(*pyramid);
    ASSERT_EQ(hit, terrain.Intersect(*plain)) << "n " << n << " ray " << ray;
    if (hit) {
        ASSERT_EQ(pyramid->m_eHitDistance, plain->m_eHitDistance) << "n " << n << " ray " << ray;
        EXPECT_EQ(pyramid->m_normal.x, plain->m_normal.x);
        EXPECT_EQ(pyramid->m_normal.z, plain->m_normal.z);
        EXPECT_EQ(pyramid->m_geomNormal.y, plain->m_geomNormal.y);
    }
    if (!bruteForce)
        return;
    const double expected = BruteForce(terrain.Tracer(), o, d, 0, terrain.RawLimits());
    ASSERT_EQ(hit, std::isfinite(expected)) << "n " << n << " ray " << ray;
    if (hit) {
        EXPECT_NEAR(pyramid->m_eHitDistance, expected, 1e-9 * std::max(1.0, expected)) << "ray " << ray;
    }
}

// A random ray in grid coordinates over an n-cell terrain: from high above and beside the grid
// towards it, or, when fromSurface and its foot lies on the terrain, from just over the surface
// towards a low or high light (then true, with the surface's height).
template<typename Uniform>
bool RandomRayOver(Uniform& uniform, const CHFTracer& tracer, const SHFLimits& limits, int32_t n,
    bool fromSurface, C3dVector& o, C3dVector& d, double& height)
{
    o = {uniform(-8, n + 8), uniform(46000, 70000), uniform(-8, n + 8)};
    d = {uniform(-1, 1), uniform(-1, 0.2) * 8000, uniform(-1, 1)};
    C3dVector flat;
    C3dVector smooth;
    const C3dVector foot(uniform(0, n - 1), 0, uniform(0, n - 1));
    if (!fromSurface || !tracer.SurfaceAt(foot.x, foot.z, height, flat, smooth, limits))
        return false;
    o = {foot.x, height + 0.01, foot.z};
    d = {uniform(-1, 1), uniform(0.02, 1.5) * 3000, uniform(-1, 1)};
    return true;
}

TEST_F(HFTracerTest, PyramidRisesFromTwoByTwoQuadsToOneCell)
{
    struct Row {
        int32_t n;
        int32_t levels;
    };
    for (const Row& row : {Row {2, 1}, Row {3, 1}, Row {16, 4}, Row {17, 4}, Row {32, 5}, Row {48, 6},
             Row {513, 9}, Row {1025, 10}}) {
        // Every level's cells, the grid's highest and lowest corners in the top one.
        auto terrain = MakeTerrain(row.n, false, [](int32_t c, int32_t r) { return uint16_t(30 * c + r); });
        const CHFTracer& tracer = terrain->Tracer();
        ASSERT_EQ(tracer.LevelCount(), row.levels) << row.n;
        for (int32_t i = 0; i < row.levels; ++i) {
            const CHFTracer::SLevel& level = tracer.Level(i);
            EXPECT_EQ(level.cellSize, 2 << i) << row.n;
            EXPECT_EQ(level.cellsPerSide, (row.n - 2) / level.cellSize + 1) << row.n;
            // Every cell: the lowest and highest corners of the quads it covers, clipped to the grid.
            const int32_t size = level.cellSize;
            int32_t wrong = 0;
            for (int32_t cz = 0; cz < level.cellsPerSide; ++cz)
                for (int32_t cx = 0; cx < level.cellsPerSide; ++cx) {
                    const SCellRange& cell = level.cells[cx + cz * level.cellsPerSide];
                    const int32_t lastColumn = std::min((cx + 1) * size, row.n - 1);
                    const int32_t lastRow = std::min((cz + 1) * size, row.n - 1);
                    wrong += cell.low != 30 * cx * size + cz * size || cell.high != 30 * lastColumn + lastRow;
                }
            EXPECT_EQ(wrong, 0) << row.n << " level " << i;
        }
        const SCellRange& top = tracer.Level(row.levels - 1).cells[0];
        EXPECT_EQ(top.low, 0) << row.n;
        EXPECT_EQ(top.high, 31 * (row.n - 1)) << row.n;
        // The last cell of the first level holds only the grid's last quads.
        const CHFTracer::SLevel& first = tracer.Level(0);
        const SCellRange& corner = first.cells[first.cellsPerSide * first.cellsPerSide - 1];
        const int32_t from = 2 * (first.cellsPerSide - 1);
        EXPECT_EQ(corner.low, 31 * from) << row.n;
        EXPECT_EQ(corner.high, 31 * (row.n - 1)) << row.n;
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
    // The top cell, one cell of every level from three below the top down around the quad, then
    // the quad.
    ASSERT_GT(tracer.LevelCount(), 3);
    EXPECT_EQ(state.cellsVisited, uint32_t(1 + (tracer.LevelCount() - 3) + 1));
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

TEST_F(HFTracerTest, HeldShapeKeepsElevationsAcrossRebuilds)
{
    auto terrain = MakeTerrain(64, false, RandomLand(9));
    EXPECT_EQ(terrain->Elevations(), nullptr);
    ASSERT_EQ(terrain->HoldShapeData(), 0);
    EXPECT_NE(terrain->Tracer().Elevations(), nullptr);
    auto first = MakeRay({0.5, 40000, 0.5}, {0.0001, -1, 0.0002});
    ASSERT_TRUE(terrain->Intersect(*first));
    ASSERT_EQ(terrain->RebuildCellGrid(true, terrain->m_ClipMin, terrain->m_ClipMax), 0);
    EXPECT_NE(terrain->Tracer().Elevations(), nullptr);
    auto second = MakeRay({0.5, 40000, 0.5}, {0.0001, -1, 0.0002});
    ASSERT_TRUE(terrain->Intersect(*second));
    EXPECT_DOUBLE_EQ(second->m_eHitDistance, first->m_eHitDistance);
    ASSERT_EQ(terrain->ReleaseShapeData(), 0);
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

// The pyramid walk and the plain walk of every quad return the same hit, bit for bit, and both the
// first crossing a test of every triangle finds: rays along the grid's axes, diagonal, grazing,
// vertical and random, from inside the grid and from outside it, above and below the surface.
TEST_F(HFTracerTest, PyramidWalkFindsThePlainWalksHit)
{
    using Row = SWalkRow;
    CRand15 rand(4242);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    for (const Row& row : {Row {2, false, 200, true}, Row {3, false, 200, true}, Row {17, false, 300, true},
             Row {31, true, 300, true}, Row {101, false, 300, true}, Row {257, false, 200, false},
             Row {1025, false, 12, true}, Row {1025, false, 300, false}}) {
        const double clipMin = row.symmetric ? 20000.0 / 65535 : C3dHeightField::kClipLow;
        auto terrain = MakeTerrain(row.n, row.symmetric, RandomLand(uint32_t(row.n) * 7), clipMin);
        const CHFTracer& tracer = terrain->Tracer();
        ASSERT_GT(tracer.LevelCount(), 0);
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        const double n = row.n;
        int32_t hits = 0;
        for (int32_t i = 0; i < row.rays; ++i) {
            // Origins in grid coordinates: above the grid, beside it, or just over the surface.
            const int32_t kind = i % 6;
            C3dVector o(uniform(-8, n + 8), uniform(46000, 70000), uniform(-8, n + 8));
            C3dVector d(uniform(-1, 1), uniform(-1, 0.2) * 8000, uniform(-1, 1));
            if (kind == 0) {
                // Along the grid's x or z axis, grazing.
                d = i % 12 == 0 ? C3dVector(1, -uniform(0, 400), 0) : C3dVector(0, -uniform(0, 400), -1);
            } else if (kind == 1) {
                d = C3dVector(i % 4 < 2 ? 1 : -1, -uniform(0, 3000), i % 4 == 1 ? -1 : 1);
            } else if (kind == 2) {
                // Vertical, at an inner grid point or over a quad (the grid box's sides are left out).
                d = C3dVector(0, -1, 0);
                const double inner = 2 * (row.n / 2) - 1;
                o.x = inner >= 2 ? std::clamp(std::floor(o.x), 1.0, inner - 1) : uniform(0.1, inner - 0.1);
                o.z = inner >= 2 && i % 4 == 0 ? std::clamp(std::floor(o.z), 1.0, inner - 1)
                                               : uniform(0.1, inner - 0.1);
            } else if (kind == 3) {
                // Grazing from just above the surface, inside the grid.
                o = {uniform(0, n - 1), 0, uniform(0, n - 1)};
                double height = 0;
                C3dVector flat;
                C3dVector smooth;
                o.y = tracer.SurfaceAt(o.x, o.z, height, flat, smooth, limits) ? height + uniform(1, 800)
                                                                               : 50000;
                d = {uniform(-1, 1), uniform(-0.5, 0.2) * 200, uniform(-1, 1)};
            } else if (kind == 4) {
                // Starting below the surface, rising.
                o.y = uniform(0, 20000);
                d.y = uniform(0, 1) * 4000;
            }
            if (row.symmetric && i % 2 == 1) {
                o.y = uniform(-70000, -30000);
                d.y = -d.y;
            }
            bool hit = false;
            ComparePyramidWithPlainWalk(*terrain, row.n, row.symmetric, o, d, row.bruteForce, i, hit);
            ASSERT_FALSE(HasFatalFailure());
            hits += hit ? 1 : 0;
        }
        EXPECT_GT(hits, row.rays / 6) << row.n;
    }
}

// A low camera's fan of rays across a rough terrain, grazing the ridges far ahead: the walk steps
// out of a cell into the next one at heights within the next one's range again and again, and
// keeps to its level there; it finds the plain walk's hit bit for bit and the first crossing a test
// of every triangle finds, on plain and symmetric grids of 2 x 2 quads, odd sizes and 1025 x 1025.
TEST_F(HFTracerTest, LowCameraRaysFindThePlainWalksHit)
{
    using Row = SWalkRow;
    CRand15 rand(6464);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    for (const Row& row : {Row {3, false, 100, true}, Row {6, false, 100, true}, Row {33, false, 300, true},
             Row {45, true, 200, true}, Row {129, false, 300, true}, Row {1025, false, 400, false},
             Row {1025, false, 8, true}}) {
        const double clipMin = row.symmetric ? 20000.0 / 65535 : C3dHeightField::kClipLow;
        // Rough: ridges of a few quads over the smooth land.
        const HeightFunction smooth = RandomLand(uint32_t(row.n) * 11);
        auto terrain = MakeTerrain(
            row.n, row.symmetric,
            [&smooth](int32_t c, int32_t r) {
                const double ridge
                    = 6000 * std::fabs(std::sin(0.9 * c + 0.4 * r) * std::cos(0.3 * c - 1.1 * r));
                return uint16_t(std::min(65535.0, smooth(c, r) + ridge));
            },
            clipMin);
        C3dHeightField::CMemHolder hold(*terrain);
        const double n = row.n;
        int32_t hits = 0;
        for (int32_t i = 0; i < row.rays; ++i) {
            // The camera a little above the highest ground, inside the grid or beyond an edge,
            // looking across it and slightly down; every fourth ray along an axis or a diagonal.
            const bool inside = i % 3 != 0;
            const C3dVector o(inside ? uniform(0, n - 1) : uniform(-6, -0.5), uniform(52000, 60000),
                inside ? uniform(0, n - 1) : uniform(-6, n + 5));
            const double slope = (0.002 + uniform(0, 1) * uniform(0, 1)) * 60000 / std::min(n, 32.0);
            C3dVector d(uniform(0.2, 1), -slope, uniform(-1, 1));
            if (i % 4 == 0)
                d = C3dVector(1, d.y, i % 8 == 0 ? 0 : (i % 16 == 4 ? 1 : -1));
            if (i % 5 == 0)
                d = C3dVector(-d.z, d.y, d.x);
            bool hit = false;
            ComparePyramidWithPlainWalk(*terrain, row.n, row.symmetric, o, d, row.bruteForce, i, hit);
            ASSERT_FALSE(HasFatalFailure());
            hits += hit ? 1 : 0;
        }
        // The smallest grids' boxes hold a quad or a few, which most rays pass by.
        EXPECT_GT(hits, row.n < 16 ? 0 : row.rays / 6) << row.n;
    }
}

// Light rays from points on the surface (rising towards a sun, or falling from the mirrored
// underside of a symmetric terrain) find the plain walk's hit bit for bit.
TEST_F(HFTracerTest, LightRaysFromTheSurfaceFindThePlainWalksHit)
{
    CRand15 rand(977);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    for (const auto& [n, symmetric] : {std::pair {2, false}, std::pair {17, false}, std::pair {64, true},
             std::pair {129, false}, std::pair {513, false}}) {
        const double clipMin = symmetric ? 20000.0 / 65535 : C3dHeightField::kClipLow;
        auto terrain = MakeTerrain(n, symmetric, RandomLand(uint32_t(n) * 13), clipMin);
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        int32_t hits = 0;
        for (int32_t i = 0; i < 400; ++i) {
            C3dVector o(uniform(0, n - 1), 0, uniform(0, n - 1));
            double height = 0;
            C3dVector flat;
            C3dVector smooth;
            if (!tracer.SurfaceAt(o.x, o.z, height, flat, smooth, limits))
                continue;
            o.y = height;
            // Low and high suns, along the axes and between them.
            C3dVector d(uniform(-1, 1), uniform(0.02, 1.5) * 3000, uniform(-1, 1));
            if (i % 5 == 0)
                d = C3dVector(i % 10 == 0 ? 1 : 0, uniform(0.01, 1) * 500, i % 10 == 0 ? 0 : -1);
            if (symmetric && i % 2 == 1) {
                o.y = 2 * limits.low - height;
                d.y = -d.y;
            }
            SHFTraceState pyramid;
            SHFTraceState plain;
            pyramid.limits = limits;
            plain.limits = limits;
            const C3dVector object(o.x - n / 2, o.y - (symmetric ? 0 : 32767.5), o.z - n / 2);
            const bool hit = tracer.Trace(object, d, 1e-9, 1e30, pyramid, true);
            ASSERT_EQ(hit, tracer.Trace(object, d, 1e-9, 1e30, plain, false)) << "n " << n << " ray " << i;
            if (!hit)
                continue;
            ++hits;
            ASSERT_EQ(pyramid.nearest, plain.nearest) << "n " << n << " ray " << i;
            EXPECT_EQ(pyramid.point.x, plain.point.x);
            EXPECT_EQ(pyramid.point.z, plain.point.z);
            EXPECT_EQ(pyramid.normal.x, plain.normal.x);
            EXPECT_EQ(pyramid.flatNormal.y, plain.flatNormal.y);
        }
        EXPECT_GT(hits, 0) << n;
    }
}

// Rays of a parallel light end their walk where the table of that direction shows them clear of
// every quad ahead, and find what the whole walk finds: nearest and any-hit, from the surface and
// from over it, for suns low and high, along either axis and between them, on odd and large grids.
TEST_F(HFTracerTest, ParallelLightRaysFindTheWholeWalksHit)
{
    CRand15 rand(4099);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    const C3dVector suns[] = {{0.8, 900, -0.25}, {-0.3, 6000, 1}, {1, 40, 0}, {0, 300, -1}, {-0.7, 150, -0.7},
        {0.05, 2500, 1}, {1, 0, 0.2}};
    uint32_t shortened = 0;
    for (const auto& [n, symmetric] : {std::pair {2, false}, std::pair {17, false}, std::pair {64, true},
             std::pair {129, false}, std::pair {513, false}}) {
        const double clipMin = symmetric ? 20000.0 / 65535 : C3dHeightField::kClipLow;
        auto terrain = MakeTerrain(n, symmetric, RandomLand(uint32_t(n) * 31), clipMin);
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        for (const C3dVector& sun : suns) {
            int32_t hits = 0;
            for (int32_t i = 0; i < 300; ++i) {
                C3dVector o(uniform(0, n - 1), uniform(20000, 70000), uniform(0, n - 1));
                double height = 0;
                C3dVector flat;
                C3dVector smooth;
                if (i % 3 != 0 && tracer.SurfaceAt(o.x, o.z, height, flat, smooth, limits))
                    o.y = height + (i % 3 == 1 ? 0.0 : 0.01);
                const C3dVector object(o.x - n / 2, o.y - (symmetric ? 0 : 32767.5), o.z - n / 2);
                for (const bool anyHit : {false, true}) {
                    SHFTraceState whole;
                    SHFTraceState cut;
                    whole.limits = limits;
                    cut.limits = limits;
                    whole.anyHit = anyHit ? 1 : 0;
                    cut.anyHit = whole.anyHit;
                    cut.parallelLight = 1;
                    const bool hit = tracer.Trace(object, sun, 1e-9, 1e30, whole, true);
                    ASSERT_EQ(hit, tracer.Trace(object, sun, 1e-9, 1e30, cut, true))
                        << "n " << n << " sun " << sun.x << " ray " << i << " any " << anyHit;
                    EXPECT_LE(cut.farDistance, whole.farDistance);
                    shortened += cut.farDistance < whole.farDistance ? 1 : 0;
                    if (!hit)
                        continue;
                    hits += anyHit ? 0 : 1;
                    ASSERT_EQ(cut.nearest, whole.nearest) << "n " << n << " ray " << i;
                    if (anyHit)
                        continue;
                    EXPECT_EQ(cut.point.x, whole.point.x);
                    EXPECT_EQ(cut.point.y, whole.point.y);
                    EXPECT_EQ(cut.normal.z, whole.normal.z);
                    EXPECT_EQ(cut.flatNormal.x, whole.flatNormal.x);
                }
            }
            if (n > 2 && sun.y > 0 && sun.y < 1000) {
                EXPECT_GT(hits, 0) << "n " << n << " sun " << sun.x;
            }
        }
    }
    // The walks of many clear rays end early.
    EXPECT_GT(shortened, 3000U) << shortened;
}

// Rays of a parallel light that the table shows under the surface further on are answered as
// crossing it without a walk; the answer (a crossing before the nearest hit so far) is the whole
// walk's: lit rays and rays the terrain stops, from the surface, a hair above it and under it, with
// no other hit and behind a nearer object's hit, nearest-hit and any-hit, for low and high suns,
// under full limits and with the surface clipped (where the table must not answer).
TEST_F(HFTracerTest, ParallelLightRaysShownUnderTheSurfaceGiveTheWholeWalksAnswer)
{
    CRand15 rand(6151);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    const C3dVector suns[] = {{0.8, 60, -0.25}, {-0.3, 400, 1}, {1, 15, 0}, {0, 120, -1}, {-0.7, 3000, -0.7}};
    // How far above the surface a ray starts, in elevation units: on it, a hair off it (less than
    // the proof needs), as a render starts a light ray from it, and under it.
    const double offsets[] = {0, 0.005, 0.33, -0.33};
    uint32_t answered = 0;
    for (const auto& [n, clipped] :
        {std::pair {17, false}, std::pair {129, false}, std::pair {513, false}, std::pair {129, true}}) {
        auto terrain
            = MakeTerrain(n, false, RandomLand(uint32_t(n) * 57), clipped ? 0.55 : C3dHeightField::kClipLow);
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        for (const C3dVector& sun : suns)
            for (int32_t i = 0; i < 400; ++i) {
                C3dVector o(uniform(0, n - 1), 0, uniform(0, n - 1));
                double height = 0;
                C3dVector flat;
                C3dVector smooth;
                if (!tracer.SurfaceAt(o.x, o.z, height, flat, smooth, limits))
                    continue;
                o.y = height + offsets[i % 4];
                const C3dVector object(o.x - n / 2, o.y - 32767.5, o.z - n / 2);
                // Without another hit, or behind one a few quads on (an object the ray meets).
                const double hitLimit = i % 3 == 0
                    ? uniform(0.5, 8) / std::sqrt(sun.x * sun.x + sun.z * sun.z + 1e-12)
                    : std::numeric_limits<double>::infinity();
                for (const bool anyHit : {false, true}) {
                    SHFTraceState whole;
                    SHFTraceState cut;
                    SetUpWalks({&whole, &cut}, limits, anyHit, hitLimit);
                    cut.parallelLight = 1;
                    cut.shadowProof = 1;
                    const bool wholeHit = tracer.Trace(object, sun, 0, 1e30, whole, true);
                    const bool cutHit = tracer.Trace(object, sun, 0, 1e30, cut, true);
                    const testing::Message where = testing::Message()
                        << "n " << n << (clipped ? " clipped" : "") << " sun " << sun.x << " ray " << i
                        << (anyHit ? " any hit" : "");
                    ASSERT_EQ(cutHit && cut.nearest < hitLimit, wholeHit && whole.nearest < hitLimit)
                        << where;
                    if (cut.shadowed == 0) {
                        ASSERT_EQ(cutHit, wholeHit) << where;
                        if (cutHit)
                            ExpectTheWholeWalksHit(cut, whole, anyHit, where);
                        continue;
                    }
                    ASSERT_FALSE(clipped) << where;
                    ASSERT_GT(offsets[i % 4], 0.01) << where;
                    EXPECT_EQ(cut.cellsVisited, 0U) << where;
                    ++answered;
                }
            }
    }
    // Many rays of the low suns are answered so.
    EXPECT_GT(answered, 500U) << answered;
}

// Rays toward a point light found under the surface on their way are answered as crossing it
// without a walk; the answer (a crossing before the light or a nearer object's hit) is the whole
// walk's: lit rays and rays the terrain stops, from the surface, a hair above it and under it, for
// lights over the grid, beside it and under the surface, nearest-hit and any-hit, under full limits
// and with the surface clipped (where the walk must not answer so).
TEST_F(HFTracerTest, PointLightRaysShownUnderTheSurfaceGiveTheWholeWalksAnswer)
{
    CRand15 rand(9127);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    const double offsets[] = {0, 0.005, 0.33, -0.33};
    uint32_t answered = 0;
    for (const auto& [n, clipped] :
        {std::pair {17, false}, std::pair {129, false}, std::pair {513, false}, std::pair {129, true}}) {
        auto terrain
            = MakeTerrain(n, false, RandomLand(uint32_t(n) * 61), clipped ? 0.55 : C3dHeightField::kClipLow);
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        for (int32_t k = 0; k < 4; ++k) {
            // Grid coordinates of the light: low over the grid, high over it, beside it, under ground.
            C3dVector light(uniform(0, n - 1), k == 1 ? 64000 : uniform(40000, 50000), uniform(0, n - 1));
            if (k == 2)
                light = {uniform(-0.3, 0) * n, 52000, uniform(0.2, 0.8) * n};
            if (k == 3) {
                double height = 0;
                C3dVector flat;
                C3dVector smooth;
                light.y
                    = tracer.SurfaceAt(light.x, light.z, height, flat, smooth, limits) ? height - 500 : 10000;
            }
            const C3dVector lightObject(light.x - n / 2, light.y - 32767.5, light.z - n / 2);
            ASSERT_EQ(terrain->RebuildCellGridNow(), 0);
            terrain->Tracer().SetPointTablesDue(0);
            for (int32_t i = 0; i < 300; ++i) {
                C3dVector o(uniform(0, n - 1), 0, uniform(0, n - 1));
                double height = 0;
                C3dVector flat;
                C3dVector smooth;
                if (!tracer.SurfaceAt(o.x, o.z, height, flat, smooth, limits))
                    continue;
                o.y = height + offsets[i % 4];
                C3dVector d(light.x - o.x, light.y - o.y, light.z - o.z);
                const double distance = std::sqrt(d.SquaredLength());
                if (!(distance > 0))
                    continue;
                d = d.MulScalar(1 / distance);
                // The light, or a nearer object's hit on the way.
                const double hitLimit = i % 3 == 0 ? distance * uniform(0.05, 0.9) : distance;
                const C3dVector object(o.x - n / 2, o.y - 32767.5, o.z - n / 2);
                for (const bool anyHit : {false, true}) {
                    SHFTraceState whole;
                    SHFTraceState cut;
                    SetUpWalks({&whole, &cut}, limits, anyHit, hitLimit);
                    cut.pointLight = 1;
                    cut.lightPoint = lightObject;
                    cut.shadowProof = 1;
                    const bool wholeHit
                        = tracer.Trace(object, d, 0, 1e30, whole, true) && whole.nearest < hitLimit;
                    const bool cutHit = tracer.Trace(object, d, 0, 1e30, cut, true) && cut.nearest < hitLimit;
                    const testing::Message where = testing::Message()
                        << "n " << n << (clipped ? " clipped" : "") << " light " << k << " ray " << i
                        << (anyHit ? " any hit" : "");
                    ASSERT_EQ(cutHit, wholeHit) << where;
                    if (cut.shadowed == 0)
                        continue;
                    ASSERT_FALSE(clipped) << where;
                    ASSERT_GT(offsets[i % 4], 0.01) << where;
                    EXPECT_EQ(cut.cellsVisited, 0U) << where;
                    ++answered;
                }
            }
        }
    }
    // Many rays toward the low lights are answered so.
    EXPECT_GT(answered, 300U) << answered;
}

// Tables made ahead, on several threads at once, serve the first rays that ask for them, around a
// point before the walks would have made the tables due; a second making of a key adds none, and the
// terrain's jobs leave out the tables around points for a render too small for them and directions
// that do not rise.
TEST_F(HFTracerTest, TablesMadeAheadServeTheFirstRays)
{
    constexpr int32_t n = 129;
    auto terrain = MakeTerrain(n, false, RandomLand(4242));
    const CHFTracer& tracer = terrain->Tracer();
    C3dHeightField::CMemHolder hold(*terrain);
    const SHFLimits limits = terrain->RawLimits();
    const C3dVector suns[] = {{0.8, 900, -0.25}, {-0.3, 6000, 1}, {1, 400, 0}};
    const C3dVector lights[] = {{10, 30000, -20}, {-40, 25000, 5}};
    // Walks that are never due: only tables made ahead serve the rays around a point.
    terrain->Tracer().SetPointTablesDue(0xffffffffu);
    std::vector<std::thread> makers;
    for (const C3dVector& sun : suns)
        makers.emplace_back([&tracer, sun] { tracer.MakeHorizon(sun); });
    for (const C3dVector& light : lights)
        makers.emplace_back([&tracer, light] { tracer.MakeRadialHorizon(light); });
    for (std::thread& maker : makers)
        maker.join();
    for (const C3dVector& sun : suns)
        tracer.MakeHorizon(sun);
    // A ray from over every quad (which reach 48000 in grid units) clears them all: its walk ends at
    // once by its light's table.
    const C3dVector over(0, 17000, 0);
    for (const C3dVector& sun : suns) {
        SHFTraceState s;
        SetUpWalks({&s}, limits, true);
        s.parallelLight = 1;
        EXPECT_FALSE(tracer.Trace(over, sun, 1e-9, 1e30, s, true));
        EXPECT_EQ(s.cleared, 1) << sun.x;
    }
    for (const C3dVector& light : lights) {
        C3dVector d(light.x - over.x, light.y - over.y, light.z - over.z);
        const double distance = std::sqrt(d.SquaredLength());
        d = d.MulScalar(1 / distance);
        SHFTraceState s;
        SetUpWalks({&s}, limits, true, distance);
        s.pointLight = 1;
        s.lightPoint = light;
        EXPECT_FALSE(tracer.Trace(over, d, 1e-9, 1e30, s, true));
        EXPECT_EQ(s.cleared, 1) << light.x;
    }
    // The terrain's jobs: world directions and points through its placement (here none).
    const std::vector<C3dVector> directions {{0.3, 0.5, 0.1}, {0.3, -0.5, 0.1}};
    const std::vector<C3dVector> points {{1, 2, 3}};
    terrain->Tracer().SetPointTablesDue(1000);
    for (const auto& [rays, count] : {std::pair {999u, size_t(1)}, std::pair {1000u, size_t(2)}}) {
        std::vector<std::function<void()>> jobs;
        terrain->TableJobs(directions, points, rays, jobs);
        EXPECT_EQ(jobs.size(), count) << rays;
    }
}

// Rays toward a point light end their walk where the light's table shows them clear of every quad
// from there to the light, and find what the whole walk finds: nearest and any-hit, from the surface
// (a hair off it, as a render starts them, and farther off, where the table cannot tell) and from
// over it, for lights over the grid, on a grid point, beside the grid and below the surface, on small,
// odd and large grids. A ray that does not end at the light finds the whole walk's hit as well.
TEST_F(HFTracerTest, PointLightRaysFindTheWholeWalksHit)
{
    CRand15 rand(7717);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    uint32_t shortened = 0;
    uint32_t compared = 0;
    for (const int32_t n : {2, 3, 17, 129, 513, 1025}) {
        auto terrain = MakeTerrain(n, false, RandomLand(uint32_t(n) * 53));
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        const int32_t lights = n == 1025 ? 2 : 6;
        for (int32_t k = 0; k < lights; ++k) {
            // Grid coordinates of the light: over the grid, on a grid point, beside it, under ground.
            C3dVector light(uniform(0, n - 1), uniform(50000, 65000), uniform(0, n - 1));
            if (k == 1)
                light = {double(n / 2), 60000, double(n / 2)};
            if (k == 2)
                light = {uniform(-0.3, 0) * n, 58000, uniform(0.2, 0.8) * n};
            if (k == 3) {
                double height = 0;
                C3dVector flat;
                C3dVector smooth;
                light.y
                    = tracer.SurfaceAt(light.x, light.z, height, flat, smooth, limits) ? height - 500 : 10000;
            }
            const C3dVector lightObject(light.x - n / 2, light.y - 32767.5, light.z - n / 2);
            // The tables of lights met last as long as the pyramid: a new one for every light, made
            // at the first ray.
            ASSERT_EQ(terrain->RebuildCellGridNow(), 0);
            terrain->Tracer().SetPointTablesDue(0);
            const int32_t rays = n == 1025 ? 400 : 250;
            for (int32_t i = 0; i < rays; ++i) {
                C3dVector p(uniform(0, n - 1), uniform(20000, 70000), uniform(0, n - 1));
                C3dVector start = p;
                double height = 0;
                C3dVector flat;
                C3dVector smooth;
                if (i % 4 != 0 && tracer.SurfaceAt(p.x, p.z, height, flat, smooth, limits)) {
                    p.y = height;
                    const double off = i % 4 == 3 ? 1.0 : (i % 2 == 0 ? 1e-4 : 0.02);
                    const C3dVector toward(light.x - p.x, light.y - p.y, light.z - p.z);
                    const double side
                        = toward.x * flat.x + toward.y * flat.y + toward.z * flat.z < 0 ? -off : off;
                    start = {p.x + flat.x * side, p.y + flat.y * side, p.z + flat.z * side};
                }
                C3dVector d(light.x - p.x, light.y - p.y, light.z - p.z);
                const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                if (!(distance > 0))
                    continue;
                d = {d.x / distance, d.y / distance, d.z / distance};
                if (i % 25 == 24)
                    d = Normalised(C3dVector(d.x + 0.01, d.y, d.z));
                const C3dVector object(start.x - n / 2, start.y - 32767.5, start.z - n / 2);
                for (const bool anyHit : {false, true}) {
                    SHFTraceState whole;
                    SHFTraceState cut;
                    SetUpWalks({&whole, &cut}, limits, anyHit, distance);
                    cut.pointLight = 1;
                    cut.lightPoint = lightObject;
                    // The terrain's query takes no crossing beyond the light.
                    const bool hit
                        = tracer.Trace(object, d, 1e-9, 1e30, whole, true) && whole.nearest < distance;
                    ASSERT_EQ(hit, tracer.Trace(object, d, 1e-9, 1e30, cut, true) && cut.nearest < distance)
                        << "n " << n << " light " << k << " ray " << i << " any " << anyHit;
                    ++compared;
                    EXPECT_LE(cut.farDistance, whole.farDistance);
                    shortened += cut.cleared;
                    if (hit)
                        ExpectTheWholeWalksHit(cut, whole, anyHit,
                            testing::Message() << "n " << n << " light " << k << " ray " << i);
                }
            }
        }
    }
    // The walks of many clear rays end early.
    EXPECT_GT(shortened, compared / 8) << shortened << " of " << compared;
}

// Rays toward point lights that pass a hair above or below a peak of a grid (every other point near
// it lies far lower), level or nearly so, from either side and at any bearing: a ray below the peak's
// top meets it, one above meets nothing, and the light's table lets a ray well above it end its
// walk at once. A ray that ends well below the light's point finds the same.
TEST_F(HFTracerTest, PointLightRaysPastAPeakFindTheWholeWalksHit)
{
    CRand15 rand(8831);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    constexpr uint16_t kTop = 45000;
    uint32_t cleared = 0;
    for (const int32_t n : {17, 129, 513}) {
        const int32_t pc = n / 3;
        const int32_t pr = n / 2;
        const HeightFunction land = RandomLand(uint32_t(n) * 71);
        // A spire in a far corner keeps the terrain's box above the rays.
        auto terrain = MakeTerrain(n, false, [&](int32_t c, int32_t r) {
            if (c == n - 2 && r == 1)
                return uint16_t(60000);
            return c == pc && r == pr ? kTop : std::min<uint16_t>(land(c, r), 40000);
        });
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        const double reach = std::min(40.0, n / 3.0);
        // Each ray has a light and a table of its own.
        const int32_t rays = n > 129 ? 14 : (n > 17 ? 140 : 280);
        for (int32_t i = 0; i < rays; ++i) {
            const double offsets[] = {-0.5, -0.005, 0.005, 0.5, 8, 20, 40};
            const double off = offsets[i % 7];
            const double rise = i % 3 == 0 ? 0.0 : uniform(-0.5, 0.5);
            const double angle = uniform(0, 2 * M_PI);
            const double before = uniform(1.5, reach);
            const double after = uniform(1.5, reach);
            const double ux = std::cos(angle);
            const double uz = std::sin(angle);
            const C3dVector p(pc - ux * before, kTop + off - rise * before, pr - uz * before);
            const C3dVector light(pc + ux * after, kTop + off + rise * after, pr + uz * after);
            C3dVector d(light.x - p.x, light.y - p.y, light.z - p.z);
            const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            d = {d.x / distance, d.y / distance, d.z / distance};
            const C3dVector object(p.x - n / 2, p.y - 32767.5, p.z - n / 2);
            ASSERT_EQ(terrain->RebuildCellGridNow(), 0);
            terrain->Tracer().SetPointTablesDue(0);
            SHFTraceState whole;
            SHFTraceState cut;
            SetUpWalks({&whole, &cut}, limits, true, distance);
            cut.pointLight = 1;
            // Now and then the light told lies higher than the ray's end: the table cannot tell then.
            const double told = i % 5 == 4 ? 30 : 0;
            cut.lightPoint = {light.x - n / 2, light.y + told - 32767.5, light.z - n / 2};
            const bool hit = tracer.Trace(object, d, 1e-9, 1e30, whole, true);
            EXPECT_EQ(hit, off < 0) << "n " << n << " ray " << i;
            ASSERT_EQ(hit, tracer.Trace(object, d, 1e-9, 1e30, cut, true)) << "n " << n << " ray " << i;
            if (hit) {
                ASSERT_EQ(cut.nearest, whole.nearest) << "n " << n << " ray " << i;
            }
            cleared += cut.cleared;
        }
    }
    // About the rays 40 above the peak, and some of those 20 above it.
    EXPECT_GT(cleared, 80U) << cleared;
}

// Rays that leave from one eye start their walk where the eye's table shows they may first meet a
// quad, and find what the whole walk finds: nearest and any-hit, looking down, level, up and
// straight down, with a near limit of 0 and of an image plane's distance, from eyes high over the
// grid, within its heights, beside it and under ground, on small, odd and large grids.
TEST_F(HFTracerTest, RaysFromAnEyeFindTheWholeWalksHit)
{
    // Walks that started later than the whole walk, of all compared.
    uint32_t later = 0;
    uint32_t compared = 0;
    CRand15 rand(9413);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    for (const int32_t n : {2, 17, 129, 513}) {
        auto terrain = MakeTerrain(n, false, RandomLand(uint32_t(n) * 89));
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        const CHFTracer& tracer = terrain->Tracer();
        for (int32_t k = 0; k < 4; ++k) {
            C3dVector eye(uniform(0, n - 1), 64000, uniform(0, n - 1));
            if (k == 1)
                eye.y = 46000;
            if (k == 2)
                eye = {-0.4 * n, 50000, uniform(0, n - 1)};
            if (k == 3) {
                double height = 0;
                C3dVector flat;
                C3dVector smooth;
                eye.y = tracer.SurfaceAt(eye.x, eye.z, height, flat, smooth, limits) ? height - 300 : 10000;
            }
            ASSERT_EQ(terrain->RebuildCellGridNow(), 0);
            terrain->Tracer().SetPointTablesDue(0);
            const C3dVector object(eye.x - n / 2, eye.y - 32767.5, eye.z - n / 2);
            for (int32_t i = 0; i < 200; ++i) {
                // Down at the grid, level, up, and now and then straight down.
                const C3dVector target(uniform(-0.2, 1.2) * n, uniform(0, 1) * 50000, uniform(-0.2, 1.2) * n);
                C3dVector d = Normalised(C3dVector(target.x - eye.x, target.y - eye.y, target.z - eye.z));
                if (i % 10 == 3)
                    d = Normalised(C3dVector(d.x, 0, d.z));
                if (i % 10 == 7)
                    d = Normalised(C3dVector(d.x, 0.3, d.z));
                if (i % 50 == 11)
                    d = {0, -1, 0};
                const double nearLimit = i % 2 == 0 ? 0.0 : 1.0;
                for (const bool anyHit : {false, true}) {
                    SHFTraceState whole;
                    SHFTraceState cut;
                    SetUpWalks({&whole, &cut}, limits, anyHit);
                    cut.fromApex = 1;
                    const bool hit = tracer.Trace(object, d, nearLimit, 1e30, whole, true);
                    ASSERT_EQ(hit, tracer.Trace(object, d, nearLimit, 1e30, cut, true))
                        << "n " << n << " eye " << k << " ray " << i << " any " << anyHit;
                    ++compared;
                    later += cut.nearDistance > whole.nearDistance ? 1 : 0;
                    if (hit)
                        ExpectTheWholeWalksHit(cut, whole, anyHit,
                            testing::Message() << "n " << n << " eye " << k << " ray " << i);
                }
            }
        }
    }
    EXPECT_GT(later, compared / 8) << later << " of " << compared;
}

// A light's bearing runs once round from 0 to 4, a quarter turn per unit, never faster than the
// angle: the light's table widens a quad's bearings by an angle to take in what lies beside it.
TEST(HFRadialHorizonTest, BearingGrowsWithTheAngleAndNoFaster)
{
    const struct {
        double x, z, bearing;
    } cases[] = {{1, 0, 0}, {1, 1, 0.5}, {0, 1, 1}, {-1, 1, 1.5}, {-1, 0, 2}, {-1, -1, 2.5}, {0, -1, 3},
        {1, -1, 3.5}, {0, 0, 0}, {3, 0, 0}, {0, 0.5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CHFRadialHorizon::Bearing(c.x, c.z), c.bearing) << c.x << ", " << c.z;
    double before = CHFRadialHorizon::Bearing(1, 0);
    constexpr int32_t kSteps = 100000;
    const double step = 2 * M_PI / kSteps;
    for (int32_t i = 1; i < kSteps; ++i) {
        const double b = CHFRadialHorizon::Bearing(std::cos(i * step), std::sin(i * step));
        ASSERT_GT(b, before) << i;
        ASSERT_LE(b - before, step * (1 + 1e-9)) << i;
        ASSERT_LT(b, 4) << i;
        before = b;
    }
}

// The shading normal of a hit is the bilinear blend of its quad's four vertex normals at the hit,
// for quads at the grid's edges and inside it.
TEST_F(HFTracerTest, ShadingNormalBlendsTheVertexNormalsOfTheQuad)
{
    CRand15 rand(313);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    for (const int32_t n : {2, 3, 4, 17, 64}) {
        auto terrain = MakeTerrain(n, false, RandomLand(uint32_t(n) * 5));
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        int32_t hits = 0;
        for (int32_t i = 0; i < 300; ++i) {
            const C3dVector o(uniform(-n / 2.0, n / 2.0 - 1), 40000, uniform(-n / 2.0, n / 2.0 - 1));
            const C3dVector d(uniform(-1, 1) * 0.3, -8000, uniform(-1, 1) * 0.3);
            SHFTraceState s;
            s.limits = terrain->RawLimits();
            if (!tracer.Trace(o, d, 0, 1e30, s, true))
                continue;
            ++hits;
            const double x = s.point.x + n / 2;
            const double z = s.point.z + n / 2;
            const int32_t c = std::clamp(int32_t(x), 0, n - 2);
            const int32_t r = std::clamp(int32_t(z), 0, n - 2);
            const double fx = x - c;
            const double fz = z - r;
            const auto lerp = [](const C3dVector& a, const C3dVector& b, double f) {
                return C3dVector(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
            };
            const C3dVector blend
                = Normalised(lerp(lerp(tracer.VertexNormal(c, r), tracer.VertexNormal(c + 1, r), fx),
                    lerp(tracer.VertexNormal(c, r + 1), tracer.VertexNormal(c + 1, r + 1), fx), fz));
            // The point came back to object coordinates, so its fractions may differ in the last bits.
            ASSERT_NEAR(s.normal.x, blend.x, 1e-12) << "n " << n << " ray " << i;
            ASSERT_NEAR(s.normal.y, blend.y, 1e-12) << "n " << n << " ray " << i;
            ASSERT_NEAR(s.normal.z, blend.z, 1e-12) << "n " << n << " ray " << i;
        }
        EXPECT_GT(hits, 30) << n;
    }
}

// A light ray that any hit answers is hit exactly when the nearest-hit query finds a hit before
// its nearest distance so far, at a crossing no nearer than that hit and before that distance:
// rays from the surface towards suns, rays from above and beside the grid, each with no limit and
// with limits just before, at and beyond the nearest hit (a hit of another object found first).
TEST_F(HFTracerTest, AnyHitLightRaysAgreeWithTheNearestHitQuery)
{
    CRand15 rand(6151);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    for (const auto& [n, symmetric] : {std::pair {2, false}, std::pair {17, false}, std::pair {64, true},
             std::pair {129, false}, std::pair {513, false}, std::pair {1025, false}}) {
        const double clipMin = symmetric ? 20000.0 / 65535 : C3dHeightField::kClipLow;
        auto terrain = MakeTerrain(n, symmetric, RandomLand(uint32_t(n) * 29), clipMin);
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        int32_t hits = 0;
        int32_t misses = 0;
        for (int32_t i = 0; i < 300; ++i) {
            C3dVector o;
            C3dVector d;
            double height = 0;
            if (RandomRayOver(uniform, tracer, limits, n, i % 2 == 0, o, d, height)) {
                // Some along an axis.
                if (i % 8 == 0)
                    d = {0, uniform(0.01, 1) * 500, -1};
                if (symmetric && i % 4 == 2) {
                    o.y = 2 * limits.low - height - 0.01;
                    d.y = -d.y;
                }
            }
            const C3dVector object(o.x - n / 2, o.y - (symmetric ? 0 : 32767.5), o.z - n / 2);
            auto nearest = MakeRay(object, d);
            nearest->m_bLightRay = 1;
            const bool found = terrain->Intersect(*nearest);
            const double t = found ? nearest->m_eHitDistance : 0;
            for (const double limit : {1e30, t * (1 - 1e-12), t, t * (1 + 1e-9) + 1e-9, 2 * t + 1}) {
                if (!found && limit != 1e30)
                    continue;
                auto any = MakeRay(object, d, 0, limit);
                any->m_bLightRay = 1;
                any->m_bAnyHit = 1;
                const bool hit = terrain->Intersect(*any);
                ASSERT_EQ(hit, found && t < limit) << "n " << n << " ray " << i << " limit " << limit;
                if (hit) {
                    EXPECT_GE(any->m_eHitDistance, t) << "n " << n << " ray " << i;
                    EXPECT_LT(any->m_eHitDistance, limit) << "n " << n << " ray " << i;
                    EXPECT_EQ(any->m_pHitObject, terrain.get());
                }
            }
            found ? ++hits : ++misses;
        }
        EXPECT_GT(hits, 20) << n;
        EXPECT_GT(misses, 20) << n;
    }
}

// A light ray that the terrain's material stops gets the hit of the same ray cast from the camera,
// bit for bit: whether it hits, the distance, the point and the object (its shading reads no
// normal). With a material that lets light through, the light ray gets the normals as well.
TEST_F(HFTracerTest, LightRaysTheSurfaceStopsFindTheCameraRaysHit)
{
    CRand15 rand(7019);
    const auto uniform = [&rand](double lo, double hi) { return lo + (hi - lo) * (rand.Next() / 32767.0); };
    for (const auto& [n, symmetric] : {std::pair {17, false}, std::pair {64, true}, std::pair {513, false}}) {
        const double clipMin = symmetric ? 20000.0 / 65535 : C3dHeightField::kClipLow;
        auto terrain = MakeTerrain(n, symmetric, RandomLand(uint32_t(n) * 31), clipMin);
        C3dMaterial* material = C3dMaterial::CreateDefault();
        ASSERT_NE(material, nullptr);
        terrain->SetMaterial(material);
        const CHFTracer& tracer = terrain->Tracer();
        C3dHeightField::CMemHolder hold(*terrain);
        const SHFLimits limits = terrain->RawLimits();
        for (const bool stops : {true, false}) {
            material->ValueComponent(C3dMaterial::kTrans).a = stops ? 0.0f : 0.5f;
            ASSERT_EQ(material->StopsLightRays(), stops);
            int32_t hits = 0;
            for (int32_t i = 0; i < 200; ++i) {
                C3dVector o;
                C3dVector d;
                double height = 0;
                RandomRayOver(uniform, tracer, limits, n, i % 2 == 0, o, d, height);
                const C3dVector object(o.x - n / 2, o.y - (symmetric ? 0 : 32767.5), o.z - n / 2);
                auto camera = MakeRay(object, d);
                const bool found = terrain->Intersect(*camera);
                auto light = MakeRay(object, d);
                light->m_bLightRay = 1;
                ASSERT_EQ(terrain->Intersect(*light), found) << "n " << n << " ray " << i;
                if (!found)
                    continue;
                ++hits;
                EXPECT_EQ(light->m_eHitDistance, camera->m_eHitDistance) << "n " << n << " ray " << i;
                EXPECT_EQ(light->m_pHitObject, terrain.get());
                const auto same = [](const C3dVector& a, const C3dVector& b) {
                    return a.x == b.x && a.y == b.y && a.z == b.z;
                };
                EXPECT_TRUE(same(light->m_hitPoint, camera->m_hitPoint)) << "n " << n << " ray " << i;
                if (!stops) {
                    EXPECT_TRUE(same(light->m_normal, camera->m_normal)) << "n " << n << " ray " << i;
                    EXPECT_TRUE(same(light->m_geomNormal, camera->m_geomNormal)) << "n " << n << " ray " << i;
                }
            }
            EXPECT_GT(hits, 15) << n;
        }
    }
}

// A shadow-like ray low over a large terrain touches only the cells around its path.
TEST_F(HFTracerTest, PyramidSkipsWhatTheRayPassesOver)
{
    auto terrain = MakeTerrain(
        1025, false, [](int32_t c, int32_t r) { return uint16_t(c == 900 && r == 512 ? 60000 : 1000); });
    const CHFTracer& tracer = terrain->Tracer();
    C3dHeightField::CMemHolder hold(*terrain);
    SHFTraceState pyramid;
    SHFTraceState plain;
    const C3dVector origin(-500.5, 30000 - 32767.5, 0.5);
    const C3dVector direction(1, 0, 0);
    ASSERT_TRUE(tracer.Trace(origin, direction, 0, 1e30, pyramid, true));
    ASSERT_TRUE(tracer.Trace(origin, direction, 0, 1e30, plain, false));
    EXPECT_EQ(pyramid.nearest, plain.nearest);
    EXPECT_LE(pyramid.quadsTested, 4u);
    EXPECT_LT(pyramid.cellsVisited, 60u);
    EXPECT_GE(plain.quadsTested, 880u);
}

// A ray along no axis of the grid with an unbounded far distance ends where it leaves the grid.
TEST_F(HFTracerTest, WalkWithAnUnboundedFarDistanceEnds)
{
    auto terrain = MakeTerrain(16, false, Flat);
    const CHFTracer& tracer = terrain->Tracer();
    C3dHeightField::CMemHolder hold(*terrain);
    const double inf = std::numeric_limits<double>::infinity();
    for (const bool levels : {false, true})
        for (const C3dVector& d : {C3dVector(1e-9, 0, 0), C3dVector(0, 0, -1e-9), C3dVector(0, 0, 0)}) {
            SHFTraceState state;
            EXPECT_FALSE(tracer.Trace({0.25, 40000 - 32767.5, 0.25}, d, 0, inf, state, levels));
            EXPECT_LE(state.cellsVisited, 64u);
        }
}

} // namespace
