// The vector paths of the median, the bilinear resampling and the blurs against their former plain
// loops: the same bytes on every instruction set this machine runs, at every size and radius, and
// nothing written outside the area worked on.
#include "framework/foundation/SimdTargets.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/FormerImaging.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;

// Runs check once per instruction set, each pinned in turn, then returns to the best.
void OnEveryTarget(const std::function<void()>& check)
{
    const std::vector<int64_t> targets = CSimdTargets::Available();
    ASSERT_FALSE(targets.empty());
    for (const int64_t target : targets) {
        SCOPED_TRACE(CSimdTargets::Name(target));
        CSimdTargets::Select(target);
        check();
    }
    CSimdTargets::Select(0);
}

constexpr uint32_t kGuard = 3;

// A w x h area inside a border of kGuard pixels (none with guard false), every pixel from a seeded
// pattern; the active area is the inner one.
std::unique_ptr<CImage> Framed(uint32_t w, uint32_t h, uint32_t seed, bool guard = true)
{
    const uint32_t g = guard ? kGuard : 0;
    auto image = MakeImage(w + 2 * g, h + 2 * g);
    Fill(*image, Pattern(size_t(w + 2 * g) * (h + 2 * g), seed));
    EXPECT_TRUE(image->SetActiveArea(CiRect(int32_t(g), int32_t(g), int32_t(g + h), int32_t(g + w))));
    return image;
}

// The pixels of the border around the inner w x h area.
std::vector<uint32_t> Border(CImage& image, uint32_t w, uint32_t h)
{
    const std::vector<uint32_t> all = Pixels(image);
    const uint32_t across = w + 2 * kGuard;
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < h + 2 * kGuard; ++y)
        for (uint32_t x = 0; x < across; ++x)
            if (x < kGuard || y < kGuard || x >= kGuard + w || y >= kGuard + h)
                out.push_back(all[size_t(y) * across + x]);
    return out;
}

struct Size {
    uint32_t w;
    uint32_t h;
};

void PrintTo(const Size& s, std::ostream* os)
{
    *os << s.w << "x" << s.h;
}

// 1 x 1, single rows and columns, odd widths and widths off every vector length.
const Size kSizes[]
    = {{1, 1}, {1, 9}, {11, 1}, {3, 3}, {4, 4}, {5, 7}, {9, 6}, {17, 5}, {31, 12}, {67, 9}, {130, 7}};

// ---- Median ----

TEST(ImageKernels, MedianMatchesTheCountingWalkInsideAGuardedArea)
{
    for (const Size s : kSizes)
        for (const float radius : {0.5f, 1.0f, 1.4f, 2.0f, 3.0f}) {
            SCOPED_TRACE(testing::PrintToString(s) + " radius " + std::to_string(radius));
            auto source = Framed(s.w, s.h, 5 + s.w);
            const CiRect area = source->ActiveArea();
            auto expected = Framed(s.w, s.h, 9);
            ASSERT_TRUE(FormerImaging::Median(expected.get(), source.get(), radius, &area));
            const std::vector<uint32_t> border = Border(*expected, s.w, s.h);
            OnEveryTarget([&] {
                auto target = Framed(s.w, s.h, 9);
                ASSERT_TRUE(target->Median(source.get(), radius, &area));
                EXPECT_EQ(Pixels(*target), Pixels(*expected));
                EXPECT_EQ(Border(*target, s.w, s.h), border);
            });
        }
}

TEST(ImageKernels, MedianOfAWholeImageMatches)
{
    // Extreme channels, so every comparison of the network meets ties and both ends of the range.
    const uint32_t w = 203;
    const uint32_t h = 37;
    std::vector<uint32_t> pattern = Pattern(size_t(w) * h, 21);
    for (size_t i = 0; i < pattern.size(); i += 3)
        pattern[i] = (i & 8) ? 0xFFFFFFFFu : 0x00FF0000u;
    auto source = MakeImage(w, h);
    Fill(*source, pattern);
    auto expected = MakeImage(w, h);
    ASSERT_TRUE(FormerImaging::Median(expected.get(), source.get(), 1.0f, nullptr));
    OnEveryTarget([&] {
        auto target = MakeImage(w, h);
        ASSERT_TRUE(target->Median(source.get(), 1.0f, nullptr));
        EXPECT_EQ(Pixels(*target), Pixels(*expected));
    });
}

// ---- Bilinear resampling ----

