#include "framework/imaging/Image.h"

#include "ImageFixture.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;
using imagetest::Tag;
using imagetest::Tagged;

namespace {

// The kernels, reachable from the tests.
class Kernels : public CImage {
public:
    Kernels()
        : CImage(CImCreation(&imagetest::Env(), 1, 1))
    {
    }
    using CImage::BicubicScDown;
    using CImage::BicubicScUp;
    using CImage::BilinearScDown;
    using CImage::BilinearScUp;
    using CImage::NearestScDown;
    using CImage::NearestScUp;
};

using Kernel = bool (Kernels::*)(CImNavigator&, CImNavigator&);

// The position a Tag names.
uint32_t TagX(uint32_t p)
{
    return p & 0xFFF;
}
uint32_t TagY(uint32_t p)
{
    return (p >> 12) & 0xFFF;
}

std::unique_ptr<CImage> Uniform(uint32_t w, uint32_t h, uint32_t p)
{
    auto image = MakeImage(w, h);
    EXPECT_TRUE(image->SetIVs(p));
    return image;
}

// The source columns (or rows) that one destination row (or column) took.
std::vector<uint32_t> Columns(CImage& image, uint32_t y)
{
    const std::vector<uint32_t> all = Pixels(image);
    std::vector<uint32_t> out;
    for (uint32_t x = 0; x < image.UnitsPerRow(); ++x)
        out.push_back(TagX(all[size_t(y) * image.UnitsPerRow() + x]));
    return out;
}
std::vector<uint32_t> Rows(CImage& image, uint32_t x)
{
    const std::vector<uint32_t> all = Pixels(image);
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < image.TotalRows(); ++y)
        out.push_back(TagY(all[size_t(y) * image.UnitsPerRow() + x]));
    return out;
}

// A kernel run directly over the whole of both images.
bool RunKernel(Kernel kernel, CImage& source, CImage& dest)
{
    Kernels kernels;
    CImNavigator s(&source);
    CImNavigator d(&dest, {.changed = true});
    EXPECT_TRUE(s.IsValid());
    EXPECT_TRUE(d.IsValid());
    return (kernels.*kernel)(s, d);
}

// Nearest positions -----------------------------------------------------------------------------

TEST(ImageResample, NearestTakesTheSpecifiedColumnsAndRows)
{
    auto five = Tagged(5, 1);
    auto two = MakeImage(2, 1);
    ASSERT_TRUE(two->Resample(five.get(), CImage::kNearest));
    EXPECT_EQ(Columns(*two, 0), (std::vector<uint32_t> {0, 2}));

    auto three = Tagged(3, 1);
    auto seven = MakeImage(7, 1);
    ASSERT_TRUE(seven->Resample(three.get(), CImage::kNearest));
    EXPECT_EQ(Columns(*seven, 0), (std::vector<uint32_t> {0, 0, 1, 1, 2, 2, 2}));

    auto four = Tagged(4, 1);
    auto ten = MakeImage(10, 1);
    ASSERT_TRUE(ten->Resample(four.get(), CImage::kNearest));
    EXPECT_EQ(Columns(*ten, 0), (std::vector<uint32_t> {0, 0, 1, 1, 1, 2, 2, 3, 3, 3}));

    auto fourRows = Tagged(1, 4);
    auto nineRows = MakeImage(1, 9);
    ASSERT_TRUE(nineRows->Resample(fourRows.get(), CImage::kNearest));
    EXPECT_EQ(Rows(*nineRows, 0), (std::vector<uint32_t> {0, 0, 0, 1, 1, 1, 2, 2, 3}));
}

// Every pair of sizes from 1 to 24, as (from, to).
std::vector<std::pair<uint32_t, uint32_t>> AllPairs()
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t from = 1; from <= 24; ++from)
        for (uint32_t to = 1; to <= 24; ++to)
            pairs.emplace_back(from, to);
    return pairs;
}

