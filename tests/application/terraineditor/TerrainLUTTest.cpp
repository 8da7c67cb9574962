/*
 * Checks a table of 128 16-bit heights through its effects: smoothing and resetting its entries,
 * remapping an elevation grid, drawing itself as a picture and loading from a picture's red
 * channel. The first two tests work on plain numbers; the picture tests share a fixture whose
 * spool backs their images, and reach pixels only while a holder has the image held. Expected
 * values are computed apart from the table, so rounding has to agree to the unit except after
 * smoothing the identity.
 */
#include "application/terraineditor/TerrainLUT.h"

#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The product peaks at 127 * 65535 = 8322945, well inside int32_t. The division truncates: entry
// 126 is 65018, not 65019.
uint16_t Identity(int32_t i)
{
    return uint16_t(i * 65535 / 127);
}

TEST(TerrainLUT, IdentitySmoothsWithinOneAndResets)
{
    CTerrainLUT lut;
    EXPECT_EQ(lut.Entry(0), 0);
    EXPECT_EQ(lut.Entry(1), 516);
    EXPECT_EQ(lut.Entry(2), 1032);
    EXPECT_EQ(lut.Entry(126), 65018);
    EXPECT_EQ(lut.Entry(127), 65535);
    lut.Smooth();
    for (int32_t i = 0; i < CTerrainLUT::kEntries; ++i)
        EXPECT_LE(std::abs(int32_t(lut.Entry(i)) - Identity(i)), 1) << i;

    // A spike spreads 1-2-1; the end entries never move.
    for (int32_t i = 0; i < CTerrainLUT::kEntries; ++i)
        lut.SetEntry(i, 0);
    lut.SetEntry(64, 65535);
    lut.SetEntry(0, 9999);
    lut.SetEntry(127, 7777);
    lut.Smooth();
    // Both neighbours get 65535 / 4 = 16383, so each entry is computed from the heights before the
    // pass; smoothing in place would carry entry 63 into entry 64 and give 36863 there.
    EXPECT_EQ(lut.Entry(63), 16383);
    EXPECT_EQ(lut.Entry(64), 32767);
    EXPECT_EQ(lut.Entry(65), 16383);
    EXPECT_EQ(lut.Entry(1), 2499);
    EXPECT_EQ(lut.Entry(126), 1944);
    EXPECT_EQ(lut.Entry(0), 9999);
    EXPECT_EQ(lut.Entry(127), 7777);

    lut.Reset();
    for (int32_t i = 0; i < CTerrainLUT::kEntries; ++i)
        EXPECT_EQ(lut.Entry(i), Identity(i)) << i;
}

TEST(TerrainLUT, ApplyRemapsOnlyTheBand)
{
    CTerrainLUT lut;
    for (int32_t i = 0; i < CTerrainLUT::kEntries; ++i)
        lut.SetEntry(i, uint16_t(65535 - Identity(i)));
    // Row 5 starts at exactly 20000 and row 10 at exactly 40000, so both inclusive ends of the
    // band are hit; 40001 beside the latter must stay.
    Grid grid = GridOf(16, [](int32_t r, int32_t c) { return uint16_t(r * 4000 + c); });
    const Grid before = grid;
    ASSERT_EQ(lut.Apply(grid.data(), 16, 20000, 40000), 0);
    for (size_t i = 0; i < grid.size(); ++i) {
        // The index truncates without interpolation: 20000 gives 38.76, so entry 38, which holds
        // 65535 - 19608 = 45927.
        const int32_t v = before[i];
        if (v < 20000 || v > 40000)
            EXPECT_EQ(grid[i], v) << i;
        else
            EXPECT_EQ(grid[i], 65535 - Identity(int32_t(v / 65535.0 * 127.0))) << i;
    }
}

class TerrainLUTPicture : public testing::Test {
protected:
    uint32_t Pixel(CImage& image, uint32_t x, uint32_t y)
    {
        CHolder hold(&image);
        // The marker value differs from every expected colour, so an image that can't be held
        // fails the comparison.
        return hold.IsHeld() ? image.At(x, y)->Get() : 0xDEADBEEF;
    }

    CSpoolEnv m_spool;
};

