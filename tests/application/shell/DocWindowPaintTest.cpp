// The document window's painting on its own surface: the picture area, the image zoom and the
// camera zoom, the switch between view and image, the chiclets, the patch frame and the image menu.
#include "application/files/FileDialog.h"
#include "application/materials/picture/3dCImage.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/document/FamilyTable.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/support/ScriptedInput.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGrey = 0x808080;
// Where the view lies in the window.
const CiRect kView(10, 20, 210, 320);

// A pixel of the document image that tells its place.
uint32_t Pattern(int32_t x, int32_t y)
{
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
}

class DocWindowPaintTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // The palette manager sets the window up before the first document.
        ASSERT_EQ(window->EnsureSetUp(), 0);
        ASSERT_EQ(window->NewDocument(&viewSize, &viewSize, false), 0);
        ASSERT_NE(window->DocImage(), nullptr);
        window->SetImageRect(kView);
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->Show(false);
    }
    void TearDown() override
    {
        px::HeadlessResetInput();
        CTimer::SetClock(nullptr);
        NewDocumentTest::TearDown();
    }

    // The document image of the size, filled with the pattern.
    void ImageOf(const C2iVector& size)
    {
        ASSERT_EQ(window->SetImageSizes(&viewSize, &size), 0);
        CImage* image = Doc().RenderImage();
        CHolder hold(image, true);
        for (int32_t y = 0; y < size.y; ++y)
            for (int32_t x = 0; x < size.x; ++x)
                *image->At(uint32_t(x), uint32_t(y)) = CImVector(Pattern(x, y));
    }
    void ShowImage()
    {
        window->SetViewState(CDocWindow::kViewImage);
        window->SetImageRect(kView);
    }
    uint32_t At(int32_t x, int32_t y) const
    {
        const CArgbSurface* surface = px::WinSurface(window->DestWindow());
        return surface->Pixel(x, y) & 0xFFFFFFu;
    }
    void Paint() { window->Repaint(nullptr); }
    // The 160 x 120 pattern of ImageOf shown at its own size in the middle of the view, at.
    void ExpectPatternCentred(const CiRect& at) const
    {
        EXPECT_EQ(at, CiRect(kView.top + 40, kView.left + 70, kView.top + 160, kView.left + 230));
        for (int32_t y = 0; y < 120; y += 7)
            for (int32_t x = 0; x < 160; x += 5)
                ASSERT_EQ(At(at.left + x, at.top + y), Pattern(x, y) & 0xFFFFFFu) << x << "," << y;
    }

    C2iVector viewSize {300, 200};
};

} // namespace

// The window reads its tree and its key commands; a file without the tree fails the set-up.
TEST_F(DocWindowPaintTest, SetUpFindsThePictureAreaChicletsAndPatchFrame)
{
    EXPECT_EQ(window->KeyCommands().Count(), 5u);
    for (uint32_t i = 0; i < CDocWindow::kChiclets; ++i) {
        CElement* chiclet = window->Chiclet(i);
        ASSERT_NE(chiclet, nullptr) << CDocWindow::kChicletNames[i];
        EXPECT_STREQ(chiclet->Name(), CDocWindow::kChicletNames[i]);
        EXPECT_EQ(chiclet->TButton(), &CDocWindow::ChicletButtonProc);
        EXPECT_EQ(chiclet->Parent(), window->DocImage());
    }
    EXPECT_EQ(window->Chiclet(CDocWindow::kFamilyChiclet)->TRender(), &CDocWindow::FamilyChicletPaintProc);
    CElement* patch = window->PatchFrame();
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->TButton(), &CDocWindow::PatchFrameButtonProc);
    EXPECT_EQ(patch->TRender(), &CDocWindow::PatchFrameRenderProc);
    EXPECT_EQ(patch->UserData0(), intptr_t(window->PatchImages()));
    EXPECT_EQ(window->PatchImages()->Index(), 0u);

    CResFile empty;
    ASSERT_EQ(empty.Add("ixtx", 1, IxTextList({"a"}), "doc text"), 0);
    CDocWindow bare(&cf, &empty.Env());
    EXPECT_NE(bare.SetupElements(&empty.Env()), 0);
}

