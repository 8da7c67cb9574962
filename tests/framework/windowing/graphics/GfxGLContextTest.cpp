// The OpenGL context through Mesa on a canvas's window surface, without a display: the pixel-exact
// projection, the clipping rectangle as moved origin, fills and what is not supported.
#include "framework/windowing/graphics/GfxGLContext.h"

#include "framework/windowing/graphics/GfxBitmaps.h"
#include "framework/windowing/graphics/GfxStaticBrush.h"
#include "framework/windowing/graphics/GfxStaticSolidBrush.h"
#include "platform/GLRenderContext.h"
#include "tests/framework/windowing/graphics/GfxFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Both are 0xAARRGGBB, the form in which the surface's pixels are compared.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;

// A 200 x 100 canvas with a Mesa rendering context current on its surface, cleared white.
class GfxGLContext : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        const CImVector paper(kWhite);
        // CiRect takes top, left, bottom, right, so 100 is the height and 200 the width.
        canvas = std::make_unique<CCanvas>(CiRect(0, 0, 100, 200), 0, CCanvas::kStylePopup, &paper, 100);
        // The surface is only borrowed from the canvas and has to be handed back in TearDown.
        surface = canvas->DrawingDest();
        ASSERT_NE(surface, nullptr);
        gl.reset(CGLRenderContext::Create(surface));
        ASSERT_NE(gl, nullptr);
        // OpenGL calls act on the current context, so this must come before the clear and before
        // ctx.Create, which sets the viewport and projection.
        ASSERT_TRUE(gl->MakeCurrent());
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(ctx.Create(canvas.get()), 0);
    }
    void TearDown() override
    {
        // Taken down in reverse: the graphics context, the rendering context on the surface, the
        // surface itself, and last the canvas that lent it.
        static_cast<void>(ctx.Destroy());
        gl.reset();
        canvas->ReleaseDrawingDest(surface);
        canvas.reset();
        sdltest::LayerTest::TearDown();
    }
    uint32_t Pixel(int32_t x, int32_t y)
    {
        // Drawing commands may still be pending, so they are finished before the surface is read.
        gl->Finish();
        return surface->Pixel(x, y);
    }
    // The bounding box (left, top, right, bottom inclusive) and count of pixels of the colour.
    int32_t Find(uint32_t argb, tagRECT& box)
    {
        gl->Finish();
        // The box starts inside out, {200, 100, -1, -1} on this canvas, so the first match sets
        // all four sides. If nothing matches it stays that way and the count is 0.
        box = tagRECT {surface->Width(), surface->Height(), -1, -1};
        int32_t n = 0;
        for (int32_t y = 0; y < surface->Height(); ++y)
            for (int32_t x = 0; x < surface->Width(); ++x)
                if (surface->Pixel(x, y) == argb) {
                    ++n;
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        return n;
    }

    std::unique_ptr<CCanvas> canvas;
    CArgbSurface* surface = nullptr;
    std::unique_ptr<CGLRenderContext> gl;
    CGfxGLContext ctx;
};

} // namespace

