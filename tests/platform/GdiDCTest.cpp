/*
 * Draws through CGdiDC into small in-memory surfaces and reads the pixels back, then does the same
 * for an OpenGL context. A device context takes its target surface at creation, and pens, brushes,
 * clip, origin and current position stay set in it between calls, so the order of calls within a
 * test matters. Fresh surfaces are 0 throughout while drawn colours carry alpha 0xFF, so even
 * black drawing can be told from no drawing. Copy and blend tests read from a CGdiSection selected
 * into a second, memory context.
 */
#include "platform/GdiDC.h"

#include "platform/ArgbSurface.h"
#include "platform/GLRenderContext.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

std::unique_ptr<CArgbSurface> Surface(int32_t w, int32_t h)
{
    return std::unique_ptr<CArgbSurface>(CArgbSurface::Create(w, h));
}

// Counting the whole surface also catches stray pixels that the single-pixel checks would miss.
int32_t Count(const CArgbSurface& s, uint32_t argb)
{
    int32_t n = 0;
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            n += s.Pixel(x, y) == argb;
    return n;
}

// The height is passed on as positive, so the section keeps its rows bottom first, unlike the
// surfaces.
std::unique_ptr<CGdiSection> Section(int32_t w, int32_t h)
{
    BITMAPINFOHEADER header;
    header.biSize = 40;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 32;
    return std::unique_ptr<CGdiSection>(CGdiSection::Create(header));
}

} // namespace

TEST(GdiDC, LinesLeaveOutTheirEndPointAndFollowTheOrigin)
{
    auto s = Surface(20, 10);
    CGdiDC dc(s.get());
    CGdiPen red {px::Rgb(255, 0, 0)};
    // Selecting returns the pen it replaces, which shows that a new context starts with the black
    // one.
    EXPECT_EQ(dc.SelectPen(&red), CGdiDC::BlackPen());
    ASSERT_TRUE(dc.MoveToEx(0, 0, nullptr));
    ASSERT_TRUE(dc.LineTo(10, 0));
    for (int32_t x = 0; x < 20; ++x)
        EXPECT_EQ(s->Pixel(x, 0), x < 10 ? kRed : 0u) << x;
    // A diagonal from (0, 2) to (4, 6) with the origin at (5, 0) sets four pixels.
    dc.SetViewportOrg(5, 0, nullptr);
    // The origin shifts both ends: (0, 2) to (4, 6) lands on (5, 2) to (9, 6), and the end pixel
    // (9, 6) stays unset.
    dc.MoveToEx(0, 2, nullptr);
    dc.LineTo(4, 6);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(s->Pixel(5 + i, 2 + i), i < 4 ? kRed : 0u) << i;
    // Ten pixels from the first line and four from the diagonal.
    EXPECT_EQ(Count(*s, kRed), 14);
}

TEST(GdiDC, FramesFillsAndEllipsesStayInsideTheirRectangleAndTheClip)
{
    auto s = Surface(30, 30);
    CGdiDC dc(s.get());
    CGdiBrush red {px::Rgb(255, 0, 0)};
    ASSERT_TRUE(dc.FrameRect(tagRECT {2, 3, 12, 8}, &red));
    // The frame is one pixel thick on a box 10 wide and 5 high: two full rows of 10, then the 3
    // rows between them at two pixels each.
    EXPECT_EQ(Count(*s, kRed), 2 * 10 + 2 * 3);
    EXPECT_EQ(s->Pixel(11, 7), kRed);
    EXPECT_EQ(s->Pixel(12, 7), 0u);
    EXPECT_EQ(s->Pixel(3, 4), 0u);
    tagRECT clip {0, 0, 5, 5};
    dc.SelectClipRect(&clip);
    tagRECT back;
    ASSERT_EQ(dc.GetClipRect(back), px::kHasClip);
    EXPECT_EQ(back.right, 5);
    // A fill wholly outside the clip still reports success but leaves no pixel.
    ASSERT_TRUE(dc.FillRect(tagRECT {0, 20, 30, 30}, &red));
    EXPECT_EQ(s->Pixel(4, 20), 0u);
    ASSERT_TRUE(dc.FillRect(tagRECT {0, 0, 30, 30}, &red));
    EXPECT_EQ(s->Pixel(4, 4), kRed);
    EXPECT_EQ(s->Pixel(5, 5), 0u);
    dc.SelectClipRect(nullptr);
    EXPECT_EQ(dc.GetClipRect(back), px::kNoClip);
    // An ellipse fits its box less the right and bottom edges and touches each side once.
    auto e = Surface(30, 30);
    CGdiDC edc(e.get());
    CGdiPen blue {px::Rgb(0, 0, 255)};
    edc.SelectPen(&blue);
    // Without a fill the inside stays 0, which the last check of this test needs, and the extent
    // found below is that of the outline alone.
    edc.SelectBrush(CGdiDC::NullBrush());
    ASSERT_TRUE(edc.Ellipse(5, 5, 25, 15));
    int32_t left = 30, right = -1, top = 30, bottom = -1;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            if (e->Pixel(x, y) == 0xFF0000FFu) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 24);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 14);
    EXPECT_EQ(e->Pixel(15, 10), 0u);
}

