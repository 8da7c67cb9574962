// Filled polygons: the inside in the brush, the outline in the pen, a hollow brush filling nothing,
// and too few points refused.
#include "platform/GdiPolygon.h"
#include "platform/ArgbSurface.h"

#include <gtest/gtest.h>
#include <memory>

TEST(GdiPolygon, FillsTheInsideWithTheBrushAndDrawsTheOutlineWithThePen)
{
    std::unique_ptr<CArgbSurface> surface(CArgbSurface::Create(20, 20));
    ASSERT_NE(surface, nullptr);
    surface->Fill(tagRECT {0, 0, 20, 20}, 0xFFFFFFFFu);
    CGdiDC dc(surface.get());
    CGdiPen pen {px::Rgb(0, 0, 255)};
    CGdiBrush brush {px::Rgb(255, 0, 0), false};
    dc.SelectPen(&pen);
    dc.SelectBrush(&brush);
    const tagPOINT down[3] = {{10, 12}, {4, 6}, {16, 6}};
    ASSERT_TRUE(px::PolygonFill(dc, down, 3));
    EXPECT_EQ(surface->Pixel(10, 8), 0xFFFF0000u);
    EXPECT_EQ(surface->Pixel(10, 6), 0xFF0000FFu);
    EXPECT_EQ(surface->Pixel(10, 12), 0xFF0000FFu);
    EXPECT_EQ(surface->Pixel(10, 14), 0xFFFFFFFFu);
    EXPECT_EQ(surface->Pixel(3, 8), 0xFFFFFFFFu);

    surface->Fill(tagRECT {0, 0, 20, 20}, 0xFFFFFFFFu);
    dc.SelectBrush(CGdiDC::NullBrush());
    ASSERT_TRUE(px::PolygonFill(dc, down, 3));
    EXPECT_EQ(surface->Pixel(10, 8), 0xFFFFFFFFu);
    EXPECT_EQ(surface->Pixel(4, 6), 0xFF0000FFu);
    EXPECT_FALSE(px::PolygonFill(dc, down, 1));
    EXPECT_FALSE(px::PolygonFill(dc, nullptr, 3));
}

TEST(GdiPolygon, APolygonReachingFarOutsideFillsOnlyTheClipAndSoon)
{
    // A triangle two million pixels across over a 20 x 20 surface: the rows and columns outside
    // the surface are never visited, so the fill takes as long as the surface's own pixels do.
    std::unique_ptr<CArgbSurface> surface(CArgbSurface::Create(20, 20));
    ASSERT_NE(surface, nullptr);
    surface->Fill(tagRECT {0, 0, 20, 20}, 0xFFFFFFFFu);
    CGdiDC dc(surface.get());
    CGdiPen pen {px::Rgb(0, 0, 255)};
    CGdiBrush brush {px::Rgb(255, 0, 0), false};
    dc.SelectPen(&pen);
    dc.SelectBrush(&brush);
    dc.SetViewportOrg(3, -2, nullptr);
    const tagPOINT huge[3] = {{-1000000, -1000000}, {1000000, -1000000}, {0, 1000000}};
    ASSERT_TRUE(px::PolygonFill(dc, huge, 3));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(surface->Pixel(x, y), 0xFFFF0000u) << x << ", " << y;
}
