/*
 * Tests three in-place or image-to-image filters: scrolling, a per-channel median and gamma
 * correction. Scroll and median results are compared with slow, direct reimplementations in the
 * test, backed by a few written-out values. The gamma tests work on a table shared by the whole
 * class, which is rebuilt when a different gamma is asked for, so the order of calls matters
 * there. Each group also checks that pixels outside the permitted area keep their values.
 */
#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;

// ---- Scrolling ----

struct ScrollCase {
    // Positive dx moves the picture right and positive dy moves it down.
    int32_t dx;
    int32_t dy;
};

void PrintTo(const ScrollCase& c, std::ostream* os)
{
    *os << "(" << c.dx << ", " << c.dy << ")";
}

// Pixel (x, y) of a w x h image moved by (dx, dy): the old pixel it comes from, else fill (or, with no
// fill, what it held).
std::vector<uint32_t> Scrolled(
    const std::vector<uint32_t>& in, int64_t w, int64_t h, ScrollCase d, const uint32_t* fill)
{
    std::vector<uint32_t> out(in.size());
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            // The 64-bit arithmetic keeps extreme deltas exact: for dx = INT32_MIN the source
            // column is x + 2147483648, which is simply out of range, where 32 bits would
            // overflow.
            const int64_t sx = x - d.dx;
            const int64_t sy = y - d.dy;
            const size_t i = size_t(y * w + x);
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                out[i] = in[size_t(sy * w + sx)];
            else
                out[i] = fill ? *fill : in[i];
        }
    return out;
}

class ImageScroll : public testing::TestWithParam<ScrollCase> { };

TEST_P(ImageScroll, MovesPixelsAndFillsWhatIsUncovered)
{
    const std::vector<uint32_t> pattern = Pattern(7 * 5, 9);
    const uint32_t fill = 0x80123456;
    for (const bool withFill : {false, true}) {
        auto image = MakeImage(7, 5);
        Fill(*image, pattern);
        const CImVector f(fill);
        ASSERT_TRUE(image->ScrollIVs(C2iVector(GetParam().dx, GetParam().dy), withFill ? &f : nullptr));
        // The expected pixels are read from an untouched copy, while the image moves its pixels
        // within one buffer. A copy made in the wrong direction would read pixels it has already
        // overwritten and fail here.
        EXPECT_EQ(Pixels(*image), Scrolled(pattern, 7, 5, GetParam(), withFill ? &fill : nullptr))
            << "fill " << withFill;
    }
}

// The deltas cover each direction and the borderline sizes: (6, -4) leaves a single pixel of the 7
// x 5 image, (7, 0) and (0, -5) leave none, and the last pair cannot be negated or added
// carelessly in 32 bits.
INSTANTIATE_TEST_SUITE_P(Deltas, ImageScroll,
    testing::Values(ScrollCase {3, 0}, ScrollCase {0, 0}, ScrollCase {-2, 0}, ScrollCase {0, 2},
        ScrollCase {0, -4}, ScrollCase {1, 1}, ScrollCase {-3, 2}, ScrollCase {6, -4}, ScrollCase {7, 0},
        ScrollCase {0, -5}, ScrollCase {-100, 100}, ScrollCase {INT32_MIN, INT32_MAX}));

