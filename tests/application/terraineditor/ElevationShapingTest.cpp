/*
 * Checks IntegerHypot against a slow counting loop and then runs ShapeElevations through its shape
 * types on small grids. Two points steer a shape: their difference moves the centre away from the
 * grid's middle or sets an amount, depending on the type. Exact heights are compared where they
 * can be computed by hand; for the round shapes on random grids the tests mostly check bounds,
 * such as never lower than the source. The last tests cover refused sizes and types and points far
 * outside the grid.
 */
#include "application/terrain/elevation/ElevationShaping.h"

#include "framework/foundation/ResultCodes.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The hypot as a count from max(a, b), step by step.
int32_t CountedHypot(int64_t a, int64_t b)
{
    // The root is never below the longer leg, so counting can start there. For 5 and 12 it starts
    // at 12, steps to 13 because 169 <= 169, and stops because 196 > 169.
    int64_t k = std::max(a, b);
    while ((k + 1) * (k + 1) <= a * a + b * b) {
        // The limit counts only when another step is due, so a longer leg above it can still come
        // back: 100000 with 0 gives 100000, while 100000 with 500 gives -1.
        if (k >= 30000)
            return -1;
        ++k;
    }
    return int32_t(k);
}

// Points A and B that give the amount dx with the centre at the grid's middle.
C2iVector Amount(int32_t dx)
{
    return C2iVector(dx, 0);
}
// Passed as both points it means a difference of zero: no amount, and a centre in the middle of
// the grid.
const C2iVector kOrigin(0, 0);

TEST(ElevationShaping, IntegerHypotCountsUpToTheRootOrGivesUpAt30000)
{
    EXPECT_EQ(IntegerHypot(25, 144, 5, 12), 13);
    EXPECT_EQ(IntegerHypot(9, 16, 3, 4), 5);
    EXPECT_EQ(IntegerHypot(0, 0, 0, 0), 0);
    struct Row {
        int64_t a;
        int64_t b;
    };
    // The pairs sit close to the limit. 30001 squared is 900060001, so 30000 with 244 (sum
    // 900059536) still gives 30000, and with 245 (sum 900060025) gives -1.
    for (const Row& row : {Row {30000, 30000}, Row {29999, 1000}, Row {30000, 0}, Row {30000, 244},
             Row {30000, 245}, Row {21213, 21213}, Row {21214, 21214}, Row {25000, 16583}, Row {25000, 16584},
             Row {1, 2}, Row {4095, 4095}, Row {100000, 0}, Row {100000, 500}}) {
        EXPECT_EQ(IntegerHypot(row.a * row.a, row.b * row.b, row.a, row.b), CountedHypot(row.a, row.b))
            << row.a << ", " << row.b;
    }
    // A negative leg is refused, although the squares alone would give 1.
    EXPECT_EQ(IntegerHypot(1, 1, -1, 1), -1);
    for (int64_t a = 0; a < 300; a += 7)
        for (int64_t b = 0; b < 300; b += 3)
            ASSERT_EQ(IntegerHypot(a * a, b * b, a, b), CountedHypot(a, b)) << a << ", " << b;
}

TEST(ElevationShaping, RoundFadeKeepsTheCentreAndClearsBeyondHalfTheGrid)
{
    const int32_t n = 64;
    const int32_t h = n / 2;
    const Grid source = RandomGrid(n, 1);
    Grid destination(Cells(n));
    ASSERT_EQ(
        ShapeElevations(source.data(), destination.data(), n, kShapeRoundFade, kOrigin, kOrigin), kErrNone);
    EXPECT_EQ(At(destination, n, h, h), At(source, n, h, h));
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            // Row 0 lies 32 cells from the centre and is cleared, but row 63 lies only 31 away, so
            // the far edges may keep some height.
            const int32_t d2 = (r - h) * (r - h) + (c - h) * (c - h);
            if (d2 >= h * h)
                ASSERT_EQ(At(destination, n, r, c), 0) << r << ", " << c;
            else
                ASSERT_LE(At(destination, n, r, c), At(source, n, r, c));
        }
}

TEST(ElevationShaping, SquareFadeScalesByTheAxisDistance)
{
    const int32_t n = 32;
    const int32_t h = n / 2;
    // 60000 divides evenly by h = 16, so no rounding enters the expected values: at m = 4 the
    // height is 60000 x 12 / 16 = 45000.
    const Grid source = FlatGrid(n, 60000);
    Grid destination(Cells(n));
    ASSERT_EQ(
        ShapeElevations(source.data(), destination.data(), n, kShapeSquareFade, kOrigin, kOrigin), kErrNone);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            const int32_t m = std::max(std::abs(r - h), std::abs(c - h));
            ASSERT_EQ(At(destination, n, r, c), 60000 * std::max(h - m, 0) / h) << r << ", " << c;
        }
}

