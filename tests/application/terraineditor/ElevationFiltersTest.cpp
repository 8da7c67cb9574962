/*
 * Checks the filters that rework a whole height grid: transforms by mode, kernels and fills by
 * type, normalizing, smoothing, blending and clearing the border. Transforms, normalizing and
 * smoothing work in place, while FilterElevations and BlendElevations write a destination that may
 * be the source itself. Small hand-made grids give exact expected heights, including the rounding;
 * random grids serve where only a relation counts, such as nothing having changed. Refused
 * arguments and a failed allocation must leave the grid as it was.
 */
#include "application/terrain/elevation/ElevationFilters.h"

#include "framework/foundation/ResultCodes.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Curve = std::array<uint16_t, 128>;

// Fills all 128 entries, the number the curve modes read through the plain pointer they are given.
Curve CurveOf(const std::function<uint16_t(int32_t)>& entry)
{
    Curve curve {};
    for (int32_t i = 0; i < 128; ++i)
        curve[size_t(i)] = entry(i);
    return curve;
}

TEST(ElevationFilters, InversionIgnoresTheBand)
{
    Grid grid {1, 40000, 0, 65535};
    // The band passed is 0 to 0, yet every cell becomes 65535 minus itself; no curve is needed for
    // mode 0.
    ASSERT_EQ(TransformElevations(grid.data(), 2, nullptr, 0, 0, 0), kErrNone);
    EXPECT_EQ(grid, (Grid {65534, 25535, 65535, 0}));
}

TEST(ElevationFilters, CurveModeIsAStepFunctionOverBandCells)
{
    const Curve ramp = CurveOf([](int32_t i) { return uint16_t(1000 + i); });
    Grid grid {32768, 65535, 99, 100};
    // The entry is height x 127 / 65535, rounded down: 32768 gives 63.5 and so entry 63. The band
    // includes its lower limit, so 100 changes and 99 does not.
    ASSERT_EQ(TransformElevations(grid.data(), 2, ramp.data(), 1, 100, 65535), kErrNone);
    EXPECT_EQ(grid, (Grid {1063, 1127, 99, 1000}));

    // Through the identity table only the top step reaches 65535 and everything below 517 falls to 0.
    const Curve identity = CurveOf([](int32_t i) { return uint16_t(i * 65535 / 127); });
    Grid steps {65535, 516, 517, 0};
    // 516 x 127 / 65535 is just under 1 and reads entry 0; 517 is just over and reads entry 1,
    // which holds 516. Nothing is interpolated between entries.
    ASSERT_EQ(TransformElevations(steps.data(), 2, identity.data(), 1, 0, 65535), kErrNone);
    EXPECT_EQ(steps, (Grid {65535, 0, 516, 0}));
}

TEST(ElevationFilters, GaussianFalloffKeepsTheCentreAndFadesTheCorners)
{
    const int32_t n = 256;
    Grid grid = FlatGrid(n, 10000);
    // Cell (0, 1) is below the lower limit of 10 and so has to come through unfaded.
    grid[1] = 5; // outside the band
    ASSERT_EQ(TransformElevations(grid.data(), n, nullptr, 3, 10, 65535), kErrNone);
    EXPECT_EQ(At(grid, n, 128, 128), 10000);
    // The factor is exp(-3.2) at the corner, where the squared distance from (128, 128) is 2 x 128
    // x 128. 10000 becomes 407 after truncation.
    EXPECT_EQ(At(grid, n, 0, 0), uint16_t(10000 * std::exp(-3.2)));
    EXPECT_EQ(At(grid, n, 0, 1), 5);
    // Symmetric about the centre.
    EXPECT_EQ(At(grid, n, 128 - 40, 128 + 7), At(grid, n, 128 + 40, 128 - 7));
    // Offsets (-40, 7) and (7, -40) lie equally far from the centre, so rows and columns have to
    // count alike.
    EXPECT_EQ(At(grid, n, 128 - 40, 128 + 7), At(grid, n, 128 + 7, 128 - 40));
}

