/*
 * Checks the ways elevations move between a terrain, images, a one-byte grey grid and another
 * terrain. Elevations have 16 bits and grey pixels 8, so each expected value follows from a
 * scaling by 256 or about 1/257 and a cut to whole numbers. Images run top-down and grids
 * bottom-up, so the tests also pin down the vertical flip. Height functions that differ by row and
 * column let a wrong source cell show up in the value.
 */
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SgCreation.h"
#include "framework/spool/SpoolGrid.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/terrain/TerrainFixture.h"
#include "tests/support/PoolFailures.h"

#include <memory>
#include <vector>

namespace {

struct HeightFieldImages : TerrainTest {
    // Fills a new image with one pixel value. Validity is checked with EXPECT because the ASSERT
    // macros of GoogleTest return without a value and so cannot be used in a function that returns
    // one.
    std::unique_ptr<CImage> MakeImage(uint32_t w, uint32_t h, uint32_t pixel)
    {
        const pool_failures::CSetUpScope setUp;
        auto image = std::make_unique<CImage>(CImCreation(CAppl::appl_->SpoolEnv(), w, h), CImParms());
        EXPECT_TRUE(image->IsValid());
        CImNavigator pixels(image.get(), {.changed = true});
        EXPECT_TRUE(pixels.IsValid());
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                pixels.Row(y)[x] = CImVector(pixel);
        return image;
    }
    uint16_t At(C3dHeightField& terrain, int32_t c, int32_t r)
    {
        uint16_t v = 0;
        EXPECT_EQ(terrain.GetElevation(c, r, v), 0);
        return v;
    }
};

TEST_F(HeightFieldImages, ImagesChooseThePowerOfTwoBelowTheirSmallerSide)
{
    struct Row {
        uint32_t w;
        uint32_t h;
        int32_t size;
        int32_t n;
    };
    // A size of 0 lets the image decide: 1000 x 700 gives 512, the power of two below 700. For 10
    // x 10 that would be 8, but the grid comes out at 16. A size that is given, such as 300, is
    // taken as it is, power of two or not.
    const Row rows[] = {{1000, 700, 0, 512}, {10, 10, 0, 16}, {5000, 6000, 0, 4096}, {300, 300, 300, 300}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.w);
        auto image = MakeImage(row.w, row.h, 0xffffffffu);
        auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(3); });
        ASSERT_EQ(terrain->SetFromImage(image.get(), row.size), 0);
        EXPECT_EQ(terrain->GridSize(), row.n);
        // White becomes 255 x 256, not 65535.
        EXPECT_EQ(At(*terrain, row.n - 1, row.n - 1), 65280);
        EXPECT_EQ(At(*terrain, 0, 0), 65280);
    }
}

TEST_F(HeightFieldImages, ThePictureTopRowBecomesTheLastGridRow)
{
    auto image = MakeImage(16, 16, 0xff000000u);
    {
        // The block ends the navigator's access before SetFromImage reads the image.
        CImNavigator pixels(image.get(), {.changed = true});
        pixels.Row(0)[3] = CImVector(0xff808080u);
    }
    auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(3); });
    ASSERT_EQ(terrain->SetFromImage(image.get(), 0), 0);
    // Image row 0 lands in grid row 16 - 1 = 15, and grey 0x80 becomes 128 x 256 = 32768.
    EXPECT_EQ(At(*terrain, 3, 15), 0x80 * 256);
    EXPECT_EQ(At(*terrain, 3, 0), 0);
}

