/*
 * Checks that resampling a square grid keeps its corners, and that the two crops, stretching and
 * placing, read and write the right cells. The crops take their square in picture rows counted
 * from the top, while the grids store the bottom row first, so expected cells are found through
 * PictureRow. Expected grids are worked out by hand or rebuilt cell by cell from grids with fixed
 * seeds. Both crops answer with a result code, and a refused crop must leave the destination as it
 * was.
 */
#include "application/terrain/elevation/ElevationResampling.h"

#include "application/terrain/elevation/ElevationFilters.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ElevationResampling, CornersStayAndCellsBetweenAreTruncatedBlends)
{
    const std::vector<uint16_t> source {100, 201, 300, 1001};
    std::vector<uint16_t> out(9);
    // The sums are odd on purpose: the centre is 1602 / 4 = 400.5 and gives 400, and the first
    // row's middle is 301 / 2 = 150.5 and gives 150.
    ResampleElevations(source.data(), out.data(), 2, 3);
    // Edge midpoints: truncated means of their corners; the centre: of all four.
    EXPECT_EQ(out, (std::vector<uint16_t> {100, 150, 201, 200, 400, 601, 300, 650, 1001}));

    std::vector<uint16_t> same(4);
    ResampleElevations(source.data(), same.data(), 2, 2);
    EXPECT_EQ(same, source);

    // Down to one cell (no positions between corners) and to nothing.
    std::vector<uint16_t> one {7};
    // A step of (old - 1) / (new - 1) has no value for one cell, so that size takes the first
    // corner; size 0 must leave the buffer alone.
    ResampleElevations(source.data(), one.data(), 2, 1);
    EXPECT_EQ(one[0], 100);
    ResampleElevations(source.data(), one.data(), 2, 0);
    EXPECT_EQ(one[0], 100);
}

TEST(ElevationResampling, ShrinkingSamplesCornerToCorner)
{
    std::vector<uint16_t> source(5 * 5);
    // Each value names its cell as 1000 x column + row, so the step of 4 / 2 = 2 must pick columns
    // and rows 0, 2 and 4.
    for (int32_t i = 0; i < 25; ++i)
        source[size_t(i)] = uint16_t(1000 * (i % 5) + i / 5);
    std::vector<uint16_t> out(9);
    ResampleElevations(source.data(), out.data(), 5, 3);
    EXPECT_EQ(out, (std::vector<uint16_t> {0, 2000, 4000, 2, 2002, 4002, 4, 2004, 4004}));
}

// Picture rows run from the top: picture row y is grid row n - 1 - y.
int32_t PictureRow(int32_t n, int32_t y)
{
    return n - 1 - y;
}

TEST(ElevationCropping, StretchingASquareAsWideAsTheGridChangesNothing)
{
    const int32_t n = 16;
    const Grid source = RandomGrid(n, 1);
    // A second seed keeps the destination different from the source, so the comparison also
    // catches a plain copy of the source.
    const Grid before = RandomGrid(n, 2);
    Grid destination = before;
    EXPECT_EQ(CropElevationsStretch(source.data(), destination.data(), n, CiRect(0, 0, n, n)), kErrNone);
    EXPECT_EQ(destination, before);
}

TEST(ElevationCropping, StretchingAQuarterDoublesItsCellsBeforeSmoothing)
{
    const int32_t n = 16;
    const Grid source = RandomGrid(n, 3);
    Grid destination(Cells(n));
    ASSERT_EQ(
        CropElevationsStretch(source.data(), destination.data(), n, CiRect(0, 0, n / 2, n / 2)), kErrNone);
    // The same nearest-cell doubling, smoothed twice, by hand.
    Grid doubled(Cells(n));
    // With n = 16, picture row 5, column 7 reads picture row 2, column 3: grid row 10 takes its
    // value from grid row 13.
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
            doubled[size_t(PictureRow(n, y)) * n + size_t(x)] = At(source, n, PictureRow(n, y / 2), x / 2);
    ASSERT_TRUE(SmoothElevations(doubled.data(), n, 0, 65535));
    ASSERT_TRUE(SmoothElevations(doubled.data(), n, 0, 65535));
    EXPECT_EQ(destination, doubled);
}

TEST(ElevationCropping, PlacingIntoAQuarterTakesEverySecondCell)
{
    const int32_t n = 16;
    const Grid source = RandomGrid(n, 4);
    // The 777 must be gone afterwards: placing clears the cells outside the square instead of
    // skipping them.
    Grid destination = FlatGrid(n, 777);
    ASSERT_EQ(
        CropElevationsPlace(source.data(), destination.data(), n, CiRect(0, 0, n / 2, n / 2)), kErrNone);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            // y = 0 reads source grid row 14 and y = 7 reads row 0: of two picture rows the lower
            // is kept, of two columns the left.
            const uint16_t placed = At(destination, n, PictureRow(n, y), x);
            if (y < n / 2 && x < n / 2)
                ASSERT_EQ(placed, At(source, n, n - 2 - 2 * y, 2 * x)) << y << ", " << x;
            else
                ASSERT_EQ(placed, 0) << y << ", " << x;
        }
}

TEST(ElevationCropping, PlacingAndStretchingStayInsideTheSquare)
{
    for (const int32_t n : {8, 16})
        // A 5-cell square off the corner, the whole grid and its last cell.
        for (const CiRect& square : {CiRect(3, 2, 8, 7), CiRect(0, 0, n, n), CiRect(n - 1, n - 1, n, n)}) {
            const Grid source = RandomGrid(n, 5);
            Grid placed(Cells(n));
            ASSERT_EQ(CropElevationsPlace(source.data(), placed.data(), n, square), kErrNone);
            // The square holds its top and left edge but not its bottom and right one; CiRect
            // takes them as top, left, bottom, right.
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x)
                    if (y < square.top || y >= square.bottom || x < square.left || x >= square.right) {
                        ASSERT_EQ(At(placed, n, PictureRow(n, y), x), 0);
                    }
            Grid stretched(Cells(n));
            ASSERT_EQ(CropElevationsStretch(source.data(), stretched.data(), n, square), kErrNone);
        }
}

TEST(ElevationCropping, RectanglesThatAreNoSquareInsideTheGridChangeNothing)
{
    const int32_t n = 16;
    const Grid source = RandomGrid(n, 6);
    const Grid before = RandomGrid(n, 7);
    // In order: 8 rows by 4 columns, above the top, past cell 16, empty, inverted, left of the
    // grid, and a height of 2^32 - 1, which does not fit in 32 bits.
    for (const CiRect& bad :
        {CiRect(0, 0, 8, 4), CiRect(-2, 0, 6, 8), CiRect(10, 10, 18, 18), CiRect(4, 4, 4, 4),
            CiRect(8, 8, 0, 0), CiRect(0, -8, 8, 0), CiRect(INT32_MIN, 0, INT32_MAX, 8)}) {
        Grid destination = before;
        EXPECT_EQ(CropElevationsStretch(source.data(), destination.data(), n, bad), kErrParam);
        EXPECT_EQ(CropElevationsPlace(source.data(), destination.data(), n, bad), kErrParam);
        EXPECT_EQ(destination, before);
    }
    // The source is no destination.
    Grid both = before;
    EXPECT_EQ(CropElevationsPlace(both.data(), both.data(), n, CiRect(0, 0, 8, 8)), kErrParam);
    EXPECT_EQ(both, before);
}

} // namespace