TEST(ElevationFilters, ProfileModesFollowTheCurveDownOrAlong)
{
    const int32_t n = 8;
    const Curve ramp = CurveOf([](int32_t i) { return uint16_t(512 * i); });
    // Mode 5 reads the curve at 16 j down the rows (whole entries) and raises half-way.
    Grid down = FlatGrid(n, 10000);
    // The band of 0 to 0 excludes 10000, yet the rows below change: the profile modes do not use
    // the band.
    ASSERT_EQ(TransformElevations(down.data(), n, ramp.data(), 5, 0, 0), kErrNone);
    EXPECT_EQ(At(down, n, 0, 3), 10000);
    // Row 2 reads entry 32, which is 16384, and moves half-way up to 13192. Row 0 reads 0, and as
    // this mode only raises, it keeps 10000.
    EXPECT_EQ(At(down, n, 2, 3), (10000 + 16384) >> 1);
    EXPECT_EQ(At(down, n, 2, 0), At(down, n, 2, 7));
    // Mode 6 rounds 15.875 j to an entry and uses the signed remainder: h(1) = 8192 - 64.
    Grid along = FlatGrid(n, 1000);
    ASSERT_EQ(TransformElevations(along.data(), n, ramp.data(), 6, 0, 0), kErrNone);
    // Column 1 is at 15.875, which rounds to entry 16 with a remainder of -0.125. A step of 512
    // between entries makes that -64, so the profile is 8128.
    EXPECT_EQ(At(along, n, 5, 1), (1000 + 8128) >> 1);
    EXPECT_EQ(At(along, n, 5, 0), 1000);
    // Modes 7 and 8 add half the profile, at most 65535.
    Grid added = FlatGrid(n, 40000);
    added[size_t(n)] = 1000; // row 1, column 0
    ASSERT_EQ(TransformElevations(added.data(), n, ramp.data(), 7, 0, 0), kErrNone);
    // Row 1 has the profile 8128 from above, half of which is 4064; mode 7 runs down the rows and
    // mode 8 along the columns.
    EXPECT_EQ(At(added, n, 1, 0), 1000 + 4064);
    // At 111.125 the profile is 56896. Half of it added to 40000 gives 68448, which would wrap in
    // uint16_t without the limit.
    EXPECT_EQ(At(added, n, 7, 4), 65535);
    Grid addedAlong = FlatGrid(n, 1000);
    ASSERT_EQ(TransformElevations(addedAlong.data(), n, ramp.data(), 8, 0, 0), kErrNone);
    EXPECT_EQ(At(addedAlong, n, 6, 1), 1000 + 4064);

    // A profile that would dip below 0 counts as 0: nothing is taken away.
    Curve dip = CurveOf([](int32_t i) { return uint16_t(i == 17 ? 65535 : 0); });
    // Row 1 rounds to entry 16, which is 0, and the remainder of -0.125 times the jump to entry 17
    // gives about -8192.
    Grid kept = FlatGrid(n, 1000);
    ASSERT_EQ(TransformElevations(kept.data(), n, dip.data(), 7, 0, 0), kErrNone);
    EXPECT_EQ(At(kept, n, 1, 2), 1000);
}

TEST(ElevationFilters, TransformRefusesUnknownModesAndMissingCurves)
{
    const Grid before = RandomGrid(8, 3);
    for (const int32_t mode : {2, 4, 9, -1}) {
        Grid grid = before;
        EXPECT_EQ(TransformElevations(grid.data(), 8, nullptr, mode, 0, 65535), kErrParam) << mode;
        EXPECT_EQ(grid, before);
    }
    // These modes read a curve, so null is refused before any cell is written. Modes 0 and 3
    // accept null, as the tests above show.
    for (const int32_t mode : {1, 5, 6, 7, 8}) {
        Grid grid = before;
        EXPECT_EQ(TransformElevations(grid.data(), 8, nullptr, mode, 0, 65535), kErrParam) << mode;
        EXPECT_EQ(grid, before);
    }
}

TEST(ElevationFilters, NormalizeStretchesToTheFullRange)
{
    Grid grid {2000, 2500, 3000, 2000};
    NormalizeElevations(grid.data(), 2);
    // The range 2000 to 3000 maps to 0 to 65535: 2500 gives 32767.5, truncated to 32767.
    EXPECT_EQ(grid, (Grid {0, 32767, 65535, 0}));

    // A flat grid has a range of 0, which cannot be divided by, so it has to be left at its level,
    // even at 0 or 65535.
    for (const uint16_t level : {uint16_t(0), uint16_t(1234), uint16_t(65535)}) {
        Grid flat = FlatGrid(4, level);
        NormalizeElevations(flat.data(), 4);
        EXPECT_EQ(flat, FlatGrid(4, level));
    }
}

