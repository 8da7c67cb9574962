// The window toolkit on a real (virtual) display: a GDI toolkit canvas with a horizontal and a
// vertical scroll bar drawn from the pictures of the fixture "scrollbars.dat", the horizontal bar's
// decrement arrow held pressed, with labels; an alpha-blending canvas showing an element host's tree
// (panels and a text element) rendered into an image; and an OpenGL canvas whose bars draw frames:
// arrows and tracks, the pressed arrow filled. The capture lands in screenshots/ of the build
// folder; without a display the test skips.
#include "framework/elements/CoElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/XTElemHost.h"
#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/graphics/GfxBitmaps.h"
#include "framework/windowing/graphics/GfxContext.h"
#include "framework/windowing/graphics/GfxStaticSolidBrush.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "framework/windowing/toolkit/controls/CtrlStyle.h"
#include "framework/windowing/toolkit/controls/XTScrollBar.h"
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/windowing/graphics/GfxFixture.h"
#include "tests/support/Screenshot.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Canvas size. With left edges at 40, 360 and 720 in the test, the canvases span 40 to 340, 360 to
// 660 and 720 to 1020, so none covers another in the capture.
constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 200;
constexpr uint32_t kPaper = 0xFFF4F4F0u;

// Splits 0xAARRGGBB into channels from 0 to 1 and ignores the alpha byte, giving an opaque colour:
// 0xF4 becomes 244 / 255, about 0.957.
CGfxColor Rgb(uint32_t argb)
{
    return CGfxColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
        float(argb & 0xFF) / 255.0f, 1.0f);
}

// A toolkit canvas that paints its paper and whatever the test gives it, then its controls.
class CPaperCanvas : public CXTCanvas {
public:
    // May stay empty, as it does for the OpenGL canvas.
    std::function<void(CGfxContext&)> paint;

protected:
    // The order is the stacking: paper first, then the test's drawing, and the base class last so
    // that the controls end up on top.
    int32_t OnPaint(CXTPaintMsg& msg) override
    {
        CGfxStaticSolidBrush paper(Rgb(kPaper));
        CGfxContext& gc = msg.Context();
        // The brush is a local object. Saving the brush attribute here and restoring it after the
        // fill takes it out of the context before it is destroyed.
        static_cast<void>(gc.PushAttrib(CGfxContext::kAttrBrush));
        static_cast<void>(gc.SelectObject(&paper));
        CRect client;
        static_cast<void>(GetClientRect(client));
        // CRect takes top, left, bottom, right. The fill reaches one past the far edges, so the
        // last row and column are covered even if a fill leaves out its far edge.
        static_cast<void>(gc.FillRect(CRect(client.top, client.left, client.bottom + 1, client.right + 1)));
        static_cast<void>(gc.PopAttrib(CGfxContext::kAttrBrush));
        // Calling an empty std::function would throw.
        if (paint)
            paint(gc);
        return CXTCanvas::OnPaint(msg);
    }
};

// On OpenGL, which has no bitmaps: each region framed, a pressed arrow filled.
class CFramedBar : public CXTScrollBar {
protected:
    // The three hooks differ in the region they ask for and the state that counts as pressed;
    // Frame does the drawing for all of them.
    void DrawIncrArrow(CGfxContext& gc) override { Frame(gc, kIncrRgn, State() == kIncrPressed); }
    void DrawDecrArrow(CGfxContext& gc) override { Frame(gc, kDecrRgn, State() == kDecrPressed); }
    void DrawScrubber(CGfxContext& gc) override { Frame(gc, kScrubberRgn, false); }

private:
    // Looks up the region's rectangle, fills it when it is the scrubber or a pressed arrow, and
    // then outlines it. A released arrow thus shows the paper inside its frame.
    void Frame(CGfxContext& gc, uint32_t region, bool pressed)
    {
        CRect r;
        static_cast<void>(GetCtrlRgnRect(region, r));
        CGfxStaticPen pen(Rgb(0xFF202020u));
        // Chosen by region and not by state: for a released arrow the orange is selected but not
        // used.
        CGfxStaticSolidBrush fill(Rgb(region == kScrubberRgn ? 0xFF304060u : 0xFFF08020u));
        static_cast<void>(gc.SelectObject(&pen));
        static_cast<void>(gc.SelectObject(&fill));
        // Starts one pixel in from the top and left, which leaves room for the outline drawn
        // afterwards.
        const CRect inside(r.top + 1, r.left + 1, r.bottom, r.right);
        if (pressed || region == kScrubberRgn)
            static_cast<void>(gc.FillRect(inside));
        static_cast<void>(gc.FrameRect(CRect(r.top, r.left, r.bottom + 1, r.right + 1)));
        // Pen and brush are locals, so they must leave the context before this function returns.
        static_cast<void>(gc.RemoveObject(CGfxObject::kTypePen));
        static_cast<void>(gc.RemoveObject(CGfxObject::kTypeBrush));
    }
};

