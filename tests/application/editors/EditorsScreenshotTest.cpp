// The object editors on a real (virtual) display over a shown document window: the 3D transformation
// dialog after 1200 was typed into "rotate y", the family popup at the pointer over a sphere of
// family 5, the attributes editor over two spheres of different names and x origins, and the camera
// editor on the new document's scene camera and on its links page with a path parent, and the
// gradient editor with three colour stops, the second selected, the mesh editor's status line after
// a smoothing, and the torus editor's wireframe preview at R = 3, r = 1 and its field with Space
// held. The captures land in screenshots/ of the build folder; without a display the tests skip.
#include "application/editors/Edit3dTrans.h"
#include "application/editors/EditCamera.h"
#include "application/editors/EditFamily.h"
#include "application/editors/EditGradient.h"
#include "application/editors/EditObjAttrs.h"
#include "application/editors/EditPoly.h"
#include "application/editors/EditTori.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/scene/document/Selection.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/terrain/mesh/3dTriangleMesh.h"

#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// Red, green and blue must each be below 0x60 (96); the top byte is ignored. 0xFF555555 counts as
// dark, since 0x55 is 85, while the pure red 0xFFFF0000 and the dialog face 0xFFD4D8DE do not.
bool Dark(uint32_t p)
{
    return (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

// Gives the element's rectangle in desktop pixels, the coordinates in which the tests here ask a
// capture for its pixels.
CiRect OnDesktop(CElement* element)
{
    return element->LocalToPelixDesktop(element->LocalLocation());
}

// Dark pixels inside the element, two pixels in from its edges.
int32_t Ink(CElement* element, const shottest::CCapture& shot)
{
    const CiRect at = OnDesktop(element);
    int32_t ink = 0;
    // The right and bottom edges are exclusive, and the inset of two keeps a dark border from
    // counting as text. An element four pixels wide or high, or smaller, gives 0.
    for (int32_t y = at.top + 2; y < at.bottom - 2; ++y)
        for (int32_t x = at.left + 2; x < at.right - 2; ++x)
            ink += Dark(shot.Pixel(x, y)) ? 1 : 0;
    return ink;
}

// Pixels inside the element whose colour differs from the colour just inside its top left corner.
int32_t Marks(CElement* element, const shottest::CCapture& shot)
{
    const CiRect at = OnDesktop(element);
    // The background is taken from this one pixel, so the element must be plain there. Unlike Ink,
    // this counts marks of any colour, and an evenly filled element gives 0.
    const uint32_t plain = shot.Pixel(at.left + 1, at.top + 1);
    int32_t marks = 0;
    for (int32_t y = at.top + 1; y < at.bottom - 1; ++y)
        for (int32_t x = at.left + 1; x < at.right - 1; ++x)
            marks += shot.Pixel(x, y) != plain ? 1 : 0;
    return marks;
}

// D is the dialog class under test, and fileName goes to the base fixture. The order of the set-up
// is fixed: ask for a display, run the base set-up, size and show the window, then tell the dialog
// about it. Members of the base need this->, because the base depends on D.
template<typename D> class EditorsScreenshot : public EditorOnDocumentTest<D> {
protected:
    explicit EditorsScreenshot(const char* fileName)
        : EditorOnDocumentTest<D>(fileName)
    {
    }
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        EditorOnDocumentTest<D>::SetUp();
        CDocWindow& window = *this->window;
        ASSERT_EQ(window.EnsureSetUp(), 0);
        const C2iVector view(600, 440);
        ASSERT_EQ(window.NewDocument(&view, &view, false), 0);
        ASSERT_TRUE(window.MoveTo(C2iVector(20, 20)));
        ASSERT_TRUE(window.Resize(C2iVector(640, 480), false));
        // The corners read as top, left, bottom, right: 620 - 20 = 600 across and 460 - 20 = 440
        // down, the size of the view. In the window of 640 x 480 that leaves 20 pixels on each
        // side.
        window.SetImageRect(CiRect(20, 20, 460, 620));
        ASSERT_EQ(window.LayoutImageElement(false), 0);
        window.Show(true);
        window.SetViewState(CDocWindow::kViewShown);
        window.Invalidate(nullptr);
        // Decided at compile time for each dialog class: one without SetDocWindow drops the call,
        // where a plain call would not compile.
        if constexpr (requires { this->dialog->SetDocWindow(&window); })
            this->dialog->SetDocWindow(&window);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp was skipped, so the window may not be there.
        // It is hidden before the base takes the fixture down.
        if (this->window)
            this->window->Hide();
        EditorOnDocumentTest<D>::TearDown();
    }
};

class TransformationScreenshot : public EditorsScreenshot<CEdit3dTrans> {
protected:
    TransformationScreenshot()
        : EditorsScreenshot("edit3dtrans.dat")
    {
    }
};

class FamilyScreenshot : public EditorsScreenshot<CEditFamily> {
protected:
    FamilyScreenshot()
        : EditorsScreenshot("editfamily.dat")
    {
    }
};

class AttributesScreenshot : public EditorsScreenshot<CEditObjAttrs> {
protected:
    AttributesScreenshot()
        : EditorsScreenshot("editobjattrs.dat")
    {
    }
};

class CameraScreenshot : public EditorsScreenshot<CEditCamera> {
protected:
    CameraScreenshot()
        : EditorsScreenshot("editcamera.dat")
    {
    }
};

class GradientScreenshot : public EditorsScreenshot<CEditGradient> {
protected:
    GradientScreenshot()
        : EditorsScreenshot("editgradient.dat")
    {
    }
};

class MeshEditorScreenshot : public EditorsScreenshot<CEditPoly> {
protected:
    MeshEditorScreenshot()
        : EditorsScreenshot("editpoly.dat")
    {
    }
};

class TorusEditorScreenshot : public EditorsScreenshot<CEditTori> {
protected:
    TorusEditorScreenshot()
        : EditorsScreenshot("edittori.dat")
    {
    }
    // The program's shared wireframes, which the preview torus is drawn with.
    void SetUp() override
    {
        EditorsScreenshot::SetUp();
        // A skip inside the base SetUp returns only from that function, so this one has to ask.
        // Otherwise the geometry would be created on a machine with no display.
        if (!IsSkipped()) {
            ASSERT_EQ(CreateObjectGeometry(), kErrNone);
        }
    }
    void TearDown() override
    {
        static_cast<void>(FreeObjectGeometry());
        EditorsScreenshot::TearDown();
    }
};

} // namespace

