/*
 * Checks which grid cells CGridWalker yields for a ray, and in what order. Walk restarts a walker
 * at a point and direction and drains it into a vector, so one walker can serve several rays in a
 * test. The hand-written cases pin down ends, clamping, empty grids and ties, where the order is a
 * convention that geometry alone does not settle. The last test draws grids and rays from Rng and
 * compares Walk with BruteForce, which tests every cell separately and shares no stepping logic
 * with the walker.
 */
#include "application/render/accel/GridWalker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using Cell = std::array<int32_t, 3>;

// The limit is tested before Next, so a walker that never ends cannot hang the test, and a limit
// of 1 takes the start cell without stepping further.
std::vector<Cell> Walk(CGridWalker& walker, const C3dVector& p, const C3dVector& d, size_t limit = 1000)
{
    walker.Start(p, d);
    std::vector<Cell> cells;
    Cell c;
    while (cells.size() < limit && walker.Next(c[0], c[1], c[2]))
        cells.push_back(c);
    return cells;
}

// The cells whose box the ray from p along d runs through for a positive length, by entry distance.
std::vector<Cell> BruteForce(
    const C3dVector& min, const C3dVector& max, const int32_t n[3], const C3dVector& p, const C3dVector& d)
{
    const double lo[3] = {min.x, min.y, min.z};
    const double hi[3] = {max.x, max.y, max.z};
    const double o[3] = {p.x, p.y, p.z};
    const double dir[3] = {d.x, d.y, d.z};
    std::vector<std::pair<double, Cell>> hits;
    for (int32_t i = 0; i < n[0]; ++i)
        for (int32_t j = 0; j < n[1]; ++j)
            for (int32_t k = 0; k < n[2]; ++k) {
                const int32_t idx[3] = {i, j, k};
                // The ray's stretch inside the cell, in multiples of d, which need not have unit
                // length. Starting t0 at 0 drops cells behind p and gives the start cell an entry
                // of 0.
                double t0 = 0;
                double t1 = std::numeric_limits<double>::infinity();
                for (int a = 0; a < 3; ++a) {
                    const double size = (hi[a] - lo[a]) / n[a];
                    const double c0 = lo[a] + idx[a] * size;
                    const double c1 = c0 + size;
                    if (dir[a] == 0) {
                        // A ray parallel to this axis is in the slab for its whole length or not
                        // at all. The half-open range gives a shared face to the upper cell: with
                        // unit cells, a coordinate of 1 belongs to cell 1, not cell 0. Setting t1
                        // to -1 rejects the cell for good, since later axes can only lower t1.
                        if (o[a] < c0 || o[a] >= c1)
                            t1 = -1;
                        continue;
                    }
                    double e0 = (c0 - o[a]) / dir[a];
                    double e1 = (c1 - o[a]) / dir[a];
                    // A negative direction meets the upper face first: from 4 along -1, cell 3
                    // gives e0 = 1 and e1 = 0, so they are swapped.
                    if (e0 > e1)
                        std::swap(e0, e1);
                    t0 = std::max(t0, e0);
                    t1 = std::min(t1, e1);
                }
                // The tolerance leaves out cells touched only at a corner or edge, where t0 and t1
                // differ by rounding alone.
                if (t1 - t0 > 1e-9)
                    hits.push_back({t0, {i, j, k}});
            }
    // Cells crossed for a positive length follow one another along the ray, so their entry
    // distances give the visiting order.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Cell> cells;
    for (const auto& h : hits)
        cells.push_back(h.second);
    return cells;
}

// Small generator whose sequence is fixed by the initial state. The unsigned multiplication wraps
// by definition, so overflow is harmless.
struct Rng {
    uint32_t state;
    double Unit()
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a value in [0, 1), never 1 itself, so
        // int32_t(Unit() * 7) stays within 0 to 6.
        return (state >> 8) / double(1 << 24);
    }
    double Signed() { return 2 * Unit() - 1; }
};

} // namespace