// Owns what the test builds. Canvas and Bar take a reference on each new object and record it, and
// TearDown gives those references back, also when the test stops early at a failed assertion.
class ToolkitScreenshot : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        ASSERT_NE(CAppl::Appl(), nullptr);
        // Made before the two resource environments and reset after them in TearDown.
        spool = std::make_unique<gfxtest::CSpoolScope>();
        system = gfxtest::SystemEnv();
        ASSERT_TRUE(system->IsValid()) << system->ResResult();
        const std::string path = std::string(T55_BINARY_DIR) + "/windowing_data/scrollbars.dat";
        // Opened with read permission; the pictures of the GDI scroll bars are loaded from it by
        // name.
        bars = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
        ASSERT_TRUE(bars->IsValid());
    }
    // Undoes the setup from the inside out: controls before the canvases they sit on, then the
    // resource environments, then the spool. Resetting a pointer that was never filled does
    // nothing, so a setup that failed halfway can pass through here too.
    void TearDown() override
    {
        for (CXTControl* c : controls)
            static_cast<void>(c->Release());
        for (CPaperCanvas* c : canvases) {
            // The window is taken down while the fixture's reference still keeps the object alive;
            // the release follows.
            static_cast<void>(c->Destroy());
            static_cast<void>(c->Release());
        }
        bars.reset();
        system.reset();
        spool.reset();
        sdltest::LayerTest::TearDown();
    }

    // Makes a canvas at the given left edge, 40 down from the top, with the graphics kind that its
    // context will use.
    CPaperCanvas* Canvas(int32_t left, uint32_t gfx)
    {
        auto* canvas = new CPaperCanvas;
        static_cast<void>(canvas->AddRef());
        // Recorded before Create, so TearDown releases the object even if creation fails. The
        // check is an EXPECT because ASSERT can't be used in a function that returns a value.
        canvases.push_back(canvas);
        EXPECT_EQ(canvas->Create(CiRect(40, left, 40 + kHeight, left + kWidth), 1, 1, gfx), 0);
        return canvas;
    }
    // Works for the plain and the framed bar alike and returns the concrete type. The property
    // object may be null, as for the framed bars, which draw without pictures.
    template<typename TBar>
    TBar* Bar(CXTCanvas* canvas, const CRect& rect, bool horizontal, CXTPropBase* prop)
    {
        // The fourth argument carries the orientation, 1 for horizontal and 0 for vertical.
        const CCtrlStyle style(1, 1, 2, horizontal ? 1 : 0, 0);
        auto* bar = new TBar;
        static_cast<void>(bar->AddRef());
        controls.push_back(bar);
        EXPECT_EQ(bar->Create(CXTControl::CCreateParms(1, rect, canvas, &style, prop)), 0);
        return bar;
    }
    // Invalidates the whole canvas and has it painted within this call. The test reads the
    // surfaces afterwards without dispatching messages in between, so a paint left pending would
    // be missed.
    static void Paint(CXTCanvas* canvas)
    {
        canvas->Invalidate(nullptr);
        px::UpdateWin(canvas->DestWindow());
    }
    // Returns a new font that the caller has to hold and release. The size comes from the matrix:
    // 14 scales both axes by 14. The face is looked up in the system environment, so SetUp must
    // have run.
    CGfxFont* Font(float pixels)
    {
        auto* font = new CGfxFont;
        EXPECT_EQ(font->FoStyle().SetFont(*system, "DejaVu Sans", 1), 0);
        font->FoStyle().SetTrans(C22Matrix(pixels, 0, 0, pixels));
        return font;
    }

    std::unique_ptr<gfxtest::CSpoolScope> spool;
    std::unique_ptr<CResourceEnv> system;
    std::unique_ptr<CResourceEnv> bars;
    // One counted reference per entry, given back in TearDown; the same holds for the controls
    // below.
    std::vector<CPaperCanvas*> canvases;
    std::vector<CXTControl*> controls;
};