TEST(ElevationFilters, KernelsOnAFlatGridWriteTheInnerColumns)
{
    const int32_t n = 32;
    struct Row {
        int32_t type;
        uint16_t level;
        uint16_t inner;
    };
    // The weights of each kernel sum to 260, 262 and 2551.
    for (const Row& row : {Row {1, 10000, 10156}, Row {2, 100, 102}, Row {3, 2048, 2551}}) {
        const Grid source = FlatGrid(n, row.level);
        // The 7 marks cells that the kernel does not write: the first and last column keep it,
        // while the first and last row are filtered.
        Grid destination = FlatGrid(n, 7);
        ASSERT_EQ(FilterElevations(source.data(), destination.data(), n, row.type), kErrNone);
        for (int32_t r = 0; r < n; ++r) {
            EXPECT_EQ(At(destination, n, r, 0), 7) << row.type;
            EXPECT_EQ(At(destination, n, r, n - 1), 7) << row.type;
            for (int32_t c = 1; c < n - 1; ++c)
                ASSERT_EQ(At(destination, n, r, c), row.inner) << row.type << " at " << r << ", " << c;
        }
        EXPECT_EQ(source, FlatGrid(n, row.level));
    }
}

TEST(ElevationFilters, SharpeningClampsAndTheEdgeRowsStandInForTheirNeighbours)
{
    const int32_t n = 8;
    Grid source = FlatGrid(n, 0);
    // A spike at the top of the range takes the sharpened cell above 65535 and its neighbour below
    // 0, so both limits are needed.
    source[size_t(3 * n + 3)] = 65535;
    Grid destination(Cells(n));
    ASSERT_EQ(FilterElevations(source.data(), destination.data(), n, 2), kErrNone);
    EXPECT_EQ(At(destination, n, 3, 3), 65535);
    EXPECT_EQ(At(destination, n, 3, 4), 0);

    // On the first row the row above is the row itself: a spike there is counted twice.
    Grid top = FlatGrid(n, 0);
    top[3] = 1000;
    ASSERT_EQ(FilterElevations(top.data(), destination.data(), n, 1), kErrNone);
    // Kernel 1 weighs the cell itself by 20 and the one above by 30. On row 0 the spike fills both
    // places, giving 50000 >> 8 = 195; row 1 sees it only from below, giving 117.
    EXPECT_EQ(At(destination, n, 0, 3), (20 * 1000 + 30 * 1000) >> 8);
    EXPECT_EQ(At(destination, n, 1, 3), (30 * 1000) >> 8);
}

TEST(ElevationFilters, FillsInversionAndWholeGridModes)
{
    const int32_t n = 16;
    const Grid source = RandomGrid(n, 11);
    // Starts with other heights than the source, so a type that wrote nothing would be noticed.
    Grid destination = RandomGrid(n, 12);
    for (const int32_t type : {5, 6}) {
        ASSERT_EQ(FilterElevations(source.data(), destination.data(), n, type), kErrNone);
        EXPECT_EQ(destination, FlatGrid(n, 0));
    }
    for (const int32_t type : {7, 8}) {
        ASSERT_EQ(FilterElevations(source.data(), destination.data(), n, type), kErrNone);
        for (size_t i = 0; i < source.size(); ++i)
            ASSERT_EQ(destination[i], 65535 - source[i]);
    }
    // 9 and 10 work on the destination as it is.
    Grid ramp = GridOf(n, [](int32_t r, int32_t c) { return uint16_t(1000 + r * 16 + c); });
    ASSERT_EQ(FilterElevations(source.data(), ramp.data(), n, 9), kErrNone);
    // The destination's own smallest height, 1000, goes to 0 and its largest, 1255, to 65535; the
    // random source plays no part.
    EXPECT_EQ(ramp.front(), 0);
    EXPECT_EQ(ramp.back(), 65535);
    Grid flat = FlatGrid(n, 30000);
    ASSERT_EQ(FilterElevations(source.data(), flat.data(), n, 10), kErrNone);
    // Cell (n / 2, n / 2) is the centre and keeps its height, while the corner fades.
    EXPECT_EQ(At(flat, n, 8, 8), 30000);
    EXPECT_LT(At(flat, n, 0, 0), 30000);
}