TEST_F(TransformationScreenshot, RotateYHeldTo999)
{
    Select({AddSphere(C3dVector(0, 0, 0), 1)});
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    ASSERT_EQ(dialog->Open(CEdit3dTrans::kModeRotate), 0);
    CElement* field = dialog->Fields().Field(CEdit3dTrans::kRotateY);
    CElement* hit = nullptr;
    CPlatformData data;
    ASSERT_EQ(field->TButton()(field, hit, C2iVector(3, 3), data), kErrNone);
    // The end 32000 lies far past the text, so everything is selected and the typed digits replace
    // the old value instead of joining it.
    dialog->Edit(CEdit3dTrans::kRotateY)->SetSelection(0, 32000);
    Type("1200");
    // The typed 1200 is brought down to 999. Asserting the text before the capture separates a
    // wrong value from a wrong drawing.
    ASSERT_EQ(TextOf(dialog->Edit(CEdit3dTrans::kRotateY)), "999");
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();

    // The dialog's face, and ink in the field that shows 999 and in its neighbour's 0.
    const CiRect face = dialog->Destination();
    EXPECT_EQ(shot.Pixel(face.left + 4, face.top + 4), 0xFFD4D8DEu)
        << std::hex << shot.Pixel(face.left + 4, face.top + 4);
    // Three digits must leave more than 20 dark pixels, the single 0 beside them more than 5. The
    // floors are low, so the check does not hang on the exact shape of the font.
    for (const uint32_t index : {uint32_t(CEdit3dTrans::kRotateY), uint32_t(CEdit3dTrans::kRotateZ)}) {
        const CiRect at = OnDesktop(dialog->Fields().Field(index));
        int32_t ink = 0;
        for (int32_t y = at.top + 2; y < at.bottom - 2; ++y)
            for (int32_t x = at.left + 2; x < at.right - 2; ++x)
                ink += Dark(shot.Pixel(x, y)) ? 1 : 0;
        EXPECT_GT(ink, index == CEdit3dTrans::kRotateY ? 20 : 5) << index;
    }
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}