// The incremental columns of the down kernel equal floor(x * W / w), also when the row grows.
TEST(NearestPositions, DownColumnsAreFloorOfXTimesWOverW)
{
    for (const auto& [from, to] : AllPairs()) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        auto source = Tagged(from, 1);
        auto dest = MakeImage(to, 1);
        ASSERT_TRUE(RunKernel(&Kernels::NearestScDown, *source, *dest));
        std::vector<uint32_t> expected;
        for (uint32_t x = 0; x < to; ++x)
            expected.push_back(x * from / to);
        EXPECT_EQ(Columns(*dest, 0), expected);
    }
}

// The up kernel repeats source pixel i step + floor(r (i + 1) / W) - floor(r i / W) times (step = w / W,
// r = w mod W): w copies in all, in order, and nothing is read past the last source column.
TEST(NearestPositions, UpColumnsRepeatEachSourcePixelStepOrStepPlusOneTimes)
{
    for (const auto& [from, to] : AllPairs()) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        auto source = Tagged(from, 1);
        auto dest = MakeImage(to, 1);
        ASSERT_TRUE(RunKernel(&Kernels::NearestScUp, *source, *dest));
        const uint32_t step = to / from;
        const uint32_t r = to % from;
        std::vector<uint32_t> expected;
        for (uint32_t i = 0; i < from; ++i)
            for (uint32_t k = 0; k < step + r * (i + 1) / from - r * i / from; ++k)
                expected.push_back(i);
        ASSERT_EQ(expected.size(), to);
        EXPECT_EQ(Columns(*dest, 0), expected);
    }
}

// Rows: down takes floor(y * H / h), up takes floor(y * (H - 1) / (h - 1)).
TEST(NearestPositions, RowsFollowTheirFormulas)
{
    for (const auto& [from, to] : AllPairs()) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        auto source = Tagged(1, from);
        auto down = MakeImage(1, to);
        auto up = MakeImage(1, to);
        ASSERT_TRUE(RunKernel(&Kernels::NearestScDown, *source, *down));
        ASSERT_TRUE(RunKernel(&Kernels::NearestScUp, *source, *up));
        std::vector<uint32_t> expectedDown;
        std::vector<uint32_t> expectedUp;
        for (uint32_t y = 0; y < to; ++y) {
            expectedDown.push_back(y * from / to);
            expectedUp.push_back(y * (from - 1) / (to > 1 ? to - 1 : 1));
        }
        EXPECT_EQ(Rows(*down, 0), expectedDown);
        EXPECT_EQ(Rows(*up, 0), expectedUp);
    }
}

// Factors 2 and 4 take every second or fourth pixel down and fill 2 x 2 or 4 x 4 blocks up.
TEST(ImageResample, NearestFactorsTwoAndFourUseBlocks)
{
    for (uint32_t k : {2u, 4u}) {
        auto big = Tagged(3 * k, 2 * k);
        auto small = MakeImage(3, 2);
        ASSERT_TRUE(small->Resample(big.get(), CImage::kNearest));
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 3; ++x)
                EXPECT_EQ(Pixels(*small)[y * 3 + x], Tag(x * k, y * k)) << k;

        auto source = Tagged(3, 2);
        auto up = MakeImage(3 * k, 2 * k);
        ASSERT_TRUE(up->Resample(source.get(), CImage::kNearest));
        const std::vector<uint32_t> pixels = Pixels(*up);
        for (uint32_t y = 0; y < 2 * k; ++y)
            for (uint32_t x = 0; x < 3 * k; ++x)
                EXPECT_EQ(pixels[y * 3 * k + x], Tag(x / k, y / k)) << k;
    }
}

// Sizes past 65,536 keep exact positions: 32-bit products of the row index would wrap here.
TEST(ImageResample, NearestRowsOfTallImagesDoNotWrap)
{
    constexpr uint32_t kTall = 70001;
    auto source = MakeImage(1, kTall);
    std::vector<uint32_t> rows(kTall);
    for (uint32_t y = 0; y < kTall; ++y)
        rows[y] = y;
    Fill(*source, rows);
    auto up = MakeImage(1, kTall + 3);
    ASSERT_TRUE(up->Resample(source.get(), CImage::kNearest));
    auto down = MakeImage(1, kTall - 3);
    ASSERT_TRUE(down->Resample(source.get(), CImage::kNearest));
    const std::vector<uint32_t> upRows = Pixels(*up);
    const std::vector<uint32_t> downRows = Pixels(*down);
    for (uint64_t y : {uint64_t(40000), uint64_t(70000)}) {
        EXPECT_EQ(upRows[y], y * (kTall - 1) / (kTall + 2));
        EXPECT_EQ(downRows[y - 3], (y - 3) * kTall / (kTall - 3));
    }
    EXPECT_EQ(upRows.back(), kTall - 1);
}