// Written out by hand, so it does not depend on the helper that computes the other expectations.
TEST(ImageScroll, ThreeRightFillsTheThreeLeftColumns)
{
    auto image = MakeImage(6, 2);
    Fill(*image, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const CImVector fill(0xFF00FF00u);
    ASSERT_TRUE(image->ScrollIVs(C2iVector(3, 0), &fill));
    EXPECT_EQ(Pixels(*image),
        (std::vector<uint32_t> {
            0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 1, 2, 3, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 7, 8, 9}));
}

TEST(ImageScroll, MovesOnlyTheActiveArea)
{
    auto image = MakeImage(8, 6);
    const std::vector<uint32_t> pattern = Pattern(48, 4);
    Fill(*image, pattern);
    // Rows 1 to 4 and columns 2 to 6 are active.
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 2, 5, 7)));
    const CImVector fill(0u);
    ASSERT_TRUE(image->ScrollIVs(C2iVector(-1, 2), &fill));
    const std::vector<uint32_t> out = Pixels(*image);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const size_t i = size_t(y * 8 + x);
            if (y < 1 || y >= 5 || x < 2 || x >= 7) {
                EXPECT_EQ(out[i], pattern[i]) << x << "," << y;
                continue;
            }
            const int32_t sx = x + 1;
            const int32_t sy = y - 2;
            // Only two bounds can be crossed with this delta, since sx is at least 3 and sy at
            // most 2. Column 6 would come from column 7, which exists in the image but lies
            // outside the area, so it gets the fill.
            const bool covered = sx < 7 && sy >= 1;
            EXPECT_EQ(out[i], covered ? pattern[size_t(sy * 8 + sx)] : 0u) << x << "," << y;
        }
}

// ---- Median ----

// The (2r + 1)^2 window of each channel around every pixel, coordinates clamped to the image, sorted.
std::vector<uint32_t> BruteMedian(const std::vector<uint32_t>& in, int32_t w, int32_t h, int32_t r)
{
    std::vector<uint32_t> out(in.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The median gives opaque pixels whatever alpha the source had; only the three colours
            // are computed.
            uint32_t result = 0xFF000000;
            for (const int shift : {16, 8, 0}) {
                std::vector<uint32_t> window;
                for (int32_t j = -r; j <= r; ++j)
                    for (int32_t i = -r; i <= r; ++i) {
                        const int32_t sx = std::clamp(x + i, 0, w - 1);
                        // Clamping repeats the border pixels, so the window keeps its full size in
                        // the corners. At (0, 0) with r = 1 the corner pixel counts four times.
                        const int32_t sy = std::clamp(y + j, 0, h - 1);
                        window.push_back((in[size_t(sy * w + sx)] >> shift) & 0xFF);
                    }
                // The window has an odd number of values, so the middle one is unique: for r = 1
                // it is index 4 of 9. A partial sort is enough to put it in place.
                std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
                result |= window[window.size() / 2] << shift;
            }
            out[size_t(y * w + x)] = result;
        }
    return out;
}

struct MedianCase {
    int32_t w;
    int32_t h;
    // The radius is what the caller passes, and r is the whole number it must round to: 1.6 and
    // 2.4 both become 2.
    float radius;
    int32_t r;
};

void PrintTo(const MedianCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h << " radius " << c.radius;
}

class ImageMedian : public testing::TestWithParam<MedianCase> { };

TEST_P(ImageMedian, MatchesTheBruteForceMedian)
{
    const MedianCase c = GetParam();
    const std::vector<uint32_t> pattern = Pattern(size_t(c.w * c.h), uint32_t(c.w * 31 + c.h));
    auto source = MakeImage(uint32_t(c.w), uint32_t(c.h));
    Fill(*source, pattern);
    auto target = MakeImage(uint32_t(c.w), uint32_t(c.h));
    // The object called is the target and the source is the argument. Both have the same size
    // here, so a null area covers them entirely.
    ASSERT_TRUE(target->Median(source.get(), c.radius, nullptr));
    EXPECT_EQ(Pixels(*target), BruteMedian(pattern, c.w, c.h, c.r));
    EXPECT_EQ(Pixels(*source), pattern);
}

INSTANTIATE_TEST_SUITE_P(Windows, ImageMedian,
    testing::Values(MedianCase {4, 4, 1.0f, 1}, MedianCase {9, 7, 1.0f, 1}, MedianCase {11, 9, 1.6f, 2},
        MedianCase {6, 13, 2.4f, 2}, MedianCase {12, 10, 3.0f, 3}));