// Actual size: the image pixel for pixel in the middle of the view, inside a grey frame one pixel
// outside the picture area, the view's background around it.
TEST_F(DocWindowPaintTest, TheImageAtActualSizeIsShownPixelForPixelInsideAGreyFrame)
{
    ImageOf(C2iVector(160, 120));
    ShowImage();
    ASSERT_EQ(window->Zoom({.in = true}), kUITaken);
    EXPECT_EQ(window->ImageZoom(), -1);
    ASSERT_EQ(window->Zoom({.reset = true}), kUITaken);
    EXPECT_EQ(window->ImageZoom(), 0);
    Paint();
    const CiRect at = CDocWindow::InWindow(*window->DocImage());
    ASSERT_NO_FATAL_FAILURE(ExpectPatternCentred(at));
    EXPECT_EQ(At(at.left - 1, at.top + 10), kGrey);
    EXPECT_EQ(At(at.right, at.top + 10), kGrey);
    EXPECT_EQ(At(at.left + 10, at.top - 1), kGrey);
    EXPECT_EQ(At(at.left + 10, at.bottom), kGrey);
    EXPECT_EQ(At(at.left - 2, at.top + 10), window->Draw().m_colorBackground & 0xFFFFFFu);
}

// The steps stop at -5 and 3; a step that would show a side below 80 pixels changes nothing; a
// zoom in shows the source enlarged to the picture area.
TEST_F(DocWindowPaintTest, ImageZoomStepsStopAtTheirEndsAndRefuseTooSmallAPicture)
{
    ImageOf(C2iVector(480, 480));
    ShowImage();
    // Shown whole at first; from actual size on.
    ASSERT_EQ(window->Zoom({.reset = true, .keepCentre = true}), kUITaken);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(window->Zoom({.in = true}), kUITaken);
    EXPECT_EQ(window->ImageZoom(), CDocWindow::kImageZoomIn);
    EXPECT_EQ(window->ImageShownSize(), C2iVector(4800, 4800));
    // The view is 300 x 200: a tenth of it is taken from the image, the top-left of the 300 x 200
    // the view showed at actual size (centred in the image) kept.
    EXPECT_EQ(window->ImageSourceRect(), CiRect(140, 90, 160, 120));
    Paint();
    const CiRect at = CDocWindow::InWindow(*window->DocImage());
    EXPECT_EQ(at, kView);
    EXPECT_EQ(At(at.left + 15, at.top + 25), Pattern(91, 142) & 0xFFFFFFu);

    ASSERT_EQ(window->Zoom({.reset = true}), kUITaken);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window->Zoom({.in = false}), kUITaken);
    EXPECT_EQ(window->ImageZoom(), CDocWindow::kImageZoomOut);
    EXPECT_EQ(window->ImageShownSize(), C2iVector(80, 80));
    EXPECT_EQ(window->ImageSourceRect(), CiRect(0, 0, 480, 480));

    // 160 x 120 at step 1 would be 80 x 60.
    ImageOf(C2iVector(160, 120));
    const CiRect source = window->ImageSourceRect();
    EXPECT_EQ(window->Zoom({.keepCentre = true}), kUITaken);
    EXPECT_EQ(window->ImageZoom(), 0);
    EXPECT_EQ(window->ImageShownSize(), C2iVector(160, 120));
    EXPECT_EQ(window->ImageSourceRect(), source);
}

// A zoomed-in image keeps its centre when asked and never leaves the image.
TEST_F(DocWindowPaintTest, AZoomKeepsTheSourceCentreInsideTheImage)
{
    ImageOf(C2iVector(480, 480));
    ShowImage();
    ASSERT_EQ(window->Zoom({.reset = true, .keepCentre = true}), kUITaken);
    ASSERT_EQ(window->Zoom({.in = true, .keepCentre = true}), kUITaken);
    // 960 x 960 shown in 300 x 200: 150 x 100 of the image around its centre.
    EXPECT_EQ(window->ImageSourceRect(), CiRect(190, 165, 290, 315));
    ASSERT_EQ(window->Zoom({.in = true, .keepCentre = true}), kUITaken);
    EXPECT_EQ(window->ImageSourceRect(), CiRect(215, 203, 265, 278));
}

namespace {

// The colour of each quarter of a picture, left to right and top to bottom.
constexpr uint32_t kQuarters[4] = {0xC02010, 0x10C020, 0x2010C0, 0xC0C010};

uint32_t QuarterAt(const C2iVector& size, int32_t x, int32_t y)
{
    return kQuarters[(x < size.x / 2 ? 0 : 1) + (y < size.y / 2 ? 0 : 2)];
}

} // namespace

