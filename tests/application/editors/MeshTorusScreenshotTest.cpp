// The mesh and torus editors on a real (virtual) display over a shown document window: the mesh
// editor with its status line after a smoothing, and the torus editor's wireframe preview over its
// background at R = 3, r = 1, then with Space held (the field at 768). The captures land in
// screenshots/ of the build folder; without a display the tests skip.
#include "application/editors/EditPoly.h"
#include "application/editors/EditTori.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/scene/document/Selection.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/HeadlessInput.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/Screenshot.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Turns local coordinates into desktop pixels, which is what the captures are indexed by.
CiRect ShotRect(CElement* element)
{
    return element->LocalToPelixDesktop(element->LocalLocation());
}

// Pixels inside the element whose colour differs from the colour at its top left corner.
int32_t Marks(CElement* element, const shottest::CCapture& shot)
{
    const CiRect at = ShotRect(element);
    // The sample lies one pixel in from the corner, so a frame one pixel wide is neither the
    // reference nor counted.
    const uint32_t plain = shot.Pixel(at.left + 1, at.top + 1);
    int32_t marks = 0;
    for (int32_t y = at.top + 1; y < at.bottom - 1; ++y)
        for (int32_t x = at.left + 1; x < at.right - 1; ++x)
            marks += shot.Pixel(x, y) != plain ? 1 : 0;
    return marks;
}

// Shared set-up for both editors: the window comes first, then the dialog is tied to it and set
// up, so a test only builds its object, selects it and opens the dialog. The class D must offer
// SetDocWindow and EnsureSetUp.
template<typename D> class ObjectEditorScreenshot : public EditorOnDocumentTest<D> {
protected:
    explicit ObjectEditorScreenshot(const char* fileName)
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
        // The image covers 20 to 460 down and 20 to 620 across, 600 x 440 like the view, with 20
        // pixels to spare on each side.
        window.SetImageRect(CiRect(20, 20, 460, 620));
        ASSERT_EQ(window.LayoutImageElement(false), 0);
        window.Show(true);
        window.SetViewState(CDocWindow::kViewShown);
        static_cast<void>(window.Invalidate(nullptr));
        this->dialog->SetDocWindow(&window);
        ASSERT_EQ(this->dialog->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        // Released here and not in the test, so that a failed assertion in mid-test cannot leave
        // Space held for the next one. This also runs after a skip, which is why the window is
        // tested for null.
        px::HeadlessSetKeyDown(px::kKeySpace, false);
        if (this->window)
            this->window->Hide();
        EditorOnDocumentTest<D>::TearDown();
    }
};

class MeshEditorScreenshot : public ObjectEditorScreenshot<CEditPoly> {
protected:
    MeshEditorScreenshot()
        : ObjectEditorScreenshot("editpoly.dat")
    {
    }
};

class TorusEditorScreenshot : public ObjectEditorScreenshot<CEditTori> {
protected:
    TorusEditorScreenshot()
        : ObjectEditorScreenshot("edittori.dat")
    {
    }
};

} // namespace

TEST_F(MeshEditorScreenshot, TheStatusLineAfterASmoothing)
{
    C3dTriangleMesh* mesh = nullptr;
    ASSERT_EQ(C3dTriangleMesh::CreateTriangleMesh(mesh, Doc().ObjectSystem()), 0);
    ASSERT_EQ(mesh->BuildSphereShape(2), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    ASSERT_EQ(Doc().Selection().Add(mesh, true), 0);
    // The selection reaches the dialog in two steps: the mesh is added to the document's
    // selection, and that selection is handed to the dialog before it opens.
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
    const CiRect slider = ShotRect(FindChildElement(dialog->HoElement(), CEditPoly::kSlider));
    // Masking leaves the 24 colour bits, the form of kSliderFill. With 47 percent filled from the
    // bottom, the pixel 2 above the bottom edge has the fill colour and the one 2 below the top
    // has not.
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
    // Minor radius first, then the major one; the 256 and 768 read below are 1 and 3 times 256.
    torus->SetRadii(1, 3);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    ASSERT_EQ(Doc().Selection().Add(torus, true), 0);
    dialog->Open();
    const CCFEntryParms beat;
    // The test beats by hand: the call gets the dialog as an integer and brings preview and field
    // up to date before the capture.
    ASSERT_EQ(CEditTori::TorusEditorHeartbeat(intptr_t(dialog.get()), &beat, nullptr), 0);
    const shottest::CCapture shot = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The wireframe over the background, the field at 256.
    EXPECT_GT(Marks(dialog->TorusElement(), shot), 300);
    EXPECT_EQ(TextOf(dialog->Edit(0)), "256");
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    // A second beat follows the key press, so that the field can move from the minor to the major
    // radius before its text is read.
    ASSERT_EQ(CEditTori::TorusEditorHeartbeat(intptr_t(dialog.get()), &beat, nullptr), 0);
    EXPECT_EQ(TextOf(dialog->Edit(0)), "768");
    const shottest::CCapture space = shottest::CaptureDrawn(*window, *dialog);
    ASSERT_TRUE(space.Ok()) << space.Why();
    // The first capture was taken before the key went down. This newer one shows that the number
    // is drawn and not just held in the edit.
    EXPECT_GT(Marks(dialog->Fields().Field(0), space), 10);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}
