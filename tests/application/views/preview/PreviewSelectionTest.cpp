// The preview's selection marks: the box around the selected objects in the editing space, its
// markers, what the bounds manipulator is given, the overlay column and its family swatch.
#include "application/editing/BoundsManipObj.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObjectUI.h"
#include "application/scene/product/Telmo3dObjectUI.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/sable/ContextBase.h"
#include "tests/application/views/preview/PreviewFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using previewtest::PreviewFixture;

// These tests follow the selection from the scene to the marks drawn over it. A full frame gathers
// the bounds of the selected objects it draws, stores the resulting box and frame in the draw
// settings, draws the edges and markers and hands the box to the bounds manipulator; a quick frame
// leaves all of that alone. The fixture supplies a manipulator working on a selection table that
// the tests fill. The overlay cases at the end add a column of elements and read their places and
// pixels.
class PreviewSelection : public PreviewFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the document and the host used here are its own.
        PreviewFixture::SetUp();
        UseBareDocument();
        manip = std::make_unique<CBoundsManipObj>(nullptr, nullptr, &selection, nullptr, nullptr, 0);
        host.manip = manip.get();
    }
    void TearDown() override
    {
        // The host keeps a plain pointer, so it is cleared before the manipulator is destroyed.
        // The base teardown then cannot reach a deleted object.
        host.manip = nullptr;
        manip.reset();
        PreviewFixture::TearDown();
    }
    // Records the selection twice: as a flag on the object, which drawing goes by, and as an entry
    // in the table the manipulator was given. A test that ends a selection completely has to undo
    // both.
    C3dObject* Selected(C3dBase* (*factory)(), double x, double y, double z)
    {
        C3dObject* object = Add(factory, x, y, z);
        object->SetFlags(C3dObject::kSelected, true);
        EXPECT_TRUE(selection.InsertAt(selection.Count(), &object));
        return object;
    }
    // The last n lines drawn: the box's edges come after the scene.
    std::vector<CPosition> LastEnds(size_t lines) const
    {
        const std::vector<CPosition>& ends = Recording()->lineEnds;
        // Each line logs two end points, so 12 lines are the last 24 entries. At least that many
        // must have been logged, or the range would begin before the vector does.
        return std::vector<CPosition>(ends.end() - std::ptrdiff_t(2 * lines), ends.end());
    }
    static bool Inside(const CPosition& p, const C3dBox& box)
    {
        // The box's corners lie right on the bounds, so rounding could push them just outside; the
        // slack absorbs that.
        constexpr double kSlack = 1e-4;
        return p.x >= box.min.x - kSlack && p.x <= box.max.x + kSlack && p.y >= box.min.y - kSlack
            && p.y <= box.max.y + kSlack && p.z >= box.min.z - kSlack && p.z <= box.max.z + kSlack;
    }

    CDynTable<C3dObject*> selection {CDynParms(0, 8)};
    // Declared after the table it points to, so it is destroyed before the table.
    std::unique_ptr<CBoundsManipObj> manip;
};

// Runs with the valid flag both on and off, since a quick frame must neither set nor clear it.
TEST_F(PreviewSelection, AQuickFrameDrawsNoBoxAndLeavesTheSelectionAsItWas)
{
    Selected(&C3dSphere::New, 0, 0, 0);
    ShowOnRecording(0);
    for (const bool valid : {true, false}) {
        draw->m_bSelectionValid = valid;
        // Placing the manipulator writes 0 or 1 here, so a surviving 7 proves that the frame did
        // not touch it.
        manip->m_bObjectBox = 7;
        ASSERT_EQ(RenderPreviewScreen(true), kErrNone);
        EXPECT_EQ(draw->m_bSelectionValid, valid);
        EXPECT_EQ(Recording()->lines, 0);
        EXPECT_EQ(Recording()->markers, 0);
        EXPECT_EQ(manip->m_bObjectBox, 7);
    }
}

// The sphere is drawn but not selected, so the full frame finds no bounds. It clears the valid
// flag and skips the manipulator, which keeps its last placement.
TEST_F(PreviewSelection, NoSelectedObjectDrawnLeavesTheSelectionInvalidAndTheManipulatorAlone)
{
    Add(&C3dSphere::New, 0, 0, 0);
    ShowOnRecording(0);
    // Starts as true so that the false checked below must come from the frame.
    draw->m_bSelectionValid = true;
    manip->m_bObjectBox = 7;
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_FALSE(draw->m_bSelectionValid);
    EXPECT_EQ(manip->m_bObjectBox, 7);
    EXPECT_EQ(Recording()->markers, 0);
}