// A picture larger than the view is shown whole, at the first step out at which it fits, centred in
// a grey frame; where no allowed step fits it, the farthest one shows the middle of it, to be
// scrolled. A zoom by the user holds over a new view and a switch back from the 3D view; a picture
// of a new size is fitted again.
TEST_F(DocWindowPaintTest, APictureLargerThanTheViewIsShownWholeUntilTheUserZooms)
{
    struct Row {
        C2iVector image;
        int32_t step;
        C2iVector shown;
        CiRect source;
    };
    // The view is 300 x 200.
    const Row rows[] = {
        {{300, 200}, 0, {300, 200}, {0, 0, 200, 300}},
        {{600, 400}, 1, {300, 200}, {0, 0, 400, 600}},
        {{1000, 700}, 2, {250, 175}, {0, 0, 700, 1000}},
        // 600 x 75 at step 2 would be lower than 80 pixels.
        {{2400, 300}, 1, {1200, 150}, {0, 900, 300, 1500}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.image.x << " x " << row.image.y);
        ImageOf(row.image);
        CImage* image = Doc().RenderImage();
        {
            CHolder hold(image, true);
            for (int32_t y = 0; y < row.image.y; ++y)
                for (int32_t x = 0; x < row.image.x; ++x)
                    *image->At(uint32_t(x), uint32_t(y))
                        = CImVector(0xFF000000u | QuarterAt(row.image, x, y));
        }
        ShowImage();
        EXPECT_EQ(window->ImageZoom(), row.step);
        EXPECT_EQ(window->ImageShownSize(), row.shown);
        ASSERT_EQ(window->ImageSourceRect(), row.source);
        Paint();
        const CiRect at = CDocWindow::InWindow(*window->DocImage());
        const C2iVector size(std::min(row.shown.x, kView.Width()), std::min(row.shown.y, kView.Height()));
        EXPECT_EQ(C2iVector(at.Width(), at.Height()), size);
        // Each picture pixel the corners of the picture area show, ten pixels in.
        for (const C2iVector& in : {C2iVector(10, 10), C2iVector(size.x - 11, 10), C2iVector(10, size.y - 11),
                 C2iVector(size.x - 11, size.y - 11)}) {
            const int32_t x = row.source.left + in.x * row.source.Width() / size.x;
            const int32_t y = row.source.top + in.y * row.source.Height() / size.y;
            EXPECT_EQ(At(at.left + in.x, at.top + in.y), QuarterAt(row.image, x, y)) << in.x << "," << in.y;
        }
        if (row.shown.x < kView.Width()) {
            EXPECT_EQ(at.left - kView.left, (kView.Width() - row.shown.x) / 2);
            EXPECT_EQ(At(at.left - 1, at.top + 10), kGrey);
            EXPECT_EQ(At(at.right, at.top + 10), kGrey);
        }
        if (row.shown.y < kView.Height()) {
            EXPECT_EQ(at.top - kView.top, kView.Height() / 2 - row.shown.y / 2);
            EXPECT_EQ(At(at.left + 10, at.top - 1), kGrey);
            EXPECT_EQ(At(at.left + 10, at.bottom), kGrey);
        }
    }

    // Zoomed in by the user to actual size: the middle of the picture, pixel for pixel.
    ImageOf(C2iVector(600, 400));
    ShowImage();
    ASSERT_EQ(window->ImageZoom(), 1);
    ASSERT_EQ(window->Zoom({.in = true, .keepCentre = true}), kUITaken);
    EXPECT_EQ(window->ImageZoom(), 0);
    EXPECT_EQ(window->ImageSourceRect(), CiRect(100, 150, 300, 450));
    window->SetImageRect(CiRect(0, 0, 300, 500));
    EXPECT_EQ(window->ImageZoom(), 0);
    window->SetViewState(CDocWindow::kViewShown | 0x10000);
    ASSERT_EQ(window->ToggleImageView(true), kUITaken);
    ASSERT_TRUE(window->ShowsRenderedImage());
    EXPECT_EQ(window->ImageZoom(), 0);
    EXPECT_EQ(window->ImageShownSize(), C2iVector(600, 400));
    Paint();
    const CiRect at = CDocWindow::InWindow(*window->DocImage());
    EXPECT_EQ(at, CiRect(0, 0, 300, 500));
    const CiRect source = window->ImageSourceRect();
    EXPECT_EQ(At(at.left + 5, at.top + 7), Pattern(source.left + 5, source.top + 7) & 0xFFFFFFu);

    // A picture of another size is shown whole again.
    ImageOf(C2iVector(1200, 600));
    EXPECT_EQ(window->ImageZoom(), 2);
    EXPECT_EQ(window->ImageShownSize(), C2iVector(300, 150));
    EXPECT_EQ(window->ImageSourceRect(), CiRect(0, 0, 600, 1200));
}