TEST_F(FamilyScreenshot, ThePopupAtThePointerFramesFamily5)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1);
    ball->SetFamily(5);
    Select({ball});
    // The pointer is placed before the command, because the popup takes its position from it when
    // it opens.
    px::HeadlessSetCursor(200, 120);
    ASSERT_EQ(
        dialog->HandleUIMessage(CUIMessage(CUIMessage::kCommand, CEditFamily::kOpenName, "", "doc image", 1)),
        kUITaken);
    ASSERT_TRUE(dialog->Visible());
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();

    // A chiclet's corner pixel belongs to its frame, and the pixel 8 in from the corner to its
    // fill. Family 5, the sphere's own, has a red frame around 0xDCA2D0; family 0, which the
    // selection does not use, has a black one.
    const CiRect five = OnDesktop(dialog->Chiclet(5));
    const CiRect zero = OnDesktop(dialog->Chiclet(0));
    EXPECT_EQ(shot.Pixel(five.left, five.top), 0xFFFF0000u) << std::hex << shot.Pixel(five.left, five.top);
    EXPECT_EQ(shot.Pixel(five.right - 1, five.bottom - 1), 0xFFFF0000u);
    EXPECT_EQ(shot.Pixel(five.left + 8, five.top + 8), 0xFFDCA2D0u)
        << std::hex << shot.Pixel(five.left + 8, five.top + 8);
    EXPECT_EQ(shot.Pixel(zero.left, zero.top), 0xFF000000u) << std::hex << shot.Pixel(zero.left, zero.top);
    EXPECT_EQ(shot.Pixel(zero.left + 8, zero.top + 8), 0xFF555555u);
    // The colour well shows family 5's colour.
    const CiRect well = OnDesktop(dialog->ColourWell());
    EXPECT_EQ(shot.Pixel(well.left + well.Width() / 2, well.top + well.Height() / 2), 0xFFDCA2D0u);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}

TEST_F(AttributesScreenshot, TwoSpheresShowTheirMixedNameAndOriginAndNoRole)
{
    // The pair is built both to differ and to agree: the names differ, the x origins are 0 and 2,
    // the y origins are both 0, and the flag is set on the first sphere only. A field with
    // differing values stays empty, and a role held by one sphere is drawn plain.
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1);
    C3dObject* b = AddSphere(C3dVector(2, 0, 0), 1);
    a->SetName("first");
    b->SetName("second");
    a->SetFlags2(CEditObjAttrs::kPositiveBit, true);
    Select({a, b});
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    ASSERT_EQ(dialog->Open(), 0);
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();

    const CiRect face = dialog->Destination();
    EXPECT_EQ(shot.Pixel(face.left + 4, face.top + 4), 0xFFD4D8DEu);
    // Empty name (the focused field shows only its caret) and "origin x", "origin y" shared (0),
    // every role shown plain, the frame named.
    EXPECT_LT(Ink(dialog->Fields().Field(CEditObjAttrs::kObjectName), shot), 20);
    EXPECT_EQ(Ink(dialog->Fields().Field(CEditObjAttrs::kOriginX), shot), 0);
    EXPECT_GT(Ink(dialog->Fields().Field(CEditObjAttrs::kOriginY), shot), 5);
    // The four role images are probed at the same point; 0xB9C2CF is the plain colour that the
    // camera test also expects of its hidden check.
    for (int32_t role = 0; role < 4; ++role) {
        const CiRect at = OnDesktop(dialog->RoleImage(role));
        EXPECT_EQ(shot.Pixel(at.left + 4, at.top + 10), 0xFFB9C2CFu) << role;
    }
    CElement* frame = FindChildElement(dialog->HoElement(), "hierarchy text");
    // Ink uses the element without a null test, so a name that is not found has to stop the test
    // here.
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(Ink(frame, shot), 20);
}

