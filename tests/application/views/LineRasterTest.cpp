// The line raster on a small ARGB image: one-pixel spans, clipping to the inner rectangle, the
// smooth spans' weights and dashes, and ends that are no numbers or lie far off the map.
#include "application/views/LineRaster.h"
#include "framework/imaging/ImNavigator.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kWidth = 24;
constexpr uint32_t kHeight = 12;
constexpr uint32_t kPaper = 0xFF000000u;

class LineRasterTest : public testing::Test {
protected:
    void SetUp() override
    {
        image = imagetest::MakeImage(kWidth, kHeight);
        ASSERT_TRUE(image->IsValid());
        imagetest::Fill(*image, std::vector<uint32_t>(kWidth * kHeight, kPaper));
        const CiRect all = image->TotalArea();
        nav = std::make_unique<CImNavigator>(image.get(), &all, SReleasing {.changed = true, .write = true});
        ASSERT_TRUE(nav->IsValid());
        raster.SetTarget(nav.get());
    }
    void TearDown() override { nav.reset(); }

    uint32_t At(uint32_t x, uint32_t y) const { return nav->Row(y)[x].Get(); }
    // Columns of row y that differ from the paper.
    std::vector<uint32_t> Marked(uint32_t y) const
    {
        std::vector<uint32_t> out;
        for (uint32_t x = 0; x < kWidth; ++x)
            if (At(x, y) != kPaper)
                out.push_back(x);
        return out;
    }
    uint32_t MarkedCount() const
    {
        uint32_t n = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            n += uint32_t(Marked(y).size());
        return n;
    }

    std::unique_ptr<CImage> image;
    std::unique_ptr<CImNavigator> nav;
    CLineRaster raster;
};

} // namespace

TEST_F(LineRasterTest, PlainLinesTruncateTheirEndsAndAPointDrawsNothing)
{
    EXPECT_EQ(raster.m_color, 0xFFFF2020u);
    raster.DrawLine(1.0f, 1.0f, 3.5f, 1.0f);
    EXPECT_EQ(Marked(1), (std::vector<uint32_t> {1, 2, 3}));
    EXPECT_EQ(MarkedCount(), 3u);
    raster.DrawLine(5, 5, 5, 5);
    EXPECT_EQ(MarkedCount(), 3u);
    raster.DrawLine(1.9f, 2.0f, 4.9f, 2.0f);
    EXPECT_EQ(Marked(2), (std::vector<uint32_t> {1, 2, 3, 4}));
    // A 45-degree line is y-major: one pixel per row.
    raster.DrawLine(6, 3, 9, 6);
    for (uint32_t y = 3; y <= 6; ++y)
        EXPECT_EQ(Marked(y).back(), 6 + (y - 3)) << y;
    EXPECT_EQ(At(6, 3), 0xFFFF2020u);
}

TEST_F(LineRasterTest, ClipLineKeepsTheInnerRectangle)
{
    const float xmax = float(kWidth - 2);
    struct SCase {
        float x0, y0, x1, y1;
        bool kept;
    };
    // Both ends beyond one side.
    for (const SCase& c : {SCase {-5, 2, 0.5f, 8, false}, SCase {30, 2, 40, 8, false},
             SCase {3, -1, 9, 0, false}, SCase {3, 20, 9, 11, false}}) {
        float x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        EXPECT_EQ(raster.ClipLine(x0, y0, x1, y1), c.kept) << c.x0 << ", " << c.y0;
    }
    // Ends exactly on x = 1 and x = width - 2 are inside and not moved.
    float x0 = 1, y0 = 3, x1 = xmax, y1 = 7;
    ASSERT_TRUE(raster.ClipLine(x0, y0, x1, y1));
    EXPECT_EQ(x0, 1.0f);
    EXPECT_EQ(y0, 3.0f);
    EXPECT_EQ(x1, xmax);
    EXPECT_EQ(y1, 7.0f);
    // First end inside, second outside: the clipped segment comes back reversed.
    x0 = 5, y0 = 5, x1 = 40, y1 = 5;
    ASSERT_TRUE(raster.ClipLine(x0, y0, x1, y1));
    EXPECT_EQ(x0, xmax);
    EXPECT_EQ(y0, 5.0f);
    EXPECT_EQ(x1, 5.0f);
    // Whatever survives lies inside, for segments drawn from a seeded spread.
    uint32_t state = 12345;
    const auto next = [&] {
        state = state * 214013u + 2531011u;
        return float((state >> 16) & 0x7FFF) / 32767.0f * 80.0f - 40.0f;
    };
    for (int32_t i = 0; i < 500; ++i) {
        float a = next(), b = next(), c = next(), d = next();
        if (!raster.ClipLine(a, b, c, d))
            continue;
        for (float x : {a, c})
            EXPECT_TRUE(x >= 1.0f && x <= xmax) << x;
        for (float y : {b, d})
            EXPECT_TRUE(y >= 1.0f && y <= float(kHeight - 2)) << y;
    }
}