// A radius or size that leaves nothing to compute is reported as success, and the target keeps its
// old pixels. At radius 2 the window is 5 wide, and an area of exactly 5 is still refused.
TEST(ImageMedian, TooSmallRadiiAndAreasChangeNothing)
{
    struct Case {
        uint32_t w;
        uint32_t h;
        float radius;
    };
    // Radius 0.4 rounds to 0; radius 2 needs more than 5 pixels each way; negative radii are 0.
    for (const Case c : {Case {8, 8, 0.4f}, Case {5, 9, 2.0f}, Case {9, 5, 2.0f}, Case {8, 8, -3.0f},
             Case {200, 3, 1000.0f}}) {
        auto source = MakeImage(c.w, c.h);
        Fill(*source, Pattern(size_t(c.w) * c.h, 2));
        auto target = MakeImage(c.w, c.h);
        const std::vector<uint32_t> before = Pattern(size_t(c.w) * c.h, 8);
        Fill(*target, before);
        EXPECT_TRUE(target->Median(source.get(), c.radius, nullptr)) << c.w << "x" << c.h;
        EXPECT_EQ(Pixels(*target), before) << c.w << "x" << c.h << " radius " << c.radius;
    }
    // One pixel more and the area is large enough.
    auto source = MakeImage(6, 6);
    Fill(*source, Pattern(36, 2));
    auto target = MakeImage(6, 6);
    ASSERT_TRUE(target->Median(source.get(), 2.0f, nullptr));
    EXPECT_EQ(Pixels(*target), BruteMedian(Pattern(36, 2), 6, 6, 2));
}

TEST(ImageMedian, WritesOnlyInsideBothAreas)
{
    const std::vector<uint32_t> pattern = Pattern(100, 21);
    // The expectation uses the whole source. Column 5 of the 6-wide target depends on source
    // column 6, so the target's size must limit the writing but not the windows.
    const std::vector<uint32_t> expected = BruteMedian(pattern, 10, 10, 1);
    auto source = MakeImage(10, 10);
    Fill(*source, pattern);
    // A smaller target takes the top-left part of the result and nothing past its own pixels.
    auto small = MakeImage(6, 4);
    ASSERT_TRUE(small->Median(source.get(), 1.0f, nullptr));
    const std::vector<uint32_t> part = Pixels(*small);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 6; ++x)
            EXPECT_EQ(part[y * 6 + x], expected[y * 10 + x]) << x << "," << y;
    // A larger target keeps what lies outside the source's area.
    auto large = MakeImage(12, 11);
    const std::vector<uint32_t> before = Pattern(132, 5);
    Fill(*large, before);
    ASSERT_TRUE(large->Median(source.get(), 1.0f, nullptr));
    const std::vector<uint32_t> out = Pixels(*large);
    for (uint32_t y = 0; y < 11; ++y)
        for (uint32_t x = 0; x < 12; ++x)
            EXPECT_EQ(out[y * 12 + x], x < 10 && y < 10 ? expected[y * 10 + x] : before[y * 12 + x])
                << x << "," << y;
}

TEST(ImageMedian, AGivenAreaWorksInBothImages)
{
    const std::vector<uint32_t> pattern = Pattern(12 * 9, 17);
    auto source = MakeImage(12, 9);
    Fill(*source, pattern);
    auto target = MakeImage(12, 9);
    const std::vector<uint32_t> before(12 * 9, 0x01020304);
    Fill(*target, before);
    const CiRect area(1, 2, 8, 10); // 8 wide, 7 high
    ASSERT_TRUE(target->Median(source.get(), 1.0f, &area));
    // The area is cut out and filtered as an image of its own, because windows must clamp at the
    // area's edges and not read the source pixels just outside them.
    std::vector<uint32_t> inner;
    for (int32_t y = 1; y < 8; ++y)
        for (int32_t x = 2; x < 10; ++x)
            inner.push_back(pattern[size_t(y * 12 + x)]);
    const std::vector<uint32_t> expected = BruteMedian(inner, 8, 7, 1);
    const std::vector<uint32_t> out = Pixels(*target);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const bool in = y >= 1 && y < 8 && x >= 2 && x < 10;
            // Image position (2, 1), the area's top-left corner, maps to element 0 of the 8-wide
            // expectation.
            EXPECT_EQ(out[size_t(y * 12 + x)], in ? expected[size_t((y - 1) * 8 + x - 2)] : before[0])
                << x << "," << y;
        }
}