namespace {

class DocWindowCameraZoomTest : public DocWindowPaintTest {
protected:
    C3dCamera& Camera() { return *Doc().ActiveCamera(); }
};

} // namespace

// A click zooms by 2/3 in and 1.5 out; one that would leave 0.01..100 changes neither factor, and
// a refused zoom out keeps the pan; an accepted one scales it, or clears it beyond 1.
TEST_F(DocWindowCameraZoomTest, AClickMultipliesTheFactorsWithinTheirRange)
{
    struct Row {
        bool in;
        double zoom;
        double pan;
        double zoomAfter;
        double panAfter;
    };
    const Row rows[] = {
        {true, 1.0, 0.3, 2.0 / 3.0, 0.3},
        {false, 0.5, 0.3, 0.75, 0.2},
        {false, 0.8, 0.3, 1.2, 0.0},
        {true, 0.012, 0.3, 0.012, 0.3},
        {false, 80.0, 0.3, 80.0, 0.3},
    };
    for (const Row& row : rows) {
        Camera().SetZoom(row.zoom, row.zoom);
        Camera().SetPan(row.pan, row.pan);
        EXPECT_EQ(window->Zoom({.in = row.in}), kUITaken);
        EXPECT_DOUBLE_EQ(Camera().ZoomX(), row.zoomAfter) << row.in << " " << row.zoom;
        EXPECT_DOUBLE_EQ(Camera().ZoomY(), row.zoomAfter);
        EXPECT_NEAR(Camera().PanX(), row.panAfter, 1e-12);
        EXPECT_NEAR(Camera().PanY(), row.panAfter, 1e-12);
    }
    ASSERT_EQ(window->Zoom({.in = true, .reset = true}), kUITaken);
    EXPECT_EQ(Camera().ZoomX(), 1.0);
}

// A press held half a second becomes a drag; far drags stop at the range's ends.
TEST_F(DocWindowCameraZoomTest, DraggingKeepsTheFactorsWithinTheirRange)
{
    for (const bool in : {true, false}) {
        Camera().SetZoom(1, 1);
        {
            sdltest::CScriptedInput script;
            script.Press(100, 100).Hold(1200);
            for (int i = 0; i < 6; ++i)
                script.Move(100 + 400, 100).Hold(2);
            script.Release().Begin();
            EXPECT_EQ(window->Zoom({.in = in}), kUITaken);
        }
        const double end = in ? CDocWindow::kMinCameraZoom : CDocWindow::kMaxCameraZoom;
        EXPECT_DOUBLE_EQ(Camera().ZoomX(), end) << in;
        EXPECT_DOUBLE_EQ(Camera().ZoomY(), end);
    }
}

// The toggle by display mode, force and the back-to-view bit.
TEST_F(DocWindowPaintTest, ToggleImageViewFollowsTheDisplayModeAndForce)
{
    struct Row {
        uint32_t state;
        bool force;
        uint32_t low;
    };
    const Row rows[] = {
        {0x30001, false, 0xA},
        {0x10001, false, 0x4},
        {0x20001, false, 0x4},
        {0x30001, true, 0x4},
        {0x3000C, true, 0xA},
        {0x1000C, false, 0xA},
        {0x2000C, false, 0xA},
        {0x3000C, false, 0x9},
        {0x30004, false, 0x1},
    };
    for (const Row& row : rows) {
        window->SetViewState(row.state);
        EXPECT_EQ(window->ToggleImageView(row.force), kUITaken);
        EXPECT_EQ(window->ViewState() & CDocWindow::kViewLowBits, row.low)
            << std::hex << row.state << " " << row.force;
        EXPECT_EQ(window->ViewState() >> 16, row.state >> 16);
    }
}

