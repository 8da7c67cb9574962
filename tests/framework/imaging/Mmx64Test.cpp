/*
 * Compares the mmx64 row and tile routines with a per-pixel model built from CImVector blends. The
 * parameterized tests run their bodies once with the vector switch on and once with it off, while
 * the plain tests flip the switch themselves. That switch is shared by the whole process, so a
 * test that turns it off has to turn it back on. Destinations carry 0xDEADBEEF guard entries and
 * several sources are exactly as large as the reads allow, so a routine that runs too far is
 * noticed.
 */
#include "framework/imaging/Mmx64.h"

#include "framework/foundation/2iVector.h"
#include "framework/imaging/ImVector.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Runs a test body once on the vector paths and once on the plain paths, restoring the switch.
class Mmx64Paths : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            mmx64::EnableMMX();
        else
            mmx64::DisableMMX();
    }
    // TearDown runs even when an ASSERT has cut the body short, so a failing plain run does not
    // leave later tests on the plain paths.
    void TearDown() override { mmx64::EnableMMX(); }
};

// Callers seed the generator with a constant, so a failing run repeats with the same pixels.
std::vector<uint32_t> RandomPixels(std::mt19937& gen, size_t n)
{
    std::vector<uint32_t> v(n);
    for (uint32_t& p : v)
        p = uint32_t(gen());
    return v;
}

// The per-pixel model of a bilinear sample: horizontal blends of all four channels by fx on both
// rows, then a vertical blend by fy.
uint32_t Bilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy)
{
    CImVector top(p00), bottom(p10);
    // The order of the blends matters: each one rounds back to 8-bit channels, so blending
    // vertically first could give results one level off.
    top.BlendARGB(fx, p01);
    bottom.BlendARGB(fx, p11);
    top.BlendARGB(fy, bottom.Get());
    return top.Get();
}

} // namespace

TEST(Mmx64, ExtensionIsReportedPresentAndSwitches)
{
    EXPECT_EQ(mmx64::HasMMX(), 1);
    mmx64::DisableMMX();
    EXPECT_EQ(mmx64::HasMMX(), 0);
    mmx64::EMMS();
    mmx64::EnableMMX();
    EXPECT_EQ(mmx64::HasMMX(), 1);
    EXPECT_EQ(mmx64::AlphaBlend(nullptr, 1, 2, 3), 0);
}

TEST_P(Mmx64Paths, BiLineMatchesPerPixelBlendsForEveryRowLength)
{
    std::mt19937 gen(1234);
    const std::vector<uint32_t> row0 = RandomPixels(gen, 64), row1 = RandomPixels(gen, 64);
    // Lengths 0..13 leave every remainder after the groups of four.
    for (uint32_t n = 0; n <= 13; ++n) {
        // Positions are 16.16 fixed point. The start lies below column 8 and the step below 3
        // columns, so pixel 12 stays below column 44 and its right neighbour is well inside the
        // 64-entry rows.
        const uint32_t x = uint32_t(gen() % (8u << 16)), dx = uint32_t(gen() % (3u << 16));
        const uint32_t wy = uint32_t(gen() % 256);
        std::vector<uint32_t> dst(n + 1, 0xDEADBEEF);
        mmx64::BiLine(row0.data(), row1.data(), wy, x, dx, dst.data(), n);
        for (uint32_t i = 0; i < n; ++i) {
            // For example, X = 0x00028000 gives column 2 and fraction 0x80, halfway to column 3.
            // Only the upper eight bits of the fraction count.
            const uint32_t X = x + i * dx, j = X >> 16, f = (X >> 8) & 0xFF;
            ASSERT_EQ(
                CImVector(dst[i]), CImVector(Bilinear(row0[j], row0[j + 1], row1[j], row1[j + 1], f, wy)))
                << "n " << n << " pixel " << i;
        }
        EXPECT_EQ(dst[n], 0xDEADBEEFu);
    }
}