TEST(ImageMedian, LargestWindowFitsTheCounters)
{
    // Radius 127: 65025 values per window, all in the lowest quarter, so one counter holds them all.
    // A two-column target keeps the walk short.
    std::vector<uint32_t> pattern = Pattern(256 * 256, 13);
    // Clearing the top two bits of each colour leaves values from 0 to 63. The window then has 255
    // * 255 = 65025 values in that quarter, which is just under the 65535 a 16-bit counter can
    // hold.
    for (uint32_t& p : pattern)
        p &= 0xFF3F3F3F;
    auto source = MakeImage(256, 256);
    Fill(*source, pattern);
    auto target = MakeImage(2, 256);
    // The requested 200 is cut to 127. Its window is 255 wide, so 256 is the smallest source side
    // that is still accepted.
    ASSERT_TRUE(target->Median(source.get(), 200.0f, nullptr));
    const std::vector<uint32_t> out = Pixels(*target);
    // Only the rows at both ends and one in the middle are compared, as the brute-force window
    // collects 65025 values for each channel. The end rows are those where clamping weighs most.
    for (const uint32_t y : {0u, 1u, 128u, 254u, 255u}) {
        for (uint32_t x = 0; x < 2; ++x) {
            uint32_t want = 0xFF000000;
            for (const int shift : {16, 8, 0}) {
                std::vector<uint32_t> window;
                for (int32_t j = -127; j <= 127; ++j)
                    for (int32_t i = -127; i <= 127; ++i) {
                        // The column is made signed before a negative offset is added; in unsigned
                        // arithmetic it would wrap to a huge number and clamp to the wrong edge.
                        const int32_t sx = std::clamp(int32_t(x) + i, 0, 255);
                        const int32_t sy = std::clamp(int32_t(y) + j, 0, 255);
                        window.push_back((pattern[size_t(sy * 256 + sx)] >> shift) & 0xFF);
                    }
                std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
                want |= window[window.size() / 2] << shift;
            }
            EXPECT_EQ(out[y * 2 + x], want) << x << "," << y;
        }
    }
}

// Filtering an image into itself would feed already replaced pixels into later windows, so it is
// refused. Unlike a radius that is too small, this returns false.
TEST(ImageMedian, RefusesItselfAndNoSource)
{
    auto image = MakeImage(8, 8);
    const std::vector<uint32_t> pattern = Pattern(64, 1);
    Fill(*image, pattern);
    EXPECT_FALSE(image->Median(image.get(), 1.0f, nullptr));
    EXPECT_FALSE(image->Median(nullptr, 1.0f, nullptr));
    EXPECT_EQ(Pixels(*image), pattern);
}

// ---- Gamma ----

// The table and its builder are protected members of the image.
class Gamma : public CImage {
public:
    using CImage::ComputeGamma;
    using CImage::gcurrent;
    using CImage::gtable;
};

TEST(ImageGamma, TableForTwoFollowsTheDriftingSteps)
{
    Gamma::ComputeGamma(2.0f);
    EXPECT_EQ(Gamma::gcurrent, 2.0f);
    EXPECT_EQ(Gamma::gtable[0], 0);
    EXPECT_EQ(Gamma::gtable[255], 255);
    // The table's input is a running float sum of a rounded 1/255, not i / 255.0, so the
    // expectation has to add up the same 64 steps to share its rounding error.
    float x = 0.0f;
    for (int i = 0; i < 64; ++i)
        x += 0.003921569f;
    EXPECT_EQ(Gamma::gtable[64], uint8_t(std::sqrt(double(x)) * 255.0 + 0.5));
    // The square root of 64 / 255 is about 0.501; times 255 plus 0.5 it is about 128.2, which is
    // cut to 128.
    EXPECT_EQ(Gamma::gtable[64], 128);
    EXPECT_LT(Gamma::gtable[1], Gamma::gtable[2]);
    // The same gamma again leaves the table alone.
    Gamma::gtable[64] = 7;
    // The planted 7 survives because the gamma equals the remembered one and nothing is rebuilt.
    // Code that writes to the table directly must keep this in mind.
    Gamma::ComputeGamma(2.0f);
    EXPECT_EQ(Gamma::gtable[64], 7);
    Gamma::ComputeGamma(0.5f);
    EXPECT_EQ(Gamma::gtable[255], 255);
    // Gamma 0.5 means exponent 2: (128 / 255)^2 * 255 + 0.5 is about 64.75, stored as 64.
    EXPECT_EQ(Gamma::gtable[128], uint8_t(std::pow(128.0 / 255.0, 2.0) * 255.0 + 0.5));
}