TEST(ElevationFilters, FilterHandlesOnlyPowersOfTwoFrom8And4096)
{
    // 24 and 100 are large enough but no powers of two; 4 is a power of two but too small.
    for (const int32_t n : {24, 4, 100}) {
        const Grid source = RandomGrid(n, 5);
        const Grid before = RandomGrid(n, 6);
        Grid destination = before;
        EXPECT_EQ(FilterElevations(source.data(), destination.data(), n, 1), kErrParam) << n;
        EXPECT_EQ(destination, before);
    }
    const Grid source = RandomGrid(8, 5);
    for (const int32_t type : {0, 4, 11}) {
        Grid destination = source;
        EXPECT_EQ(FilterElevations(source.data(), destination.data(), 8, type), kErrParam) << type;
        EXPECT_EQ(destination, source);
    }
    EXPECT_TRUE(IsFilterGridSize(8));
    EXPECT_TRUE(IsFilterGridSize(4096));
    EXPECT_FALSE(IsFilterGridSize(8192));
}

TEST(ElevationFilters, FilteringInPlaceReadsTheSourceAsItWas)
{
    const int32_t n = 16;
    const Grid source = RandomGrid(n, 21);
    for (const int32_t type : {1, 2, 3}) {
        // Begins as a copy of the source rather than empty, because the kernels skip the first and
        // last column and those have to match the in-place grid too.
        Grid apart = source;
        ASSERT_EQ(FilterElevations(source.data(), apart.data(), n, type), kErrNone);
        Grid inPlace = source;
        // A kernel still needs the old heights of a row after that row has been written, so in
        // place it has to keep them aside; otherwise these results would differ.
        ASSERT_EQ(FilterElevations(inPlace.data(), inPlace.data(), n, type), kErrNone);
        EXPECT_EQ(inPlace, apart) << type;
    }
}

TEST(ElevationFilters, SmoothingWeighsTheLastInnerCellThreeTimes)
{
    const int32_t n = 4;
    // Constant down the columns: only pass 1 changes anything.
    Grid rows = GridOf(n, [](int32_t, int32_t c) { return uint16_t(400 * c); });
    // Column 2 becomes (400 + 3 x 800) / 4 = 700: its own height stands in for the right
    // neighbour, 1200, which would have kept the ramp at 800. The end columns do not change.
    ASSERT_TRUE(SmoothElevations(rows.data(), n, 0, 65535));
    for (int32_t r = 0; r < n; ++r)
        EXPECT_EQ(Grid(rows.begin() + r * n, rows.begin() + (r + 1) * n), (Grid {0, 400, 700, 1200})) << r;
    // Constant along the rows: only pass 2.
    Grid columns = GridOf(n, [](int32_t r, int32_t) { return uint16_t(400 * r); });
    ASSERT_TRUE(SmoothElevations(columns.data(), n, 0, 65535));
    EXPECT_EQ(At(columns, n, 1, 2), 400);
    // The same weights down the rows, so the last inner row gets 700.
    EXPECT_EQ(At(columns, n, 2, 0), 700);
    EXPECT_EQ(At(columns, n, 3, 3), 1200);
}

TEST(ElevationFilters, SmoothingKeepsCornersAndCellsOutsideTheBand)
{
    const int32_t n = 16;
    Grid grid = RandomGrid(n, 8);
    // Spreads zeros through the grid so that a band of 0 to 0 has cells to work on.
    for (size_t i = 0; i < grid.size(); i += 3)
        grid[i] = 0;
    const Grid before = grid;
    ASSERT_TRUE(SmoothElevations(grid.data(), n, 0, 0));
    size_t changed = 0;
    for (size_t i = 0; i < grid.size(); ++i) {
        if (before[i] != 0) {
            ASSERT_EQ(grid[i], before[i]) << i;
        }
        changed += grid[i] != before[i];
    }
    // Cells outside the band keep their height but still count as neighbours, so zeros beside them
    // rise. Without this check a smoothing that did nothing would pass.
    EXPECT_GT(changed, 0u);

    Grid full = RandomGrid(n, 9);
    const Grid original = full;
    ASSERT_TRUE(SmoothElevations(full.data(), n, 0, 65535));
    for (const size_t corner : {size_t(0), size_t(n - 1), Cells(n) - n, Cells(n) - 1})
        EXPECT_EQ(full[corner], original[corner]);

    // A 2 x 2 grid has no inner cells, so neither pass has anything to write.
    Grid small {5, 60000, 7, 9};
    ASSERT_TRUE(SmoothElevations(small.data(), 2, 0, 65535));
    EXPECT_EQ(small, (Grid {5, 60000, 7, 9}));
}