// A lit choice is drawn bluer than it is red; a plain one grey.
bool Lit(uint32_t p)
{
    // The lit colour 0x7FA7D8 has blue 216 and red 127, a lead of 89, and passes. The plain
    // 0xB9C2CF leads by 207 - 185 = 22 and the face 0xD4D8DE by 10, so neither does.
    return int32_t(p & 0xFF) > int32_t((p >> 16) & 0xFF) + 40;
}

TEST_F(AttributesScreenshot, TheLinkingPageOfAFollowerHalfWayAlongItsPath)
{
    C3dPath* path = AddPath(5, false, "rail");
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1);
    // Position 2 on a path of five points is 2 of 4 steps, which the page shows as 50.0 percent.
    Follow(ball, path, 2);
    Select({ball});
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    ASSERT_EQ(dialog->Open(), 0);
    static_cast<void>(dialog->HandleUIMessage(Own("tab 2")));
    ASSERT_EQ(TextOf(dialog->Edit(CEditObjAttrs::kPathPercent)), "50.0");
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The parent's name, following lit, the position written in its field.
    EXPECT_GT(Ink(FindChildElement(dialog->HoElement(), "link text parent"), shot), 20);
    EXPECT_GT(Ink(dialog->Fields().Field(CEditObjAttrs::kPathPercent), shot), 20);
    const CiRect follow = OnDesktop(FindChildElement(dialog->HoElement(), "link check constrain"));
    EXPECT_NE(shot.Pixel(follow.left + 6, follow.top + 10), 0xFFD4D8DEu);
    static_cast<void>(dialog->HandleUIMessage(Own("tab 1")));
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}

TEST_F(AttributesScreenshot, TheAnimationPageKeepsItsCycleWhenCircularIsRefused)
{
    Select({AddSphere(C3dVector(0, 0, 0), 1)});
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    ASSERT_EQ(dialog->Open(), 0);
    static_cast<void>(dialog->HandleUIMessage(Own("tab 3")));
    // The sphere follows no path here. The click on circular is refused, so playing once must stay
    // lit and circular plain.
    static_cast<void>(dialog->HandleUIMessage(Own("anim check circular")));
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const CiRect once = OnDesktop(FindChildElement(dialog->HoElement(), "anim check one"));
    const CiRect circular = OnDesktop(FindChildElement(dialog->HoElement(), "anim check circular"));
    EXPECT_TRUE(Lit(shot.Pixel(once.left + 4, once.top + 4)))
        << std::hex << shot.Pixel(once.left + 4, once.top + 4);
    EXPECT_FALSE(Lit(shot.Pixel(circular.left + 4, circular.top + 4)))
        << std::hex << shot.Pixel(circular.left + 4, circular.top + 4);
    static_cast<void>(dialog->HandleUIMessage(Own("tab 1")));
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}

TEST_F(CameraScreenshot, TheSceneCameraOfANewDocument)
{
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    // The source is chosen before Open, so the dialog shows the scene's camera although nothing is
    // selected in this test.
    ASSERT_EQ(dialog->SetSource(true), 0);
    ASSERT_EQ(dialog->Open(), kUITaken);
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();

    // The face; ink in the field of view's number and in the name; the lock lit, the hidden
    // check plain.
    const CiRect face = dialog->Destination();
    EXPECT_EQ(shot.Pixel(face.left + 4, face.top + 4), 0xFFD4D8DEu)
        << std::hex << shot.Pixel(face.left + 4, face.top + 4);
    for (const char* name : {"field of view", "object name", "offset y"})
        EXPECT_GT(Ink(FindChildElement(dialog->HoElement(), name), shot), 10) << name;
    const CiRect lock = OnDesktop(FindChildElement(dialog->HoElement(), "constrain lock"));
    // Both checks are probed at the same offset, 6 across and 11 down, so the colours alone tell
    // the states apart: 0x7FA7D8 for lit, 0xB9C2CF for plain.
    EXPECT_EQ(shot.Pixel(lock.left + 6, lock.top + 11), 0xFF7FA7D8u)
        << std::hex << shot.Pixel(lock.left + 6, lock.top + 11);
    const CiRect hidden = OnDesktop(FindChildElement(dialog->HoElement(), "hidden check"));
    EXPECT_EQ(shot.Pixel(hidden.left + 6, hidden.top + 11), 0xFFB9C2CFu);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}