TEST(GdiDC, RoundRectsRoundTheirCornersInsideTheRectangle)
{
    auto s = Surface(40, 30);
    CGdiDC dc(s.get());
    CGdiPen white {px::Rgb(255, 255, 255)};
    CGdiBrush red {px::Rgb(255, 0, 0)};
    dc.SelectPen(&white);
    dc.SelectBrush(&red);
    ASSERT_TRUE(dc.RoundRect(0, 0, 30, 15, 15, 15));
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    // Straight edges along the middle of each side, the corners cut away, the inside filled.
    EXPECT_EQ(s->Pixel(15, 0), kWhite);
    EXPECT_EQ(s->Pixel(15, 14), kWhite);
    EXPECT_EQ(s->Pixel(0, 7), kWhite);
    EXPECT_EQ(s->Pixel(29, 7), kWhite);
    EXPECT_EQ(s->Pixel(30, 7), 0u);
    EXPECT_EQ(s->Pixel(15, 15), 0u);
    // Corner pixels stay 0, so neither the pen nor the brush spills past the rounding.
    EXPECT_EQ(s->Pixel(0, 0), 0u);
    EXPECT_EQ(s->Pixel(29, 14), 0u);
    EXPECT_EQ(s->Pixel(1, 1), 0u);
    EXPECT_EQ(s->Pixel(15, 7), kRed);
    // Symmetric left to right and top to bottom.
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            // The box spans columns 0 to 29 and rows 0 to 14, so the mirror of x is 29 - x and
            // that of y is 14 - y.
            ASSERT_EQ(s->Pixel(x, y), s->Pixel(29 - x, y)) << x << "," << y;
            ASSERT_EQ(s->Pixel(x, y), s->Pixel(x, 14 - y)) << x << "," << y;
        }
    // Corners as wide as the box make the ellipse.
    auto a = Surface(30, 30);
    auto b = Surface(30, 30);
    CGdiDC adc(a.get());
    CGdiDC bdc(b.get());
    // The corner size 20 x 13 equals the box, 23 - 3 by 17 - 4, so no straight edge is left.
    ASSERT_TRUE(adc.RoundRect(3, 4, 23, 17, 20, 13));
    ASSERT_TRUE(bdc.Ellipse(3, 4, 23, 17));
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(a->Pixel(x, y), b->Pixel(x, y)) << x << "," << y;
    // No corners: the rectangle.
    auto c = Surface(10, 10);
    CGdiDC cdc(c.get());
    // Nothing was selected into this context, so the black outline and white inside come from its
    // default pen and brush.
    ASSERT_TRUE(cdc.RoundRect(1, 1, 9, 9, 0, 0));
    EXPECT_EQ(c->Pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(c->Pixel(8, 8), 0xFF000000u);
    EXPECT_EQ(c->Pixel(4, 4), kWhite);
}

TEST(GdiDC, WidePensDrawRoundDotsIncludingTheEndPoint)
{
    auto s = Surface(40, 20);
    CGdiDC dc(s.get());
    CGdiPen wide {px::Rgb(255, 0, 0), 5};
    dc.SelectPen(&wide);
    ASSERT_TRUE(dc.MoveToEx(10, 10, nullptr));
    ASSERT_TRUE(dc.LineTo(30, 10));
    // Rows 8 to 12 along the line, the ends rounded around 10 and 30.
    for (int32_t y = 8; y <= 12; ++y)
        EXPECT_EQ(s->Pixel(20, y), kRed) << y;
    EXPECT_EQ(s->Pixel(20, 7), 0u);
    EXPECT_EQ(s->Pixel(20, 13), 0u);
    // Width 5 reaches 2 pixels either side of the centre, so the dot at the end point 30 covers up
    // to 32.
    EXPECT_EQ(s->Pixel(32, 10), kRed);
    EXPECT_EQ(s->Pixel(33, 10), 0u);
    EXPECT_EQ(s->Pixel(8, 10), kRed);
    // Two pixels out and two up from the end point is the corner of the dot's 5 x 5 box, which the
    // rounding leaves empty.
    EXPECT_EQ(s->Pixel(32, 8), 0u);
    // Width 0 is the thin pen.
    auto t = Surface(10, 3);
    CGdiDC tdc(t.get());
    CGdiPen thin {px::Rgb(255, 0, 0), 0};
    tdc.SelectPen(&thin);
    ASSERT_TRUE(tdc.MoveToEx(0, 1, nullptr));
    ASSERT_TRUE(tdc.LineTo(5, 1));
    // Columns 0 to 4 only: unlike the wide pen, the thin one leaves out its end point.
    EXPECT_EQ(Count(*t, kRed), 5);
}