TEST(ElevationFilters, SmoothingWithoutItsLineBufferChangesNothing)
{
    Grid grid = RandomGrid(16, 4);
    const Grid before = grid;
    // Declared after both grids, so they are built before it takes effect. Smoothing works in
    // place, so it has to get its buffer before the first write for the grid to be unchanged on
    // failure.
    SFailingBlocks failing(1);
    EXPECT_FALSE(SmoothElevations(grid.data(), 16, 0, 65535));
    EXPECT_EQ(grid, before);
}

TEST(ElevationFilters, BlendMovesBandCellsTowardsOrPastTheSecondGrid)
{
    struct Row {
        int32_t a;
        uint16_t expected;
    };
    // The result is p + (q - p) x a / 256, held to 0..65535: 128 is the mean, 512 goes as far
    // again past q, and negative values lead away from it. With 1 << 24 the product is 2000 x
    // 16777216, too large for 32 bits.
    for (const Row& row : {Row {-256, 0}, Row {512, 5000}, Row {0, 1000}, Row {256, 3000}, Row {128, 2000},
             Row {1 << 24, 65535}, Row {-(1 << 24), 0}}) {
        const Grid p = FlatGrid(2, 1000);
        const Grid q = FlatGrid(2, 3000);
        Grid r(4);
        BlendElevations(p.data(), q.data(), r.data(), 2, row.a, 0, 65535);
        EXPECT_EQ(r, FlatGrid(2, row.expected)) << row.a;
    }
    // In place, with the band: the floor of the mean where q lies below, p outside.
    Grid p {1001, 50, 1001, 1001};
    const Grid q {0, 0, 0, 0};
    // 1001 - 500.5 has to give 500, so the negative change is rounded down; rounding it towards
    // zero would give 501. The 50 lies below the band and stays.
    BlendElevations(p.data(), q.data(), p.data(), 2, 128, 100, 65535);
    EXPECT_EQ(p, (Grid {500, 50, 500, 500}));
}

TEST(ElevationFilters, ClearingTheBorderKeepsTheInside)
{
    Grid grid = FlatGrid(4, 9);
    ClearElevationBorder(grid.data(), 4);
    EXPECT_EQ(grid, (Grid {0, 0, 0, 0, 0, 9, 9, 0, 0, 9, 9, 0, 0, 0, 0, 0}));
}

TEST(ElevationFilters, SmallGridsStayInsideTheirArrays)
{
    // Falls from 65535 to 2035 at entry 127, so it stays in range while giving the profile modes
    // large values.
    const Curve curve = CurveOf([](int32_t i) { return uint16_t(65535 - 500 * i); });
    for (const int32_t n : {8, 16}) {
        const Grid source = RandomGrid(n, uint32_t(n));
        // These are the modes the transform accepts. Only the result code is checked, since the
        // point is that small sizes make no access outside the arrays.
        for (const int32_t mode : {0, 1, 3, 5, 6, 7, 8}) {
            Grid grid = source;
            EXPECT_EQ(TransformElevations(grid.data(), n, curve.data(), mode, 0, 65535), kErrNone);
        }
        for (const int32_t type : {1, 2, 3, 5, 6, 7, 8, 9, 10}) {
            Grid destination(Cells(n));
            EXPECT_EQ(FilterElevations(source.data(), destination.data(), n, type), kErrNone);
        }
        Grid grid = source;
        NormalizeElevations(grid.data(), n);
        EXPECT_TRUE(SmoothElevations(grid.data(), n, 0, 65535));
        Grid blended(Cells(n));
        BlendElevations(source.data(), grid.data(), blended.data(), n, 300, 0, 65535);
        ClearElevationBorder(blended.data(), n);
    }
}

} // namespace