TEST_F(CameraScreenshot, TheLinksPageOfACameraOnAPath)
{
    C3dPath* path = AddPath(5, false, "route");
    // A fatal assertion inside Follow would return only from Follow. The macro ends this test as
    // well, so no picture is judged of a camera without its path.
    ASSERT_NO_FATAL_FAILURE(Follow(Doc().StandardCamera(C3dDocument::kPerspective), path, 2));
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    ASSERT_EQ(dialog->SetSource(true), 0);
    ASSERT_EQ(dialog->Open(), kUITaken);
    ASSERT_EQ(dialog->HandleUIMessage(Own("tab 2")), kUITaken);
    EXPECT_STREQ(dialog->Edit(CEditCamera::kPathField)->Text(), "50.0");
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();

    // The parent's name and the position in ink, the constraint lit; page 1's fields gone.
    for (const char* name : {"link text parent", "link text pos on path"})
        EXPECT_GT(Ink(FindChildElement(dialog->HoElement(), name), shot), 10) << name;
    const CiRect constrain = OnDesktop(FindChildElement(dialog->HoElement(), "link check constrain"));
    EXPECT_EQ(shot.Pixel(constrain.left + 6, constrain.top + 11), 0xFF7FA7D8u)
        << std::hex << shot.Pixel(constrain.left + 6, constrain.top + 11);
    // The element is still found by its name on page 2 but must not be drawn, so no dark pixel may
    // lie in its old place.
    EXPECT_EQ(Ink(FindChildElement(dialog->HoElement(), "field of view"), shot), 0);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}