// Both kinds draw the 12 edges and mark the selection valid; kind 2 leaves out the markers.
TEST_F(PreviewSelection, TheBoxHasRedEdgesAndFourteenMarkersExceptOnKind2)
{
    for (const int32_t kind : {0, 2}) {
        SCOPED_TRACE(kind);
        C3dObject* sphere = Selected(&C3dSphere::New, 1, 0, 0);
        ShowOnRecording(kind);
        ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
        EXPECT_TRUE(draw->m_bSelectionValid);
        EXPECT_EQ(Recording()->lines, 12);
        EXPECT_EQ(Recording()->markers, kind == 2 ? 0 : 14);
        for (const CPosition& p : LastEnds(12))
            EXPECT_TRUE(Inside(p, sphere->WorldBounds()));
        // 0 means the manipulator got the selection box. A lone selected camera gives 1 instead.
        EXPECT_EQ(manip->m_bObjectBox, 0);
        // The scene outlives the pass, so this sphere is hidden and taken out of the selection by
        // flag and by table. Otherwise the next kind would draw a box around two spheres.
        sphere->SetFlags(C3dObject::kHidden, true);
        sphere->SetFlags(C3dObject::kSelected, false);
        selection.RemoveAll();
    }
}

// A selected camera gets no box of its own, but the manipulator still needs something to grab, so
// it is given the camera's world bounds.
TEST_F(PreviewSelection, ALoneSelectedCameraDrawsNoBoxAndTheManipulatorGetsItsWorldBounds)
{
    C3dObject* camera2 = Selected(&C3dCamera::New, 2, 1, 0);
    ShowOnRecording(0);
    // Drawn as the opaque pass draws it, then marked.
    CContextBase* context = Screen()->Context();
    // The steps of a frame are run by hand here, and their order matters: the object needs the
    // context before it is drawn, DrawObject records its bounds, and DrawSelectionBounds then
    // works from what was recorded.
    ASSERT_EQ(camera2->SetDisplayContext(context), kErrNone);
    ASSERT_TRUE(context->BeginFrame(nullptr));
    ASSERT_EQ(Screen()->DrawObject(*camera2, draw.get(), 0, nullptr), kErrNone);
    ASSERT_EQ(Screen()->BoundsCount(), 1);
    ASSERT_EQ(Screen()->DrawSelectionBounds(draw.get(), false), kErrNone);
    context->EndFrame();
    EXPECT_EQ(Recording()->markers, 0);
    EXPECT_EQ(manip->m_bObjectBox, 1);
    const C3dBox& bounds = camera2->WorldBounds();
    EXPECT_EQ(manip->m_box.min, bounds.min);
    EXPECT_EQ(manip->m_box.max, bounds.max);
    // Placed on the camera's world box through the identity.
    CBoundsManipObj reference(nullptr, nullptr, &selection, nullptr, nullptr, 0);
    ASSERT_EQ(reference.PlaceHandles(*draw, bounds, C34Matrix()), kErrNone);
    // The expected points come from a second manipulator placed directly, so the test does not
    // depend on how the handles are spread over the box.
    for (uint32_t i = 0; i < CBoundsManipObj::kHandles; ++i)
        EXPECT_EQ(manip->Handle(i).m_vPoint, reference.Handle(i).m_vPoint) << i;
}

// The camera stands at x = -3 and the sphere at x = 1. Had the camera been counted, the box would
// reach far beyond the sphere's bounds and the check on the line ends would fail.
TEST_F(PreviewSelection, ACameraSelectedWithAnotherObjectLeavesTheBoxAroundTheOther)
{
    Selected(&C3dCamera::New, -3, 2, 0);
    C3dObject* sphere = Selected(&C3dSphere::New, 1, 0, 0);
    ShowOnRecording(0);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(Recording()->markers, 14);
    for (const CPosition& p : LastEnds(12))
        EXPECT_TRUE(Inside(p, sphere->WorldBounds()));
    EXPECT_EQ(manip->m_bObjectBox, 0);
}