TEST(ElevationShaping, ConesRaiseTheCentreToTheTopAndStopAtTheRadius)
{
    const int32_t n = 32;
    const int32_t h = n / 2;
    const Grid source = RandomGrid(n, 2);
    Grid destination(Cells(n));
    // The bubble around a centre moved 3 columns right and 2 rows down.
    ASSERT_EQ(
        ShapeElevations(source.data(), destination.data(), n, kShapeBubble, C2iVector(5, 1), C2iVector(2, 3)),
        kErrNone);
    // The column moves by A.x - B.x = 5 - 2 = 3, the row by B.y - A.y = 3 - 1 = 2: y counts
    // against the grid rows.
    const int32_t cx = h + 3;
    const int32_t cy = h + 2;
    EXPECT_EQ(At(destination, n, cy, cx), 65535);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            // In the centre's row 18, column 3 is 16 cells away and must be untouched; column 4,
            // at 15, may already be raised.
            const double d = std::hypot(r - cy, c - cx);
            if (d >= h)
                ASSERT_EQ(At(destination, n, r, c), At(source, n, r, c));
            else
                ASSERT_GE(At(destination, n, r, c), At(source, n, r, c));
        }
    // The blob's radius shrinks with the amount: from h on nothing changes.
    for (const int32_t dx : {h, h + 1, 1000}) {
        // 17 and 1000 check that going past the amount where the radius vanishes does not bring
        // the cone back.
        ASSERT_EQ(
            ShapeElevations(source.data(), destination.data(), n, kShapeBlob, Amount(dx), kOrigin), kErrNone);
        EXPECT_EQ(destination, source) << dx;
    }
}

TEST(ElevationShaping, PixelationTakesEachBlocksCellAtHalfItsSide)
{
    const int32_t n = 32;
    const Grid source = RandomGrid(n, 3);
    Grid destination(Cells(n));
    ASSERT_EQ(
        ShapeElevations(source.data(), destination.data(), n, kShapePixelate, Amount(10), kOrigin), kErrNone);
    // Columns 0 to 9 all read column 5. The last block holds just 30 and 31, so its sample at 35
    // is held at 31.
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            ASSERT_EQ(At(destination, n, r, c),
                At(source, n, std::min(r / 10 * 10 + 5, n - 1), std::min(c / 10 * 10 + 5, n - 1)))
                << r << ", " << c;
    // In place the block cells are read before they change.
    Grid inPlace = source;
    // The sampled cell lies in its own block and is given its own value, so a shared buffer must
    // end up equal to a separate one.
    ASSERT_EQ(
        ShapeElevations(inPlace.data(), inPlace.data(), n, kShapePixelate, Amount(10), kOrigin), kErrNone);
    EXPECT_EQ(inPlace, destination);
}

TEST(ElevationShaping, QuantizationAndNoiseWorkInStepsOf16TimesTheAmount)
{
    const int32_t n = 16;
    // The ramp runs from 255 to 65535 in steps of 256, so it reaches each of the quantized levels.
    const Grid ramp = GridOf(n, [](int32_t r, int32_t c) { return uint16_t(r * 4096 + c * 256 + 255); });
    Grid destination(Cells(n));
    // The sign of the amount does not count: the step is 16 x 1100 = 17600, and a fourth step,
    // 70400, would leave the 16-bit range.
    ASSERT_EQ(ShapeElevations(ramp.data(), destination.data(), n, kShapeQuantize, Amount(-1100), kOrigin),
        kErrNone);
    for (const uint16_t v : destination)
        ASSERT_TRUE(v == 0 || v == 17600 || v == 35200 || v == 52800) << v;

    // Without an amount the noise leaves the grid but still draws once per cell.
    CRand15 rng(99);
    ASSERT_EQ(
        ShapeElevations(ramp.data(), destination.data(), n, kShapeNoise, kOrigin, kOrigin, rng), kErrNone);
    EXPECT_EQ(destination, ramp);
    // Equal states mean exactly 256 draws, so whatever uses the stream next does not depend on the
    // amount.
    EXPECT_EQ(rng.state, Advanced(99, Cells(n)).state);
    CRand15 noisy(7);
    ASSERT_EQ(ShapeElevations(ramp.data(), destination.data(), n, kShapeNoise, Amount(2), kOrigin, noisy),
        kErrNone);
    // The limit of 16 x 2 = 32 alone would also hold for an unchanged copy, hence the count of
    // moved cells.
    int32_t moved = 0;
    for (size_t i = 0; i < ramp.size(); ++i) {
        ASSERT_LE(std::abs(int32_t(destination[i]) - ramp[i]), 32);
        moved += destination[i] != ramp[i];
    }
    EXPECT_GT(moved, 0);
}