TEST_P(Mmx64Paths, BiLineReadsNoNeighbourWithoutWeight)
{
    // The last pixel samples column 7 with fraction 0 and weight 0 of the lower row: it must not
    // read past either row (the sanitizer watches the exact-size rows).
    const std::vector<uint32_t> row0 = {1, 2, 3, 4, 5, 6, 7, 0xFF808080}, row1(8, 0xFFFFFFFF);
    std::vector<uint32_t> dst(8);
    // A step of 1 << 16 from 0 lands on whole columns. The white lower row would brighten the
    // result if it had any weight.
    mmx64::BiLine(row0.data(), row1.data(), 0, 0, 1u << 16, dst.data(), 8);
    EXPECT_EQ(dst, row0);
}

TEST_P(Mmx64Paths, TransLineMatchesPerPixelBlends)
{
    std::mt19937 gen(99);
    constexpr uint32_t kSize = 16;
    const std::vector<uint32_t> image = RandomPixels(gen, kSize * kSize);
    const char* src = reinterpret_cast<const char*>(image.data());
    for (uint32_t last = 0; last <= 12; ++last) {
        // Start inside the image and step at most a pixel in each direction.
        const uint32_t u = uint32_t(2 << 12) + uint32_t(gen() % (1u << 12)),
                       v = uint32_t(2 << 12) + uint32_t(gen() % (1u << 12));
        // du stays below one pixel, so twelve steps from below column 3 reach column 14 at most
        // and p[1] is still in the same row.
        const int32_t du = int32_t(gen() % 4096), dv = int32_t(gen() % 2048) - 1024;
        std::vector<uint32_t> dst(last + 2, 0xDEADBEEF), back = RandomPixels(gen, last + 2);
        back[last + 1] = 0xDEADBEEF;
        // The blending call overwrites its destination, so back keeps the old pixels from which
        // the expected values are worked out.
        std::vector<uint32_t> blended = back;
        mmx64::TransLine(dst.data(), src, kSize * 4, u, v, du, dv, last);
        mmx64::TransLineBlend(blended.data(), src, kSize * 4, u, v, du, dv, last);
        for (uint32_t i = 0; i <= last; ++i) {
            // Positions have 12 fraction bits and negative steps work by unsigned wraparound:
            // 0x2800 plus one step of -0x400 is 0x2400. The shift by 4 keeps the top eight
            // fraction bits, so 0x2800 means column 2 with weight 0x80.
            const uint32_t ui = u + i * uint32_t(du), vi = v + i * uint32_t(dv);
            const uint32_t col = ui >> 12, row = vi >> 12;
            const uint32_t* p = image.data() + row * kSize + col;
            const uint32_t m
                = Bilinear(p[0], p[1], p[kSize], p[kSize + 1], (ui >> 4) & 0xFF, (vi >> 4) & 0xFF);
            ASSERT_EQ(CImVector(dst[i]), CImVector(m)) << "last " << last << " pixel " << i;
            CImVector over(back[i]);
            over.Blend(m);
            ASSERT_EQ(CImVector(blended[i]), over) << "last " << last << " pixel " << i;
        }
        // last + 1 pixels and no more.
        EXPECT_EQ(dst[last + 1], 0xDEADBEEFu);
        EXPECT_EQ(blended[last + 1], 0xDEADBEEFu);
    }
}

TEST_P(Mmx64Paths, TransLineBlendByCoverage)
{
    const std::vector<uint32_t> image = {0x00112233, 0xFF445566};
    const char* src = reinterpret_cast<const char*>(image.data());
    uint32_t dst[2] = {0x80A0A0A0, 0x80A0A0A0};
    // Column 0 is transparent, column 1 opaque; no fractions.
    mmx64::TransLineBlend(dst, src, 8, 0, 0, 1 << 12, 0, 1);
    EXPECT_EQ(dst[0], 0x80A0A0A0u);
    // An opaque source replaces the destination's alpha as well, 0x80 becoming 0xFF.
    EXPECT_EQ(dst[1], 0xFF445566u);
}