// Box average -------------------------------------------------------------------------------------

// (sum * (0x01010101 / n)) >> 24 per channel over the n pixels of a block.
uint32_t BoxMean(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t left, uint32_t top,
    uint32_t fx, uint32_t fy)
{
    const uint64_t n = 16843009u / (fx * fy);
    uint32_t out = 0;
    for (uint32_t shift : {24u, 16u, 8u, 0u}) {
        uint64_t sum = 0;
        for (uint32_t y = top; y < top + fy; ++y)
            for (uint32_t x = left; x < left + fx; ++x)
                sum += (pixels[size_t(y) * width + x] >> shift) & 255;
        out |= uint32_t((sum * n) >> 24) << shift;
    }
    return out;
}

TEST(ImageResample, BoxAverageOfEightByEightToTwoByTwoAveragesFourByFourBlocks)
{
    auto source = MakeImage(8, 8);
    const std::vector<uint32_t> pixels = Pattern(64, 5);
    Fill(*source, pixels);
    auto dest = MakeImage(2, 2);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBilinear));
    EXPECT_EQ(Pixels(*dest),
        (std::vector<uint32_t> {BoxMean(pixels, 8, 0, 0, 4, 4), BoxMean(pixels, 8, 4, 0, 4, 4),
            BoxMean(pixels, 8, 0, 4, 4, 4), BoxMean(pixels, 8, 4, 4, 4, 4)}));

    auto white = Uniform(8, 8, 0xFFFFFFFF);
    ASSERT_TRUE(dest->Resample(white.get(), CImage::kBilinear));
    EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(4, 0xFFFFFFFF));
}

// 10 -> 3 columns: factor 3, block lefts floor(x * (7 * 65536 / 2) / 65536) = 0, 3, 7.
TEST(ImageResample, BoxAverageBlocksSpreadToTheLastColumn)
{
    auto source = MakeImage(10, 4);
    const std::vector<uint32_t> pixels = Pattern(40, 9);
    Fill(*source, pixels);
    auto dest = MakeImage(3, 2);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBilinear));
    std::vector<uint32_t> expected;
    for (uint32_t top : {0u, 2u})
        for (uint32_t left : {0u, 3u, 7u})
            expected.push_back(BoxMean(pixels, 10, left, top, 3, 2));
    EXPECT_EQ(Pixels(*dest), expected);
}

// A 168,432 x 4 source into 2 x 2: blocks of 84,216 x 2. The 16.16 step would wrap in 32 bits, and the
// 24-bit reciprocal of so large a block would turn 255 into 253.
TEST(ImageResample, BoxAverageOfHugeBlocksStaysExact)
{
    constexpr uint32_t kWide = 168432;
    auto source = MakeImage(kWide, 4);
    std::vector<uint32_t> pixels(size_t(kWide) * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % kWide < kWide / 2 ? 0xFF102030u : 0xFFFFFFFFu;
    Fill(*source, pixels);
    auto dest = MakeImage(2, 2);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBilinear));
    EXPECT_EQ(Pixels(*dest), (std::vector<uint32_t> {0xFF102030u, 0xFFFFFFFFu, 0xFF102030u, 0xFFFFFFFFu}));
}