// Space 1 draws the box in the object's own turned frame. Spaces 0 and 2 draw an upright box that
// encloses the corners of that turned box, which makes it larger: a box from -1 to 1 on x and z,
// turned by 0.6, needs a half width of cos 0.6 + sin 0.6 = 1.39.
TEST_F(PreviewSelection, InObjectSpaceTheBoxTurnsWithTheObjectElsewhereItIsTheWorldBoxOfItsCorners)
{
    C3dObject* cube = Selected(&C3dCube::New, 0, 0, 0);
    C34Matrix turned;
    turned.RotateY(0.6);
    turned.SetTranslation(1, 0, 2);
    cube->SetLinkMatrix(turned);
    ShowOnRecording(0);
    host.editSpace = 1;
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    // Copied now, because the frames drawn below overwrite the selection box in the draw settings.
    const C3dBox own {draw->m_selectionMin, draw->m_selectionMax};
    const C34Matrix frame = draw->m_selectionFrame;
    const CMatrix kernelFrame = CopyMatrixToKernel(frame);
    ASSERT_FALSE(Recording()->lineFrames.empty());
    // The box's edges are drawn last, so the final 12 entries are theirs; each must have been
    // drawn under the selection frame.
    for (size_t i = Recording()->lineFrames.size() - 12; i < Recording()->lineFrames.size(); ++i)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(Recording()->lineFrames[i].m[r][c], kernelFrame.m[r][c]);
    // The turn by 0.6 puts a sine of about 0.56 into this element. Without this check the
    // comparison above could also pass for an unturned frame.
    EXPECT_GT(std::fabs(kernelFrame.m[0][2]), 0.1f);

    for (const int32_t space : {0, 2}) {
        SCOPED_TRACE(space);
        host.editSpace = space;
        // Emptied so that the count of exactly 12 and the identity check cover this frame alone.
        Recording()->lineFrames.clear();
        ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
        C3dBox world;
        TransformBox(world, own, frame);
        EXPECT_NEAR(draw->m_selectionMin.x, world.min.x, 1e-9);
        EXPECT_NEAR(draw->m_selectionMax.z, world.max.z, 1e-9);
        ASSERT_EQ(Recording()->lineFrames.size(), 12u);
        for (const CMatrix& m : Recording()->lineFrames)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_FLOAT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
    }
}

// Kind 2 draws no markers in the scene and paints the manipulator's handles straight onto the
// window surface instead.
TEST_F(PreviewSelection, Kind2PaintsTheHandlesBlackOntoTheWindowExceptInQuickFrames)
{
    Selected(&C3dSphere::New, 0, 0, 0);
    // A manipulator whose handles the wireframe view would draw: outside its redraw they stay put.
    CGrabHandleManager manager;
    CBoundsManipObj placed(nullptr, &manager, &selection, nullptr, nullptr, 0);
    for (uint32_t i = 0; i < CBoundsManipObj::kHandles; ++i)
        placed.Handle(i).Place(4 + 4 * int32_t(i), 40);
    host.manip = &placed;
    ShowOnRecording(2);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    const CArgbSurface* surface = Surface();
    // No handle lies at the corner pixel, so it gives the colour to expect wherever nothing is
    // painted.
    const uint32_t background = surface->Pixel(0, 0);
    // A handle covers 3 by 3 pixels from its place, and they stand 4 apart. Handle 1 starts at x =
    // 8 and covers 8 to 10, so x = 11 shows the background again.
    for (uint32_t i = 0; i < CBoundsManipObj::kHandles; ++i) {
        const int32_t x = 4 + 4 * int32_t(i);
        EXPECT_EQ(surface->Pixel(x, 40), 0xFF000000u) << i;
        EXPECT_EQ(surface->Pixel(x + 2, 42), 0xFF000000u) << i;
        EXPECT_EQ(surface->Pixel(x + 3, 43), background) << i;
    }
    // The quick frame repaints the surface without handles, so the first handle's pixel returns to
    // the background colour.
    ASSERT_EQ(RenderPreviewScreen(true), kErrNone);
    EXPECT_EQ(surface->Pixel(4, 40), background);
    // The manipulator used here is local and ends with this test, so the host gets the fixture's
    // own back first.
    host.manip = manip.get();
}

// Ten overlay elements of 20 x 50 pixels.
class PreviewOverlays : public PreviewSelection {
protected:
    void SetUp() override
    {
        PreviewSelection::SetUp();
        // Each slot gets its own element and image. The image size is given as width 20, height
        // 50, while the rectangle is top, left, bottom, right, so both describe the same upright
        // shape.
        for (CElement*& overlay : host.overlays) {
            auto* image = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), 20, 50), CImParms());
            ASSERT_TRUE(image->SetIVs(0xFF204060u));
            auto* element = new CImElement(CElemCreate(CiRect(0, 0, 50, 20), 0, 1, 0, "", "overlay", ""));
            ASSERT_EQ(element->SetImage(image, 0, 0, 1, 1, 0), 0);
            // The image is handed over to its element, which is why the teardown deletes the
            // elements alone.
            static_cast<void>(element->SetImAutoDestroy(1));
            overlay = element;
        }
        // The lower limit for the overlay column, used by the layout test below.
        host.viewHeight = 400;
    }
    void TearDown() override
    {
        // The host's pointers are nulled as the elements go, so the base teardown finds none that
        // dangle.
        for (CElement*& overlay : host.overlays) {
            delete overlay;
            overlay = nullptr;
        }
        PreviewSelection::TearDown();
    }
    int32_t Top(uint32_t k) const { return host.overlays[k]->Location().top; }
};