TEST_P(Mmx64Paths, LiquidTileWithoutDisplacementCopiesTheBlock)
{
    std::mt19937 gen(5);
    constexpr uint32_t kW = 16, kH = 12;
    const std::vector<uint32_t> src = RandomPixels(gen, kW * kH);
    const std::vector<int32_t> grid(4 * 3 * 2, 0);
    std::vector<uint32_t> dst(kW * kH, 0);
    // The destination pointer is already placed on the tile, at row 4 and column 8 for tile (1,
    // 2), whereas the source is passed as the whole image.
    mmx64::LiquidTileAAI(kW, dst.data() + 4 * kW + 8, src.data(), 1, 2, kH, grid.data(), 8);
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            EXPECT_EQ(dst[(4 + i) * kW + 8 + j], src[(4 + i) * kW + 8 + j]);
}

TEST_P(Mmx64Paths, LiquidTileHalfPixelShiftAveragesNeighbours)
{
    std::mt19937 gen(6);
    constexpr uint32_t kW = 8, kH = 8;
    const std::vector<uint32_t> src = RandomPixels(gen, kW * kH);
    // Every grid point moved right by half a pixel (128 / 256).
    const std::vector<int32_t> grid = {128, 0, 128, 0, 128, 0, 128, 0};
    uint32_t dst[4 * kW] = {};
    mmx64::LiquidTileAAI(kW, dst, src.data(), 0, 0, kH, grid.data(), 4);
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j) {
            CImVector expected(src[i * kW + j]);
            expected.BlendARGB(128, src[i * kW + j + 1]);
            EXPECT_EQ(CImVector(dst[i * kW + j]), expected) << i << "," << j;
        }
}

TEST(Mmx64, LiquidTilePathsAgreeAndStayInsideTheImage)
{
    std::mt19937 gen(8);
    constexpr uint32_t kW = 9, kH = 7;
    const std::vector<uint32_t> src = RandomPixels(gen, kW * kH);
    for (int round = 0; round < 50; ++round) {
        // Displacements up to four pixels either way push corners past every edge.
        std::vector<int32_t> grid(8);
        for (int32_t& g : grid)
            g = int32_t(gen() % 2049) - 1024;
        std::vector<uint32_t> vector(4 * kW), plain(4 * kW);
        // Tile (1, 1) covers rows 4 to 7 of an image with rows 0 to 6, so its last row starts
        // outside even without displacement.
        mmx64::LiquidTileAAI(kW, vector.data(), src.data(), 1, 1, kH, grid.data(), 4);
        mmx64::DisableMMX();
        mmx64::LiquidTileAAI(kW, plain.data(), src.data(), 1, 1, kH, grid.data(), 4);
        mmx64::EnableMMX();
        // The switch is back on before this check, because a failing ASSERT leaves the test at
        // once and there is no fixture to restore it.
        ASSERT_EQ(vector, plain) << "round " << round;
    }
}

TEST(Mmx64, LiquidBlendRoundingOfEachPath)
{
    const C2iVector a(1000, -1000), b(2000, 0), c(3000, 0), d(4001, 0);
    C2iVector out;
    // The four weights add up to 256. The vector path drops the low six bits of each input before
    // weighting, 1000 >> 6 being 15, so it ends at 2464 where the plain path, which shifts only
    // the full sum, gets 2500.
    mmx64::LiquidBlend(&a, &b, &c, &d, &out, 64, 64, 64, 64, 1);
    // (15 + 31 + 46 + 62) * 64 >> 2 and (-16 * 64) >> 2.
    EXPECT_EQ(out.x, 2464);
    EXPECT_EQ(out.y, -256);
    mmx64::DisableMMX();
    mmx64::LiquidBlend(&a, &b, &c, &d, &out, 64, 64, 64, 64, 1);
    mmx64::EnableMMX();
    // 64 * 10001 >> 8 and -64000 >> 8.
    EXPECT_EQ(out.x, 2500);
    EXPECT_EQ(out.y, -250);
}

INSTANTIATE_TEST_SUITE_P(Paths, Mmx64Paths, testing::Values(true, false),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Vector" : "Plain"; });
