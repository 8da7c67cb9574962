// The three graphics contexts on a real (virtual) display: a canvas painted through the GDI context
// (one-pixel lines, frames, fills, an ellipse and DejaVu text) and through the alpha-blending context
// (a semi-transparent picture and red text over a checkerboard), and a second canvas drawn by Mesa
// through the OpenGL context (frames and fills). The capture lands in screenshots/ of the build
// folder; without a display the test skips.
#include "framework/windowing/graphics/GfxBitmaps.h"
#include "framework/windowing/graphics/GfxGDIPLUSContext.h"
#include "framework/windowing/graphics/GfxGLContext.h"
#include "framework/windowing/graphics/GfxStaticSolidBrush.h"
#include "platform/GLRenderContext.h"
#include "tests/framework/windowing/graphics/GfxFixture.h"
#include "tests/support/Screenshot.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The first canvas is shared: the GDI drawing stays left of x = 300, and the checkerboard fills
// the rest up to 560.
constexpr int32_t kWidth = 560;
constexpr int32_t kHeight = 240;
constexpr int32_t kGLWidth = 240;
constexpr uint32_t kPaper = 0xFFF4F4F0u;
constexpr uint32_t kLight = 0xFFFFFFFFu;
constexpr uint32_t kDark = 0xFFB0B0B0u;

class GraphicsScreenshot : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // The spool scope is set up before the resource environment and outlives it, as TearDown
        // resets them in reverse.
        spool = std::make_unique<gfxtest::CSpoolScope>();
        system = gfxtest::SystemEnv();
        ASSERT_TRUE(system->IsValid()) << system->ResResult();
    }
    void TearDown() override
    {
        system.reset();
        spool.reset();
        sdltest::LayerTest::TearDown();
    }

    // A font of the interface face at the size.
    CGfxFont* Font(float pixels)
    {
        // The font starts uncounted. The context it is selected into holds it, so callers pass the
        // result straight on and never delete it.
        auto* font = new CGfxFont;
        EXPECT_EQ(font->FoStyle().SetFont(*system, "DejaVu Sans", 1), 0);
        font->FoStyle().SetTrans(C22Matrix(pixels, 0, 0, pixels));
        return font;
    }

    std::unique_ptr<gfxtest::CSpoolScope> spool;
    std::unique_ptr<CResourceEnv> system;
};

CGfxColor Rgb(uint32_t argb)
{
    // The top byte is ignored and the colour is always opaque: 0xFF1030A0 becomes 16/255, 48/255,
    // 160/255 and 1.
    return CGfxColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
        float(argb & 0xFF) / 255.0f, 1.0f);
}

// The left half: the GDI context's primitives and text.
void PaintGDI(CGfxContext& ctx, CGfxFont* font)
{
    // Pen and brush are locals, so they must be out of the context before this function returns.
    // The font is a counted object and may stay selected.
    CGfxStaticPen pen(Rgb(0xFF1030A0u));
    CGfxStaticSolidBrush brush(Rgb(0xFFE0A020u));
    static_cast<void>(ctx.SelectObject(&pen));
    // The lines fan out from upright to nearly flat: i = 0 runs from (20, 20) to (20, 70), i = 7
    // from (20, 62) to (216, 70).
    for (int32_t i = 0; i < 8; ++i)
        static_cast<void>(ctx.Line(C2Vector(20, 20.0f + float(i) * 6), C2Vector(20.0f + float(i) * 28, 70)));
    static_cast<void>(ctx.SelectObject(&brush));
    static_cast<void>(ctx.FillRect(CRect(90, 20, 140, 110)));
    // Drawn after the fill so that the outline lies on top; the test reads the pen's colour at the
    // corner (20, 90).
    static_cast<void>(ctx.FrameRect(CRect(90, 20, 140, 110)));
    static_cast<void>(ctx.FrameRect(CRect(95, 25, 135, 105)));
    static_cast<void>(ctx.FrameEllipse(CRect(90, 130, 140, 250)));
    static_cast<void>(ctx.FrameEllipse(CRect(100, 150, 130, 230)));
    static_cast<void>(ctx.SelectObject(font));
    EXPECT_EQ(ctx.DrawTextA(C2Vector(20, 160), "GDI: DejaVu Sans 16"), 0);
    static_cast<void>(ctx.RemoveObject(CGfxObject::kTypePen));
    static_cast<void>(ctx.RemoveObject(CGfxObject::kTypeBrush));
}