struct Scale {
    Size from;
    Size to;
};

void PrintTo(const Scale& s, std::ostream* os)
{
    *os << s.from.w << "x" << s.from.h << " to " << s.to.w << "x" << s.to.h;
}

TEST(ImageKernels, BilinearMatchesTheFormerKernelsInsideAGuardedArea)
{
    const Scale kScales[] = {// Exact halvings, the smallest going to one pixel.
        {{2, 2}, {1, 1}}, {{8, 6}, {4, 3}}, {{34, 10}, {17, 5}}, {{70, 18}, {35, 9}}, {{192, 108}, {96, 54}},
        // Boxes of 2 with a remainder, larger boxes, and factors under 2 one way.
        {{67, 9}, {33, 4}}, {{100, 50}, {30, 12}}, {{64, 64}, {16, 16}}, {{9, 40}, {3, 39}},
        {{40, 1}, {20, 1}},
        // Enlargements, from single rows and columns too.
        {{2, 2}, {3, 3}}, {{5, 4}, {17, 9}}, {{7, 3}, {64, 5}}, {{1, 5}, {4, 9}}, {{6, 1}, {13, 3}},
        {{33, 17}, {67, 35}}, {{60, 34}, {121, 69}}, {{96, 54}, {192, 108}}, {{3, 40}, {17, 41}}};
    FormerImaging former;
    for (const Scale s : kScales) {
        SCOPED_TRACE(testing::PrintToString(s));
        auto source = Framed(s.from.w, s.from.h, 3 + s.from.w);
        auto expected = Framed(s.to.w, s.to.h, 4);
        ASSERT_TRUE(former.Bilinear(expected.get(), source.get()));
        const std::vector<uint32_t> border = Border(*expected, s.to.w, s.to.h);
        OnEveryTarget([&] {
            auto target = Framed(s.to.w, s.to.h, 4);
            ASSERT_TRUE(target->Resample(source.get(), CImage::kBilinear));
            EXPECT_EQ(Pixels(*target), Pixels(*expected));
            EXPECT_EQ(Border(*target, s.to.w, s.to.h), border);
        });
    }
}

// Four channel values under 256 adding up to sum (at most 1020); which one is which by k.
uint32_t Share(uint32_t sum, uint32_t k)
{
    const uint32_t rest = sum > 255 * k ? sum - 255 * k : 0;
    return rest > 255 ? 255 : rest;
}

TEST(ImageKernels, HalvingMatchesAtEverySumOfABlock)
{
    // Output pixel i of the first row averages a block whose channels add up to i, 1020 - i,
    // 7i mod 1021 and i / 2; the second row holds the same blocks in reverse.
    const uint32_t w = 2 * 1021;
    std::vector<uint32_t> pattern(size_t(w) * 4);
    for (uint32_t i = 0; i < 1021; ++i) {
        const uint32_t sums[4] = {i, 1020 - i, i * 7 % 1021, i / 2};
        for (uint32_t k = 0; k < 4; ++k) {
            uint32_t p = 0;
            for (const uint32_t sum : sums)
                p = p << 8 | Share(sum, k);
            pattern[size_t(k / 2) * w + 2 * i + k % 2] = p;
            pattern[size_t(k / 2 + 2) * w + 2 * (1020 - i) + k % 2] = p;
        }
    }
    auto source = MakeImage(w, 4);
    Fill(*source, pattern);
    auto expected = MakeImage(w / 2, 2);
    FormerImaging former;
    ASSERT_TRUE(former.Bilinear(expected.get(), source.get()));
    OnEveryTarget([&] {
        auto target = MakeImage(w / 2, 2);
        ASSERT_TRUE(target->Resample(source.get(), CImage::kBilinear));
        EXPECT_EQ(Pixels(*target), Pixels(*expected));
    });
}

// ---- Blurs ----

enum class EBlur { kARGB, kRGB, kA };

bool RunBlur(CImage& image, EBlur kind, uint32_t rx, uint32_t ry, bool wrap)
{
    switch (kind) {
    case EBlur::kARGB:
        return image.BlurIVs(rx, ry, wrap);
    case EBlur::kRGB:
        return image.BlurIVsRGB(rx, ry, wrap);
    case EBlur::kA:
        return image.BlurIVsA(rx, ry, wrap);
    }
    return false;
}