TEST_F(LineRasterTest, SmoothHorizontalLineBlendsItsRowAtWeight127)
{
    raster.m_color = 0xFFFFFFFFu;
    raster.DrawLineSmooth(1.0f, 4.0f, 20.0f, 4.0f);
    const uint32_t half = CLineRaster::Blend(kPaper, 0xFFFFFFFFu, 127);
    EXPECT_EQ(half, 0xFF7E7E7Eu);
    for (uint32_t x = 2; x < 20; ++x)
        EXPECT_EQ(At(x, 4), half) << x;
    // The caps of whole-pixel ends have no cover; the row below gets weight 0.
    EXPECT_EQ(At(1, 4), kPaper);
    EXPECT_EQ(Marked(5), std::vector<uint32_t> {});
    // Alpha moves toward the colour's alpha like the other channels.
    EXPECT_EQ(CLineRaster::Blend(0x00000000u, 0xFF202020u, 127), 0x7E0F0F0Fu);
}

TEST_F(LineRasterTest, DashMaskTwoLeavesTwoPixelGapsButDrawsBothCaps)
{
    raster.m_color = 0xFFFFFFFFu;
    raster.m_dashMask = 2;
    raster.DrawLineSmooth(1.5f, 4.0f, 20.5f, 4.0f);
    // Start cap at column 1, interior columns 2 .. 19 counted down from 18, end cap at column 20.
    EXPECT_NE(At(1, 4), kPaper);
    EXPECT_NE(At(20, 4), kPaper);
    std::vector<uint32_t> drawn;
    for (uint32_t x = 2; x < 20; ++x)
        if (At(x, 4) != kPaper)
            drawn.push_back(x);
    // k = 18 - (x - 2): drawn where (k & 2) == 0.
    std::vector<uint32_t> expected;
    for (uint32_t x = 2; x < 20; ++x)
        if (((20 - x) & 2) == 0)
            expected.push_back(x);
    EXPECT_EQ(drawn, expected);
    // The plain line ignores the mask.
    raster.DrawLine(1, 8, 20, 8);
    EXPECT_EQ(Marked(8).size(), 20u);
}

namespace {

// A map that is a window of a larger picture, so anything drawn outside the window shows in the
// picture around it.
class LineRasterWindowTest : public testing::Test {
protected:
    static constexpr uint32_t kOuterWidth = 40;
    static constexpr uint32_t kOuterHeight = 30;
    const CiRect window {5, 6, 17, 26};

    void SetUp() override
    {
        image = imagetest::MakeImage(kOuterWidth, kOuterHeight);
        ASSERT_TRUE(image->IsValid());
        imagetest::Fill(*image, std::vector<uint32_t>(kOuterWidth * kOuterHeight, kPaper));
        nav = std::make_unique<CImNavigator>(
            image.get(), &window, SReleasing {.changed = true, .write = true});
        ASSERT_TRUE(nav->IsValid());
        ASSERT_EQ(nav->TotalX(), 20u);
        raster.SetTarget(nav.get());
    }
    void TearDown() override { nav.reset(); }