TEST_F(TerrainLUTPicture, CurvePictureShowsTheMapBelowAndGreyAbove)
{
    CImage picture(CImCreation(&m_spool, 128, 4), CImParms());
    ASSERT_TRUE(picture.IsValid());
    std::array<CImVector, 256> colors {};
    // A different colour for each index shows which map entry a column used.
    for (uint32_t k = 0; k < 256; ++k)
        colors[k] = 0xFF000000u | k << 8 | k;
    CTerrainLUT lut;
    lut.SetEntry(0, 65535);
    // Half height fills rows 1 to 3 of the four and leaves row 0 above the curve.
    lut.SetEntry(126, 32768);
    lut.SetEntry(127, 0);
    ASSERT_TRUE(lut.DrawCurve(&picture, colors.data(), 0));
    // Columns 0 and 1 both show entry 0 (full height), each in its own map colour 2x.
    for (uint32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(Pixel(picture, 0, y), colors[0].Get()) << y;
        EXPECT_EQ(Pixel(picture, 1, y), colors[2].Get()) << y;
    }
    // Column 2 shows entry 1 (516): the curve stands in the last row.
    EXPECT_EQ(Pixel(picture, 2, 2), CTerrainLUT::kAboveCurve);
    EXPECT_EQ(Pixel(picture, 2, 3), colors[4].Get());
    // The last column shows entry 126, not the 0 of entry 127.
    EXPECT_EQ(Pixel(picture, 127, 0), CTerrainLUT::kAboveCurve);
    EXPECT_EQ(Pixel(picture, 127, 1), colors[254].Get());
    EXPECT_EQ(Pixel(picture, 127, 3), colors[254].Get());

    // With this flag the colour map may be null; pixels under the curve become 0, alpha included.
    ASSERT_TRUE(lut.DrawCurve(&picture, nullptr, CTerrainLUT::kBlackMap));
    EXPECT_EQ(Pixel(picture, 1, 3), 0u);
    EXPECT_EQ(Pixel(picture, 127, 1), 0u);
    EXPECT_EQ(Pixel(picture, 127, 0), 0x7F7F7Fu);

    EXPECT_FALSE(lut.DrawCurve(nullptr, colors.data(), 0));
    EXPECT_FALSE(lut.DrawCurve(&picture, nullptr, 0));
    EXPECT_EQ(Pixel(picture, 127, 0), 0x7F7F7Fu);
}

// A ramp picture whose first row's red bytes are red(x).
template<typename Red> void PaintRamp(CImage& ramp, Red red)
{
    CHolder hold(&ramp, true);
    // A failure here returns from PaintRamp only; the calling test goes on.
    ASSERT_TRUE(hold.IsHeld());
    for (uint32_t x = 0; x < ramp.UnitsPerRow(); ++x) {
        *ramp.At(x, 0) = CImVector(0xFF, uint8_t(red(x)), 0x12, 0x34);
        *ramp.At(x, 1) = 0xFFFFFFFFu;
    }
}

TEST_F(TerrainLUTPicture, RampsReadRightToLeft)
{
    CImage narrow(CImCreation(&m_spool, 64, 2), CImParms());
    PaintRamp(narrow, [](uint32_t x) { return x + 10; });
    CTerrainLUT lut;
    ASSERT_TRUE(lut.LoadFromRamp(&narrow));
    for (int32_t i = 0; i < 64; ++i)
        EXPECT_EQ(lut.Entry(i), Identity(i)) << i;
    // Pixel x feeds entry 127 - x with its red byte times 256: entry 127 gets 10 * 256 = 2560,
    // entry 64 gets 73 * 256 = 18688. The 64 entries without a pixel keep their heights.
    for (int32_t i = 64; i < 128; ++i)
        EXPECT_EQ(lut.Entry(i), (127 - i + 10) * 256) << i;

    // Pixels past the 128th all land on entry 0; the rightmost wins.
    CImage wide(CImCreation(&m_spool, 200, 2), CImParms());
    // Reds up to 199 still fit a byte, so none wraps.
    PaintRamp(wide, [](uint32_t x) { return x; });
    ASSERT_TRUE(lut.LoadFromRamp(&wide));
    EXPECT_EQ(lut.Entry(127), 0);
    EXPECT_EQ(lut.Entry(1), 126 * 256);
    EXPECT_EQ(lut.Entry(0), 199 * 256);

    EXPECT_FALSE(lut.LoadFromRamp(nullptr));
    EXPECT_EQ(lut.Entry(0), 199 * 256);
}

} // namespace