TEST_F(GfxGLContext, CreateMapsTheCanvasPixelForPixel)
{
    // The viewport is one pixel larger than the 200 x 100 canvas both ways and starts one pixel to
    // its left.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], -1);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 201);
    EXPECT_EQ(viewport[3], 101);
    // OpenGL returns matrices column by column, so p[0] and p[5] are the scales and p[12] and
    // p[13] the shifts. The checks solve n = p[0] * x + p[12] for x. The 201 units from -1 to 200
    // fill 201 viewport pixels, one unit each; y has a negative scale because it grows downwards.
    GLdouble p[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    // Normalised -1 and 1 come from x -1 and 200, and from y 100 (bottom) and -1 (top).
    EXPECT_NEAR((-1.0 - p[12]) / p[0], -1.0, 1e-4);
    EXPECT_NEAR((1.0 - p[12]) / p[0], 200.0, 1e-4);
    EXPECT_NEAR((-1.0 - p[13]) / p[5], 100.0, 1e-4);
    EXPECT_NEAR((1.0 - p[13]) / p[5], -1.0, 1e-4);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    CRect clip;
    ASSERT_EQ(ctx.GetClippingRect(clip), 0);
    // Before any SetClippingRect the clipping rectangle is the whole canvas.
    EXPECT_EQ(clip.bottom, 100.0f);
    EXPECT_EQ(clip.right, 200.0f);
}

TEST_F(GfxGLContext, TheClippingRectangleMovesTheOrigin)
{
    // The pen and the brush below live on the stack while ctx outlives this body, so both are
    // removed from it at the end.
    CGfxStaticPen red(CGfxColor(1, 0, 0, 1));
    static_cast<void>(ctx.SelectObject(&red));
    ASSERT_EQ(ctx.SetClippingRect(CRect(10, 20, 50, 80)), 0);
    // With the clipping rectangle's top at 10 and left at 20, the point (0, 0) lands on pixel (20,
    // 10).
    ASSERT_EQ(ctx.Line(C2Vector(0, 0), C2Vector(10, 0)), 0);
    tagRECT box;
    EXPECT_GT(Find(kRed, box), 0);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(Pixel(20, 10), kRed);
    // Wipes the line so that only the fill is left to be found.
    glClear(GL_COLOR_BUFFER_BIT);
    CGfxStaticSolidBrush blue(CGfxColor(0, 0, 1, 1));
    static_cast<void>(ctx.SelectObject(&blue));
    ASSERT_EQ(ctx.FillRect(CRect(0, 0, 10, 10)), 0);
    // 10 x 10 pixels, at x 20 to 29 and y 10 to 19: the right and bottom edges of the rectangle
    // are not filled.
    EXPECT_EQ(Find(0xFF0000FFu, box), 100);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 29);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 19);
    // The origin is only kept.
    ASSERT_EQ(ctx.SetOrigin(C2Vector(5, 6)), 0);
    C2Vector origin;
    ASSERT_EQ(ctx.GetOrigin(origin), 0);
    EXPECT_EQ(origin.x, 5.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    static_cast<void>(ctx.FillRect(CRect(0, 0, 10, 10)));
    // SetOrigin has no effect on drawing: had it been added, the left side would now be 25 instead
    // of 20.
    EXPECT_EQ(Find(0xFF0000FFu, box), 100);
    EXPECT_EQ(box.left, 20);
    static_cast<void>(ctx.RemoveObject(CGfxObject::kTypePen));
    static_cast<void>(ctx.RemoveObject(CGfxObject::kTypeBrush));
}

TEST_F(GfxGLContext, FillsNeedABrushAndOnlyLinesAndRectanglesAreDrawn)
{
    // No brush has been selected yet, so the fill is refused.
    EXPECT_EQ(ctx.FillRect(CRect(0, 0, 10, 10)), 1);
    CGfxStaticBrush plain;
    static_cast<void>(ctx.SelectObject(&plain));
    ASSERT_EQ(ctx.FillRect(CRect(0, 0, 10, 10)), 0);
    tagRECT box;
    // A brush without a colour of its own fills in opaque black.
    EXPECT_EQ(Find(0xFF000000u, box), 100);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, 9);
    static_cast<void>(ctx.RemoveObject(CGfxObject::kTypeBrush));
    EXPECT_EQ(ctx.SetPixel(C2Vector(1, 1)), 1);
    EXPECT_EQ(ctx.FrameEllipse(CRect(0, 0, 5, 5)), 1);
    EXPECT_EQ(ctx.DrawTextA(C2Vector(0, 0), "x"), 1);
    CGfxBitmap* bitmap = nullptr;
    ASSERT_EQ(XTCreateGfxBitmap(1, bitmap), 0);
    EXPECT_EQ(ctx.DrawBitmap(*bitmap, CRect(0, 0, 1, 1), CRect(0, 0, 1, 1)), 1);
    static_cast<void>(XTDestroyGfxBitmap(bitmap));
    // The clipping rectangle set between push and pop is undone by the pop, so right reads 200
    // again and not 2.
    EXPECT_EQ(ctx.PushAttrib(63), 0);
    static_cast<void>(ctx.SetClippingRect(CRect(1, 1, 2, 2)));
    EXPECT_EQ(ctx.PopAttrib(63), 0);
    CRect clip;
    static_cast<void>(ctx.GetClippingRect(clip));
    EXPECT_EQ(clip.right, 200.0f);
    // A frame in the default pen's grey.
    ASSERT_EQ(ctx.FrameRect(CRect(10, 10, 20, 30)), 0);
    // No pen was selected in this test. The default one is 0.5 in each colour channel, which comes
    // out as 0x80, and (15, 10) lies on the frame's top edge.
    EXPECT_EQ(Pixel(15, 10), 0xFF808080u);
    static_cast<void>(ctx.Destroy());
    // After Destroy the calls fail with 1 instead of drawing.
    EXPECT_EQ(ctx.Line(C2Vector(0, 0), C2Vector(5, 5)), 1);
    EXPECT_EQ(ctx.GetClippingRect(clip), 1);
    // A destroyed context can be created again on the same canvas; TearDown then destroys it once
    // more.
    ASSERT_EQ(ctx.Create(canvas.get()), 0);
}
