// The line raster on a small ARGB image: one-pixel spans, clipping to the inner rectangle, the
// smooth spans' weights and dashes.
#include "application/views/LineRaster.h"
#include "framework/imaging/ImNavigator.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <gtest/gtest.h>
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
        nav = std::make_unique<CImNavigator>(image.get(), &all, true, true);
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