// Factors below 2 are not averaged: 3 x 3 -> 2 x 2 goes to the bilinear kernel, which hands a
// destination under 3 pixels on a side to nearest scaling.
TEST(ImageResample, BoxFactorOneUsesBilinearSampling)
{
    auto source = Tagged(3, 3);
    auto dest = MakeImage(2, 2);
    auto reference = MakeImage(2, 2);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBilinear));
    ASSERT_TRUE(RunKernel(&Kernels::BilinearScUp, *source, *reference));
    EXPECT_EQ(Pixels(*dest), Pixels(*reference));

    auto six = MakeImage(6, 6);
    Fill(*six, Pattern(36, 2));
    auto four = MakeImage(4, 4);
    auto bilinear = MakeImage(4, 4);
    ASSERT_TRUE(four->Resample(six.get(), CImage::kBilinear));
    ASSERT_TRUE(RunKernel(&Kernels::BilinearScUp, *six, *bilinear));
    EXPECT_EQ(Pixels(*four), Pixels(*bilinear));
}

// Bilinear ----------------------------------------------------------------------------------------

// The steps stop 1/65536 short of the last column and row: 2 x 2 -> 3 x 3 steps by 32767/65536, so the
// far corners take fractions of 255/256.
TEST(ImageResample, BilinearTwoByTwoToThreeByThree)
{
    auto source = MakeImage(2, 2);
    Fill(*source, {0x00000000, 0xFF0000FF, 0x00FF0000, 0xFFFFFFFF});
    auto dest = MakeImage(3, 3);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBilinear));
    const std::vector<uint32_t> d = Pixels(*dest);
    EXPECT_EQ(d[0], 0x00000000u);
    // fx = 127: 255 * 127 / 256 = 126.5 -> 126.
    EXPECT_EQ(d[1], 0x7E00007Eu);
    EXPECT_EQ(d[2], 0xFE0000FEu);
    EXPECT_EQ(d[6], 0x00FE0000u);
    // Top 0xFE0000FE and bottom 0xFEFFFEFE blended with fy = 255, each channel floored.
    EXPECT_EQ(d[8], 0xFEFEFDFEu);
    // Every result lies within one of the nearest source corner on every channel.
    for (auto [i, corner] : std::vector<std::pair<int, uint32_t>> {{0, 0}, {2, 1}, {6, 2}, {8, 3}}) {
        const uint32_t s = Pixels(*source)[size_t(corner)];
        for (uint32_t shift : {24u, 16u, 8u, 0u})
            EXPECT_LE(std::abs(int(d[size_t(i)] >> shift & 255) - int(s >> shift & 255)), 2) << i;
    }
}

// A 70,000-wide source: the 16.16 positions need more than 32 bits, the last column still blends
// columns 69,998 and 69,999 with weight 255.
TEST(ImageResample, BilinearOfWideSourcesDoesNotWrap)
{
    constexpr uint32_t kWide = 70000;
    auto source = MakeImage(kWide, 2);
    std::vector<uint32_t> pixels(size_t(kWide) * 2, 0xFF000000u);
    pixels[kWide - 1] = pixels[2 * kWide - 1] = 0xFFFFFFFFu;
    pixels[kWide / 2] = pixels[kWide + kWide / 2] = 0xFF808080u;
    Fill(*source, pixels);
    auto dest = MakeImage(3, 3);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBilinear));
    const std::vector<uint32_t> d = Pixels(*dest);
    for (uint32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(d[y * 3 + 2], 0xFFFEFEFEu) << y;
        // Column 1 falls at 34999 + 127/256, between black and the grey column 35000.
        EXPECT_EQ(d[y * 3 + 1], 0xFF3F3F3Fu) << y;
    }
}

TEST(ImageResample, BilinearFromAOnePixelWideSourceUsesNearest)
{
    auto source = Tagged(1, 4);
    auto dest = MakeImage(5, 9);
    auto reference = MakeImage(5, 9);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBilinear));
    ASSERT_TRUE(RunKernel(&Kernels::NearestScUp, *source, *reference));
    EXPECT_EQ(Pixels(*dest), Pixels(*reference));
    EXPECT_EQ(Rows(*dest, 4), (std::vector<uint32_t> {0, 0, 0, 1, 1, 1, 2, 2, 3}));

    // Shrinking rows while the single column widens: the box factor 0 hands over to bilinear, which
    // has no second column to blend with.
    auto tall = Tagged(1, 100);
    auto wide = MakeImage(5, 10);
    auto nearest = MakeImage(5, 10);
    ASSERT_TRUE(wide->Resample(tall.get(), CImage::kBilinear));
    ASSERT_TRUE(RunKernel(&Kernels::NearestScUp, *tall, *nearest));
    EXPECT_EQ(Pixels(*wide), Pixels(*nearest));
}