TEST_F(HeightFieldImages, TerrainsWriteGreyImagesWithTheLastRowOnTop)
{
    auto terrain
        = MakeTerrain(2, false, [](int32_t c, int32_t r) { return uint16_t(r == 0 ? 257 * c : 65535); });
    // The image starts larger than the 2 x 2 grid and filled with a mark, so the check of TotalX
    // shows that CopyToImage gives it the grid's size.
    auto image = MakeImage(4, 4, 0x12345678u);
    ASSERT_EQ(terrain->CopyToImage(image.get(), false), 0);
    CImNavigator pixels(image.get());
    ASSERT_EQ(pixels.TotalX(), 2u);
    // Row 0 is the last grid row; row 1 lies halfway (blended), column 1 halfway across.
    EXPECT_EQ(pixels.Row(0)[0].Get(), 254u * 0x010101u);
    // 32767 x 0.00389 is 127.5, cut to 127.
    EXPECT_EQ(pixels.Row(1)[0].Get(), uint32_t(32767 * double(0.0038910506f)) * 0x010101u);
    // Across the first row 257 x 128 / 256 = 128, then halfway up to 65535.
    EXPECT_EQ(pixels.Row(1)[1].Get(), uint32_t((128 + 32703) * double(0.0038910506f)) * 0x010101u);
}

TEST_F(HeightFieldImages, GreyImagesTakeTheHighBytesMirrored)
{
    // The high byte carries the cell, c + 3r, with unequal weights so that swapped axes show. The
    // low byte is a constant that must not reach the image. With 256 cells a side the sum passes
    // 255 and wraps, in the terrain and in the expected value alike.
    const auto height = [](int32_t c, int32_t r) { return uint16_t((c + 3 * r) << 8 | 0x7f); };
    struct Row {
        int32_t n;
        uint32_t w;
    };
    for (const Row& row :
        {Row {256, 256}, Row {256, 512}, Row {256, 128}, Row {16, 64}, Row {16, 40}, Row {16, 10}}) {
        SCOPED_TRACE(row.w);
        auto terrain = MakeTerrain(row.n, false, height);
        // A larger grid whose active area is the image, filled with a mark outside.
        const uint32_t total = row.w + 8;
        // The image is surrounded by a border of 4 cells on each side, hence row.w + 8, so that
        // writes outside the active area can be seen.
        CSpoolGrid grid(CSgCreation(CAppl::appl_->SpoolEnv(), 1, total, total));
        ASSERT_TRUE(grid.IsValid());
        {
            CHolder hold(&grid, true);
            ASSERT_TRUE(hold.IsHeld());
            std::fill_n(reinterpret_cast<uint8_t*>(grid.Get()), size_t(total) * total, 0xee);
        }
        ASSERT_TRUE(grid.SetActiveArea(CiRect(4, 4, int32_t(row.w) + 4, int32_t(row.w) + 4)));
        ASSERT_TRUE(terrain->CopyToGreyImage(&grid));
        CHolder hold(&grid);
        // The bytes are indexed over the whole grid, border included, not from the corner of the
        // active area.
        const auto* bytes = reinterpret_cast<const uint8_t*>(grid.Get());
        for (uint32_t y = 0; y < total; ++y)
            for (uint32_t x = 0; x < total; ++x) {
                const bool inside = x >= 4 && y >= 4 && x < row.w + 4 && y < row.w + 4;
                const uint8_t v = bytes[size_t(y) * total + x];
                if (!inside) {
                    ASSERT_EQ(v, 0xee) << x << " " << y;
                    continue;
                }
                // Undoes the border and the flip: the first active line, y = 4, gives i = row.w -
                // 1, the last one gives 0.
                const int64_t i = int64_t(row.w) - 1 - (y - 4);
                const int64_t j = x - 4;
                // Each pixel takes the cell its position falls in, without blending: for 16 cells
                // on 64 pixels, i = 63 gives 63 x 16 / 64 = 15.
                int64_t r = i * row.n / row.w;
                int64_t c = j * row.n / row.w;
                if (int32_t(row.w) == 2 * row.n) {
                    // Each elevation fills one 2 x 2 block.
                    r = i / 2;
                    c = j / 2;
                }
                if (row.w == 40) {
                    // 2.5 pixels a column: rows by i (n - 1) / (H - 1), each column 2 or 3 wide.
                    r = i * (row.n - 1) / (row.w - 1);
                    // The column is read back from the byte. With 16 cells the sum is at most 15 +
                    // 45 = 60, so nothing has wrapped. The range check that follows is the real
                    // test for this width, as the comparison after it holds by construction.
                    c = int64_t(v) - 3 * r;
                    ASSERT_TRUE(c >= j * row.n / int64_t(row.w) - 1 && c <= j * row.n / int64_t(row.w) + 1)
                        << j;
                }
                ASSERT_EQ(v, height(int32_t(c), int32_t(r)) >> 8) << x << " " << y;
            }
    }
}

