// The document window on a real (virtual) display: its wireframe view with a selected sphere and the
// chiclet column beside it, a selected cube in the bounds manipulator's box, then the rendered image zoomed
// in with the patch frame, its tab and its drop shadow on the render area, and a press's marquee and link
// pick under way. The captures land in screenshots/ of the build folder; without a display the test skips.
#include "application/editing/BoundsManipObj.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dCube.h"
#include "application/render/3dEnvParm.h"
#include "application/shell/DocWindow.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedInput.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The chiclets' plate rim (the theme's rim colour), on the straight runs of their sides (the column
// overlaps their tops and bottoms).
constexpr uint32_t kChicletBorder = 0xFF6C7888u;
constexpr uint32_t kTabFill = 0xFFD8DCE2u;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class DocWindowScreenshot : public NewDocumentTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        NewDocumentTest::SetUp();
        ASSERT_EQ(CreatePaletteShadows(), 0);
        ASSERT_EQ(window->EnsureSetUp(), 0);
        const C2iVector view(600, 440);
        const C2iVector image(300, 220);
        ASSERT_EQ(window->NewDocument(&view, &image, false), 0);
        ASSERT_TRUE(window->MoveTo(C2iVector(40, 30)));
        ASSERT_TRUE(window->Resize(C2iVector(640, 480), false));
        window->SetImageRect(CiRect(20, 20, 460, 620));
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->Show(true);
    }
    void TearDown() override
    {
        if (window)
            window->Hide();
        DeletePaletteShadows();
        NewDocumentTest::TearDown();
    }

    void Settle()
    {
        // A paint of the whole window, margins erased first.
        window->Invalidate(nullptr);
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        window->Repaint(nullptr);
        SDL_PumpEvents();
    }
    shottest::CCapture Capture(const char* suffix)
    {
        const std::string name
            = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
        shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
        std::printf("screenshot: %s\n", shot.Path().c_str());
        return shot;
    }
};

} // namespace

TEST_F(DocWindowScreenshot, TheWireframeViewWithChicletsThenTheZoomedImageWithThePatchFrame)
{
    // 1. The view: the ground and a selected sphere, the chiclets beside it.
    C3dObject* ball = AddSphere(C3dVector(0, 1, 0), 2);
    C3dMaterial* red = C3dMaterial::CreateDefault();
    ASSERT_NE(red, nullptr);
    float* colour = red->ColorComponent(C3dMaterial::kDiffuseColor).a;
    colour[0] = 0.85f;
    colour[1] = 0.2f;
    colour[2] = 0.15f;
    ball->SetMaterial(red);
    Select({ball});
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    window->SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(window->RedrawView(false), 0);
    // The bounds manipulator places the chiclets beside its handles.
    C2iVector corner;
    int32_t shown = 0;
    uint32_t which = 0;
    window->BoundsManipulator()->IconLayout(window->Draw(), corner, shown, which);
    Settle();
    {
        const shottest::CCapture shot = Capture("_view");
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        ASSERT_NE(window->Chiclet(CDocWindow::kAttrChiclet)->Visible(), 0);
        const CiRect view = window->LocalToPelixDesktop(CDocWindow::InWindow(*window->DocImage()));
        int32_t background = 0;
        for (int32_t x = view.left; x < view.right; x += 4)
            background += (shot.Pixel(x, view.top + 2) & 0xFFFFFFu)
                == (window->Draw().m_colorBackground & 0xFFFFFFu);
        EXPECT_GT(background, view.Width() / 8);
        // The chiclets' borders stand in the view.
        int32_t borders = 0;
        for (int32_t y = view.top; y < view.bottom; ++y)
            for (int32_t x = view.left; x < view.right; ++x)
                borders += shot.Pixel(x, y) == kChicletBorder;
        EXPECT_GT(borders, shown * 16);
    }

    // 2. The rendered image, one step in, with the patch frame on part of it.
    Doc().EnvParms().m_nFlags &= ~C3dEnvParm::kAntiAlias;
    ASSERT_EQ(window->ToggleImageView(true), kUITaken);
    window->RequestRender(CDocWindow::kRenderPending | CDocWindow::kRenderStartOver);
    ASSERT_EQ(window->Render(), 0);
    ASSERT_EQ(window->Zoom({.in = true, .keepCentre = true}), kUITaken);
    CElement* patch = window->PatchFrame();
    ASSERT_EQ(patch->SetLocation(CiRect(120, 260, 300, 470), 0), 0);
    ASSERT_EQ(patch->Show(0), 0);
    Settle();
    const shottest::CCapture shot = Capture("_image");
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const CiRect element = window->LocalToPelixDesktop(CDocWindow::InWindow(*patch));
    EXPECT_EQ(shot.Pixel(element.left - 1, element.top + 30), kGrey);
    EXPECT_EQ(shot.Pixel(element.left + 30, element.bottom), kGrey);
    CiRect tab = CDocWindow::PatchArea();
    tab = window->LocalToPelixDesktop(tab);
    const CiRect image = CDocWindow::InWindow(*window->DocImage());
    tab.Offset(image.left, image.top);
    EXPECT_EQ(shot.Pixel(tab.left + 2, tab.top + 24), kTabFill)
        << std::hex << shot.Pixel(tab.left + 2, tab.top + 24);
}