TEST_F(GradientScreenshot, ThreeColourDropsTheSecondSelected)
{
    C3dGradient gradient;
    // The first three numbers are red, green and blue, as the swatches below confirm, and the
    // fourth is the place along the bar: 0, 0.5 and 1.
    for (const C3dGradient::SGradientColorEntry& stop : {C3dGradient::SGradientColorEntry {1, 0, 0, 0, 0.5f},
             C3dGradient::SGradientColorEntry {0, 1, 0, 0.5f, 0.5f},
             C3dGradient::SGradientColorEntry {0, 0, 1, 1, 0.5f}})
        ASSERT_TRUE(gradient.ColorStops().Append(&stop));
    CUIMessage open(CUIMessage::kCommand, CEditGradient::kTree, "", "edit light", 0);
    // The message carries the address of the local gradient as an integer, so the gradient has to
    // outlive the handling of the message.
    open.SetPar0(intptr_t(&gradient));
    ASSERT_EQ(dialog->HandleUIMessage(open), kUITaken);
    dialog->SelectMarker(dialog->Drop(1), true);
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();

    // Each drop's swatch in its stop's colour; only the second's selection mark dark.
    const uint32_t swatches[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (uint32_t i = 0; i < 3; ++i) {
        const CiRect fill = OnDesktop(FindChildElement(dialog->Drop(i), "color fill"));
        EXPECT_EQ(shot.Pixel(fill.left + 3, fill.top + 3), swatches[i])
            << i << std::hex << " " << shot.Pixel(fill.left + 3, fill.top + 3);
        const CiRect mark = OnDesktop(FindChildElement(dialog->Drop(i), "color sel"));
        // Two truth values are compared, so one line demands a dark mark on drop 1 and a mark that
        // is not dark on drops 0 and 2.
        EXPECT_EQ(Dark(shot.Pixel(mark.left + 5, mark.top + 1)), i == 1) << i;
    }
    // The bar runs from red through green to blue.
    const CiRect bar = OnDesktop(FindChildElement(dialog->HoElement(), "bar image"));
    // The outer samples lie just inside the ends, where the blend may already have begun, so the
    // leading channel has to exceed 0xC0 (192) and need not reach 255. The middle one falls on the
    // green stop at 0.5.
    const uint32_t left = shot.Pixel(bar.left + 1, bar.top + 10);
    const uint32_t middle = shot.Pixel((bar.left + bar.right) / 2, bar.top + 10);
    const uint32_t right = shot.Pixel(bar.right - 2, bar.top + 10);
    EXPECT_GT(left >> 16 & 0xFF, 0xC0u) << std::hex << left;
    EXPECT_GT(middle >> 8 & 0xFF, 0xC0u) << std::hex << middle;
    EXPECT_GT(right & 0xFF, 0xC0u) << std::hex << right;
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}

TEST_F(MeshEditorScreenshot, TheStatusLineAfterASmoothing)
{
    C3dTriangleMesh* mesh = nullptr;
    ASSERT_EQ(C3dTriangleMesh::CreateTriangleMesh(mesh, Doc().ObjectSystem()), 0);
    ASSERT_EQ(mesh->BuildSphereShape(2), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    ASSERT_EQ(Doc().Selection().Add(mesh, true), 0);
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    ASSERT_EQ(dialog->SetSelection(Doc().Selection()), kErrNone);
    dialog->Open();
    ASSERT_EQ(dialog->HandleUIMessage(Own(CEditPoly::kSmooth)), kErrNone);
    ASSERT_EQ(std::string(dialog->StatusLine()), "Smoothing done");
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const CiRect face = dialog->Destination();
    EXPECT_EQ(shot.Pixel(face.left + 4, face.top + 4), 0xFFD4D8DEu);
    // Text in the status line; the slider filled up to 85 of 180 degrees.
    EXPECT_GT(Marks(FindChildElement(dialog->HoElement(), CEditPoly::kStatusText), shot), 40);
    const CiRect slider = OnDesktop(FindChildElement(dialog->HoElement(), CEditPoly::kSlider));
    // The slider fills from the bottom up: 85 / 180 is about 47 percent, so a pixel near the
    // bottom has the fill colour and one near the top has not. The mask drops the top byte, which
    // kSliderFill does not carry.
    EXPECT_EQ(shot.Pixel(slider.left + 5, slider.bottom - 2) & 0xFFFFFFu, CEditPoly::kSliderFill);
    EXPECT_NE(shot.Pixel(slider.left + 5, slider.top + 2) & 0xFFFFFFu, CEditPoly::kSliderFill);
    static_cast<void>(dialog->HandleUIMessage(Own("ok")));
}

TEST_F(TorusEditorScreenshot, TheWireframePreviewAndTheMajorRadiusWithSpace)
{
    auto* torus = static_cast<C3dTorus*>(C3dTorus::New());
    ASSERT_NE(torus, nullptr);
    ASSERT_EQ(Doc().ObjectSystem()->Register(torus), 0);
    torus->SetDefaults();
    // The minor radius comes first and the major one second: r = 1, R = 3.
    torus->SetRadii(1, 3);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    ASSERT_EQ(Doc().Selection().Add(torus, true), 0);
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    dialog->Open();
    const CCFEntryParms beat;
    // The heartbeat is called by hand, with the dialog's address as its first argument, so the
    // preview and the field are up to date before the capture without waiting for a timer.
    ASSERT_EQ(CEditTori::TorusEditorHeartbeat(intptr_t(dialog.get()), &beat, nullptr), 0);
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The wireframe over the background, the field at 256.
    EXPECT_GT(Marks(dialog->TorusElement(), shot), 300);
    // The field counts 256 to the unit: the minor radius 1 reads 256, and with Space held the
    // major radius 3 reads 768.
    EXPECT_EQ(TextOf(dialog->Edit(0)), "256");
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    ASSERT_EQ(CEditTori::TorusEditorHeartbeat(intptr_t(dialog.get()), &beat, nullptr), 0);
    EXPECT_EQ(TextOf(dialog->Edit(0)), "768");
    const shottest::CCapture space = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(space.Ok()) << space.Why();
    EXPECT_GT(Marks(dialog->Fields().Field(0), space), 10);
    // The key state belongs to the headless input and not to this test, so it is released before
    // the test ends; otherwise later tests would start with Space held.
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}