// A scene opened with its picture beside it shows the picture as a render leaves it: at its own
// size in the middle of the view, pixel for pixel, not stretched over the area the scene was drawn
// in; the chiclets go with the scene.
TEST_F(DocWindowPaintTest, AnOpenedScenesKeptPictureIsShownAtItsOwnSize)
{
    ResetPrefsBlock();
    ImageOf(C2iVector(160, 120));
    const std::string path = PathOf("pictured.qv5");
    static std::string chosen;
    chosen = path;
    SetFileDialogAnswerer([](const SFileDialogRequest&, CFileSp& file) {
        file = CFileSp(chosen.c_str());
        return kErrNone;
    });
    ASSERT_EQ(window->SaveDocument({.saveAs = true}), 0);
    SetFileDialogAnswerer(nullptr);
    window->SetViewState(CDocWindow::kViewShown);
    ASSERT_EQ(window->LayoutImageElement(false), 0);
    ASSERT_EQ(CDocWindow::InWindow(*window->DocImage()), kView);

    ASSERT_EQ(window->OpenDocument(CFileSp(path.c_str())), 0);
    EXPECT_EQ(window->ViewState() & CDocWindow::kViewLowBits, CDocWindow::kViewImage);
    EXPECT_EQ(window->ImageShownSize(), C2iVector(160, 120));
    Paint();
    const CiRect at = CDocWindow::InWindow(*window->DocImage());
    ASSERT_NO_FATAL_FAILURE(ExpectPatternCentred(at));
    EXPECT_EQ(At(at.left - 1, at.top + 10), kGrey);
    for (uint32_t i = 0; i < CDocWindow::kChiclets; ++i)
        EXPECT_EQ(window->Chiclet(i)->Visible(), 0) << CDocWindow::kChicletNames[i];
}

// With the picture shown (a render, a reopened scene), a change that brings the scene back gives the
// scene the whole view again, not the picture's frame: a deselection, the tree lab's ok.
TEST_F(DocWindowPaintTest, TheSceneBroughtBackByAChangeTakesTheWholeView)
{
    ImageOf(C2iVector(160, 120));
    window->SetViewState(CDocWindow::kViewShown);
    for (const auto& change :
        std::vector<std::function<void()>> {[this] { ASSERT_EQ(window->DeselectAll(), 0); },
            [this] { window->SetChanged(CDocWindow::kRedoViewAndScene); }}) {
        ASSERT_EQ(window->ToggleImageView(true), kUITaken);
        ASSERT_EQ(window->ViewState() & CDocWindow::kViewLowBits, CDocWindow::kViewImage);
        ASSERT_EQ(CDocWindow::InWindow(*window->DocImage()).Width(), 160);
        change();
        EXPECT_EQ(window->ViewState() & CDocWindow::kViewLowBits, CDocWindow::kViewShown);
        EXPECT_EQ(CDocWindow::InWindow(*window->DocImage()), kView);
    }
}

// The render buttons show the image straight away whatever the display mode.
TEST_F(DocWindowPaintTest, TheRenderButtonsShowTheImageThroughTheToggle)
{
    window->SetViewState(0x30001);
    EXPECT_EQ(window->HandleWindowCommand(
                  CUIMessage(CUIMessage::kCommand, "render all button", "", "doc window", 0)),
        kUITaken);
    EXPECT_EQ(window->ViewState() & CDocWindow::kViewLowBits, CDocWindow::kViewImage);
    EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderPending, 0u);
}

namespace {

class DocWindowChicletTest : public DocWindowPaintTest {
protected:
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < CDocWindow::kChiclets; ++i)
            if (window->Chiclet(i)->Visible() != 0)
                out.emplace_back(CDocWindow::kChicletNames[i]);
        return out;
    }
    C2iVector TopLeft(uint32_t index) { return window->Chiclet(index)->Location().TopLeft(); }
};

} // namespace

// Without a selection the chiclets only hide; with one they stand in their column, moved up by what
// would reach below the view image, land down taking the place of land up.
TEST_F(DocWindowChicletTest, PlaceChicletsStacksTheAskedOnesInTheirOrder)
{
    window->PlaceChiclets(C2iVector(30, 40), 3, 0x3FF);
    EXPECT_TRUE(Shown().empty());

    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1);
    Select({ball});
    window->PlaceChiclets(C2iVector(30, 40), 3, 0x2 | 0x20 | 0x1 | 0x40 | 0x80);
    EXPECT_EQ(Shown(),
        (std::vector<std::string> {"mat chiclet", "attr chiclet", "family chiclet", "land down chiclet"}));
    EXPECT_EQ(TopLeft(CDocWindow::kAttrChiclet), C2iVector(30, 40));
    EXPECT_EQ(TopLeft(CDocWindow::kFamilyChiclet), C2iVector(30, 54));
    EXPECT_EQ(TopLeft(CDocWindow::kMatChiclet), C2iVector(30, 68));
    EXPECT_EQ(TopLeft(CDocWindow::kLandDownChiclet), C2iVector(30, 82));
    EXPECT_EQ(window->Chiclet(CDocWindow::kLandUpChiclet)->UserData1(), 0);
    EXPECT_EQ(window->Chiclet(CDocWindow::kAttrChiclet)->UserData1(), 1);

    // Four of 16 rows from y 180 reach 44 below the 200-row view image.
    window->PlaceChiclets(C2iVector(5, 180), 4, 0x2);
    EXPECT_EQ(Shown(), (std::vector<std::string> {"attr chiclet"}));
    EXPECT_EQ(TopLeft(CDocWindow::kAttrChiclet), C2iVector(5, 136));
}