TEST(ElevationShaping, RaisesGrowTowardsTheEdgesOrAlongTheCross)
{
    const int32_t n = 32;
    const int32_t h = n / 2;
    const Grid source = FlatGrid(n, 0);
    Grid destination(Cells(n));
    // Raise edges with dx = 8: u = m x 32 / 16 up to h.
    ASSERT_EQ(ShapeElevations(source.data(), destination.data(), n, kShapeRaiseEdges, Amount(8), kOrigin),
        kErrNone);
    EXPECT_EQ(At(destination, n, h, h), 0);
    // Four columns out, m = 4 gives u = 8, half the top: 32767 after the shift. At the corner m =
    // 16 gives 32, which is held at 16.
    EXPECT_EQ(At(destination, n, h, h + 4), (65535 * 8) >> 4);
    EXPECT_EQ(At(destination, n, 0, 0), 65535);
    // Cross ridge: nothing on the lines through the centre, more away from both.
    ASSERT_EQ(
        ShapeElevations(source.data(), destination.data(), n, kShapeCrossRidge, kOrigin, kOrigin), kErrNone);
    EXPECT_EQ(At(destination, n, h, 3), 0);
    // The nearer line decides: 4 rows and 6 columns away count as 4, which gives 16383.
    EXPECT_EQ(At(destination, n, h - 4, h + 6), (65535 * 4) >> 4);
    // Cross ridge 2: the top along the lines, nothing at the radius.
    ASSERT_EQ(
        ShapeElevations(source.data(), destination.data(), n, kShapeCrossRidge2, kOrigin, kOrigin), kErrNone);
    EXPECT_EQ(At(destination, n, 2, h), 65535);
    EXPECT_EQ(At(destination, n, 0, 0), 0);
}

TEST(ElevationShaping, ACentreOutsideTheGridLeavesTheCrossesAsCopies)
{
    const int32_t n = 16;
    const Grid source = RandomGrid(n, 4);
    for (const int32_t type : {kShapeCrossRidge, kShapeCrossRidge2})
        for (const C2iVector& a : {C2iVector(9, 0), C2iVector(8, 0), C2iVector(0, -9), C2iVector(-30, 30)}) {
            // With the middle at 8, an x of 8 puts the centre on column 16, the first one outside,
            // and -30 puts it on column -22.
            Grid destination(Cells(n));
            ASSERT_EQ(ShapeElevations(source.data(), destination.data(), n, type, a, kOrigin), kErrNone);
            EXPECT_EQ(destination, source) << type << " " << a.x << ", " << a.y;
        }
}

TEST(ElevationShaping, UnsupportedSizesAndTypesCopyNothing)
{
    // 100 and 24 are no powers of two; 4 is one but too small.
    for (const int32_t n : {100, 4, 24}) {
        const Grid source = RandomGrid(n, 5);
        Grid destination = FlatGrid(n, 3);
        EXPECT_EQ(
            ShapeElevations(source.data(), destination.data(), n, kShapeBubble, kOrigin, kOrigin), kErrParam);
        EXPECT_EQ(destination, FlatGrid(n, 3));
    }
    // Size 8 is accepted with valid types, so here the refusal comes from the type alone.
    const Grid source = RandomGrid(8, 5);
    for (const int32_t type : {-1, 10}) {
        Grid destination = FlatGrid(8, 3);
        EXPECT_EQ(ShapeElevations(source.data(), destination.data(), 8, type, kOrigin, kOrigin), kErrParam);
        EXPECT_EQ(destination, FlatGrid(8, 3));
    }
}

TEST(ElevationShaping, EveryTypeWithFarPointsStaysInsideTheGrids)
{
    // INT32_MAX - INT32_MIN is 4294967295 and does not fit in 32 bits, so the shapes have to take
    // differences of such points in a wider type.
    const C2iVector far[] = {C2iVector(INT32_MAX, INT32_MIN), C2iVector(INT32_MIN, INT32_MAX),
        C2iVector(40000, 3), C2iVector(-40000, -40000), C2iVector(9, -9)};
    for (const int32_t n : {8, 16}) {
        const Grid source = RandomGrid(n, uint32_t(n));
        // The loop relies on the shape constants being consecutive, with these two at the ends.
        for (int32_t type = kShapeRoundFade; type <= kShapeCrossRidge2; ++type)
            for (const C2iVector& a : far)
                for (const C2iVector& b : far) {
                    Grid destination(Cells(n));
                    ASSERT_EQ(ShapeElevations(source.data(), destination.data(), n, type, a, b), kErrNone);
                }
    }
}

} // namespace