TEST_F(HeightFieldImages, ElevationsCopyBetweenTerrains)
{
    auto source = MakeTerrain(8, false, [](int32_t c, int32_t r) { return uint16_t(1000 * r + 10 * c); });
    C3dHeightField::CMemHolder holdSource(*source);
    struct Row {
        int32_t m;
        bool square;
    };
    for (const Row& row : {Row {4, true}, Row {7, true}, Row {8, false}, Row {1, true}}) {
        SCOPED_TRACE(row.m);
        auto target = MakeTerrain(row.m, false, [](int32_t, int32_t) { return uint16_t(0); });
        C3dHeightField::CMemHolder holdTarget(*target, true);
        // Top 2, left 3, bottom 6, right 7, with the far edges excluded: rows 2 to 5 and columns 3
        // to 6. The 4 x 4 target therefore ends on 1000 x 5 + 10 x 6 = 5060.
        const CiRect square(2, 3, 6, 7);
        EXPECT_TRUE(source->CopyElevationsTo(*target, row.square ? &square : nullptr));
        const uint16_t* e = target->Elevations();
        const int32_t top = row.square ? 2 : 0;
        const int32_t left = row.square ? 3 : 0;
        // The first row and column are the square's.
        EXPECT_EQ(e[0], 1000 * top + 10 * left);
        if (row.m == 4) {
            EXPECT_EQ(e[3 + 3 * 4], 1000 * 5 + 10 * 6);
        }
        if (row.m == 7) {
            // Step trunc(3 x 256 / 6) = 128: half a cell a target cell.
            EXPECT_EQ(e[1], 1000 * 2 + 10 * 3 + 5);
            // One target row is half a source row: 1000 x 2.5 + 10 x 3 = 2530.
            EXPECT_EQ(e[1 * 7], 1000 * 2 + 500 + 30);
        }
    }
}

TEST_F(HeightFieldImages, ResamplingKeepsTheWorldSize)
{
    auto terrain = MakeTerrain(512, false, [](int32_t c, int32_t) { return uint16_t(c * 100); });
    terrain->RescaleForGridSize(0);
    const C3dVector before = terrain->Placement().OwnComps().scale;
    // Resampling to the present size has to leave the scale alone: it was read before this call,
    // and the later checks allow for one halving only.
    ASSERT_EQ(terrain->Resample(512), 0);
    EXPECT_EQ(terrain->GridSize(), 512);
    ASSERT_EQ(terrain->Resample(1024), 0);
    EXPECT_EQ(terrain->GridSize(), 1024);
    const C3dVector after = terrain->Placement().OwnComps().scale;
    // Twice the cells at half the scale cover the same ground in x and z; the height scale has no
    // part in this.
    EXPECT_DOUBLE_EQ(after.x, before.x / 2);
    EXPECT_DOUBLE_EQ(after.z, before.z / 2);
    EXPECT_DOUBLE_EQ(after.y, before.y);
    EXPECT_EQ(At(*terrain, 0, 0), 0);
    EXPECT_EQ(At(*terrain, 1023, 5), 511 * 100);
    // Half the grid size, 1024 / 2, plus a margin of 0.01.
    EXPECT_DOUBLE_EQ(terrain->ShapeBox().max.x, 512.01);
}

} // namespace