// Three elements of height 50 starting at 300 would run past the view's height of 400, so the
// column moves up to 400 - 3 * 50 = 250. Each next top is 50 - 2 = 48 further down.
TEST_F(PreviewOverlays, TheColumnStaysAboveTheViewsBottomAndEachOverlapsTheLastByTwo)
{
    Selected(&C3dSphere::New, 0, 0, 0);
    ShowOnRecording(0);
    // The arguments are the wanted origin, the number of elements and a mask of the ones to show.
    // Bits 1, 5 and 9 pick overlays 1, 5 and 9.
    Screen()->SetOverlayLayout(C2iVector(10, 300), 3, 0x2 | 0x20 | 0x200);
    ASSERT_TRUE(Screen()->Context()->BeginFrame(nullptr));
    EXPECT_EQ(Screen()->DrawOverlays(), kErrNone);
    Screen()->Context()->EndFrame();
    EXPECT_EQ(Top(1), 250);
    EXPECT_EQ(Top(5), 298);
    EXPECT_EQ(Top(9), 346);
    // The origin ends where a fourth element would start: 346 + 48 = 394.
    EXPECT_EQ(Screen()->OverlayOrigin().y, 394);
    // Elements outside the mask must be switched off too, both in their user data and in their
    // visibility.
    for (uint32_t k = 0; k < 10; ++k) {
        const bool shown = k == 1 || k == 5 || k == 9;
        EXPECT_EQ(host.overlays[k]->UserData1(), shown ? 1 : 0) << k;
        EXPECT_EQ(host.overlays[k]->Visible() != 0, shown) << k;
    }
}

// The swatch shows the family colour when the selected objects share one. For differing families
// it takes the value 256 as a sign for mixed.
TEST_F(PreviewOverlays, TwoFamiliesPaintTheMixedSwatch)
{
    // The program's companions give the family colours.
    const C3dObjectUICreator previous = C3dObjectUI::DefaultCreator();
    // Companions are made while objects are being added, so the creator is swapped before the two
    // calls below and put back right after them. It is shared by the whole program and would
    // otherwise leak into other tests.
    C3dObjectUI::SetDefaultCreator(&CTelmo3dObjectUI::Create);
    C3dObject* sphere = Selected(&C3dSphere::New, 0, 0, 0);
    C3dObject* light = Selected(&C3dConeLight::New, 0, 2, 0);
    C3dObjectUI::SetDefaultCreator(previous);
    CFamilyTable::Current().SetColour(1, 0x112233);
    CFamilyTable::Current().SetColour(2, 0x445566);
    sphere->SetFamily(1);
    light->SetFamily(2);
    // With equal colours the swatch would not be mixed, so the test needs this to mean anything.
    ASSERT_NE(sphere->FamilyColor() & 0xFFFFFFu, light->FamilyColor() & 0xFFFFFFu);
    ShowOnRecording(2);
    Screen()->SetOverlayLayout(C2iVector(0, 0), 1, 0x20);
    EXPECT_EQ(Screen()->DrawOverlays(), kErrNone);
    CElement* swatch = host.overlays[5];
    // 256 is 0x000100, which with full alpha gives the pixel value 0xFF000100 checked below.
    EXPECT_EQ(swatch->UserData0(), 256);
    CImage* image = static_cast<CImElement*>(swatch)->Image();
    // The image's pixels are read while the holder keeps them in memory.
    CHolder hold(image);
    ASSERT_TRUE(hold.IsHeld());
    EXPECT_EQ(image->At(3, 3)->Get(), 0xFF000100u);
    EXPECT_EQ(image->At(10, 10)->Get(), 0xFF000100u);
    EXPECT_EQ(image->At(11, 10)->Get(), 0xFF204060u);
    // Blended over the window: the swatch's square shows at its place.
    EXPECT_EQ(Surface()->Pixel(5, 5), 0xFF000100u);
    // Only the flag is cleared and the light stays in the table. The swatch still turns to the
    // sphere's colour, so it goes by the flags of the objects.
    light->SetFlags(C3dObject::kSelected, false);
    EXPECT_EQ(Screen()->DrawOverlays(), kErrNone);
    EXPECT_EQ(swatch->UserData0(), intptr_t(sphere->FamilyColor() & 0xFFFFFFu));
}

} // namespace