TEST(ImageResample, BilinearIntoTwoColumnsUsesNearestUp)
{
    auto source = MakeImage(2, 2);
    Fill(*source, Pattern(4, 1));
    auto dest = MakeImage(2, 5);
    auto reference = MakeImage(2, 5);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBilinear));
    ASSERT_TRUE(RunKernel(&Kernels::NearestScUp, *source, *reference));
    EXPECT_EQ(Pixels(*dest), Pixels(*reference));
}

// Choice of kernel and failures ---------------------------------------------------------------------

// 100 x 50 -> 50 x 80: the width shrinks, so the down kernel runs although the height grows.
TEST(ImageResample, EitherDimensionShrinkingCountsAsDown)
{
    auto source = Tagged(100, 50);
    auto dest = MakeImage(50, 80);
    auto down = MakeImage(50, 80);
    auto up = MakeImage(50, 80);
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kNearest));
    ASSERT_TRUE(RunKernel(&Kernels::NearestScDown, *source, *down));
    ASSERT_TRUE(RunKernel(&Kernels::NearestScUp, *source, *up));
    EXPECT_EQ(Pixels(*dest), Pixels(*down));
    EXPECT_NE(Pixels(*dest), Pixels(*up));
    EXPECT_FALSE(dest->Resample(source.get(), CImage::kBicubic));
}

TEST(ImageResample, BicubicAndUnknownFiltersFailWithoutDrawing)
{
    auto source = Tagged(4, 4);
    for (auto [w, h] : std::vector<std::pair<uint32_t, uint32_t>> {{2, 2}, {8, 8}, {3, 6}}) {
        auto dest = Uniform(w, h, 0x12345678);
        const std::vector<uint32_t> before = Pixels(*dest);
        EXPECT_FALSE(dest->Resample(source.get(), CImage::kBicubic));
        EXPECT_FALSE(dest->Resample(source.get(), CImage::EFilter(3)));
        EXPECT_FALSE(dest->Resample(source.get(), CImage::EFilter(-1)));
        EXPECT_EQ(Pixels(*dest), before);
    }
    auto dest = MakeImage(2, 2);
    EXPECT_FALSE(RunKernel(&Kernels::BicubicScDown, *source, *dest));
    EXPECT_FALSE(RunKernel(&Kernels::BicubicScUp, *source, *dest));
}

// Equal sizes copy whatever the filter, between the two active areas.
TEST(ImageResample, EqualSizesCopyBetweenActiveAreas)
{
    auto source = Tagged(6, 5);
    source->SetActiveArea(CiRect(1, 2, 4, 5));
    auto dest = Uniform(4, 4, 0);
    dest->SetActiveArea(CiRect(0, 1, 3, 4));
    ASSERT_TRUE(dest->Resample(source.get(), CImage::kBicubic));
    const std::vector<uint32_t> d = Pixels(*dest);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(d[y * 4 + x], x >= 1 && y < 3 ? Tag(x + 1, y + 1) : 0u) << x << "," << y;
}

TEST(ImageResample, EmptyAreasSucceedUnchangedAndNoSourceFails)
{
    auto source = Tagged(4, 4);
    auto dest = Uniform(3, 3, 0xABCDEF01);
    source->SetActiveArea(CiRect(2, 2, 2, 4));
    EXPECT_TRUE(dest->Resample(source.get(), CImage::kNearest));
    source->ResetActiveArea();
    dest->SetActiveArea(CiRect(0, 0, 0, 0));
    EXPECT_TRUE(dest->Resample(source.get(), CImage::kBicubic));
    EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(9, 0xABCDEF01));
    EXPECT_FALSE(dest->Resample(nullptr, CImage::kNearest));
}

} // namespace