// A disc whose alpha falls from opaque in the middle to transparent at the rim.
CGfxBitmap* Disc(uint32_t size)
{
    auto image = imagetest::MakeImage(size, size);
    std::vector<uint32_t> pixels;
    const double r = size / 2.0;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            // Distance of the pixel's centre from the middle, as a fraction of the radius: 0 in
            // the centre, 1 on the rim, about 1.4 in the corners.
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            // Halfway out, d = 0.5 gives 255 * 0.75 = 191. Beyond the rim the formula would turn
            // negative, and converting a negative double to unsigned is undefined, hence the test
            // for 1.0 first.
            const uint32_t a = d >= 1.0 ? 0 : uint32_t(255.0 * (1.0 - d * d));
            // Transparent pixels carry the green as well, so the corners show the ground only if
            // alpha is respected.
            pixels.push_back(a << 24 | 0x0020A040u);
        }
    imagetest::Fill(*image, pixels);
    CGfxBitmap* bitmap = nullptr;
    // The caller owns the bitmap and releases it with XTDestroyGfxBitmap.
    EXPECT_EQ(XTCreateGfxBitmap(4, bitmap), 0);
    EXPECT_EQ(bitmap->InitFromCImage(*image), 0);
    return bitmap;
}

} // namespace

TEST_F(GraphicsScreenshot, ShowsGDIAlphaBlendedAndMesaDrawing)
{
    // Checked before any canvas is created, since the capture needs a display to read from.
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";

    const CImVector paper(kPaper);
    CCanvas canvas(CiRect(40, 40, 40 + kHeight, 40 + kWidth), 1, CCanvas::kStylePopup, &paper, 100);
    ASSERT_TRUE(canvas.IsValid());
    // The first canvas ends at x = 600 and this one starts at 620, so neither covers the other in
    // the capture.
    CCanvas glCanvas(CiRect(40, 620, 40 + kHeight, 620 + kGLWidth), 1, CCanvas::kStylePopup, &paper, 100);
    ASSERT_TRUE(glCanvas.IsValid());
    canvas.Erase(nullptr);

    // GDI, lent by the canvas.
    CGfxContext* gdi = nullptr;
    ASSERT_EQ(canvas.GetContext(gdi), 0);
    PaintGDI(*gdi, Font(16));
    // The lent context goes back before another one is created on the same canvas.
    ASSERT_EQ(canvas.ReleaseContext(gdi), 0);

    // Alpha blending over a checkerboard on the right half.
    CGfxGDIPLUSContext alpha;
    ASSERT_EQ(alpha.Create(&canvas), 0);
    CGfxStaticSolidBrush light(Rgb(kLight));
    CGfxStaticSolidBrush dark(Rgb(kDark));
    for (int32_t y = 0; y < kHeight; y += 10)
        for (int32_t x = 300; x < kWidth; x += 10) {
            // Squares alternate by the parity of column plus row: (300, 0) gives 30 and is light,
            // (310, 0) gives 31 and is dark.
            static_cast<void>(alpha.SelectObject(((x + y) / 10) % 2 ? &dark : &light));
            static_cast<void>(alpha.FillRect(CRect(float(y), float(x), float(y + 10), float(x + 10))));
        }
    CGfxBitmap* disc = Disc(120);
    // Drawn at its own size, so the disc's centre is at (380, 80).
    ASSERT_EQ(alpha.DrawBitmap(*disc, CRect(0, 0, 120, 120), CRect(20, 320, 140, 440)), 0);
    // The same disc at half size, 120 source pixels into 60. It overlaps the first one between x =
    // 420 and 440, clear of the points checked later.
    ASSERT_EQ(alpha.DrawBitmap(*disc, CRect(0, 0, 120, 120), CRect(60, 420, 120, 480)), 0);
    static_cast<void>(XTDestroyGfxBitmap(disc));
    static_cast<void>(alpha.SelectObject(Font(20)));
    static_cast<void>(alpha.SetFontColor(CGfxColor(0.85f, 0, 0, 1)));
    ASSERT_EQ(alpha.DrawTextA(C2Vector(320, 170), "Blended red text"), 0);
    // The selected brush is a local of this test, so it is taken out before the context is
    // destroyed.
    static_cast<void>(alpha.RemoveObject(CGfxObject::kTypeBrush));
    static_cast<void>(alpha.Destroy());

    // Mesa on the second canvas.
    CArgbSurface* glSurface = glCanvas.DrawingDest();
    ASSERT_NE(glSurface, nullptr);
    std::unique_ptr<CGLRenderContext> rc(CGLRenderContext::Create(glSurface));
    ASSERT_NE(rc, nullptr);
    // The clear and everything the OpenGL context draws go to the current rendering context, so
    // this has to come first.
    ASSERT_TRUE(rc->MakeCurrent());
    glClearColor(0.1f, 0.12f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CGfxGLContext gl;
    ASSERT_EQ(gl.Create(&glCanvas), 0);
    CGfxStaticPen white(Rgb(0xFFFFFFFFu));
    CGfxStaticSolidBrush orange(Rgb(0xFFF08020u));
    CGfxStaticSolidBrush teal(Rgb(0xFF20B0A0u));
    static_cast<void>(gl.SelectObject(&white));
    static_cast<void>(gl.SelectObject(&orange));
    static_cast<void>(gl.FillRect(CRect(20, 20, 100, 120)));
    static_cast<void>(gl.FrameRect(CRect(20, 20, 100, 120)));
    // From here on coordinates count from (100, 120). The teal fill at (10, 10) therefore starts
    // at pixel (110, 130) and covers the point (160, 180) checked below.
    static_cast<void>(gl.SetClippingRect(CRect(120, 100, 220, 220)));
    static_cast<void>(gl.SelectObject(&teal));
    static_cast<void>(gl.FillRect(CRect(10, 10, 90, 110)));
    // Five nested frames, each 6 pixels further in on every side; the innermost spans 24 to 96
    // across and 24 to 76 down.
    for (int32_t i = 0; i < 5; ++i)
        static_cast<void>(
            gl.FrameRect(CRect(float(i * 6), float(i * 6), float(100 - i * 6), float(120 - i * 6))));
    static_cast<void>(gl.Line(C2Vector(0, 0), C2Vector(120, 100)));
    static_cast<void>(gl.RemoveObject(CGfxObject::kTypePen));
    static_cast<void>(gl.RemoveObject(CGfxObject::kTypeBrush));
    static_cast<void>(gl.Destroy());
    // All drawing has to be finished before the rendering context goes and the surface is handed
    // back, because the pixels are read afterwards.
    rc->Finish();
    rc.reset();
    glCanvas.ReleaseDrawingDest(glSurface);

    CArgbSurface* window = px::WinSurface(canvas.DestWindow());
    CArgbSurface* glWindow = px::WinSurface(glCanvas.DestWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(glWindow, nullptr);
    // Coarse facts: the fill, the checkerboard through the disc's transparent corner, the disc's
    // opaque middle, and Mesa's fills where the projection puts them.
    EXPECT_EQ(window->Pixel(50, 100), 0xFFE0A020u);
    EXPECT_EQ(window->Pixel(20, 90), 0xFF1030A0u);
    // (321, 21) is in the disc's transparent corner. Its square has the sum 34 and that of (301,
    // 1) has 30, both even, so both must show the light colour.
    EXPECT_EQ(window->Pixel(321, 21), window->Pixel(301, 1));
    // The pixel's centre is slightly off the disc's middle, so its alpha is 254 and a trace of the
    // ground mixes in. Only the upper four bits of each channel are compared.
    EXPECT_EQ(window->Pixel(380, 80) & 0x00F0F0F0u, 0x0020A040u);
    EXPECT_EQ(glWindow->Pixel(60, 60), 0xFFF08020u);
    EXPECT_EQ(glWindow->Pixel(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(glWindow->Pixel(160, 180), 0xFF20B0A0u);

    // Lets SDL handle its pending window events before the screen is captured.
    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // The capture is addressed in display coordinates, so each canvas's position is added to its
    // own pixel coordinates.
    const CiRect at = canvas.Destination();
    const CiRect glAt = glCanvas.Destination();
    // The same points as above, now read from the display to show that the window contents reached
    // it. The window's alpha is forced to 0xFF so that only the colours can differ.
    for (const C2iVector p : {C2iVector(50, 100), C2iVector(20, 90), C2iVector(380, 80), C2iVector(301, 1)})
        EXPECT_EQ(shot.Pixel(at.left + p.x, at.top + p.y), window->Pixel(p.x, p.y) | 0xFF000000u)
            << p.x << ", " << p.y;
    for (const C2iVector p : {C2iVector(60, 60), C2iVector(160, 180)})
        EXPECT_EQ(shot.Pixel(glAt.left + p.x, glAt.top + p.y), glWindow->Pixel(p.x, p.y) | 0xFF000000u)
            << p.x << ", " << p.y;
}