TEST(GdiDC, StretchesFromAMemoryContextAndBlendsTheFullSourceHeight)
{
    auto section = Section(2, 2);
    ASSERT_NE(section, nullptr);
    // Memory row 0 is the bottom of the picture.
    section->Bits()[0] = 0xFF0000FFu;
    section->Bits()[1] = 0xFF0000FFu;
    section->Bits()[2] = 0xFFFF0000u;
    section->Bits()[3] = 0x00000000u;
    auto s = Surface(8, 8);
    CGdiDC dc(s.get());
    std::unique_ptr<CGdiDC> memory(CGdiDC::CreateCompatible(&dc));
    ASSERT_NE(memory, nullptr);
    // Fails because no bitmap has been selected into the memory context yet.
    EXPECT_FALSE(dc.StretchBlt(0, 0, 4, 4, *memory, 0, 0, 2, 2));
    memory->SelectBitmap(section.get());
    ASSERT_TRUE(dc.StretchBlt(0, 0, 4, 4, *memory, 0, 0, 2, 2));
    EXPECT_EQ(s->Pixel(1, 1), 0xFFFF0000u);
    // Copies are opaque.
    EXPECT_EQ(s->Pixel(3, 1), 0xFF000000u);
    EXPECT_EQ(s->Pixel(0, 3), 0xFF0000FFu);
    // A source rectangle reaching out of the section copies the part inside; one wholly outside
    // copies nothing. Blending wants it wholly inside.
    EXPECT_FALSE(dc.StretchBlt(0, 0, 4, 4, *memory, 2, 0, 2, 2));
    // The source starts one pixel above and left of the section, so (5, 5) has no source and stays
    // as it was, while (6, 6) gets the section's top left pixel.
    ASSERT_TRUE(dc.BitBlt(5, 5, 3, 3, *memory, -1, -1));
    EXPECT_EQ(s->Pixel(5, 5), 0u);
    EXPECT_EQ(s->Pixel(6, 6), 0xFFFF0000u);
    EXPECT_FALSE(dc.AlphaBlend(5, 5, 3, 3, *memory, -1, -1, 3, 3, BLENDFUNCTION {}));
    // Over grey: the transparent pixel keeps the grey, the half-covered one mixes.
    CGdiBrush grey {px::Rgb(100, 100, 100)};
    dc.FillRect(tagRECT {0, 0, 8, 8}, &grey);
    // Half-covered red with its colour already multiplied by alpha: 0x80 red at alpha 0x80. This
    // is the top right pixel; Bits()[1] below is the bottom right one.
    section->Bits()[3] = 0x80800000u;
    section->Bits()[1] = 0x00000000u;
    const BLENDFUNCTION blend {px::kAcSrcOver, 0, 255, px::kAcSrcAlpha};
    ASSERT_TRUE(dc.AlphaBlend(0, 0, 2, 2, *memory, 0, 0, 2, 2, blend));
    EXPECT_EQ(s->Pixel(0, 0), 0xFFFF0000u);
    // Red is 128 + 100 * 127 / 255, about 178 or 0xB2; green and blue are only the grey's share,
    // about 50 or 0x32.
    EXPECT_EQ(s->Pixel(1, 0), 0xFFB23232u);
    EXPECT_EQ(s->Pixel(1, 1), 0xFF646464u);
    EXPECT_EQ(s->Pixel(0, 1), 0xFF0000FFu);
    // Row 2 lies just below the 2 x 2 destination and must keep the grey.
    EXPECT_EQ(s->Pixel(0, 2), 0xFF646464u);
}

TEST(GLRenderContext, DrawsIntoTheSurfaceTopRowFirst)
{
    auto s = Surface(16, 8);
    // Declared after the surface it draws into, so it is destroyed first.
    std::unique_ptr<CGLRenderContext> gl(CGLRenderContext::Create(s.get()));
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(gl->MakeCurrent());
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top two rows red: the scissor counts from the bottom.
    glEnable(GL_SCISSOR_TEST);
    // Scissor rows 6 and 7 counted from the bottom of 8 are surface rows 0 and 1.
    glScissor(0, 6, 16, 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The surface is read only after Finish, once the drawing is complete.
    gl->Finish();
    EXPECT_EQ(s->Pixel(3, 0), kRed);
    EXPECT_EQ(s->Pixel(3, 1), kRed);
    EXPECT_EQ(s->Pixel(3, 2), 0xFF0000FFu);
    EXPECT_EQ(s->Pixel(15, 7), 0xFF0000FFu);
}