namespace {

// A sphere whose family colour the test sets.
class CColouredSphere : public C3dSphere {
public:
    uint32_t FamilyColor() override { return colour; }
    uint32_t colour = 0;
};

} // namespace

// The family chiclet shows the one family colour, or 256 over several families, in rows and
// columns 3 to 10 of its picture; the composite blends the visible chiclets into the view image.
TEST_F(DocWindowChicletTest, TheFamilyChicletShowsTheSelectionsFamilyColour)
{
    auto* a = new CColouredSphere;
    auto* b = new CColouredSphere;
    for (CColouredSphere* sphere : {a, b}) {
        ASSERT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
        sphere->SetDefaults();
        sphere->colour = 0x00C03010;
    }
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    const uint32_t colour = 0xC03010;
    Select({a, b});
    ASSERT_EQ(window->UpdateFamilyChiclet(), 0);
    CElement* family = window->Chiclet(CDocWindow::kFamilyChiclet);
    EXPECT_EQ(family->UserData0(), intptr_t(colour));
    CImage* picture = static_cast<CImElement*>(family)->Image();
    ASSERT_NE(picture, nullptr);
    {
        CHolder hold(picture);
        EXPECT_EQ(picture->At(3, 3)->Get(), 0xFF000000u | colour);
        EXPECT_EQ(picture->At(10, 10)->Get(), 0xFF000000u | colour);
        EXPECT_NE(picture->At(11, 11)->Get() & 0xFFFFFFu, colour);
        EXPECT_NE(picture->At(2, 3)->Get() & 0xFFFFFFu, colour);
    }
    b->colour = 0x000000FF;
    ASSERT_EQ(window->UpdateFamilyChiclet(), 0);
    EXPECT_EQ(family->UserData0(), CDocWindow::kMixedFamilies);

    window->PlaceChiclets(C2iVector(40, 20), 1, 0x20);
    CImage* view = window->ViewImage();
    {
        CHolder hold(view, true);
        ASSERT_TRUE(view->SetIVs(0xFFFFFFFFu));
    }
    window->CompositeChiclets();
    CHolder hold(view);
    EXPECT_EQ(view->At(45, 25)->Get() & 0xFFFFFFu, uint32_t(CDocWindow::kMixedFamilies));
    EXPECT_EQ(view->At(38, 20)->Get(), 0xFFFFFFFFu);
}

// The tab's bands: y 19, 20, 33 and 34 from its top answer 1, 2, 2 and 3; the window hears the band.
TEST_F(DocWindowChicletTest, ThePatchFrameTabAnswersItsBand)
{
    ImageOf(C2iVector(160, 120));
    ShowImage();
    CElement* patch = window->PatchFrame();
    ASSERT_EQ(patch->SetLocation(CiRect(30, 40, 80, 100), 0), 0);
    ASSERT_EQ(patch->Show(0), 0);
    Paint();
    // Room on the left: the tab's right edge at the area's left edge, its top at the area's top.
    const CiRect tab = CDocWindow::PatchArea();
    EXPECT_EQ(tab, CiRect(30, 24, 78, 40));
    struct Row {
        int32_t y;
        int32_t answer;
    };
    for (const Row row : {Row {19, 1}, Row {20, 2}, Row {33, 2}, Row {34, 3}}) {
        CElement* hit = nullptr;
        CPlatformData data;
        const C2iVector local(tab.left + 3 - 40, tab.top + row.y - 30);
        EXPECT_EQ(CDocWindow::PatchFrameButtonProc(patch, hit, local, data), row.answer) << row.y;
        EXPECT_EQ(hit, patch);
    }
    CElement* hit = nullptr;
    CPlatformData data;
    EXPECT_EQ(CDocWindow::PatchFrameButtonProc(patch, hit, C2iVector(10, 10), data), 0);
    EXPECT_EQ(hit, nullptr);
}