// Makes a filled rectangle in layer 0 for the host to take. The rectangle reads top, left, bottom,
// right, so (0, 0, 120, 220) is 220 wide and 120 high.
CCoElement* Panel(const CiRect& at, uint32_t colour)
{
    auto* e = new CCoElement(CElemCreate(at, 1, 1, 0));
    static_cast<void>(e->SetSolidFill(1, 0));
    static_cast<void>(e->SetFillColor(CImVector(colour), 0));
    static_cast<void>(e->SetFillLayer(0, 0));
    return e;
}

} // namespace

TEST_F(ToolkitScreenshot, ShowsScrollBarsAnElementHostAndOpenGLFrames)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";

    // GDI: the fixture's bars, the horizontal decrement arrow held down, labels.
    CPaperCanvas* gdi = Canvas(40, CXTCanvas::kGfxGDI);
    // One property set per direction, each filled from the fixture under its own name.
    CXTScrollBarProp h, v;
    ASSERT_EQ(h.SetupFromRes(bars.get(), "hbar"), 0);
    ASSERT_EQ(v.SetupFromRes(bars.get(), "vbar"), 0);
    CXTScrollBar* hbar = Bar<CXTScrollBar>(gdi, CRect(150, 20, 166, 260), true, &h);
    Bar<CXTScrollBar>(gdi, CRect(20, 270, 180, 286), false, &v);
    ASSERT_EQ(hbar->SetRange(0, 10), 0);
    ASSERT_EQ(hbar->SetPos(5), 0);
    // x 250 lies near the right end of a bar that spans 20 to 260, and the state checked below
    // shows that the decrement arrow is there. No button-up message follows, so the arrow stays
    // pressed for the paint and the capture.
    CXTLButtonDownMsg down(250, 158);
    static_cast<void>(XTSendMsg(gdi, down));
    ASSERT_EQ(hbar->State(), CXTScrollBar::kDecrPressed);
    // Held here: each paint selects it and gives it back.
    const CXPSmartPtr<CGfxFont> font(Font(14));
    gdi->paint = [&font](CGfxContext& gc) {
        static_cast<void>(gc.SelectObject(font.Get()));
        static_cast<void>(gc.SetFontColor(Rgb(0xFF102060u)));
        static_cast<void>(gc.DrawTextA(C2Vector(20, 30), "Toolkit canvas (GDI)"));
        static_cast<void>(gc.DrawTextA(C2Vector(20, 60), "Scroll bars from scrollbars.dat;"));
        static_cast<void>(gc.DrawTextA(C2Vector(20, 80), "the right arrow is held down."));
        static_cast<void>(gc.RemoveObject(CGfxObject::kTypeFont));
    };
    Paint(gdi);

    // Alpha blending: an element host's panels and text, rendered into an image the canvas draws.
    CPaperCanvas* alpha = Canvas(360, CXTCanvas::kGfxGDIPlus);
    CXTElemHost host;
    ASSERT_EQ(host.Create(nullptr, "host"), 0);
    ASSERT_EQ(host.AddElement(Panel(CiRect(0, 0, 120, 220), 0xFF2050A0u)), 0);
    ASSERT_EQ(host.AddElement(Panel(CiRect(0, 0, 40, 120), 0xFFE0A020u)), 0);
    // The text element is given just a font name, so the environment that has the font stands in
    // as the application's while the element is made, and the previous one is put back after it.
    CResourceEnv* previous = CApplCore::appl_->ResEnv();
    CApplCore::appl_->SetResEnv(system.get());
    ASSERT_EQ(
        host.AddTxElement("caption", "Element host in an image", CImVector(0xFFFFFFFFu), "DejaVu Sans"), 0);
    CApplCore::appl_->SetResEnv(previous);
    // Shifts the tree by 10 both ways. The 220 by 120 panel then has a margin of 10 on all sides
    // of the 240 by 140 image.
    ASSERT_EQ(host.SetOrigin(C2iVector(10, 10)), 0);
    auto image = std::make_unique<CImage>(CImCreation(CApplCore::appl_->SpoolEnv(), 240, 140), CImParms());
    ASSERT_TRUE(image->IsValid());
    // Fills the image with opaque white before rendering, so the margin around the panels has a
    // defined colour.
    image->SetIVs(0xFFFFFFFFu);
    ASSERT_EQ(host.Render(image.get()), 0);
    CGfxBitmap* picture = nullptr;
    // The bitmap is made for the same graphics kind as the canvas that draws it.
    ASSERT_EQ(XTCreateGfxBitmap(CXTCanvas::kGfxGDIPlus, picture), 0);
    ASSERT_EQ(picture->InitFromCImage(*image), 0);
    alpha->paint = [picture](CGfxContext& gc) {
        // Source and destination are both 240 by 140, so nothing is scaled and image pixel (x, y)
        // appears at (x + 30, y + 30) on the canvas.
        static_cast<void>(gc.DrawBitmap(*picture, CRect(0, 0, 140, 240), CRect(30, 30, 170, 270)));
    };
    Paint(alpha);

    // OpenGL: framed bars, the vertical bar's decrement arrow pressed.
    CPaperCanvas* gl = Canvas(720, CXTCanvas::kGfxOpenGL);
    Bar<CFramedBar>(gl, CRect(150, 20, 170, 260), true, nullptr);
    CFramedBar* vgl = Bar<CFramedBar>(gl, CRect(20, 270, 180, 290), false, nullptr);
    ASSERT_EQ(vgl->SetRange(0, 3), 0);
    ASSERT_EQ(vgl->SetPos(2), 0);
    // On the vertical bar the decrement arrow is at the top: y 25 lies just inside a bar that
    // starts at 20.
    CXTLButtonDownMsg onTop(280, 25);
    static_cast<void>(XTSendMsg(gl, onTop));
    ASSERT_EQ(vgl->State(), CXTScrollBar::kDecrPressed);
    Paint(gl);

    CArgbSurface* gdiWindow = px::WinSurface(gdi->DestWindow());
    CArgbSurface* alphaWindow = px::WinSurface(alpha->DestWindow());
    CArgbSurface* glWindow = px::WinSurface(gl->DestWindow());
    ASSERT_NE(gdiWindow, nullptr);
    ASSERT_NE(alphaWindow, nullptr);
    ASSERT_NE(glWindow, nullptr);
    // Coarse facts: the held arrow's dark inside and the normal arrow's light one, the panels of
    // the tree where the host put them, the filled pressed arrow and the track on OpenGL.
    EXPECT_EQ(gdiWindow->Pixel(246, 151) | 0xFF000000u, 0xFF505A78u);
    // The arrow at the other end, which isn't pressed. The alpha byte is forced to 0xFF in these
    // checks, so just the colour is compared.
    EXPECT_EQ(gdiWindow->Pixel(21, 151) | 0xFF000000u, 0xFFC8C8C8u);
    EXPECT_EQ(gdiWindow->Pixel(5, 5) | 0xFF000000u, kPaper);
    // Image point (200, 100). Less the origin of 10 it is (190, 90) in the tree: inside the large
    // panel and below the small one, which is 40 high.
    EXPECT_EQ(alphaWindow->Pixel(30 + 200, 30 + 100) | 0xFF000000u, 0xFF2050A0u);
    // Image point (100, 45), or (90, 35) in the tree, where both panels lie. The small one was
    // added later and shows on top.
    EXPECT_EQ(alphaWindow->Pixel(30 + 100, 30 + 45) | 0xFF000000u, 0xFFE0A020u);
    EXPECT_EQ(glWindow->Pixel(280, 30) | 0xFF000000u, 0xFFF08020u);
    EXPECT_EQ(glWindow->Pixel(280, 100) | 0xFF000000u, 0xFF304060u);

    // Lets SDL handle its waiting events before the screen is captured.
    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // Compares the screen with each canvas's own surface. The points are relative to the canvas:
    // with its corner at (40, 40), point (246, 151) is read from the capture at (286, 191). All
    // three points are tried on all three canvases, though each was picked for a feature of one:
    // the held arrow, the large panel and the OpenGL track.
    for (const auto& [canvas, window] : {std::pair {gdi, gdiWindow}, {alpha, alphaWindow}, {gl, glWindow}}) {
        const CiRect at = canvas->Destination();
        for (const C2iVector p : {C2iVector(246, 151), C2iVector(230, 130), C2iVector(280, 100)})
            EXPECT_EQ(shot.Pixel(at.left + p.x, at.top + p.y), window->Pixel(p.x, p.y) | 0xFF000000u)
                << p.x << ", " << p.y;
    }
    // Destroyed last, because the alpha canvas's paint function draws from it whenever that canvas
    // repaints.
    static_cast<void>(XTDestroyGfxBitmap(picture));
}