TEST(CGridWalker, WalksARowOfCellsAndEnds)
{
    CGridWalker walker({0, 0, 0}, {4, 1, 1}, 4, 1, 1);
    EXPECT_EQ(walker.State(), 0);
    EXPECT_EQ(Walk(walker, {0, 0.5, 0.5}, {1, 0, 0}),
        (std::vector<Cell> {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    // The end is lasting: State stays at -1 and another Next returns false until Start is called
    // again.
    EXPECT_EQ(walker.State(), -1);
    Cell c {};
    EXPECT_FALSE(walker.Next(c[0], c[1], c[2]));
    // Backwards from the right face.
    EXPECT_EQ(Walk(walker, {4, 0.5, 0.5}, {-1, 0, 0}),
        (std::vector<Cell> {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
}

TEST(CGridWalker, AZeroComponentNeverStepsItsAxis)
{
    CGridWalker walker({0, 0, 0}, {4, 4, 4}, 4, 4, 4);
    // Along y only, at x = 2.5 and z = 0.5.
    EXPECT_EQ(Walk(walker, {2.5, 0, 0.5}, {0, 1, 0}),
        (std::vector<Cell> {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}));
    // In the x-y plane: z stays.
    for (const Cell& c : Walk(walker, {0.1, 0.3, 3.5}, {0.7, 0.4, 0}))
        EXPECT_EQ(c[2], 3);
    // No direction at all: the start cell only.
    EXPECT_EQ(Walk(walker, {1.5, 2.5, 3.5}, {0, 0, 0}), (std::vector<Cell> {{1, 2, 3}}));
}

TEST(CGridWalker, AStartOutsideIsClampedIntoTheNearestCell)
{
    // Cells have size 1 and x begins at -2, so x = 0.5 falls in cell 2. A point on the upper
    // corner goes to the last cell, and NaN goes to cell 0.
    CGridWalker walker({-2, 0, 0}, {2, 2, 2}, 4, 2, 2);
    struct Case {
        C3dVector p;
        Cell cell;
    };
    const Case cases[] = {
        {{-5, 0.5, 0.5}, {0, 0, 0}},
        {{5, 1.5, 0.5}, {3, 1, 0}},
        {{0.5, -1, 9}, {2, 0, 1}},
        {{2, 2, 2}, {3, 1, 1}},
        {{std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Only the start cell matters here, hence the limit of 1.
        const std::vector<Cell> cells = Walk(walker, c.p, {0, 0, 1}, 1);
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0], c.cell) << c.p.x << ", " << c.p.y << ", " << c.p.z;
    }
}

TEST(CGridWalker, AGridWithoutCellsYieldsNothing)
{
    struct Case {
        C3dVector max;
        int32_t nx;
    };
    // Zero cells, a negative count, a box of no width and a NaN extent must each leave the walker
    // ended, even after Start.
    const Case cases[] = {{{4, 1, 1}, 0}, {{4, 1, 1}, -3}, {{0, 1, 1}, 4},
        {{4, std::numeric_limits<double>::quiet_NaN(), 1}, 4}};
    for (const Case& c : cases) {
        CGridWalker walker({0, 0, 0}, c.max, c.nx, 1, 1);
        EXPECT_TRUE(Walk(walker, {0.5, 0.5, 0.5}, {1, 0, 0}).empty()) << c.nx;
        EXPECT_EQ(walker.State(), -1);
    }
}

TEST(CGridWalker, ThroughACornerTheMajorAxisStepsFirst)
{
    CGridWalker walker({0, 0, 0}, {4, 4, 1}, 4, 4, 1);
    // Along the diagonal through the corners (1, 1), (2, 2), (3, 3): x is major and steps before y.
    EXPECT_EQ(Walk(walker, {0, 0, 0.5}, {1, 1, 0}),
        (std::vector<Cell> {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {3, 2, 0}, {3, 3, 0}}));
    // Within 1e-10 of the corner counts as through it.
    EXPECT_EQ(Walk(walker, {0, 1e-11, 0.5}, {1, 1, 0}).at(1), (Cell {1, 0, 0}));
    // Further off, y crosses first.
    EXPECT_EQ(Walk(walker, {0, 1e-6, 0.5}, {1, 1, 0}).at(1), (Cell {0, 1, 0}));
}

TEST(CGridWalker, EqualMinorCrossingsStepTheSecondMinorFirst)
{
    // x is the major axis. y and z both reach 1 at t = 0.4, before x does at t = 0.5, so z steps,
    // then y, then x.
    CGridWalker walker({0, 0, 0}, {4, 4, 4}, 4, 4, 4);
    // y and z reach their cell boundaries together at x = 0.8.
    const std::vector<Cell> cells = Walk(walker, {0, 0.6, 0.6}, {2, 1, 1});
    // Stops the test here if the walk is too short, as the lines below index four cells.
    ASSERT_GE(cells.size(), 4u);
    EXPECT_EQ(cells[0], (Cell {0, 0, 0}));
    EXPECT_EQ(cells[1], (Cell {0, 0, 1}));
    EXPECT_EQ(cells[2], (Cell {0, 1, 1}));
    EXPECT_EQ(cells[3], (Cell {1, 1, 1}));
}

TEST(CGridWalker, VisitsTheCellsABruteForceBoxTestFindsInOrder)
{
    Rng rng {20261215};
    for (int trial = 0; trial < 400; ++trial) {
        const int32_t n[3]
            = {1 + int32_t(rng.Unit() * 7), 1 + int32_t(rng.Unit() * 7), 1 + int32_t(rng.Unit() * 7)};
        const C3dVector min(rng.Signed() * 10, rng.Signed() * 10, rng.Signed() * 10);
        const C3dVector max(
            min.x + 0.5 + rng.Unit() * 10, min.y + 0.5 + rng.Unit() * 10, min.z + 0.5 + rng.Unit() * 10);
        // A start strictly inside the box.
        const C3dVector p(min.x + (0.01 + 0.98 * rng.Unit()) * (max.x - min.x),
            min.y + (0.01 + 0.98 * rng.Unit()) * (max.y - min.y),
            min.z + (0.01 + 0.98 * rng.Unit()) * (max.z - min.z));
        // Every fifth trial then clears one component: trial 0 clears x, trial 5 clears z and
        // trial 10 clears y.
        C3dVector d(rng.Signed(), rng.Signed(), rng.Signed());
        // Some rays lie in a plane of the grid's axes.
        if (trial % 5 == 0)
            (trial % 3 == 0 ? d.x : trial % 3 == 1 ? d.y : d.z) = 0;
        CGridWalker walker(min, max, n[0], n[1], n[2]);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        // Comparing whole vectors checks the order as well as the set of cells, and catches
        // duplicates.
        EXPECT_EQ(Walk(walker, p, d), BruteForce(min, max, n, p, d));
    }
}