// The tab moves to the right of the area, and below it, where the image has no room.
TEST_F(DocWindowChicletTest, TheTabFindsRoomBesideTheArea)
{
    ImageOf(C2iVector(160, 120));
    ShowImage();
    CElement* patch = window->PatchFrame();
    ASSERT_EQ(patch->Show(0), 0);
    struct Row {
        CiRect area;
        CiRect tab;
    };
    const Row rows[] = {
        {CiRect(10, 5, 40, 60), CiRect(10, 60, 58, 76)},
        {CiRect(100, 40, 110, 60), CiRect(72, 24, 120, 40)},
        {CiRect(60, 5, 100, 150), CiRect(12, 7, 60, 23)},
        {CiRect(20, 5, 50, 150), CiRect(50, 7, 98, 23)},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(patch->SetLocation(row.area, 0), 0);
        window->DrawPatchFrame(0);
        EXPECT_EQ(CDocWindow::PatchArea(), row.tab);
    }
}

// The render procedure draws the grey border and the tab left of the area's top-left corner.
TEST_F(DocWindowChicletTest, ThePatchFrameRenderProcedureDrawsBorderAndTab)
{
    CElement* patch = window->PatchFrame();
    ASSERT_EQ(patch->SetLocation(CiRect(0, 0, 48, 42), 0), 0);
    std::unique_ptr<CImage> grid(CDocWindow::NewSpoolImage(C2iVector(42, 48)));
    ASSERT_NE(grid, nullptr);
    CHolder hold(grid.get());
    ASSERT_TRUE(grid->SetIVs(0xFFFFFFFFu));
    ASSERT_EQ(CDocWindow::PatchFrameRenderProc(patch, 0, grid.get()), 0);
    EXPECT_EQ(grid->At(0, 0)->Get(), 0xFF787878u);
    EXPECT_EQ(grid->At(41, 47)->Get(), 0xFF787878u);
    EXPECT_EQ(grid->At(20, 20)->Get(), 0xFFFFFFFFu);
}

namespace {

std::function<void(int32_t)> gTurn;
uint32_t gNow = 1000;

uint32_t MenuClock()
{
    return gNow;
}

void MenuTurn()
{
    gNow += 10;
    if (gTurn)
        gTurn(0);
}

} // namespace

// Item 3 of the image menu: the whole image as render area and the patch frame hidden at (0, 0),
// 42 x 48.
TEST_F(DocWindowChicletTest, ImageMenuItemThreeResetsTheRenderArea)
{
    ImageOf(C2iVector(160, 120));
    ShowImage();
    int32_t* region = Doc().DocSettings()->Data().renderRegion;
    region[0] = 10;
    region[1] = 20;
    region[2] = 30;
    region[3] = 40;
    CElement* patch = window->PatchFrame();
    ASSERT_EQ(patch->SetLocation(CiRect(10, 20, 30, 40), 0), 0);
    ASSERT_EQ(patch->Show(0), 0);
    bool answered = false;
    int32_t turns = 0;
    gTurn = [&](int32_t) {
        ++turns;
        if (turns > 500) {
            px::HeadlessSetKeyDown(px::kKeyEscape, true);
            return;
        }
        if (CScrollingMenu::OpenMenuDepth() == 0 || answered)
            return;
        tagRECT r;
        ASSERT_TRUE(px::WinRect(CScrollingMenu::OpenWindow(0), r));
        px::HeadlessSetCursor(r.left + 5, r.top + 1 + 2 * CScrollingMenu::kMenuRowHeight + 4);
        px::HeadlessSetKeyDown(0x0D, true);
        answered = true;
    };
    CTimer::SetClock(&MenuClock);
    CScrollingMenu::SetTurnHook(&MenuTurn);
    EXPECT_EQ(window->ShowImageMenu(), 0);
    CScrollingMenu::SetTurnHook(nullptr);
    gTurn = nullptr;
    px::HeadlessSetKeyDown(0x0D, false);
    EXPECT_LT(turns, 500);
    EXPECT_EQ(region[0], 0);
    EXPECT_EQ(region[1], 0);
    EXPECT_EQ(region[2], 120);
    EXPECT_EQ(region[3], 160);
    EXPECT_EQ(patch->Visible(), 0);
    EXPECT_EQ(patch->Location(), CiRect(0, 0, 48, 42));
}

