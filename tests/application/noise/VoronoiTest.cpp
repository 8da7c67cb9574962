/*
 * Checks the Voronoi kernels, which find the nearest feature points around a position, against a
 * brute-force search. The reference folds the point, visits the 9 or 27 surrounding cells,
 * collects every feature point and sorts them; the kernels must give the same squared distances
 * and identifiers, rank by rank. Kernels differ in the table they read, in how many points of a
 * cell they use and in how the hash selects a record, so each is paired with matching reference
 * settings. Further tests cover offsets, the modulus, ties, unused entries, wrapping and
 * mirroring.
 */
#include "application/noise/lattice/NoiseLattice.h"
#include "application/noise/lattice/VoronoiCells.h"
#include "application/noise/lattice/VoronoiNearest.h"
#include "application/noise/lattice/VoronoiSearch.h"
#include "framework/foundation/Random.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

class VoronoiTest : public testing::Test {
protected:
    // Kernels and reference both read NoiseLattice, so it must be filled before the first test.
    static void SetUpTestSuite() { InitNoiseLattice(); }
};

// d is a squared distance; id is the low 8 bits of the cell's hash plus the point's number in the
// cell.
struct Candidate {
    float d;
    uint8_t id;
};

// Every feature point of the 9 or 27 cells around the point, in visiting order, stably sorted.
std::vector<Candidate> bruteForce(
    const C3Vector& p, int dims, const FeatureCell* table, bool multi, bool fullHash)
{
    const float c[3] = {p.x, p.y, p.z};
    int32_t cell[3];
    double f[3];
    for (int a = 0; a < dims; ++a) {
        const FoldedCoordinate fc = FoldCoordinate(c[a]);
        cell[a] = fc.cell;
        f[a] = fc.fraction;
    }
    const auto& t = NoiseLattice;
    std::vector<Candidate> all;
    const int n = dims == 2 ? 9 : 27;
    for (int k = 0; k < n; ++k) {
        // Uses the kernels' own offset tables, so that points at equal distance are met in the
        // same order.
        const int8_t* o = dims == 2 ? VoronoiSearch::kOffsets2[k] : VoronoiSearch::kOffsets3[k];
        int32_t h = t.cellPerm[t.cellPerm[(cell[0] + o[0]) & 1023] + ((cell[1] + o[1]) & 1023)];
        if (dims == 3)
            h = t.cellPerm[h + ((cell[2] + o[2]) & 1023)];
        // The full hash reaches all 1024 records; otherwise the low 8 bits limit the choice to the
        // first 256.
        const FeatureCell& r = table[fullHash ? h : (h & 255)];
        for (int q = 0; q < (multi ? r.count : 1); ++q) {
            double sum = 0;
            for (int a = 0; a < dims; ++a) {
                // Points are packed dims floats apart, so the same record reads differently in 2D
                // and 3D: point 1 starts at coords[2] in 2D and at coords[3] in 3D.
                const double v = double(r.coords[dims * q + a]) + o[a] - f[a];
                sum += v * v;
            }
            // The sum is formed in double and rounded once to float, as exact comparison requires.
            // The identifier wraps at 8 bits: 255 + 1 becomes 0.
            all.push_back({float(sum), uint8_t((h & 255) + q)});
        }
    }
    // Stability keeps the visiting order among equal distances, the rule that
    // VoronoiSearch::Insert follows.
    std::stable_sort(
        all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.d < b.d; });
    return all;
}

C3Vector randomPoint(CRndSeed& s)
{
    // Draws from 0 to 1 land on -150 ... 250, on both sides of the mirror at -100. Braces evaluate
    // their parts left to right, so x, y and z take their draws in a fixed order.
    return {CRandom::real_(s) * 400.0f - 150.0f, CRandom::real_(s) * 400.0f - 150.0f,
        CRandom::real_(s) * 400.0f - 150.0f};
}

void expectAgree(const std::vector<Candidate>& ref, int n, const float* dist, const uint8_t* ids)
{
    for (int i = 0; i < n; ++i) {
        if (i < int(ref.size())) {
            ASSERT_EQ(dist[i], ref[i].d) << "rank " << i;
            if (ids) {
                ASSERT_EQ(ids[i], ref[i].id) << "rank " << i;
            }
        } else {
            // Ranks beyond the available points hold 100. No real result can be that large: each
            // axis differs by at most 2, so a squared distance is at most 12.
            ASSERT_EQ(dist[i], 100.0f);
        }
    }
}

} // namespace