// A trackball drag of the scene camera turns the wireframe view while it goes on; one undo brings the
// view back as it was.
TEST_F(DocWindowScreenshot, ATrackballDragTurnsTheViewAndOneUndoTurnsItBack)
{
    AddSphere(C3dVector(0, 1, 0), 2);
    AddSphere(C3dVector(3, 0.5, -2), 1);
    Doc().SetActiveCamera(Doc().StandardCamera(C3dDocument::kPerspective));
    ASSERT_EQ(window->UpdateCameraView(), 0);
    const auto redraw = [this] {
        window->SetChanged(CDocWindow::kRedoViewAndScene);
        window->SetRedrawFlags(CDocWindow::kRedrawAll);
        ASSERT_EQ(window->RedrawView(false), 0);
        Settle();
    };
    redraw();
    const CiRect view = window->LocalToPelixDesktop(CDocWindow::InWindow(*window->DocImage()));
    const auto differing = [&view](const shottest::CCapture& a, const shottest::CCapture& b) {
        int32_t n = 0;
        for (int32_t y = view.top; y < view.bottom; ++y)
            for (int32_t x = view.left; x < view.right; ++x)
                n += a.Pixel(x, y) != b.Pixel(x, y);
        return n;
    };
    const shottest::CCapture before = Capture("_before");
    ASSERT_TRUE(before.Ok()) << before.Why();

    CUIMessage drag(CUIMessage::kDragBegin, "trackball control", "", "control palette", 0);
    ASSERT_EQ(window->HandleUIMessage(drag), kUITaken);
    drag.m_kind = CUIMessage::kDragStep;
    drag.m_point2 = C2iVector(8, 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(window->HandleUIMessage(drag), kUITaken);
    redraw();
    const shottest::CCapture during = Capture("_during");
    ASSERT_TRUE(during.Ok()) << during.Why();
    EXPECT_GT(differing(before, during), 200);
    drag.m_kind = CUIMessage::kDragEnd;
    ASSERT_EQ(window->HandleUIMessage(drag), kUITaken);

    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ASSERT_EQ(window->UpdateCameraView(), 0);
    redraw();
    const shottest::CCapture undone = Capture("_undone");
    ASSERT_TRUE(undone.Ok()) << undone.Why();
    EXPECT_LT(differing(before, undone), 20);
}

// The bounds manipulator on a selected cube: the box in its colour, the fourteen handles, the object
// icons beside it and the one under the pointer framed in white.
TEST_F(DocWindowScreenshot, ASelectedCubeInItsBoxWithHandlesAndAFramedIcon)
{
    auto* cube = static_cast<C3dObject*>(C3dCube::New());
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(Doc().ObjectSystem()->Register(cube), 0);
    cube->SetDefaults();
    cube->SetSize(C3dVector(2, 2, 2));
    cube->SetLinkPosition(C3dVector(0, 1.5, 0), false);
    cube->SetName("cube");
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    Select({cube});
    window->SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(window->RedrawView(false), 0);
    Settle();
    CBoundsManipObj* manip = window->BoundsManipulator();
    ASSERT_NE(manip, nullptr);
    CElement* icon = window->Chiclet(CDocWindow::kAttrChiclet);
    ASSERT_NE(icon->Visible(), 0);
    const CiRect view = CDocWindow::InWindow(*window->DocImage());
    const CiRect r = CDocWindow::InWindow(*icon);
    EXPECT_TRUE(manip->ShowIconLabel(
        window->Draw(), C2iVector((r.left + r.right) / 2 - view.left, (r.top + r.bottom) / 2 - view.top)));
    SDL_PumpEvents();
    const shottest::CCapture shot = Capture("");
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const CiRect onDesktop = window->LocalToPelixDesktop(view);
    // The box's smoothed edges are reddish greys: red well above green, green near blue.
    int32_t box = 0;
    int32_t faces = 0;
    for (int32_t y = onDesktop.top; y < onDesktop.bottom; ++y)
        for (int32_t x = onDesktop.left; x < onDesktop.right; ++x) {
            const uint32_t pixel = shot.Pixel(x, y) & 0xFFFFFFu;
            const int32_t red = int32_t(pixel >> 16);
            const int32_t green = int32_t((pixel >> 8) & 0xFF);
            const int32_t blue = int32_t(pixel & 0xFF);
            box += red - green >= 12 && std::abs(green - blue) <= 8;
            faces += pixel == (CBoundsHandle::kFaceColour & 0xFFFFFFu);
        }
    EXPECT_GT(box, 100) << "the box's edges";
    EXPECT_GE(faces, 9) << "face handles";
    const CiRect frame = window->LocalToPelixDesktop(manip->FramedIcon());
    EXPECT_EQ(shot.Pixel(frame.left, frame.top) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shot.Pixel(frame.right - 1, frame.bottom - 1) & 0xFFFFFFu, 0xFFFFFFu);
}

// Mid-marquee, the dotted rectangle over the wireframe view; mid-link-pick, the rubber band from the
// selection to the candidate in blue with the status read-out naming it.
TEST_F(DocWindowScreenshot, TheMarqueeOverTheViewThenTheLinkPicksRubberBand)
{
    static std::string status;
    const auto listen = [](intptr_t, const CCFEntryParms* parms, CCFEntryData*) -> int32_t {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        if (m.m_kind == CUIMessage::kStatusText)
            status = m.m_class;
        return 0;
    };
    ASSERT_TRUE(cf.AddTarget(intptr_t(&status), listen));
    px::HeadlessResetInput();
    window->SetViewState(CDocWindow::kViewShown);
    window->SetCurrentManipulator(nullptr);
    const auto redraw = [this] {
        window->SetChanged(CDocWindow::kRedoViewAndScene);
        window->SetRedrawFlags(CDocWindow::kRedrawAll);
        ASSERT_EQ(window->RedrawView(false), 0);
        Settle();
    };
    const auto pixelOf = [this](const C3dVector& point) {
        C2iVector at;
        window->Draw().ProjectPoint(point, at);
        return at + window->LocalToPelixDesktop(CDocWindow::InWindow(*window->DocImage())).TopLeft();
    };
    C3dObject* child = AddSphere(C3dVector(3, 1, 0), 1);
    child->SetName("child");
    C3dObject* parent = AddSphere(C3dVector(-2, 1, 0), 2);
    parent->SetName("parent");
    redraw();

    // 1. Mid-marquee: every other pixel of the rectangle's edges is white.
    const CiRect view = window->LocalToPelixDesktop(CDocWindow::InWindow(*window->DocImage()));
    const C2iVector from(view.left + 60, view.top + 50);
    const C2iVector to(view.left + 360, view.top + 300);
    std::unique_ptr<shottest::CCapture> marquee;
    const auto capture
        = [this](const char* suffix) { return std::make_unique<shottest::CCapture>(Capture(suffix)); };
    {
        sdltest::CScriptedInput script;
        script.Press(from.x, from.y).Move(to.x, to.y).Hold(4).Run([&] { marquee = capture("_marquee"); });
        script.Hold(4).Release().Begin();
        CPlatformData data(window->DestWindow(), CPlatformData::kLButtonDown, 0, 0);
        data.SetPointerLoc(from);
        EXPECT_EQ(window->HandleButtonDown(&data), 0);
    }
    ASSERT_TRUE(marquee && marquee->Ok()) << (marquee ? marquee->Why() : "no capture");
    int32_t white = 0;
    for (int32_t x = from.x; x < to.x; ++x)
        white += marquee->Pixel(x, from.y) == kWhite;
    EXPECT_GT(white, (to.x - from.x) / 3);
    EXPECT_LT(white, (to.x - from.x) * 2 / 3);

    // 2. Mid-link-pick: the band and the highlighted candidate in blue, the read-out naming it.
    Select({child});
    redraw();
    const C2iVector target = pixelOf(C3dVector(-2, 1, 0));
    std::unique_ptr<shottest::CCapture> pick;
    std::string shownStatus;
    {
        sdltest::CScriptedInput script;
        script.Press(target.x, target.y).Hold(6).Run([&] {
            window->Repaint(nullptr);
            shownStatus = status;
            pick = capture("_link");
        });
        script.Hold(4).Release().Begin();
        EXPECT_EQ(window->PickLinkOrTrackTarget(CDocWindow::kPickLink), kUITaken);
    }
    ASSERT_TRUE(pick && pick->Ok()) << (pick ? pick->Why() : "no capture");
    EXPECT_EQ(shownStatus, "13parent");
    // Blue lines beyond those the view showed before the pick.
    const auto blue = [&view](const shottest::CCapture& shot) {
        int32_t n = 0;
        for (int32_t y = view.top; y < view.bottom; ++y)
            for (int32_t x = view.left; x < view.right; ++x) {
                const uint32_t p = shot.Pixel(x, y);
                const int32_t r = int32_t(p >> 16 & 0xFF);
                const int32_t g = int32_t(p >> 8 & 0xFF);
                const int32_t b = int32_t(p & 0xFF);
                n += b > r + 60 && b > g + 60;
            }
        return n;
    };
    EXPECT_GT(blue(*pick), blue(*marquee) + 150);
    EXPECT_EQ(child->Parent(), parent);
    px::HeadlessResetInput();
    cf.RemoveTarget(intptr_t(&status));
}

namespace {

// The view's pixels on the capture that differ between two captures.
int32_t ChangedPixels(const shottest::CCapture& a, const shottest::CCapture& b, const CiRect& view)
{
    int32_t changed = 0;
    for (int32_t y = view.top; y < view.bottom; ++y)
        for (int32_t x = view.left; x < view.right; ++x)
            changed += (a.Pixel(x, y) & 0xFFFFFFu) != (b.Pixel(x, y) & 0xFFFFFFu);
    return changed;
}

std::function<void(int)> gFlyingFrame;
int gFlyingFrames = 0;

void FlyingFrame()
{
    gFlyingFrame(gFlyingFrames++);
}

} // namespace

TEST_F(DocWindowScreenshot, ControlRightTurnsTheViewThenTheFlyAroundOrbitsTheScene)
{
    AddSphere(C3dVector(0, 1, 0), 2);
    C3dCamera* scene = Doc().StandardCamera(C3dDocument::kPerspective);
    Doc().SetActiveCamera(scene);
    window->SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(window->RedrawView(false), 0);
    Settle();
    const CiRect view = window->LocalToPelixDesktop(CDocWindow::InWindow(*window->DocImage()));
    const shottest::CCapture before = Capture("_before");
    ASSERT_TRUE(before.Ok()) << before.Why();

    // Control with Right turns the scene camera by 5 degrees.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    CPlatformData press(window->DestWindow(), CPlatformData::kKeyDown, px::kKeyRight, 1);
    press.SetMessage0(px::kKeyRight);
    press.SetMessage1(px::kKeyRight);
    EXPECT_EQ(window->HandleKeyDown(&press), kUITaken);
    px::HeadlessResetInput();
    ASSERT_EQ(window->RedrawView(false), 0);
    Settle();
    const shottest::CCapture turned = Capture("_turned");
    ASSERT_TRUE(turned.Ok()) << turned.Why();
    EXPECT_GT(ChangedPixels(before, turned, view), 200);

    // A frame of the fly-around, seen from the orbiting camera; Escape gives the view back.
    gFlyingFrames = 0;
    bool captured = false;
    int32_t flyingChanged = 0;
    gFlyingFrame = [&](int frame) {
        if (frame != 3)
            return;
        Settle();
        const shottest::CCapture flying = Capture("_flying");
        captured = flying.Ok();
        flyingChanged = ChangedPixels(turned, flying, view);
        px::PostMsg(window->DestWindow(), px::kWmKeyDown, px::kKeyEscape, 1);
    };
    CDocWindow::SetFlyFrameHook(&FlyingFrame);
    EXPECT_EQ(window->FlyAround(), 0);
    CDocWindow::SetFlyFrameHook(nullptr);
    EXPECT_TRUE(captured);
    EXPECT_GT(flyingChanged, 200);
    EXPECT_EQ(Doc().ActiveCamera(), scene);
}