// The document window is the preview's host: its picture area, drawing context, camera, document
// and what the selection marks need.
TEST_F(DocWindowPaintTest, TheWindowHostsThePreview)
{
    CPreviewHost& host = *window;
    EXPECT_EQ(host.PreviewCanvas(), window.get());
    EXPECT_EQ(host.PreviewViewRect(), CDocWindow::InWindow(*window->DocImage()));
    EXPECT_EQ(host.PreviewDraw(), &window->Draw());
    EXPECT_EQ(host.PreviewCamera(), Doc().ActiveCamera());
    EXPECT_EQ(host.PreviewDocument(), &Doc());
    EXPECT_TRUE(host.PreviewAtModality());
    // The selection marks: the bounds manipulator, the editing space, the chiclets as the overlays
    // and the view image's height.
    EXPECT_EQ(host.PreviewBoundsManip(), window->BoundsManipulator());
    EXPECT_EQ(host.PreviewEditSpace(), window->EditSpace());
    for (uint32_t k = 0; k < CDocWindow::kChiclets; ++k)
        EXPECT_EQ(host.PreviewOverlay(k), window->Chiclet(k)) << k;
    EXPECT_EQ(host.PreviewOverlay(CDocWindow::kChiclets), nullptr);
    EXPECT_EQ(host.PreviewViewHeight(), window->ImageSize().y);
    window->SetViewState(CDocWindow::kViewImage);
    EXPECT_TRUE(host.PreviewViewRect().Empty());
}

// The redraw draws the scene into the view image and copies it into the picture area; the marks
// it handled are gone.
TEST_F(DocWindowPaintTest, RedrawViewDrawsTheSceneAndCopiesItToTheWindow)
{
    window->SetViewState(CDocWindow::kViewShown);
    window->SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(window->RedrawView(false), 0);
    EXPECT_EQ(window->RedrawFlags(), 0u);
    const CiRect at = CDocWindow::InWindow(*window->DocImage());
    EXPECT_EQ(at, kView);
    CImage* view = window->ViewImage();
    CHolder hold(view);
    int32_t background = 0;
    int32_t other = 0;
    for (int32_t y = 0; y < at.Height(); y += 3)
        for (int32_t x = 0; x < at.Width(); x += 3) {
            const uint32_t p = view->At(uint32_t(x), uint32_t(y))->Get() & 0xFFFFFFu;
            ASSERT_EQ(At(at.left + x, at.top + y), p);
            (p == (window->Draw().m_colorBackground & 0xFFFFFFu) ? background : other) += 1;
        }
    EXPECT_GT(background, 0);
    EXPECT_GT(other, 0) << "the ground plane's lines";
}

// A render draws into the window where the picture area lies: the finished image is on the window's
// surface at the element's place, and a repaint shows the same pixels.
TEST_F(DocWindowPaintTest, TheRenderDrawsIntoThePictureArea)
{
    const C2iVector size(60, 40);
    ASSERT_EQ(window->SetImageSizes(&viewSize, &size), 0);
    ASSERT_EQ(window->ToggleImageView(true), kUITaken);
    const CiRect at = CDocWindow::InWindow(*window->DocImage());
    EXPECT_EQ(at, CiRect(kView.top + 80, kView.left + 120, kView.top + 120, kView.left + 180));
    window->RequestRender(CDocWindow::kRenderPending | CDocWindow::kRenderStartOver);
    ASSERT_EQ(window->Render(), 0);
    CImage* image = Doc().RenderImage();
    const auto matches = [&] {
        CHolder hold(image);
        for (int32_t y = 0; y < size.y; y += 3)
            for (int32_t x = 0; x < size.x; x += 3)
                if (At(at.left + x, at.top + y) != (image->At(uint32_t(x), uint32_t(y))->Get() & 0xFFFFFFu))
                    return false;
        return true;
    };
    EXPECT_TRUE(matches());
    const CArgbSurface* surface = px::WinSurface(window->DestWindow());
    ASSERT_NE(surface, nullptr);
    CArgbSurface* dc = window->DrawingDest();
    dc->Fill(tagRECT(at), 0xFF000000u);
    window->ReleaseDrawingDest(dc);
    Paint();
    EXPECT_TRUE(matches());
}

// The interface file's picture store reads into the picture list, the alpha of its picture inverted.
TEST_F(DocWindowPaintTest, ThePictureStoreOfTheInterfaceFileLoads)
{
    const PictureListGuard guard;
    ASSERT_TRUE(PictureListGuard::Ready());
    CPictTexture::CImageList& list = *CPictTexture::CImageList::Global();
    const uint32_t before = list.Count();
    ASSERT_EQ(ReadPictureStore(interface), 0);
    ASSERT_EQ(list.Count(), before + 1);
    C3dCImage* picture = list[before].picture;
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture->PictureName(), "Checker");
    CHolder hold(picture);
    ASSERT_EQ(picture->UnitsPerRow(), 64u);
    EXPECT_EQ(picture->At(0, 0)->Get(), 0xFFD0D4DAu);
    EXPECT_EQ(picture->At(8, 0)->Get(), 0xFF707A88u);
}