TEST_F(VoronoiTest, NearestKernelsAgreeWithBruteForce)
{
    const auto& t = NoiseLattice;
    CRndSeed s(2024u);
    for (int k = 0; k < 10000; ++k) {
        const C3Vector p = randomPoint(s);
        // Cycles through counts 1 to 4, so shortened lists are checked as well as full ones.
        const uint8_t n = uint8_t(1 + k % 4);
        float dist[4];
        uint8_t ids[4];
        VoronoiseNearest3(p, n, dist);
        expectAgree(bruteForce(p, 3, t.cellsUpToThree, true, false), n, dist, nullptr);
        VoronoiseNearestIds3Multi(p, n, ids, dist);
        expectAgree(bruteForce(p, 3, t.cellsUpToThree, true, false), n, dist, ids);
        VoronoiseNearestIds2Multi(p, n, ids, dist);
        expectAgree(bruteForce(p, 2, t.cellsUpToThree, true, false), n, dist, ids);
        VoronoiseNearest2(p, n, dist);
        // Of the kernels here only this one selects its record with the full hash, hence the last
        // argument.
        expectAgree(bruteForce(p, 2, t.cellsUpToThree, true, true), n, dist, nullptr);
        VoronoiseNearestIds3(p, n, ids, dist);
        // The single-point kernels read cellsOne and take one point from each cell.
        expectAgree(bruteForce(p, 3, t.cellsOne, false, false), n, dist, ids);
        VoronoiseNearest2Single(p, n, dist);
        expectAgree(bruteForce(p, 2, t.cellsOne, false, false), n, dist, nullptr);
        VoronoiseNearestIds2(p, n, ids, dist);
        expectAgree(bruteForce(p, 2, t.cellsOne, false, false), n, dist, ids);
    }
}

TEST_F(VoronoiTest, CellKernelsMatchTheNearestKernelsAndReportOffsets)
{
    CRndSeed s(99u);
    for (int k = 0; k < 2000; ++k) {
        const C3Vector p = randomPoint(s);
        float d1[4];
        float d2[4];
        uint8_t i1[4];
        uint8_t i2[4];
        float dx[4];
        float dy[4];
        float dz[4];
        VoronoiseCells3(p, 4, i1, d1, dx, dy, dz);
        VoronoiseNearestIds3Multi(p, 4, i2, d2);
        // Both kernels must agree bit for bit, not just closely.
        ASSERT_EQ(std::memcmp(d1, d2, sizeof d1), 0);
        ASSERT_EQ(std::memcmp(i1, i2, sizeof i1), 0);
        // The squared offsets have to add up to the reported distance. The comparison is tolerant
        // because the offsets were already rounded to float.
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(
                float(double(dx[i]) * dx[i] + double(dy[i]) * dy[i] + double(dz[i]) * dz[i]), d1[i]);
        VoronoiseCells2(p, 4, i1, d1, dx, dy);
        VoronoiseNearestIds2Multi(p, 4, i2, d2);
        ASSERT_EQ(std::memcmp(d1, d2, sizeof d1), 0);
        ASSERT_EQ(std::memcmp(i1, i2, sizeof i1), 0);
        VoronoiseCells2Single(p, 4, i1, d1, dx, dy);
        VoronoiseNearestIds2(p, 4, i2, d2);
        ASSERT_EQ(std::memcmp(d1, d2, sizeof d1), 0);
        ASSERT_EQ(std::memcmp(i1, i2, sizeof i1), 0);
        // A modulus of 256 or more leaves the low 8 bits as they are.
        VoronoiseCells2Mod(p, 256, 4, i2, d2, dx, dy);
        ASSERT_EQ(std::memcmp(d1, d2, sizeof d1), 0);
    }
}

TEST_F(VoronoiTest, ModulusChoosesRecordAndIdentifier)
{
    float dist[3];
    uint8_t ids[3];
    float dx[3];
    float dy[3];
    const C3Vector p(3.3f, 7.1f, 0.0f);
    VoronoiseCells2Mod(p, 1, 3, ids, dist, dx, dy);
    // Every cell uses record 0 and identifier 0.
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[2], 0);
    float same[3];
    // A modulus of 0 must behave like 1 and not divide by zero.
    VoronoiseCells2Mod(p, 0, 3, ids, same, dx, dy);
    EXPECT_EQ(std::memcmp(dist, same, sizeof dist), 0);
}