    // Pixels of the picture outside the window that are no longer paper.
    uint32_t MarkedOutside() const
    {
        const std::vector<uint32_t> all = imagetest::Pixels(*image);
        uint32_t n = 0;
        for (uint32_t y = 0; y < kOuterHeight; ++y)
            for (uint32_t x = 0; x < kOuterWidth; ++x) {
                const bool in = int32_t(x) >= window.left && int32_t(x) < window.right
                    && int32_t(y) >= window.top && int32_t(y) < window.bottom;
                n += !in && all[y * kOuterWidth + x] != kPaper;
            }
        return n;
    }
    std::vector<uint32_t> MarkedInRow(uint32_t row) const
    {
        std::vector<uint32_t> out;
        for (uint32_t x = 0; x < nav->TotalX(); ++x)
            if (nav->Row(row)[x].Get() != kPaper)
                out.push_back(x);
        return out;
    }
    // Clips and draws the segment both ways; true when ClipLine kept something.
    bool Draw(float x0, float y0, float x1, float y1)
    {
        const bool kept = raster.ClipLine(x0, y0, x1, y1);
        if (kept) {
            raster.DrawLine(x0, y0, x1, y1);
            raster.DrawLineSmooth(x0, y0, x1, y1);
        }
        return kept;
    }

    std::unique_ptr<CImage> image;
    std::unique_ptr<CImNavigator> nav;
    CLineRaster raster;
};

} // namespace

TEST_F(LineRasterWindowTest, EndsThatAreNotNumbersOrLieFarAwayNeverReachPastTheMap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    struct SCase {
        const char* name;
        float x0, y0, x1, y1;
        bool kept;
    };
    const SCase cases[] = {
        {"not a number at the start", nan, 4, 10, 4, false},
        {"not a number at the end", 3, 3, 12, nan, false},
        {"every end not a number", nan, nan, nan, nan, false},
        {"infinite", -inf, 5, inf, 5, false},
        {"infinite height", 4, -inf, 4, 8, false},
        {"a time of 2.4e38 past its neighbour", 2.4e38f, -2.4e38f, 10, 6, true},
        {"the largest floats, corner to corner", -big, -big, big, big, true},
        {"the largest floats, beyond one side", big, -big, big, big, false},
        {"from far left to far right", -1e38f, 5, 1e38f, 5, true},
        {"inside", 3, 2, 15, 9, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Draw(c.x0, c.y0, c.x1, c.y1), c.kept) << c.name;
    EXPECT_EQ(MarkedOutside(), 0u);
    // The far-reaching horizontal line keeps its whole visible part, columns 1 to 18.
    std::vector<uint32_t> row5;
    for (uint32_t x = 1; x <= 18; ++x)
        row5.push_back(x);
    EXPECT_EQ(MarkedInRow(5), row5);
}

TEST_F(LineRasterWindowTest, SegmentsThatSkipClippingAreNotDrawn)
{
    // Callers clip first; an end outside the inner rectangle, or not a number, draws nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    raster.DrawLine(0, 5, 10, 5);
    raster.DrawLineSmooth(5, 5, 19, 5);
    raster.DrawLineSmooth(5, nan, 9, 5);
    raster.DrawLine(-2147483648.0f, 3, 5, 3);
    EXPECT_EQ(MarkedOutside(), 0u);
    for (uint32_t y = 0; y < nav->TotalY(); ++y)
        EXPECT_EQ(MarkedInRow(y), std::vector<uint32_t> {}) << y;
}

TEST(LineRaster, AMapWithoutAnInnerRectangleDrawsNothing)
{
    for (const uint32_t side : {1u, 2u}) {
        auto image = imagetest::MakeImage(side, side);
        ASSERT_TRUE(image->IsValid());
        const CiRect all = image->TotalArea();
        CImNavigator nav(image.get(), &all, {.changed = true, .write = true});
        CLineRaster raster;
        raster.SetTarget(&nav);
        float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        EXPECT_FALSE(raster.ClipLine(x0, y0, x1, y1)) << side;
    }
    CLineRaster unbound;
    float x0 = 1, y0 = 1, x1 = 2, y1 = 2;
    EXPECT_FALSE(unbound.ClipLine(x0, y0, x1, y1));
    unbound.DrawLine(1, 1, 2, 2);
}