TEST(ImageGamma, OutOfRangeGammasStayInTheTable)
{
    // Zero, negative and NaN gammas have no useful curve, so only alpha is checked for them. NaN
    // also never equals the remembered gamma.
    for (const float g : {0.0f, -1.0f, 1e-20f, 1e20f, NAN}) {
        Gamma::ComputeGamma(g);
        CImVector v(0x80FF0100u);
        CImage::GammaCorrect(g, v);
        EXPECT_EQ(v.A_(), 0x80u);
    }
    // The loop ended on NaN, so the table is built again. The exponent is now about 1e20, which
    // drives any input below 1 to 0, yet the top entry must stay 255 even if the running sum does
    // not end on exactly 1.
    Gamma::ComputeGamma(1e-20f);
    EXPECT_EQ(Gamma::gtable[0], 0);
    EXPECT_EQ(Gamma::gtable[128], 0);
    EXPECT_EQ(Gamma::gtable[255], 255);
}

TEST(ImageGamma, CorrectsColourAndKeepsAlpha)
{
    const std::vector<uint32_t> pattern = Pattern(60, 6);
    auto image = MakeImage(10, 6);
    Fill(*image, pattern);
    // Gamma 1 must leave the pixels exactly as they were; the next call therefore starts from the
    // original pattern.
    ASSERT_TRUE(image->GammaCorrect(1.0f));
    EXPECT_EQ(Pixels(*image), pattern);
    ASSERT_TRUE(image->GammaCorrect(2.2f));
    const std::vector<uint32_t> out = Pixels(*image);
    bool changed = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        CImVector one(pattern[i]);
        // The two-argument form corrects one colour in place and serves as the reference for the
        // whole image.
        CImage::GammaCorrect(2.2f, one);
        EXPECT_EQ(out[i], one.Get());
        EXPECT_EQ(CImVector::A_(out[i]), CImVector::A_(pattern[i]));
        // Reads the shared table directly, which works because 2.2 was the last gamma used. A call
        // with another gamma inside this loop would break the comparison.
        EXPECT_EQ(CImVector::R_(out[i]), Gamma::gtable[CImVector::R_(pattern[i])]);
        changed |= out[i] != pattern[i];
    }
    EXPECT_TRUE(changed);
    CImVector v(0x12345678u);
    CImage::GammaCorrect(1.0f, v);
    EXPECT_EQ(v.Get(), 0x12345678u);
}

TEST(ImageGamma, OnlyTheActiveAreaChanges)
{
    const std::vector<uint32_t> pattern = Pattern(30, 12);
    auto image = MakeImage(6, 5);
    Fill(*image, pattern);
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 1, 3, 4)));
    ASSERT_TRUE(image->GammaCorrect(0.45f));
    const std::vector<uint32_t> out = Pixels(*image);
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x) {
            CImVector want(pattern[y * 6 + x]);
            // Rows 1 and 2 and columns 1 to 3 are active; elsewhere the expected value stays the
            // original pixel.
            if (y >= 1 && y < 3 && x >= 1 && x < 4)
                CImage::GammaCorrect(0.45f, want);
            EXPECT_EQ(out[y * 6 + x], want.Get()) << x << "," << y;
        }
}

} // namespace