TEST_F(VoronoiTest, FeaturePointHasDistanceZero)
{
    const auto& t = NoiseLattice;
    // Cell (100, 100[, 100]) is at coordinates 0 ... 1, where the feature's local place is exact.
    const int32_t h2 = t.cellPerm[t.cellPerm[100] + 100] & 255;
    // The 3D hash chains a third lookup, and its low 8 bits are both the record number and the
    // identifier of the cell's first point.
    const int32_t h3 = t.cellPerm[t.cellPerm[t.cellPerm[100] + 100] + 100] & 255;
    float dist[2];
    uint8_t ids[2];
    float dx[2];
    float dy[2];
    float dz[2];
    const float* one = t.cellsOne[h2].coords;
    // The point is placed exactly on the cell's feature, so the nearest distance is 0; z = 9 has
    // no influence on the 2D kernel.
    VoronoiseNearestIds2(C3Vector(one[0], one[1], 9.0f), 2, ids, dist);
    EXPECT_EQ(dist[0], 0.0f);
    EXPECT_EQ(ids[0], h2);
    const float* three = t.cellsUpToThree[h3].coords;
    VoronoiseCells3(C3Vector(three[0], three[1], three[2]), 2, ids, dist, dx, dy, dz);
    EXPECT_EQ(dist[0], 0.0f);
    EXPECT_EQ(dx[0], 0.0f);
    EXPECT_EQ(dz[0], 0.0f);
    EXPECT_EQ(ids[0], h3);
}

// Nine cells with one point each give nine results for twelve requested entries. The remaining
// distances keep the fill value 100, and their identifiers are not written.
TEST_F(VoronoiTest, TrailingEntriesKeep100AndTheCallersIds)
{
    float dist[12];
    uint8_t ids[12];
    // A marker value shows whether an identifier was overwritten.
    std::fill(std::begin(ids), std::end(ids), uint8_t(0xAB));
    VoronoiseNearestIds2(C3Vector(5.5f, -20.25f, 0.0f), 12, ids, dist);
    for (int i = 0; i < 9; ++i)
        EXPECT_LT(dist[i], 100.0f);
    for (int i = 9; i < 12; ++i) {
        EXPECT_EQ(dist[i], 100.0f);
        EXPECT_EQ(ids[i], 0xAB);
    }
    EXPECT_TRUE(std::is_sorted(dist, dist + 12));
}

TEST_F(VoronoiTest, WrapMirrorAndZAreIgnoredWhereTheyShouldBe)
{
    CRndSeed s(7u);
    for (int k = 0; k < 200; ++k) {
        // Coordinates on a 1/64 grid keep their fractions exact after the shifts.
        const C3Vector p(float(CRandom::dice_(8192u, s)) / 64.0f, float(CRandom::dice_(8192u, s)) / 64.0f,
            float(CRandom::dice_(8192u, s)) / 64.0f);
        float a[4];
        float b[4];
        VoronoiseNearest3(p, 4, a);
        // x moves by one period, and z becomes -200 - z, its mirror image about -100; both fold to
        // the same cell and fraction.
        VoronoiseNearest3(C3Vector(p.x + 1024.0f, p.y, p.z - 200.0f - 2.0f * p.z), 4, b);
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
        VoronoiseNearest2(p, 4, a);
        // z is changed freely here, because the 2D kernel must not read it.
        VoronoiseNearest2(C3Vector(p.x, p.y + 1024.0f, p.z * 3.0f + 11.0f), 4, b);
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
        VoronoiseNearest2Single(p, 3, a);
        VoronoiseNearest2Single(C3Vector(-200.0f - p.x, p.y, 0.0f), 3, b);
        EXPECT_EQ(std::memcmp(a, b, 3 * sizeof(float)), 0);
    }
}

TEST(VoronoiSearch, EqualDistancesKeepTheirOrder)
{
    float dist[4] = {1.0f, 2.0f, 100.0f, 100.0f};
    uint8_t ids[4] = {1, 2, 0, 0};
    const VoronoiSearch::Outputs out {ids, dist};
    // The new 2.0 goes behind the one already held, giving identifiers 1, 2, 3 and pushing one 100
    // off the end.
    VoronoiSearch::Insert(4, out, 2.0f, 3, nullptr, 0);
    // The new 1.0 goes behind identifier 1 and moves both 2.0 entries down, so the last 100 drops
    // out and the list is full.
    VoronoiSearch::Insert(4, out, 1.0f, 4, nullptr, 0);
    const float expectedDist[4] = {1.0f, 1.0f, 2.0f, 2.0f};
    const uint8_t expectedIds[4] = {1, 4, 2, 3};
    EXPECT_EQ(std::memcmp(dist, expectedDist, sizeof dist), 0);
    EXPECT_EQ(std::memcmp(ids, expectedIds, sizeof ids), 0);
    // A distance equal to the last held is not taken.
    VoronoiSearch::Insert(4, out, 2.0f, 9, nullptr, 0);
    EXPECT_EQ(ids[3], 3);
}

// With a count of 0 even the initial fill with 100 must not happen, as the caller may have no room
// for an entry.
TEST(VoronoiSearch, CountZeroWritesNothing)
{
    float dist[1] = {7.0f};
    VoronoiseNearest3(C3Vector(1.0f, 2.0f, 3.0f), 0, dist);
    EXPECT_EQ(dist[0], 7.0f);
}