bool RunFormerBlur(CImage& image, EBlur kind, uint32_t rx, uint32_t ry, bool wrap)
{
    switch (kind) {
    case EBlur::kARGB:
        return FormerImaging::BlurIVs(&image, rx, ry, wrap);
    case EBlur::kRGB:
        return FormerImaging::BlurIVsRGB(&image, rx, ry, wrap);
    case EBlur::kA:
        return FormerImaging::BlurIVsA(&image, rx, ry, wrap);
    }
    return false;
}

TEST(ImageKernels, BlursMatchTheFormerPassesInsideAGuardedArea)
{
    const Size kBlurSizes[] = {{1, 1}, {1, 7}, {9, 1}, {2, 2}, {5, 3}, {17, 6}, {31, 19}, {40, 33}};
    const Size kRadii[] = {{1, 1}, {4, 4}, {0, 3}, {5, 0}, {2, 7}, {3, 16}, {100, 100}};
    for (const EBlur kind : {EBlur::kARGB, EBlur::kRGB, EBlur::kA})
        for (const Size s : kBlurSizes)
            for (const Size r : kRadii)
                for (const bool wrap : {false, true}) {
                    SCOPED_TRACE(testing::PrintToString(s) + " radii " + testing::PrintToString(r) + " kind "
                        + std::to_string(int(kind)) + " wrap " + std::to_string(wrap));
                    auto expected = Framed(s.w, s.h, 11 + s.h);
                    ASSERT_TRUE(RunFormerBlur(*expected, kind, r.w, r.h, wrap));
                    const std::vector<uint32_t> border = Border(*expected, s.w, s.h);
                    OnEveryTarget([&] {
                        auto image = Framed(s.w, s.h, 11 + s.h);
                        ASSERT_TRUE(RunBlur(*image, kind, r.w, r.h, wrap));
                        EXPECT_EQ(Pixels(*image), Pixels(*expected));
                        EXPECT_EQ(Border(*image, s.w, s.h), border);
                    });
                }
}

TEST(ImageKernels, BlurOfAWholeImageMatches)
{
    // Wider than a block of columns and not a multiple of one; alpha 0, partial and full.
    for (const bool wrap : {false, true}) {
        auto expected = Framed(83, 45, 31, false);
        ASSERT_TRUE(FormerImaging::BlurIVs(expected.get(), 4, 6, wrap));
        OnEveryTarget([&] {
            auto image = Framed(83, 45, 31, false);
            ASSERT_TRUE(image->BlurIVs(4, 6, wrap));
            EXPECT_EQ(Pixels(*image), Pixels(*expected));
        });
    }
}

// The line passes are protected members of the image.
class BlurLines : public CImage {
public:
    using CImage::Blur64Scan;
    using CImage::Blur64ScanA;
    using CImage::Blur64ScanRGB;
};

TEST(ImageKernels, LinePassesMatchTheFormerSequences)
{
    using ScanProc = void (*)(CImVector64*, uint32_t, uint32_t, bool);
    const ScanProc scans[] = {&BlurLines::Blur64Scan, &BlurLines::Blur64ScanRGB, &BlurLines::Blur64ScanA};
    for (int channels = 0; channels < 3; ++channels)
        for (const uint32_t n : {1u, 2u, 3u, 5u, 8u, 17u, 64u, 101u})
            for (const uint32_t radius : {1u, 2u, 3u, 4u, 7u, 8u, 1000u})
                for (const bool wrap : {false, true}) {
                    SCOPED_TRACE("channels " + std::to_string(channels) + " n " + std::to_string(n)
                        + " radius " + std::to_string(radius) + " wrap " + std::to_string(wrap));
                    const std::vector<uint32_t> values = Pattern(2 * size_t(n), n * 7 + radius);
                    std::vector<CImVector64> expected;
                    for (uint32_t i = 0; i < n; ++i)
                        expected.emplace_back(values[2 * i], values[2 * i + 1]);
                    const std::vector<CImVector64> line = expected;
                    FormerImaging::Scan(expected.data(), n, radius, wrap, channels);
                    OnEveryTarget([&] {
                        std::vector<CImVector64> got = line;
                        scans[channels](got.data(), n, radius, wrap);
                        for (uint32_t i = 0; i < n; ++i) {
                            EXPECT_EQ(got[i].AR_(), expected[i].AR_()) << i;
                            EXPECT_EQ(got[i].GB_(), expected[i].GB_()) << i;
                        }
                    });
                }
}

} // namespace
